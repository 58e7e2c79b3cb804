// The slot workbench of the attachment page: the pose slot of the part under
// edit chosen by key and on the slot sheet, the sheet with its limb lengths,
// copying points between slots, and where the arrow keys go.
#include "tests/EditorFixture.h"

#include "editing/SlotChoice.h"
#include "partset/LimbLengths.h"
#include "sprites/S16Writer.h"
#include "view/PartPicture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <fstream>

class EditorSlots : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        UseFixtureFolders();
        WritePartSet(AttDir, S16Dir, TKey{});
    }
    void Start() { ShowLoaded(W->EditorPage); }
    void EditPart(int part)
    {
        W->CurrentPart->setCurrentIndex(part);
        emit W->CurrentPart->activated(part);
    }
    int Redraws() const { return static_cast<int>(std::count(Cursors.begin(), Cursors.end(), crHourGlass)); }
    int Slot() const { return W->AttManager->PartPose[W->AttManager->CurrentPart]; }
    // The pose page's controls as a pose, and the pose string box.
    std::string ControlsPose() const
    {
        TPoseChoices choices;
        choices.Facing = W->Direction->ItemIndex();
        for (int part = 0; part < PartCount; ++part)
            choices.Lists[part] = W->PoseLists[part]->ItemIndex();
        return choices.Pose().Text();
    }
    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(widget, key, modifiers);
    }
    void ShowSheet()
    {
        W->resize(W->width() + 700, W->height() + 400);
        QApplication::processEvents();
        ASSERT_TRUE(W->SheetShown());
        ASSERT_TRUE(W->SheetBox->isVisible());
    }
};

TEST_F(EditorSlots, PageKeysAndDigitsChooseTheSlotAsThePosePageWould)
{
    Start();
    EditPart(LeftThigh);
    W->PartImage->setFocus();
    const struct {
        Qt::Key Key;
        int Slot;
    } steps[] = {{Qt::Key_5, 5},      {Qt::Key_PageDown, 6}, {Qt::Key_9, 9}, {Qt::Key_PageDown, 0},
                 {Qt::Key_PageUp, 9}, {Qt::Key_8, 8},        {Qt::Key_2, 2}, {Qt::Key_PageUp, 1}};
    for (const auto& step : steps) {
        Cursors.clear();
        Key(W->PartImage, step.Key);
        EXPECT_EQ(Slot(), step.Slot) << step.Slot;
        // Controls, string and picture in step; the creature redrew once; no step.
        EXPECT_EQ(W->PoseString->text().toStdString(), ControlsPose());
        EXPECT_EQ(W->AttManager->PoseString, ControlsPose());
        EXPECT_EQ(Redraws(), 1) << step.Slot;
        EXPECT_EQ(W->Session->History.UndoCount(), 0u);
        EXPECT_TRUE(W->StatusLine->text().startsWith(QString::fromStdString("Left Thigh, " + SlotName(step.Slot))))
            << W->StatusLine->text().toStdString();
    }
    // Slot 5 is facing left with the thigh's list on "Down".
    Key(W->PartImage, Qt::Key_5);
    EXPECT_EQ(W->Direction->ItemIndex(), FacingLeft);
    EXPECT_EQ(W->PoseLists[LeftThigh]->ItemIndex(), 1);
    EXPECT_TRUE(W->StatusLine->text().startsWith("Left Thigh, slot 5 left down    "));
    // The head's own items for the camera slots while the creature faces sideways.
    EditPart(Head);
    W->PartImage->setFocus();
    Key(W->PartImage, Qt::Key_9);
    EXPECT_EQ(Slot(), 9);
    EXPECT_EQ(W->Direction->ItemIndex(), FacingLeft);
    EXPECT_EQ(W->HeadPose->ItemIndex(), 5);
    // Keys the part picture does not use for slots still do what they did.
    EXPECT_FALSE(W->SlotKeyDown(Qt::Key_A, Qt::NoModifier));
    EXPECT_FALSE(W->SlotKeyDown(Qt::Key_5, Qt::ControlModifier));
}

