// Points suggested from the drawings in the window, with real keys and clicks:
// the current slot's shown as hollow marks and taken by Enter, every other slot
// filled from the current one, points that follow drawings that moved on the
// disk, and the slot sheet's word on points off their drawings.
#include "tests/EditorFixture.h"
#include "tests/support/MovedSprite.h"

#include "art/SpriteArt.h"
#include "art/Suggest.h"
#include "partset/Variant.h"
#include "sprites/S16Writer.h"
#include "tools/DemoSet.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

class EditorSuggest : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        WriteDemoSet(Files.Path());
        ArrangeFiles();
        UseFixtureFolders();
        ShowLoaded(W->EditorPage);
        W->CurrentPart->setCurrentIndex(LeftThigh);
        emit W->CurrentPart->activated(LeftThigh);
        QTest::mouseClick(W->PartImage, Qt::LeftButton, {}, QPoint(1, 1));
        ASSERT_TRUE(W->PartImage->hasFocus());
    }
    // What a test changes in the files before the set is loaded.
    virtual void ArrangeFiles() {}
    // The left thigh's sprites on the disk, each drawing changed by change.
    void ChangeThighFile(const std::function<void(int slot, TS16SpriteLayout&)>& change)
    {
        const std::string path = S16Dir + "c43j.s16";
        TS16File file;
        file.LoadFromFile(path);
        TS16FileLayout layout = LayoutOf(file);
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            change(slot, layout.Sprites[std::size_t(ArtSpriteIndex(LeftThigh, slot))]);
        WriteS16(path, layout);
    }
    void ShowSheet()
    {
        W->resize(W->width() + 700, W->height() + 400);
        QApplication::processEvents();
        ASSERT_TRUE(W->SheetShown());
    }
    bool SheetSaysLook(int slot)
    {
        const TSheetLabel label = W->SheetLabels()[std::size_t(slot)];
        return label.Text.find("LOOK") != std::string::npos && label.Marked;
    }
    TAttManager& M() { return *W->AttManager; }
    TAttPoint& Thigh(int slot, int link) { return M().PartPoints[LeftThigh][slot][link]; }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(W->PartImage, key, modifiers);
    }
    // A double click on a sprite pixel places the point the ring marks.
    void PlaceAt(TAttPoint pixel)
    {
        const int m = W->PartPixels();
        DoubleClickAt(W->PartImage, QPoint(pixel.X * m + m / 2, pixel.Y * m + m / 2));
    }
    bool StatusShows(const std::string& text)
    {
        return QTest::qWaitFor([&] { return W->StatusLine->text().contains(QString::fromStdString(text)); }, 5000);
    }
    static void ExpectNear(TAttPoint got, TAttPoint want, const std::string& what)
    {
        EXPECT_LE(std::max(std::abs(got.X - want.X), std::abs(got.Y - want.Y)), 1)
            << what << ": " << got.X << ", " << got.Y << " against " << want.X << ", " << want.Y;
    }

    // The arguments match the name c43j.s16 used below. The set must be the one on disk, or the
    // comparisons mean nothing.
    const TDemoPartSet Truth = DrawDemoPartSet(4, 3, 'j');
};

