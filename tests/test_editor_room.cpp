// Room to see: the window starts as designed, grows and maximises, and gives the
// room to the pictures; the status line and the small helps.
#include "tests/EditorFixture.h"

#include "qtplatform/Controls.h"
#include "view/PartPicture.h"
#include "view/Zoom.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <filesystem>

class EditorRoom : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        UseFixtureFolders();
        WritePartSet(AttDir, S16Dir, TKey{});
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
    }
    int Redraws() const { return static_cast<int>(std::count(Cursors.begin(), Cursors.end(), crHourGlass)); }
    // A control's place in the coordinates of the page (or form) that holds it.
    static QRect Place(const QWidget* control) { return control->geometry(); }
    void Grow(int dw, int dh)
    {
        W->resize(W->width() + dw, W->height() + dh);
        QApplication::processEvents();
    }
};

TEST_F(EditorRoom, AtTheStartSizeEveryControlIsWhereItWasDesigned)
{
    EXPECT_EQ(W->size(), QSize(488, 398 + TAttEditWindow::StatusLineHeight));
    EXPECT_EQ(W->minimumSize(), W->size());
    EXPECT_EQ(W->pos(), QPoint(200, 108));
    EXPECT_TRUE(W->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(W->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);

    const std::vector<std::pair<QWidget*, QRect>> rows = {
        {W->Pages, {8, 8, 473, 385}},         {W->CloseButton, {390, 360, 75, 21}},
        {W->Species, {192, 64, 81, 21}},      {W->LifeStage, {192, 96, 81, 21}},
        {W->Variant, {192, 128, 81, 21}},     {W->Load, {192, 224, 75, 25}},
        {W->Save, {272, 224, 75, 25}},        {W->DisplayParts, {16, 24, 137, 225}},
        {W->Emotion, {16, 272, 145, 21}},     {W->ResizeMethod, {168, 24, 289, 105}},
        {W->Zoom, {168, 144, 289, 105}},      {W->ScrollBox1, {8, 16, 209, 169}},
        {W->Direction, {8, 200, 185, 113}},   {W->GroupBox1, {224, 16, 233, 297}},
        {W->PoseString, {72, 328, 153, 21}},  {W->SaveButton, {296, 328, 75, 21}},
        {W->ScrollBox2, {8, 16, 209, 169}},   {W->CurrentPart, {104, 208, 129, 21}},
        {W->ActsOn, {8, 232, 153, 105}},      {W->Panel2, {168, 237, 62, 62}},
        {W->ScrollBox3, {250, 16, 209, 169}}, {W->PointSelector, {248, 200, 209, 121}},
    };
    for (const auto& [control, rect] : rows)
        EXPECT_EQ(Place(control), rect) << control->objectName().toStdString();
    EXPECT_EQ(W->Label18->pos(), QPoint(8, 332));
    EXPECT_EQ(W->Label19->pos(), QPoint(8, 212));
    // The status line lies under the pages.
    EXPECT_GE(W->StatusLine->y(), W->Pages->geometry().bottom());
    EXPECT_LE(W->StatusLine->geometry().bottom(), W->height());
    // The folder boxes start where designed and end at the page's right edge.
    for (QLineEdit* box : {W->AttFolder, W->S16Folder}) {
        EXPECT_EQ(box->x(), 192);
        EXPECT_EQ(box->geometry().right() + 1, W->OpenSheet->width());
    }
}

TEST_F(EditorRoom, GrowingGivesTheRoomToThePicturesWithoutResampling)
{
    FirstTick();
    W->Pages->setCurrentWidget(W->EditorPage);
    QApplication::processEvents();
    const std::vector<std::uint8_t> part = W->PartImage->Picture().ToBmp();
    const std::vector<std::uint8_t> creature = W->PoseThumb->Picture().ToBmp();
    const QRect close = W->CloseButton->geometry();
    const QRect selector = W->PointSelector->geometry();
    const QRect actsOn = W->ActsOn->geometry();
    const QRect group = W->GroupBox1->geometry();
    Cursors.clear();

    Grow(400, 300);
    EXPECT_EQ(W->Pages->size(), QSize(473 + 400, 385 + 300));
    EXPECT_EQ(W->CloseButton->geometry(), close.translated(400, 300)); // the page control's lower right corner
    EXPECT_EQ(W->ScrollBox1->size(), QSize(209 + 400, 169 + 300));
    EXPECT_EQ(W->ScrollBox2->size(), QSize(209 + 200, 169 + 300));
    EXPECT_EQ(W->ScrollBox3->geometry(), QRect(250 + 200, 16, 209 + 200, 169 + 300));
    EXPECT_EQ(W->PointSelector->geometry(), selector.translated(400, 300)); // nearest the lower right
    EXPECT_EQ(W->ActsOn->geometry(), actsOn.translated(0, 300));            // nearest the lower left
    EXPECT_EQ(W->GroupBox1->geometry(), group.translated(400, 0));          // nearest the upper right
    EXPECT_EQ(W->StatusLine->y(), W->height() - TAttEditWindow::StatusLineHeight);
    for (QLineEdit* box : {W->AttFolder, W->S16Folder})
        EXPECT_EQ(box->geometry().right() + 1, W->OpenSheet->width());
    // The hatched shape fills the larger part box.
    EXPECT_GE(W->Shape1->width(), W->ScrollBox3->viewport()->width());

    // Only sizes changed: nothing was drawn again.
    EXPECT_EQ(Redraws(), 0);
    EXPECT_EQ(W->PartImage->Picture().ToBmp(), part);
    EXPECT_EQ(W->PoseThumb->Picture().ToBmp(), creature);
    // The creature sits in the middle of each of its boxes, on both pages.
    for (const auto& [box, image] :
         {std::pair{W->ScrollBox1, W->PoseThumb}, std::pair{W->ScrollBox2, W->AttitudeImage}}) {
        const QRect view = box->viewport()->rect();
        const QRect shown(image->mapTo(box->viewport(), QPoint(0, 0)), image->size());
        ASSERT_LT(shown.width(), view.width());
        EXPECT_LE(std::abs(shown.center().x() - view.center().x()), 2) << image->objectName().toStdString();
        EXPECT_LE(std::abs(shown.center().y() - view.center().y()), 2) << image->objectName().toStdString();
    }

    // It cannot shrink below the start size, and goes back to the design,
    // the creature in its box's top left corner.
    W->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(W->PoseThumb->mapTo(W->ScrollBox1->viewport(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(W->AttitudeImage->mapTo(W->ScrollBox2->viewport(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(W->size(), QSize(488, 398 + TAttEditWindow::StatusLineHeight));
    EXPECT_EQ(W->ScrollBox3->geometry(), QRect(250, 16, 209, 169));
    EXPECT_EQ(W->CloseButton->geometry(), close);
}

TEST_F(EditorRoom, TheWindowCanBeMaximised)
{
    W->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(W->windowState() & Qt::WindowMaximized);
    EXPECT_GT(W->width(), 488);
    EXPECT_EQ(W->ScrollBox1->width(), 209 + W->width() - 488);
}

TEST_F(EditorRoom, TheStatusLineTellsThePartThePointThePixelAndUnsavedChanges)
{
    EXPECT_EQ(W->StatusLine->text(), ""); // nothing loaded yet
    FirstTick();
    W->Pages->setCurrentWidget(W->EditorPage);
    W->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W));
    const TAttPoint root = W->AttManager->PartPoints[Head][8][RootLink];
    const QString point = QString("Root Link: %1, %2").arg(root.X).arg(root.Y);
    // The point the keys move: at the start the body's head link, while a
    // double click places the head's root link.
    const TAttPoint headLink = W->AttManager->BodyPoints[W->AttManager->PartPose[Body]][HeadLink];
    EXPECT_TRUE(W->StatusLine->text().startsWith(
        QString("Head, slot 8 toward    Double click: Root Link - Arrows: Body Head Link %1, %2")
            .arg(headLink.X)
            .arg(headLink.Y)))
        << W->StatusLine->text().toStdString();
    EXPECT_FALSE(W->StatusLine->text().contains("Modified"));

    QTest::mouseMove(W->PartImage, QPoint(5, 9));
    EXPECT_TRUE(W->StatusLine->text().contains("Pixel 2, 4")) << W->StatusLine->text().toStdString();

    W->ActsOn->SetItemIndex(1);
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    EXPECT_TRUE(W->StatusLine->text().contains(QString("Root Link: %1, %2").arg(root.X).arg(root.Y - 1)));
    EXPECT_TRUE(W->StatusLine->text().contains("Modified"));
    QTest::keyClick(W->Pages->currentWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(W->StatusLine->text().contains(point));
    EXPECT_FALSE(W->StatusLine->text().contains("Modified"));
    EXPECT_TRUE(W->StatusLine->text().endsWith("Undid Head root link, slot 8")) << W->StatusLine->text().toStdString();
    EXPECT_EQ(W->windowTitle(), "Glimmora2 Attachment File Editor"); // the caption stays
}

TEST_F(EditorRoom, ToolTipsNameThePoseListsAndWhatThePadMoves)
{
    FirstTick();
    for (int part = 0; part < PartCount; ++part)
        EXPECT_EQ(W->PoseLists[static_cast<std::size_t>(part)]->toolTip(), PartNames[static_cast<std::size_t>(part)]);
    EXPECT_EQ(W->UpButton->toolTip(), "Moves the Body head link, slot 1 by one pixel");
    QTest::mouseClick(W->ActsOn->Button(2), Qt::LeftButton);
    EXPECT_EQ(W->UpButton->toolTip(), "Moves the Head next link, slot 8 by one pixel");
    W->CurrentPart->setCurrentIndex(Body);
    emit W->CurrentPart->activated(Body);
    EXPECT_TRUE(W->Panel2->toolTip().startsWith("Off for the body"));
}

TEST_F(EditorRoom, AFolderBoxIsMarkedWhileItsFolderDoesNotExist)
{
    const std::string zoe = Files.Path() + "Zo\xc3\xab";
    std::filesystem::create_directory(std::filesystem::path(std::u8string(zoe.begin(), zoe.end())));
    const auto framedRed = [](QLineEdit* box) {
        const QImage shot = box->grab().toImage();
        return shot.pixelColor(0, shot.height() / 2) == QColor(Qt::red);
    };
    for (QLineEdit* box : {W->AttFolder, W->S16Folder}) {
        // Regression: the box's font grew when the frame appeared, and stayed so.
        const QFontInfo designed(box->font());
        EXPECT_FALSE(box->property("Missing").toBool()); // the fixture's folders
        box->setText(QString::fromStdString(Files.Path() + "nowhere/"));
        EXPECT_TRUE(box->property("Missing").toBool());
        EXPECT_EQ(box->toolTip(), "No such folder");
        EXPECT_TRUE(framedRed(box));
        EXPECT_EQ(QFontInfo(box->font()).pixelSize(), designed.pixelSize());
        EXPECT_EQ(QFontInfo(box->font()).family(), designed.family());
        box->setText(QString::fromStdString(Files.Path() + "Zo\xc3\xab/"));
        EXPECT_FALSE(box->property("Missing").toBool()) << "a non-ASCII folder exists";
        // Regression: a folder without its separator showed no mark, and the load
        // looked for ...Zoëa43j.att.
        box->setText(QString::fromStdString(zoe));
        EXPECT_TRUE(box->property("Missing").toBool()) << "the separator is missing";
        EXPECT_TRUE(framedRed(box));
        const std::string example = box == W->AttFolder ? "a43j.att" : "a43j.s16";
        EXPECT_TRUE(box->toolTip().contains(QString::fromStdString("looked up as " + zoe + example)))
            << box->toolTip().toStdString();
        box->clear(); // the working folder
        EXPECT_FALSE(box->property("Missing").toBool());
        EXPECT_EQ(box->toolTip(), "");
        EXPECT_FALSE(framedRed(box));
        EXPECT_EQ(QFontInfo(box->font()).pixelSize(), designed.pixelSize());
    }
    // Typed letter by letter: marked until the folder's name is complete.
    FirstTick(); // the pages are enabled
    W->AttFolder->clear();
    QTest::keyClicks(W->AttFolder, QString::fromStdString(AttDir.substr(0, AttDir.size() - 2)));
    EXPECT_TRUE(W->AttFolder->property("Missing").toBool()) << W->AttFolder->text().toStdString();
    QTest::keyClicks(W->AttFolder, "t/");
    EXPECT_FALSE(W->AttFolder->property("Missing").toBool());
}

// Regression: a long note was cut off at the start size, its end unreadable.
TEST_F(EditorRoom, TheStatusLineElidesALongNoteInTheMiddleWithTheWholeAsTip)
{
    const std::string folder = Files.Path() + std::string(120, 'x') + "/";
    W->AttFolder->setText(QString::fromStdString(folder));
    W->S16Folder->setText(QString::fromStdString(folder));
    FirstTick();
    TakeMessages();
    W->show();
    auto* status = static_cast<TElidedLabel*>(W->StatusLine);
    const QString whole = status->text();
    ASSERT_TRUE(whole.startsWith("folder does not exist: ")) << whole.toStdString();
    const QString shown = status->ShownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("folder does not exist: ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(whole.right(4))) << shown.toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
    // The tip is the whole text.
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), status->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(status, &tip);
    EXPECT_EQ(QToolTip::text(), whole);
    // Room enough: all of it shows.
    W->resize(2000, W->height());
    EXPECT_EQ(status->ShownText(), whole);
}

TEST_F(EditorRoom, SmallThingsOfThePosePageAndThePad)
{
    // "Right Leg" stands over its lists as "Right Arm" does.
    const QLabel* arm = W->GroupBox1->findChild<QLabel*>("RightArmLabel");
    const QLabel* leg = W->GroupBox1->findChild<QLabel*>("RightLegLabel");
    ASSERT_TRUE(arm && leg);
    EXPECT_EQ(leg->x(), arm->x());
    EXPECT_EQ(leg->x(), W->RightThighPose->x());

    // Regression: on a white page (the Windows style's) the pad's lowered frame
    // showed on its top and left sides only.
    QPalette white = W->EditorPage->palette();
    white.setColor(QPalette::Window, Qt::white);
    W->EditorPage->setPalette(white);
    W->EditorPage->setAutoFillBackground(true);
    const QImage pad = W->Panel2->grab().toImage();
    const int w = pad.width(), h = pad.height();
    for (const QPoint edge : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w / 2, h - 1), QPoint(w - 1, h / 2)})
        EXPECT_NE(pad.pixelColor(edge), QColor(Qt::white)) << edge.x() << ", " << edge.y();
}

// Ctrl+0 on either creature page: the largest "Zoom Level" at which the
// creature lies within its box, small or maximised; on the attachment page the
// part fits its own box too.
TEST_F(EditorRoom, CtrlZeroFitsTheCreatureToItsBoxOnBothCreaturePages)
{
    FirstTick();
    W->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W));
    const int start = W->Zoom->ItemIndex();
    auto fitsAndNextWouldNot = [&](QScrollArea* box, TImage* creature, const char* where) {
        SCOPED_TRACE(where);
        const QSize room = box->maximumViewportSize();
        const QSize shown = creature->size();
        EXPECT_LE(shown.width(), room.width());
        EXPECT_LE(shown.height(), room.height());
        const int item = W->Zoom->ItemIndex();
        if (item + 1 < W->Zoom->Count()) {
            const TBitmap& composite = *W->AttManager->Composite;
            const int next = ZoomPercent[std::size_t(item + 1)];
            EXPECT_TRUE(ZoomedSize(composite.Width(), next) > room.width() ||
                        ZoomedSize(composite.Height(), next) > room.height())
                << "the next zoom would fit too";
        }
    };
    const struct {
        QWidget* Page;
        QScrollArea* Box;
        TImage* Creature;
        QWidget* Keys;
        bool Maximised;
    } cases[] = {
        {W->PosePage, W->ScrollBox1, W->PoseThumb, W->Pages->tabBar(), false}, // just after a click on the tab
        {W->EditorPage, W->ScrollBox2, W->AttitudeImage, W->PartImage, false},
        {W->PosePage, W->ScrollBox1, W->PoseThumb, W->Direction->Button(0), true},
        {W->EditorPage, W->ScrollBox2, W->AttitudeImage, W->PartImage, true},
    };
    std::vector<int> items;
    for (const auto& c : cases) {
        if (c.Maximised) {
            W->showMaximized();
            QApplication::processEvents();
        }
        W->Pages->setCurrentWidget(c.Page);
        c.Keys->setFocus();
        W->Zoom->SetItemIndex(0);
        W->SetPartMagnification(FilteredMagnification, 0, 0);
        QTest::keyClick(c.Keys, Qt::Key_0, Qt::ControlModifier);
        items.push_back(W->Zoom->ItemIndex());
        fitsAndNextWouldNot(c.Box, c.Creature, c.Maximised ? "maximised" : "as designed");
        if (c.Page == W->EditorPage) {
            const QSize room = W->ScrollBox3->maximumViewportSize();
            EXPECT_EQ(W->PartMagnification,
                      LargestMagnificationIn(room.width(), room.height(), LimbWidth, LimbHeight, W->PixelRatio()));
        }
    }
    EXPECT_GT(items[2], start) << "a maximised window shows the creature larger than full size";
    EXPECT_GE(items[2], items[0]);
    EXPECT_GE(items[3], items[1]);
}