TEST_F(EditorSlots, TheSheetShowsWhenTheWindowGrowsOrByF4AndACellClickChoosesItsSlot)
{
    Start();
    EXPECT_FALSE(W->SheetBox->isVisible()); // the start size keeps its design
    Key(W, Qt::Key_F4);
    EXPECT_TRUE(W->SheetBox->isVisible());
    EXPECT_GT(W->SheetImage->Picture().Width(), 0);
    Key(W, Qt::Key_F4);
    EXPECT_FALSE(W->SheetBox->isVisible());
    EXPECT_EQ(W->ScrollBox2->geometry(), QRect(8, 16, 209, 169));
    EXPECT_EQ(W->ScrollBox3->geometry(), QRect(250, 16, 209, 169));
}

TEST_F(EditorSlots, ACellClickChoosesItsSlotAndOnlyPointChangesRecompose)
{
    Start();
    EditPart(LeftShin);
    ShowSheet();
    const TSlotSheet& sheet = W->SlotSheet();
    const auto labels = W->SheetLabels();
    const int pitchX = sheet.CellWidth(labels) + SheetGap;
    const int pitchY = TSlotSheet::LabelHeight(labels) + sheet.CellHeight() + SheetGap;
    for (int slot = PoseSlotCount - 1; slot >= 0; --slot) {
        const QPoint cell(SheetGap + (slot % SheetColumns) * pitchX + 3,
                          SheetGap + (slot / SheetColumns) * pitchY + TSlotSheet::LabelHeight(labels) + 2);
        QTest::mouseClick(W->SheetImage, Qt::LeftButton, Qt::NoModifier, cell);
        EXPECT_EQ(Slot(), slot);
        EXPECT_EQ(W->SheetCellsComposed, 0) << "a slot change recomposes nothing";
    }
    // The sheet has the slot keys too.
    EXPECT_TRUE(W->SheetImage->hasFocus());
    Key(W->SheetImage, Qt::Key_PageUp);
    EXPECT_EQ(Slot(), 9);
    Key(W->SheetImage, Qt::Key_4);
    EXPECT_EQ(Slot(), 4);
    // A point move recomposes its slot's cell alone; the frame is on the slot.
    W->ActsOn->SetItemIndex(ActsOnNextLink);
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    W->RedrawTimerTimer(nullptr);
    for (int i = 0; i < 5; ++i)
        W->RedrawTimerTimer(nullptr);
    EXPECT_EQ(W->SheetCellsComposed, 1);
    const TBitmap& shown = W->SheetImage->Picture();
    const int x4 = SheetGap, y4 = SheetGap + pitchY;
    EXPECT_NE(shown.GetPixel(x4 - 1, y4 - 1), shown.GetPixel(SheetGap - 1, SheetGap - 1)) << "slot 4 is framed";
}

TEST_F(EditorSlots, ALimbTooLongShowsInTheLabelsAndIsMarked)
{
    // The left thigh's next link far below its root in slot 5 only.
    TSetPoints points;
    {
        std::ofstream out(AttDir + TKey{}.Of(LeftThigh) + ".att", std::ios::binary);
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            const TAttPoint r = points.Root(LeftThigh, slot);
            const TAttPoint n = slot == 5 ? TAttPoint{r.X, r.Y + 30} : points.Next(LeftThigh, slot);
            out << r.X << " " << r.Y << " " << n.X << " " << n.Y << "\r\n";
        }
    }
    Start();
    EditPart(LeftThigh);
    ShowSheet();
    const auto labels = W->SheetLabels();
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        EXPECT_EQ(labels[slot].Marked, slot == 5) << slot;
    // 30 pixels below a sprite 6 high the link is off its drawing too, and the
    // shin hung on it leaves a gap.
    EXPECT_EQ(labels[5].Text, "5 LEFT DOWN\n30.0/" + LengthText(LimbLength(W->AttManager->PartPoints[RightThigh], 5)) +
                                  "\nOFF ART/GAP");
    // The right thigh shows the same pair from its side.
    EditPart(RightThigh);
    EXPECT_TRUE(W->SheetLabels()[5].Marked);
    EXPECT_EQ(W->SheetLabels()[5].Text.rfind("/30.0"), W->SheetLabels()[5].Text.size() - 5);
    // A part that is no limb shows the slot alone.
    EditPart(LeftFoot);
    EXPECT_EQ(W->SheetLabels()[5].Text, "5 LEFT DOWN");
    EXPECT_FALSE(W->SheetLabels()[5].Marked);
}