TEST_F(EditorSuggest, SShowsHollowMarksAndEnterTakesThemAsOneStep)
{
    // Nothing is suggested unless asked.
    EXPECT_EQ(W->ShownSuggestion(), nullptr);
    EXPECT_EQ(W->Session->History.UndoCount(), 0u);

    Key(Qt::Key_5);
    ASSERT_EQ(W->Session->CurrentSlot(), 5);
    PlaceAt({1, 1});
    ASSERT_EQ(Thigh(5, RootLink), (TAttPoint{1, 1}));
    const std::size_t steps = W->Session->History.UndoCount();

    Key(Qt::Key_S);
    const TSlotSuggestion* shown = W->ShownSuggestion();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Slot, 5);
    EXPECT_NE(shown->FromSlot, 5);
    ASSERT_EQ(shown->Points.size(), 2u);
    for (int link = 0; link < 2; ++link)
        ExpectNear(shown->Points[link], Truth.PartPoints[LeftThigh][5][link], "link " + std::to_string(link));
    EXPECT_TRUE(W->StatusLine->text().contains("Suggested from slot " + QString::number(shown->FromSlot)));
    // The percent att-tool prints for the same fit.
    EXPECT_TRUE(W->StatusLine->text().contains(", " + QString::number(ConfidencePercent(shown->Confidence)) +
                                               " % sure: Enter takes it, Esc drops it"))
        << W->StatusLine->text().toStdString();
    EXPECT_EQ(Thigh(5, RootLink), (TAttPoint{1, 1})) << "shown, not taken";
    // The hollow root mark: magenta just beyond its right arm, the sprite
    // inside it.
    const int m = W->PartPixels();
    const TAttPoint root = shown->Points[RootLink];
    EXPECT_EQ(W->PartImage->Picture().GetPixel((root.X + 3) * m, root.Y * m), 0xFF00FFu);

    // Esc drops it, S shows it and hides it, the button shows it.
    Key(Qt::Key_Escape);
    EXPECT_EQ(W->ShownSuggestion(), nullptr);
    EXPECT_FALSE(W->StatusLine->text().contains("Suggested from slot"));
    Key(Qt::Key_S);
    EXPECT_NE(W->ShownSuggestion(), nullptr);
    Key(Qt::Key_S);
    EXPECT_EQ(W->ShownSuggestion(), nullptr);
    QTest::mouseClick(W->SuggestButton, Qt::LeftButton);
    ASSERT_NE(W->ShownSuggestion(), nullptr);
    EXPECT_TRUE(W->PartImage->hasFocus()) << "Enter goes to the picture";
    const TSlotPoints points = W->ShownSuggestion()->Points;

    Key(Qt::Key_Return);
    EXPECT_EQ(W->ShownSuggestion(), nullptr);
    EXPECT_EQ(Thigh(5, RootLink), points[0]);
    EXPECT_EQ(Thigh(5, NextLink), points[1]);
    EXPECT_EQ(W->Session->History.UndoCount(), steps + 1);
    EXPECT_TRUE(StatusShows("Suggested Left Thigh points for slot 5"));
    // Enter with nothing shown changes nothing.
    Key(Qt::Key_Return);
    EXPECT_EQ(W->Session->History.UndoCount(), steps + 1);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Thigh(5, RootLink), (TAttPoint{1, 1}));
    EXPECT_TRUE(StatusShows("Undid Suggested Left Thigh points for slot 5"));
}

TEST_F(EditorSuggest, ASuggestionGoesWhenItsSlotOrItsSourceChanges)
{
    Key(Qt::Key_5);
    Key(Qt::Key_S);
    ASSERT_NE(W->ShownSuggestion(), nullptr);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(W->ShownSuggestion(), nullptr) << "another slot";
    Key(Qt::Key_PageUp);
    Key(Qt::Key_S);
    const TSlotSuggestion* shown = W->ShownSuggestion();
    ASSERT_NE(shown, nullptr);
    // The slot it is carried from changes while this slot stays in front
    // (undo takes back the point placed there): the marks go with the old
    // points, and Enter takes nothing.
    const int from = shown->FromSlot;
    Key(Qt::Key_Escape);
    Key(static_cast<Qt::Key>(Qt::Key_0 + from));
    PlaceAt({2, 2});
    Key(Qt::Key_5);
    Key(Qt::Key_S);
    ASSERT_NE(W->ShownSuggestion(), nullptr);
    ASSERT_EQ(W->ShownSuggestion()->FromSlot, from) << "the slot placed";
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(W->Session->CurrentSlot(), 5);
    EXPECT_EQ(W->ShownSuggestion(), nullptr);
    const std::size_t steps = W->Session->History.UndoCount();
    Key(Qt::Key_Return);
    EXPECT_EQ(W->Session->History.UndoCount(), steps);
}

