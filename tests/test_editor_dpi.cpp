// The window on screens of more device pixels to a logical one (run at
// QT_SCALE_FACTOR 1, 1.5 and 2): pictures drawn at device pixels so that they
// show at their size, fits and thresholds counted in the same units, the mouse
// still on the right sprite pixel, and "Save Image" at the picture's zoom.
#include "tests/EditorFixture.h"

#include "view/PartPicture.h"
#include "view/Zoom.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include <cmath>

class EditorDpi : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartOnEditorPage();
        W->show();
        W->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W));
        Ratio = W->devicePixelRatioF();
        // The run's scale factor, as the test command sets it.
        const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        ASSERT_DOUBLE_EQ(Ratio, factor.isEmpty() ? 1.0 : factor.toDouble());
    }
    void PickPart(int part)
    {
        W->CurrentPart->setCurrentIndex(part);
        emit W->CurrentPart->activated(part);
    }
    // A picture's size in logical pixels, as the window lays it out.
    static QSize Logical(const TImage* image) { return image->size(); }
    double Ratio = 1;
};

TEST_F(EditorDpi, ThePicturesAreDrawnAtDevicePixelsAndShowAtTheirSize)
{
    const TAttManager& m = *W->AttManager;
    // The creature at "100% (Full Size)": one logical pixel to a composite
    // pixel, drawn at device pixels; with the box filter at twice the size
    // every composite pixel is a crisp block.
    const TBitmap& creature = W->PoseThumb->Picture();
    const int percent = static_cast<int>(std::lround(100 * Ratio));
    EXPECT_EQ(creature.Width(), ZoomedSize(m.Composite->Width(), percent));
    EXPECT_EQ(creature.Height(), ZoomedSize(m.Composite->Height(), percent));
    EXPECT_LE(std::abs(Logical(W->PoseThumb).width() - m.Composite->Width()), 1);
    if (Ratio == 2) {
        TBitmap composite;
        W->AttManager->Compose();
        composite.Assign(*W->AttManager->Composite);
        for (int y = 0; y < composite.Height(); y += 3)
            for (int x = 0; x < composite.Width(); x += 3)
                for (int d = 0; d < 4; ++d)
                    ASSERT_EQ(creature.GetPixel(2 * x + d % 2, 2 * y + d / 2), composite.GetPixel(x, y))
                        << x << "," << y;
    }
    // The part at 2x: twice its sprite in logical pixels.
    const int pixels = PartPixels(FilteredMagnification, Ratio);
    EXPECT_EQ(W->PartImage->Picture().Width(), LimbWidth * pixels);
    EXPECT_LE(std::abs(Logical(W->PartImage).width() - 2 * LimbWidth), 1);
    EXPECT_LE(std::abs(Logical(W->PartImage).height() - 2 * LimbHeight), 1);
    // The first page's picture: 115 x 106 logical pixels, drawn at device pixels.
    EXPECT_EQ(Logical(W->Image1), QSize(115, 106));
    EXPECT_EQ(W->Image1->ShownImage().width(), static_cast<int>(115 * Ratio));
}

TEST_F(EditorDpi, CtrlZeroFitsTheBoxInLogicalPixelsAndTheMouseFindsItsSpritePixel)
{
    PickPart(Body);
    W->PartImage->setFocus();
    QTest::keyClick(W->PartImage, Qt::Key_0, Qt::ControlModifier);
    const QSize box = W->ScrollBox3->maximumViewportSize();
    const int m = W->PartMagnification;
    // The picture shows the sprite at m logical pixels a sprite pixel, fits
    // the box, and the next magnification would not.
    EXPECT_LE(std::abs(Logical(W->PartImage).width() - BodyWidth * m), 1) << m;
    EXPECT_LE(Logical(W->PartImage).width(), box.width());
    EXPECT_LE(Logical(W->PartImage).height(), box.height());
    EXPECT_EQ(m, LargestMagnificationIn(box.width(), box.height(), BodyWidth, BodyHeight, Ratio));
    EXPECT_EQ(m, 16) << "the fixture's body fits the box at the table's largest";
    W->Pages->setCurrentWidget(W->EditorPage);

    // A double click in the middle of sprite pixel (3, 5), in logical pixels
    // as a user's mouse gives them, places the selected body link there.
    const QPoint at(3 * m + m / 2, 5 * m + m / 2);
    DoubleClickAt(W->PartImage, at);
    EXPECT_EQ(W->AttManager->BodyPoints[W->AttManager->PartPose[Body]][HeadLink], (TAttPoint{3, 5}));
    QTest::mouseMove(W->PartImage, at);
    EXPECT_TRUE(W->StatusLine->text().contains("Pixel 3, 5")) << W->StatusLine->text().toStdString();
}

