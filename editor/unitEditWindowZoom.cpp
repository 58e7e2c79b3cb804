// The magnification of the pictures: the part picture's steps, kept under the
// mouse, the creature's "Zoom Level", and the steps that fit each to its box.
#include "editor/unitEditWindow.h"

#include "qtplatform/Controls.h"
#include "view/Zoom.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <cmath>

bool TAttEditWindow::PartImageWheel(QObject*, QPoint AngleDelta, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!(Shift & Qt::ControlModifier))
        return false;
    const QPoint at = LogicalPoint(X, Y);
    if (AngleDelta.y() != 0)
        StepPartMagnification(AngleDelta.y() > 0 ? 1 : -1, at.x(), at.y());
    return true;
}

void TAttEditWindow::StepPartMagnification(int Steps, int X, int Y)
{
    // Nothing is drawn before a part set is loaded, nor while a redraw runs.
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    const TAttManager& m = *AttManager;
    const TS16Sprite& sprite = m.SpriteFiles[m.CurrentPart]->GetSprite(m.SpriteIndex[m.CurrentPart]);
    SetPartMagnification(SteppedMagnification(PartMagnification, Steps, sprite.Width, sprite.Height, PixelRatio()), X,
                         Y);
}

void TAttEditWindow::SetPartMagnification(int Magnification, int X, int Y)
{
    if (PlotLock || PartImage->Picture().Width() == 0 || Magnification == PartMagnification)
        return;
    // Where (X, Y) is on the screen, and which point of the sprite it shows.
    QScrollBar* across = ScrollBox3->horizontalScrollBar();
    QScrollBar* down = ScrollBox3->verticalScrollBar();
    const QPoint onScreen = PartImage->mapTo(ScrollBox3->viewport(), QPoint(X, Y));
    const double ratio = PixelRatio();
    const int old = PartMagnification, oldPixels = PartPixels();
    PartMagnification = Magnification;
    try {
        DrawPartPicture();
    } catch (...) {
        PartMagnification = old;
        throw;
    }
    // The picture may sit centred in its box: its place in the holder counts.
    const QPoint at = PartImage->pos();
    across->setValue(at.x() + KeptPosition(X, ratio, oldPixels, PartPixels()) - onScreen.x());
    down->setValue(at.y() + KeptPosition(Y, ratio, oldPixels, PartPixels()) - onScreen.y());
    // The mouse stays where it was: the pixel under it is read again.
    if (FMouseOnScreen) {
        const QPoint picture = PartImage->mapFrom(ScrollBox3->viewport(), *FMouseOnScreen);
        FMousePixel = SpritePixelAt(static_cast<int>(std::floor(picture.x() * ratio)),
                                    static_cast<int>(std::floor(picture.y() * ratio)), PartPixels());
    }
    UpdateStatusLine();
}

void TAttEditWindow::FitPartToBox()
{
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    const TAttManager& m = *AttManager;
    const TS16Sprite& sprite = m.SpriteFiles[m.CurrentPart]->GetSprite(m.SpriteIndex[m.CurrentPart]);
    const QSize box = ScrollBox3->maximumViewportSize();
    const int best = LargestMagnificationIn(box.width(), box.height(), sprite.Width, sprite.Height, PixelRatio());
    SetPartMagnification(best, PartImage->width() / 2, PartImage->height() / 2);
}

void TAttEditWindow::FitCreatureToBox()
{
    const bool posePage = Pages->currentWidget() == PosePage;
    const QScrollArea* box = posePage ? ScrollBox1 : ScrollBox2;
    // The sheet may stand in the creature box's place.
    if (PlotLock || !AttManager->Composite || PoseThumb->Picture().Width() == 0 || !box->isVisibleTo(this))
        return;
    const QSize room = box->maximumViewportSize();
    const TBitmap& creature = *AttManager->Composite;
    // As if the user had clicked the item: its click redraws.
    Zoom->SetItemIndex(FittingZoomItem(room.width(), room.height(), creature.Width(), creature.Height(), PixelRatio()));
}

void TAttEditWindow::FitPicturesToBoxes()
{
    const QWidget* page = Pages->currentWidget();
    if (page == PosePage || page == EditorPage)
        FitCreatureToBox();
    if (page == EditorPage || PartImage->hasFocus())
        FitPartToBox();
}

bool TAttEditWindow::CreatureWheel(QObject*, QPoint AngleDelta, Qt::KeyboardModifiers Shift)
{
    if (!(Shift & Qt::ControlModifier))
        return false;
    // As if the user had clicked the next item: its click redraws.
    const int index = Zoom->ItemIndex() + (AngleDelta.y() > 0 ? 1 : AngleDelta.y() < 0 ? -1 : 0);
    if (index >= 0 && index < Zoom->Count())
        Zoom->SetItemIndex(index);
    return true;
}

double TAttEditWindow::PixelRatio() const
{
    return PartImage->devicePixelRatioF();
}

int TAttEditWindow::PartPixels() const
{
    return ::PartPixels(PartMagnification, PixelRatio());
}

int TAttEditWindow::DevicePercent(int percent) const
{
    return static_cast<int>(std::lround(percent * PixelRatio()));
}

QPoint TAttEditWindow::LogicalPoint(int X, int Y) const
{
    const double ratio = PixelRatio();
    return {static_cast<int>(std::floor(X / ratio)), static_cast<int>(std::floor(Y / ratio))};
}
