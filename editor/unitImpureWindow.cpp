/*
 * Lays out a fixed-size modal dialog with two groups of fourteen rows and fills it in separate
 * steps. ShowKeys writes every key into the labels and only then colours them, because
 * CompareLabels works on the label texts. ShowReasons sets only the tips and cursors of the loaded
 * labels, so it may run before or after ShowKeys. The labels are the only place the keys are held,
 * and a further call overwrites what the last one showed.
 */
#include "editor/unitImpureWindow.h"

#include "qtplatform/FormHelpers.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TImpureDisplay::TImpureDisplay(QWidget* parent) : QDialog(parent)
{
    setObjectName("ImpureDisplay");
    setWindowTitle("Some or all of the files were impure");
    // A fixed frame with neither system menu nor close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(250, 301);
    setFont(FormFont());

    // Each widget gets a parent here, and Qt deletes children with their parent, so the plain
    // pointers in the class need no delete.
    Att = new QGroupBox("Att Files", this);
    Att->setObjectName("Att");
    Att->setGeometry(0, 0, 121, 265);
    Label1 = MakeLabel(Att, "Label1", "Expected:", 16, 16);
    Label2 = MakeLabel(Att, "Label2", "Loaded:", 72, 16);
    GroupBox1 = new QGroupBox("S16 Files", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(128, 0, 121, 265);
    Label3 = MakeLabel(GroupBox1, "Label3", "Expected:", 16, 16);
    Label4 = MakeLabel(GroupBox1, "Label4", "Loaded:", 72, 16);
    for (int n = 1; n <= 14; ++n) {
        // n = 1 gives y = 40, just under the headings, and n = 14 gives 248, still inside the
        // group's height of 265; a fifteenth row at 264 would not fit.
        const int y = 40 + 16 * (n - 1);
        const QString row = QString::number(n);
        // Two of the loaded labels were named with a small t; the names are kept.
        const QString loadedAtt = (n == 6 || n == 7) ? "Latt" + row : "LAtt" + row;
        EAtt[n - 1] = MakeLabel(Att, "EAtt" + row, "", 16, y, 34);
        LAtt[n - 1] = MakeLabel(Att, loadedAtt, "", 72, y, 34);
        ES16[n - 1] = MakeLabel(GroupBox1, "ES16" + row, "", 16, y, 34);
        LS16[n - 1] = MakeLabel(GroupBox1, "LS16" + row, "", 72, y, 34);
    }
    Button1 = new QPushButton("Dismiss", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(168, 272, 75, 25);
    // done() hides the dialog directly. Going through reject() or close() would leave it open,
    // since the class overrides reject() with an empty body.
    connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void TImpureDisplay::ShowKeys(const std::array<std::string, 14>& expected, const std::array<std::string, 14>& loadedAtt,
                              const std::array<std::string, 14>& loadedS16)
{
    for (std::size_t part = 0; part < expected.size(); ++part) {
        EAtt[part]->setText(QString::fromStdString(expected[part]));
        // Both files of a part share one expected key, so the S16 row copies the Att row's text.
        ES16[part]->setText(EAtt[part]->text());
        LAtt[part]->setText(QString::fromStdString(loadedAtt[part]));
        LS16[part]->setText(QString::fromStdString(loadedS16[part]));
    }
    for (std::size_t part = 0; part < expected.size(); ++part)
        CompareLabels(EAtt[part], LAtt[part]);
    for (std::size_t part = 0; part < expected.size(); ++part)
        CompareLabels(ES16[part], LS16[part]);
}

void TImpureDisplay::ShowReasons(const std::array<std::string, 14>& att, const std::array<std::string, 14>& s16)
{
    // The pairs hold pointers to the reasons, so no string is copied. Clearing matters as much as
    // setting: an empty reason removes the tip and cursor left by an earlier call.
    for (std::size_t part = 0; part < att.size(); ++part)
        for (auto [label, reason] : {std::pair{LAtt[part], &att[part]}, {LS16[part], &s16[part]}}) {
            label->setToolTip(QString::fromStdString(*reason));
            // The cursor hints that the key has a tip to read.
            if (reason->empty())
                label->unsetCursor();
            else
                label->setCursor(Qt::WhatsThisCursor);
        }
}

void CompareLabels(QLabel* Expected, QLabel* Loaded)
{
    QPalette palette = Loaded->palette();
    // The normal colour comes from the application's palette, not the label's own, which may still
    // be red from an earlier comparison. Two empty texts count as equal.
    palette.setColor(QPalette::WindowText, Expected->text() == Loaded->text()
                                               ? QApplication::palette().color(QPalette::WindowText)
                                               : QColor(255, 0, 0));
    Loaded->setPalette(palette);
}

QColor LabelColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

void TImpureDisplay::showEvent(QShowEvent* event)
{
    CentreOnScreen(*this);
    QDialog::showEvent(event);
}