TEST_F(EditorDpi, TheSheetShowsFromItsRoomInDevicePixelsWithLabelsToScale)
{
    // Just short of the room, then just enough, counted in device pixels.
    const int room = static_cast<int>(std::ceil(TAttEditWindow::SheetAutoRoom / Ratio));
    W->resize(TAttEditWindow::DesignWidth + room - 1, W->height() + 300);
    QApplication::processEvents();
    EXPECT_FALSE(W->SheetShown());
    W->resize(TAttEditWindow::DesignWidth + room, W->height());
    QApplication::processEvents();
    ASSERT_TRUE(W->SheetShown());
    ASSERT_TRUE(W->SheetBox->isVisible());
    // The labels' strip is as tall in logical pixels as on a plain screen.
    const auto labels = W->SheetLabels();
    const int strip = TSlotSheet::LabelHeight(labels, W->SlotSheet().TextScale);
    EXPECT_GE(strip / Ratio, TSlotSheet::LabelHeight(labels) - 1);
    // A click on a cell, in logical pixels, chooses its slot.
    const int pitchX = W->SlotSheet().CellWidth(labels) + SheetGap;
    const QPoint cell(static_cast<int>((SheetGap + 2 * pitchX + 3) / Ratio),
                      static_cast<int>((SheetGap + strip + 2) / Ratio));
    QTest::mouseClick(W->SheetImage, Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(W->AttManager->PartPose[W->AttManager->CurrentPart], 2);
}

TEST_F(EditorDpi, SaveImageWritesThePictureAtItsZoomWhateverTheScreen)
{
    W->Pages->setCurrentWidget(W->PosePage);
    const std::string file = Files.Path() + "creature.bmp";
    SaveAnswer = file;
    for (int zoom : {0, 1, 3}) {
        W->Zoom->SetItemIndex(zoom);
        QTest::mouseClick(W->SaveButton, Qt::LeftButton);
        // What the same settings give on a plain screen.
        W->AttManager->Compose();
        TCreaturePicture drawer;
        TBitmap expected;
        drawer.Draw(*W->AttManager->Composite, ZoomPercent[static_cast<std::size_t>(zoom)],
                    FilterTable[W->ResizeMethod->ItemIndex()], expected);
        const std::vector<std::uint8_t> bytes = expected.ToBmp();
        EXPECT_EQ(ReadFileBytes(file), std::string(bytes.begin(), bytes.end())) << zoom;
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorDpi, AnotherScreenDrawsThePicturesAgain)
{
    // The offscreen platform has one screen: its signal stands in for a move
    // to a screen of another ratio, which redraws from the ratio then in force.
    Cursors.clear();
    ASSERT_NE(W->windowHandle(), nullptr);
    emit W->windowHandle()->screenChanged(W->windowHandle()->screen());
    EXPECT_EQ(static_cast<int>(std::count(Cursors.begin(), Cursors.end(), crHourGlass)), 1);
    EXPECT_EQ(W->PoseThumb->Picture().Width(),
              ZoomedSize(W->AttManager->Composite->Width(), static_cast<int>(std::lround(100 * Ratio))));
    EXPECT_EQ(W->Image1->ShownImage().width(), static_cast<int>(115 * Ratio));
}
