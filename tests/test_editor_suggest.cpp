// Points suggested from the drawings in the window, with real keys and clicks:
// the current slot's shown as hollow marks and taken by Enter, every other slot
// filled from the current one, points that follow drawings that moved on the
// disk, and the slot sheet's word on points off their drawings.
#include "tests/EditorFixture.h"
#include "tests/support/MovedSprite.h"

#include "art/SpriteArt.h"
#include "art/Suggest.h"
#include "sprites/S16Writer.h"
#include "tools/DemoSet.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class EditorSuggest : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        WriteDemoSet(Files.Path());
        UseFixtureFolders();
        ShowLoaded(W->EditorPage);
        W->CurrentPart->setCurrentIndex(LeftThigh);
        emit W->CurrentPart->activated(LeftThigh);
        QTest::mouseClick(W->PartImage, Qt::LeftButton, {}, QPoint(1, 1));
        ASSERT_TRUE(W->PartImage->hasFocus());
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
    // The slot it was carried from is changed: the marks go with the old
    // points, and Enter takes nothing.
    const int from = shown->FromSlot;
    Key(static_cast<Qt::Key>(Qt::Key_0 + from));
    PlaceAt({2, 2});
    Key(Qt::Key_5);
    EXPECT_EQ(W->ShownSuggestion(), nullptr);
    const std::size_t steps = W->Session->History.UndoCount();
    Key(Qt::Key_Return);
    EXPECT_EQ(W->Session->History.UndoCount(), steps);
}

TEST_F(EditorSuggest, FFillsEveryOtherSlotAsOneStep)
{
    Key(Qt::Key_3);
    PlaceAt({1, 1});
    PlaceAt({2, 1});
    ASSERT_EQ(Thigh(3, RootLink), (TAttPoint{1, 1}));
    ASSERT_EQ(Thigh(3, NextLink), (TAttPoint{2, 1}));
    const TPartSlots placed = M().PartPoints[LeftThigh];
    Key(Qt::Key_0);
    const std::size_t steps = W->Session->History.UndoCount();

    Key(Qt::Key_F);
    EXPECT_EQ(W->Session->History.UndoCount(), steps + 1);
    EXPECT_TRUE(StatusShows("Suggested Left Thigh points for 9 slots from slot 0"));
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
    QApplication::processEvents();
    ASSERT_TRUE(W->SheetShown());
    for (const TSheetLabel& label : W->SheetLabels())
        EXPECT_EQ(label.Text.find("OFF ART"), std::string::npos) << label.Text;
    // The corner of the sprite is background, far from the drawing.
    const TS16Sprite& sprite = M().SpriteFiles[LeftThigh]->GetSprite(M().SpriteIndex[LeftThigh]);
    ASSERT_GT(TSpriteArt(sprite).DistanceToDrawing(0, 0), 2.0);
    QTest::mouseClick(W->PartImage, Qt::LeftButton, {}, QPoint(1, 1));
    PlaceAt({0, 0});
    const TSheetLabel label = W->SheetLabels()[std::size_t(W->Session->CurrentSlot())];
    EXPECT_NE(label.Text.find("OFF ART"), std::string::npos) << label.Text;
    EXPECT_TRUE(label.Marked);
}