TEST_F(EditorSuggest, FFillsEveryOtherSlotAsOneStep)
{
    Key(Qt::Key_3);
    PlaceAt({1, 1});
    // The ring has moved on after the first placement, so this double click sets the next link.
    PlaceAt({2, 1});
    ASSERT_EQ(Thigh(3, RootLink), (TAttPoint{1, 1}));
    ASSERT_EQ(Thigh(3, NextLink), (TAttPoint{2, 1}));
    // A copy that includes the two points misplaced in slot 3; undo must bring those back too, not
    // the demo's own.
    const TPartSlots placed = M().PartPoints[LeftThigh];
    Key(Qt::Key_0);
    const std::size_t steps = W->Session->History.UndoCount();

    Key(Qt::Key_F);
    EXPECT_EQ(W->Session->History.UndoCount(), steps + 1);
    EXPECT_TRUE(StatusShows("Suggested Left Thigh points for 9 slots from slot 0"));
    // Slot 3 is in this range, so its misplaced points must have been overwritten.
    for (int slot = 1; slot < 8; ++slot)
        for (int link = 0; link < 2; ++link)
            ExpectNear(Thigh(slot, link), Truth.PartPoints[LeftThigh][slot][link],
                       "slot " + std::to_string(slot) + " link " + std::to_string(link));
    EXPECT_EQ(Thigh(0, RootLink), Truth.PartPoints[LeftThigh][0][RootLink]) << "the slot filled from stays";

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(M().PartPoints[LeftThigh], placed);
}

TEST_F(EditorSuggest, DrawingsMovedOnTheDiskTakeThePointsAlongWhenAsked)
{
    const std::string path = S16Dir + "c43j.s16";
    TS16File file;
    file.LoadFromFile(path);
    TS16FileLayout layout = LayoutOf(file);
    // The canvas grew by 2 on the left and 3 on top; the drawings did not change.
    for (TS16SpriteLayout& sprite : layout.Sprites)
        sprite = Moved(sprite, 2, 3);
    const TPartSlots before = M().PartPoints[LeftThigh];
    TakeMessages();
    Answers.push_back(mrYes);
    WriteS16(path, layout);
    ASSERT_TRUE(StatusShows("Moved Left Thigh points with their drawings by 2, 3"));
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{
                  "Glimmora2 Attachment Editor|The Left Thigh drawings moved by 2, 3. Move its points with them?"});
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        for (int link = 0; link < 2; ++link)
            EXPECT_EQ(Thigh(slot, link), (TAttPoint{before[slot][link].X + 2, before[slot][link].Y + 3}));
    EXPECT_EQ(W->Session->History.UndoCount(), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(M().PartPoints[LeftThigh], before);
}

TEST_F(EditorSuggest, TheSheetSaysWhereAPointIsOffItsDrawing)
{
    W->resize(W->width() + 700, W->height() + 400);
    // Lets the resize take effect before the sheet is checked.
    QApplication::processEvents();
    ASSERT_TRUE(W->SheetShown());
    // No label carries the warning at first, so a later one must come from the point placed below.
    for (const TSheetLabel& label : W->SheetLabels())
        EXPECT_EQ(label.Text.find("OFF ART"), std::string::npos) << label.Text;
    // The corner of the sprite is background, far from the drawing.
    const TS16Sprite& sprite = M().SpriteFiles[LeftThigh]->GetSprite(M().SpriteIndex[LeftThigh]);
    // Guards the premise: if the drawing reached near this corner, the missing warning would prove
    // nothing.
    ASSERT_GT(TSpriteArt(sprite).DistanceToDrawing(0, 0), 2.0);
    QTest::mouseClick(W->PartImage, Qt::LeftButton, {}, QPoint(1, 1));
    PlaceAt({0, 0});
    const TSheetLabel label = W->SheetLabels()[std::size_t(W->Session->CurrentSlot())];
    EXPECT_NE(label.Text.find("OFF ART"), std::string::npos) << label.Text;
    EXPECT_TRUE(label.Marked);
}

// A sprite file read again with new drawings, or another combination loaded
// (here one with the very same files): a suggestion shown before is gone, and
// Enter writes nothing.
TEST_F(EditorSuggest, ASuggestionGoesWhenTheSpritesOrTheSetChange)
{
    Key(Qt::Key_5);
    Key(Qt::Key_S);
    ASSERT_NE(W->ShownSuggestion(), nullptr);
    // The drawings move on the disk; the points are asked to stay.
    TakeMessages();
    Answers.push_back(mrNo);
    ChangeThighFile([](int, TS16SpriteLayout& sprite) {
        std::rotate(sprite.Pixels.begin(), sprite.Pixels.begin() + 1, sprite.Pixels.end());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TakeMessages().empty(); }, 5000)) << "the file was read again";
    EXPECT_EQ(W->ShownSuggestion(), nullptr);
    std::size_t steps = W->Session->History.UndoCount();
    Key(Qt::Key_Return);
    EXPECT_EQ(W->Session->History.UndoCount(), steps);

    CopyVariant(AttDir, S16Dir, {4, 3, 'j'}, {4, 3, 'k'});
    Key(Qt::Key_S);
    ASSERT_NE(W->ShownSuggestion(), nullptr);
    W->Variant->SetItemIndex('k' - 'a');
    W->LoadClick(W->Load);
    ASSERT_EQ(W->Session->Origin()->Key(), "43k");
    ASSERT_EQ(W->Session->CurrentSlot(), 5);
    EXPECT_EQ(W->ShownSuggestion(), nullptr);
    steps = W->Session->History.UndoCount();
    Key(Qt::Key_Return);
    EXPECT_EQ(W->Session->History.UndoCount(), steps);
}

