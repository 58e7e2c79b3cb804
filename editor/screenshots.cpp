// Takes the README's pictures: starts the real window on a part set, lets the
// start-up timer load it, and grabs each of the four pages from the screen.
// Usage: att-editor-screenshots OUTDIR ATTFOLDER S16FOLDER
#include "editor/EditorForms.h"
#include "editor/MotionPanel.h"
#include "editor/unitEditWindow.h"
#include "qtplatform/Controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

void Settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: att-editor-screenshots OUTDIR ATTFOLDER S16FOLDER\n");
        return 2;
    }
    const QDir out(args[1]);
    const TEditorForms forms;
    TAttEditWindow& w = forms.Main();
    w.AttFolder->setText(args[2]);
    w.S16Folder->setText(args[3]);
    w.show();
    // The start-up timer loads the part set after one second.
    while (w.InitialLoad->Enabled()) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    // A larger, smoother creature than the start's 100 %.
    w.ResizeMethod->SetItemIndex(5);
    w.Zoom->SetItemIndex(3);
    const char* names[] = {"page1-species-choice.png", "page2-view-settings.png", "page3-pose-adjuster.png",
                           "page4-attachment-adjuster.png"};
    for (int page = 0; page < 4; ++page) {
        w.Pages->setCurrentIndex(page);
        Settle();
        const QPixmap shot = w.screen()->grabWindow(w.winId());
        if (shot.isNull() || !shot.save(out.filePath(names[page]))) {
            std::fprintf(stderr, "could not grab or write %s\n", names[page]);
            return 1;
        }
    }
    // The workbench: the window maximised, the creature at "400%", the left thigh
    // under edit at eight times its size with its pixel grid and the ring round
    // its next link, and the slot sheet with the thighs' lengths.
    w.showMaximized();
    Settle();
    if (!(w.windowState() & Qt::WindowMaximized) || w.size() == w.minimumSize())
        w.setGeometry(w.screen()->availableGeometry()); // no window manager to maximise it
    w.Zoom->SetItemIndex(4);
    w.Pages->setCurrentIndex(3);
    w.CurrentPart->SetItemIndex(LeftThigh);
    w.ChangePart(w.CurrentPart);
    w.ActsOn->SetItemIndex(ActsOnNextLink);
    w.ChooseSlot(1);
    Settle();
    while (w.PartMagnification < 8)
        w.StepPartMagnification(1, 0, 0);
    Settle();
    const QPixmap shot = w.screen()->grabWindow(w.winId());
    if (shot.isNull() || !shot.save(out.filePath("workbench-maximised.png"))) {
        std::fprintf(stderr, "could not grab or write workbench-maximised.png\n");
        return 1;
    }
    // The body at twelve times its size: its six crosses with their initials.
    w.CurrentPart->SetItemIndex(Body);
    w.ChangePart(w.CurrentPart);
    while (w.PartMagnification < 12)
        w.StepPartMagnification(1, 0, 0);
    Settle();
    const QPixmap body = w.screen()->grabWindow(w.winId());
    if (body.isNull() || !body.save(out.filePath("workbench-body.png"))) {
        std::fprintf(stderr, "could not grab or write workbench-body.png\n");
        return 1;
    }
    // Playback with onion skins (the screen holds the window and the panel side by
    // side): the ready walk in the motion panel beside the
    // window on "Attachment Adjuster", the left thigh under edit, the frames
    // before (red) and after (green) under the one shown.
    w.showNormal();
    Settle();
    w.setGeometry(40, 40, 1100, 640);
    w.Zoom->SetItemIndex(3);
    w.CurrentPart->SetItemIndex(LeftThigh);
    w.ChangePart(w.CurrentPart);
    QFile walk(QDir(args[2]).filePath("../sequences/walk-right.poses"));
    if (!walk.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "could not read the ready walk\n");
        return 1;
    }
    w.ToggleMotionPanel();
    w.Motion->move(w.frameGeometry().right() + 12, 40);
    w.Motion->SequenceText->setPlainText(QString::fromUtf8(walk.readAll()));
    w.ToggleOnionSkins();
    w.Motion->PlayPause();
    for (int i = 0; i < 60; ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    const QPixmap motion = w.screen()->grabWindow(0);
    if (motion.isNull() || !motion.save(out.filePath("motion-onion-skins.png"))) {
        std::fprintf(stderr, "could not grab or write motion-onion-skins.png\n");
        return 1;
    }
    return 0;
}