TEST_F(EditorSlots, CopyAndPasteIntoAnotherSlotAreOneUndoStep)
{
    Start();
    EditPart(LeftThigh);
    W->PartImage->setFocus();
    Key(W->PartImage, Qt::Key_2);
    Key(W->PartImage, Qt::Key_C, Qt::ControlModifier);
    const auto copied = W->AttManager->PartPoints[LeftThigh][2];
    Key(W->PartImage, Qt::Key_6);
    Key(W->PartImage, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(W->AttManager->PartPoints[LeftThigh][6], copied);
    EXPECT_TRUE(W->StatusLine->text().endsWith("Pasted Left Thigh points into slot 6"))
        << W->StatusLine->text().toStdString();
    Key(W->PartImage, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    for (int link = 0; link < 2; ++link) {
        EXPECT_EQ(W->AttManager->PartPoints[LeftThigh][6][link].X, LimbWidth - 1 - copied[link].X);
        EXPECT_EQ(W->AttManager->PartPoints[LeftThigh][6][link].Y, copied[link].Y);
    }
    EXPECT_EQ(W->Session->History.UndoCount(), 2u);
    Key(W->Pages->currentWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(W->AttManager->PartPoints[LeftThigh][6], copied);
}

TEST_F(EditorSlots, AClickedRadioButtonGivesTheArrowKeysBackToThePartPicture)
{
    Start();
    EditPart(LeftThigh);
    const TAttPoint next = W->AttManager->PartPoints[LeftThigh][Slot()][NextLink];
    QTest::mouseClick(W->ActsOn->Button(ActsOnNextLink), Qt::LeftButton);
    ASSERT_EQ(W->ActsOn->ItemIndex(), ActsOnNextLink);
    Key(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(W->ActsOn->ItemIndex(), ActsOnNextLink) << "the radio selection stays";
    EXPECT_EQ(W->AttManager->PartPoints[LeftThigh][Slot()][NextLink].Y, next.Y - 5);
    // The status line shows the point the keys moved.
    EXPECT_TRUE(W->StatusLine->text().contains(QString("Arrows: Next Link %1, %2").arg(next.X).arg(next.Y - 5)))
        << W->StatusLine->text().toStdString();
    // So does a click on the selector, and on the pad.
    QTest::mouseClick(W->PointSelector->Button(SelectNextLink), Qt::LeftButton);
    EXPECT_TRUE(W->PartImage->hasFocus());
    W->CurrentPart->setFocus();
    QTest::mouseClick(W->DownButton, Qt::LeftButton);
    EXPECT_TRUE(W->PartImage->hasFocus());
}

TEST_F(EditorSlots, CtrlZeroFitsTheBoxAndCtrlWheelWorksBesideThePictures)
{
    Start();
    W->PartImage->setFocus();
    Key(W->PartImage, Qt::Key_0, Qt::ControlModifier);
    const QSize box = W->ScrollBox3->maximumViewportSize();
    EXPECT_EQ(W->PartMagnification, LargestMagnificationIn(box.width(), box.height(), LimbWidth, LimbHeight));
    EXPECT_EQ(W->PartMagnification, 16);
    EXPECT_EQ(Slot(), 8) << "Ctrl+0 is no slot key";
    // The wheel over the hatched box beside the picture.
    QWidget* viewport = W->ScrollBox3->viewport();
    const QPoint beside(viewport->width() - 5, viewport->height() - 5);
    ASSERT_FALSE(W->PartImage->geometry().contains(W->PartImage->parentWidget()->mapFrom(viewport, beside)));
    QWheelEvent down(beside, viewport->mapToGlobal(beside), {}, {0, -120}, Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    EXPECT_EQ(W->PartMagnification, 12);
    // And over the creature's box.
    const int zoom = W->Zoom->ItemIndex();
    QWidget* creatureBox = W->ScrollBox2->viewport();
    const QPoint corner(creatureBox->width() - 3, creatureBox->height() - 3);
    QWheelEvent up(corner, creatureBox->mapToGlobal(corner), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(creatureBox, &up);
    EXPECT_EQ(W->Zoom->ItemIndex(), zoom + 1);
}

TEST_F(EditorSlots, ThePixelUnderTheMouseIsReadAgainAfterAZoom)
{
    Start();
    QTest::mouseMove(W->PartImage, QPoint(5, 9));
    ASSERT_TRUE(W->StatusLine->text().contains("Pixel 2, 4")) << W->StatusLine->text().toStdString();
    // At 3x the picture cannot scroll left of its edge: (5, 9) shows pixel 1, 3.
    W->PartImageWheel(W->PartImage, {0, 120}, Qt::ControlModifier, 5, 9);
    ASSERT_EQ(W->PartMagnification, 3);
    EXPECT_TRUE(W->StatusLine->text().contains("Pixel 1, 3")) << W->StatusLine->text().toStdString();
}

TEST_F(EditorSlots, ALargerSpriteStepsTheMagnificationDownInsteadOfFailing)
{
    // The body's sprites are 300 x 300: 16x would pass the picture budget.
    WriteS16(S16Dir + TKey{}.Of(Body) + ".s16",
             TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(300, 300, PartColour(Body)))));
    Start();
    W->PartImage->setFocus();
    Key(W->PartImage, Qt::Key_0, Qt::ControlModifier);
    ASSERT_EQ(W->PartMagnification, 16);
    TakeMessages();
    EditPart(Body);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(W->PartMagnification, 12);
    EXPECT_EQ(W->PartImage->Picture().Width(), 300 * 12);
}

TEST_F(EditorSlots, TheMarksFollowTheChoiceOfPointAtEveryMagnification)
{
    Start();
    EditPart(LeftThigh);
    W->PartImage->setFocus();
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(W->PartMagnification);
        QTest::mouseClick(W->ActsOn->Button(ActsOnPreviousLink), Qt::LeftButton);
        const std::vector<std::uint8_t> onRoot = W->PartImage->Picture().ToBmp();
        QTest::mouseClick(W->ActsOn->Button(ActsOnNextLink), Qt::LeftButton);
        EXPECT_NE(W->PartImage->Picture().ToBmp(), onRoot) << "the keys' square moved to the next link";
        const std::vector<std::uint8_t> onNext = W->PartImage->Picture().ToBmp();
        QTest::mouseClick(W->PointSelector->Button(SelectNextLink), Qt::LeftButton);
        EXPECT_NE(W->PartImage->Picture().ToBmp(), onNext) << "the ring moved to the next link";
        Key(W->PartImage, Qt::Key_Plus, Qt::ControlModifier);
        QTest::mouseClick(W->PointSelector->Button(SelectRootLink), Qt::LeftButton);
    }
}

// What the part picture marks is what the next double click changes, whatever
// came before it: the selector moving on by itself, undo and redo, another
// slot by key or on the sheet, a paste.
class EditorMarks : public EditorSlots {
  protected:
    // The points of the part under edit in its slot, by index.
    std::vector<TAttPoint> Points() const
    {
        const TAttManager& m = *W->AttManager;
        std::vector<TAttPoint> points;
        for (int index = 0; index < 2; ++index)
            points.push_back(PointAt(m.BodyPoints, m.PartPoints, {m.CurrentPart, Slot(), index}));
        return points;
    }
    // Which point the picture on show rings for the double click and which it
    // squares for the keys (-1: none), found by drawing the part with each
    // choice of marks and comparing.
    std::pair<int, int> ShownMarks() const
    {
        const TAttManager& m = *W->AttManager;
        const std::vector<TAttPoint> points = Points();
        const std::vector<std::uint8_t> shown = W->PartImage->Picture().ToBmp();
        TPartPicture drawer;
        TBitmap picture;
        for (int place = -1; place < 2; ++place)
            for (int keys = -1; keys < 2; ++keys) {
                if (keys >= 0 && keys == place)
                    continue;
                TPartMarks marks;
                if (place >= 0)
                    marks.Place = points[static_cast<std::size_t>(place)];
                if (keys >= 0)
                    marks.Keys = points[static_cast<std::size_t>(keys)];
                drawer.Draw(m, W->PartMagnification, FilterTable[W->ResizeMethod->ItemIndex()], picture, marks,
                            W->PixelRatio());
                if (picture.ToBmp() == shown)
                    return {place, keys};
            }
        return {-2, -2};
    }
    // A real double click on a sprite pixel that neither point is on: the
    // point it changes must be the one ringed before it, and the status line
    // must have named it.
    void DoubleClickChangesTheRingedPoint(const char* after)
    {
        SCOPED_TRACE(after);
        QApplication::processEvents();
        const auto [place, keys] = ShownMarks();
        ASSERT_GE(place, 0) << "no ring, or a picture not drawn from the points";
        // "Link to previous part": the keys move the root link.
        EXPECT_EQ(keys, place == RootLink ? -1 : RootLink);
        const std::vector<TAttPoint> before = Points();
        const QString status = W->StatusLine->text();
        const QString keysText = QString("Root Link%1 %2, %3")
                                     .arg(place == RootLink ? ":" : "")
                                     .arg(before[RootLink].X)
                                     .arg(before[RootLink].Y);
        EXPECT_TRUE(status.contains(place == RootLink ? keysText : "Double click: Next Link - Arrows: " + keysText))
            << status.toStdString();
        TAttPoint target{0, 0};
        while (target == before[0] || target == before[1])
            target.Y += 1;
        const int m = W->PartMagnification;
        DoubleClickAt(W->PartImage, QPoint(target.X * m + m / 2, target.Y * m + m / 2));
        const std::vector<TAttPoint> now = Points();
        EXPECT_EQ(now[static_cast<std::size_t>(place)], target);
        EXPECT_EQ(now[static_cast<std::size_t>(1 - place)], before[static_cast<std::size_t>(1 - place)]);
    }
};

TEST_F(EditorMarks, TheRingedPointIsTheOneTheNextDoubleClickChanges)
{
    Start();
    Key(W, Qt::Key_F4);
    EditPart(LeftThigh);
    QTest::mouseClick(W->ActsOn->Button(ActsOnPreviousLink), Qt::LeftButton);
    ASSERT_TRUE(W->PartImage->hasFocus());
    Key(W->PartImage, Qt::Key_0, Qt::ControlModifier);
    DoubleClickChangesTheRingedPoint("the start");
    DoubleClickChangesTheRingedPoint("a double click");
    Key(W->PartImage, Qt::Key_Z, Qt::ControlModifier);
    DoubleClickChangesTheRingedPoint("an undo");
    Key(W->PartImage, Qt::Key_Z, Qt::ControlModifier);
    Key(W->PartImage, Qt::Key_Y, Qt::ControlModifier);
    DoubleClickChangesTheRingedPoint("a redo");
    Key(W->PartImage, Qt::Key_PageDown);
    DoubleClickChangesTheRingedPoint("PageDown");
    const auto labels = W->SheetLabels();
    QTest::mouseClick(W->SheetImage, Qt::LeftButton, Qt::NoModifier,
                      QPoint(SheetGap + 3, SheetGap + TSlotSheet::LabelHeight(labels) + 2));
    ASSERT_EQ(Slot(), 0);
    DoubleClickChangesTheRingedPoint("a sheet click");
    Key(W->PartImage, Qt::Key_C, Qt::ControlModifier);
    Key(W->PartImage, Qt::Key_PageDown);
    Key(W->PartImage, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(W->StatusLine->text().contains("Pasted Left Thigh points into slot 1"))
        << W->StatusLine->text().toStdString();
    DoubleClickChangesTheRingedPoint("a paste");
}

TEST_F(EditorSlots, AClickAnywhereInThePartBoxGivesThePictureTheKeysAndAFrameShowsIt)
{
    Start();
    EditPart(LeftThigh);
    ShowSheet();
    // A user's click lands on whatever is under the mouse: here the hatched
    // shape round the centred picture.
    W->CloseButton->setFocus();
    QWidget* view = W->ScrollBox3->viewport();
    QWidget* under = view->childAt(QPoint(3, 3));
    ASSERT_EQ(under, W->Shape1);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(view, QPoint(3, 3)));
    EXPECT_TRUE(W->PartImage->hasFocus());
    const int before = W->PartMagnification;
    Key(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_GT(W->PartMagnification, before) << "Ctrl+0 reached the picture";
    const TAttPoint leg = W->AttManager->BodyPoints[W->AttManager->PartPose[Body]][LeftLegLink];
    Key(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(W->AttManager->BodyPoints[W->AttManager->PartPose[Body]][LeftLegLink].X, leg.X + 1);

    // Each picture with the keys has a frame in the highlight colour round
    // what is in view; without them, none.
    auto framed = [](TImage* image) {
        QApplication::processEvents();
        const QImage shown = image->grab().toImage();
        const QColor highlight = image->palette().color(QPalette::Highlight);
        const int w = shown.width(), h = shown.height();
        for (const QPoint p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1),
                               QPoint(1, 1), QPoint(w - 2, h - 2)})
            if (shown.pixelColor(p) != highlight)
                return false;
        return true;
    };
    EXPECT_TRUE(framed(W->PartImage));
    QTest::mouseClick(W->SheetImage, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(W->SheetImage->hasFocus());
    EXPECT_TRUE(framed(W->SheetImage));
    EXPECT_FALSE(framed(W->PartImage));
}

TEST_F(EditorSlots, ARadioButtonChosenByKeyboardChangesWhatTheArrowsMove)
{
    Start();
    EditPart(LeftThigh);
    ASSERT_EQ(W->ActsOn->ItemIndex(), ActsOnLimbOnBody);
    const TAttPoint leg = W->AttManager->BodyPoints[W->AttManager->PartPose[Body]][LeftLegLink];
    // Down, Down from the first button, each key sent where the keys are now.
    W->ActsOn->Button(ActsOnLimbOnBody)->setFocus(Qt::TabFocusReason);
    Key(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(W->ActsOn->ItemIndex(), ActsOnPreviousLink);
    Key(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(W->ActsOn->ItemIndex(), ActsOnNextLink);
    EXPECT_TRUE(W->ActsOn->Button(ActsOnNextLink)->hasFocus());
    EXPECT_EQ(W->AttManager->BodyPoints[W->AttManager->PartPose[Body]][LeftLegLink], leg) << "no point moved";
    // The arrows over the picture now move the next link, and the marks follow.
    const TAttPoint next = W->AttManager->PartPoints[LeftThigh][Slot()][NextLink];
    QTest::mouseClick(W->PartImage, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    Key(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(W->AttManager->PartPoints[LeftThigh][Slot()][NextLink].Y, next.Y - 1);
    EXPECT_TRUE(W->StatusLine->text().contains(QString("Arrows: Next Link %1, %2").arg(next.X).arg(next.Y - 1)))
        << W->StatusLine->text().toStdString();
}

// Each change of "Adjust Attachment point for...", by mouse or from code, shows
// at once in the status line what the arrows move now.
TEST_F(EditorSlots, TheStatusLineFollowsEveryChangeOfWhatTheArrowsMove)
{
    Start();
    EditPart(LeftThigh);
    const TAttPoint leg = W->AttManager->BodyPoints[W->AttManager->PartPose[Body]][LeftLegLink];
    const TAttPoint root = W->AttManager->PartPoints[LeftThigh][Slot()][RootLink];
    const TAttPoint next = W->AttManager->PartPoints[LeftThigh][Slot()][NextLink];
    auto at = [](TAttPoint p) { return QString("%1, %2").arg(p.X).arg(p.Y); };
    const struct {
        int Item;
        bool ByMouse;
        QString Status;
    } steps[] = {
        {ActsOnNextLink, true, "Double click: Root Link - Arrows: Next Link " + at(next)},
        {ActsOnPreviousLink, true, "Root Link: " + at(root)},
        {ActsOnLimbOnBody, false, "Double click: Root Link - Arrows: Body Left Leg Link " + at(leg)},
        {ActsOnNextLink, false, "Double click: Root Link - Arrows: Next Link " + at(next)},
    };
    for (const auto& step : steps) {
        if (step.ByMouse)
            QTest::mouseClick(W->ActsOn->Button(step.Item), Qt::LeftButton);
        else
            W->ActsOn->SetItemIndex(step.Item);
        ASSERT_EQ(W->ActsOn->ItemIndex(), step.Item);
        EXPECT_TRUE(W->StatusLine->text().contains(step.Status))
            << step.Status.toStdString() << " in " << W->StatusLine->text().toStdString();
    }
}
