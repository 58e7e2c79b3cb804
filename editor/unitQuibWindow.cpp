/*
 * Builds a small fixed-size modal dialog from a picture, a sunken frame over it, a text and one
 * button. The button goes through Button1Click, which stores the result before hiding the window.
 * The close box and Escape keep QDialog's usual handling, as reject() is not overridden here.
 */
#include "editor/unitQuibWindow.h"

#include "editor/EditorPictures.h"
#include "qtplatform/Controls.h"
#include "qtplatform/DialogService.h"
#include "qtplatform/FormHelpers.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TQuibWindow::TQuibWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName("QuibWindow");
    setWindowTitle("Att File Editor Easter Egg");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(198, 150);
    setFont(FormFont());

    Image1 = new TImage(this);
    Image1->setObjectName("Image1");
    Image1->move(8, 8);
    Image1->SetImage(QuibPicture());
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 81, 105);
    // The frame has the picture's corner and lies above it, being created later; without this
    // attribute it would take the mouse events in that area.
    Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1 = new QLabel("Ozzo! It doesn't display properly! And you said it'd take weeks, not hours to write!!! "
                        "Now I'm gonna have to think of more for you to do!",
                        this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(96, 8, 89, 105);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Button1 = new QPushButton("::sigh:: Go _AWAY_ Quib!!!", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(8, 120, 185, 25);
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
}

void TQuibWindow::Button1Click(QObject*)
{
    // Hiding ends a running exec(), which then returns the stored result, so the result has to be
    // set first.
    setResult(QDialog::Accepted);
    hide();
}

void TQuibWindow::showEvent(QShowEvent* event)
{
    CentreOnScreen(*this);
    QDialog::showEvent(event);
}