// F leaves the slots placed by hand as they are unless the answer to a
// question naming them is Yes; either way one step.
TEST_F(EditorSuggest, FAsksBeforeReplacingPlacedSlots)
{
    Key(Qt::Key_3);
    PlaceAt({1, 1});
    PlaceAt({2, 1});
    const TPartSlots placed = M().PartPoints[LeftThigh];
    Key(Qt::Key_0);
    const std::size_t steps = W->Session->History.UndoCount();
    TakeMessages();

    Answers = {mrNo};
    Key(Qt::Key_F);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Glimmora2 Attachment Editor|Slot 3 of the Left Thigh holds "
                                                       "points placed since the last load or save. Replace them "
                                                       "with the suggested points too?"});
    // The demo's other slots hold what the drawings suggest already.
    EXPECT_EQ(M().PartPoints[LeftThigh], placed) << "slot 3 left as placed";
    EXPECT_TRUE(StatusShows("Nothing changed: the slots to fill already hold what the drawings suggest"));
    EXPECT_EQ(W->Session->History.UndoCount(), steps);

    Answers = {mrYes};
    Key(Qt::Key_F);
    EXPECT_EQ(TakeMessages().size(), 1u);
    for (int link = 0; link < 2; ++link)
        ExpectNear(Thigh(3, link), Truth.PartPoints[LeftThigh][3][link], "slot 3 replaced");
    EXPECT_TRUE(StatusShows("Suggested Left Thigh points for 9 slots from slot 0"));
    EXPECT_EQ(W->Session->History.UndoCount(), steps + 1);
}

// The left thigh's drawing of slot 7 blank on the disk: nothing there for a
// fit to hold on to.
class EditorSuggestDoubt : public EditorSuggest {
  protected:
    void ArrangeFiles() override
    {
        S16Dir = Files.Path() + "s16/";
        ChangeThighFile([](int slot, TS16SpriteLayout& sprite) {
            if (slot == 7)
                std::fill(sprite.Pixels.begin(), sprite.Pixels.end(), std::uint16_t{0});
        });
    }
};

TEST_F(EditorSuggestDoubt, SAndFNameTheDoubtfulSlotsAndTheSheetMarksThem)
{
    ShowSheet();
    QTest::mouseClick(W->PartImage, Qt::LeftButton, {}, QPoint(1, 1));
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        ASSERT_FALSE(SheetSaysLook(slot)) << slot;
    Key(Qt::Key_7);
    Key(Qt::Key_S);
    ASSERT_NE(W->ShownSuggestion(), nullptr);
    ASSERT_TRUE(W->ShownSuggestion()->Doubtful());
    EXPECT_TRUE(StatusShows("% sure: look at it, the drawings fit less well; Enter takes it, Esc drops it"))
        << W->StatusLine->text().toStdString();
    EXPECT_TRUE(SheetSaysLook(7));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(SheetSaysLook(7)) << "dropped, no longer marked";

    Key(Qt::Key_2);
    Key(Qt::Key_F);
    EXPECT_TRUE(StatusShows("Suggested Left Thigh points for 9 slots from slot 2; look at slot 7: the drawings fit "
                            "less well"))
        << W->StatusLine->text().toStdString();
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        EXPECT_EQ(SheetSaysLook(slot), slot == 7) << slot;
    // Looked at and placed anew: the mark goes.
    Key(Qt::Key_7);
    PlaceAt({1, 1});
    EXPECT_FALSE(SheetSaysLook(7));
}
