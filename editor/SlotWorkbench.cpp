#include "editor/unitEditWindow.h"

#include "qtplatform/Controls.h"
#include "qtplatform/DialogService.h"
#include "view/Zoom.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

// The slot workbench of the attachment page: the pose slot of the part under
// edit chosen by key or by a click on the slot sheet, the sheet itself, and
// copying a slot's points to another.

void TAttEditWindow::BuildSheet()
{
    SheetBox = new QScrollArea(EditorPage);
    SheetBox->setObjectName("SheetBox");
    SheetBox->setWidgetResizable(false);
    SheetBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = SheetBox->viewport()->palette();
    palette.setColor(QPalette::Window, QColor(0x28, 0x28, 0x40));
    SheetBox->viewport()->setPalette(palette);
    SheetBox->viewport()->setAutoFillBackground(true);
    SheetImage = new TImage(nullptr);
    SheetImage->setObjectName("SheetImage");
    // A click chooses a slot and gives the sheet the slot keys.
    SheetImage->setFocusPolicy(Qt::ClickFocus);
    SheetBox->setWidget(SheetImage);
    SheetBox->hide();
    SheetImage->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        if (button == Qt::LeftButton)
            SheetMouseDown(x, y);
    };
    SheetImage->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) { return SlotKeyDown(key, shift); };
}

bool TAttEditWindow::SheetShown() const
{
    // The room counted in device pixels, which the sheet is drawn in.
    return FSheetWanted.value_or((width() - DesignWidth) * PixelRatio() >= SheetAutoRoom);
}

void TAttEditWindow::ToggleSheet()
{
    FSheetWanted = !SheetShown();
    LayOutSheet();
}

void TAttEditWindow::LayOutSheet()
{
    if (!SheetBox)
        return;
    const bool shown = SheetShown();
    SheetBox->setVisible(shown);
    ScrollBox2->setVisible(true);
    if (!shown)
        return;
    // The picture boxes and the sheet share the room beyond the designed size:
    // half of it (or enough for four cells) goes to the sheet, the rest to the
    // two boxes as before. With too little room the sheet takes the creature
    // box's place.
    const int dw = std::max(0, width() - DesignWidth);
    const int dh = std::max(0, height() - DesignHeight - StatusLineHeight);
    const QRect creature(8, 16, 209, 169), part(250, 16, 209, 169);
    // At least what four cells with their labels need at the smallest scale.
    const int sheetWidth = std::max({dw / 2, std::min(dw, 440), 200});
    const int rest = dw - sheetWidth;
    if (rest < 0) {
        SheetBox->setGeometry(creature.adjusted(0, 0, dw / 2, dh));
        ScrollBox2->setVisible(false);
    } else {
        const int half = rest / 2;
        ScrollBox2->setGeometry(creature.adjusted(0, 0, half, dh));
        ScrollBox3->setGeometry(part.translated(half, 0).adjusted(0, 0, half, dh));
        const int left = ScrollBox3->geometry().right() + 1 + 8;
        SheetBox->setGeometry(left, 16, part.right() + 1 + dw - left, 169 + dh);
    }
    SheetBox->raise();
    FitPartHolder();
    // A new size may take another scale; nothing composes again for it. A
    // resize is no handler of ours: what the drawing raises is shown here.
    if (!PlotLock)
        RunGuarded([this] { DrawSheet(); });
}

std::array<TSheetLabel, PoseSlotCount> TAttEditWindow::SheetLabels()
{
    std::array<TSheetLabel, PoseSlotCount> labels = SlotSheetLabels(AttManager->PartPoints, AttManager->CurrentPart);
    // A slot whose points do not agree with its drawings, or whose suggested
    // points are doubtful, says so under its label, marked.
    const std::array<bool, PoseSlotCount> doubtful = DoubtfulSlots();
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        AddSheetWarnings(labels[static_cast<std::size_t>(slot)],
                         FArtWarnings.Of(*AttManager, AttManager->CurrentPart, slot),
                         doubtful[static_cast<std::size_t>(slot)]);
    return labels;
}

void TAttEditWindow::DrawSheet()
{
    if (!SheetBox || !SheetShown() || PartImage->Picture().Width() == 0)
        return;
    const TFilterEntry& filter = FilterTable[ResizeMethod->ItemIndex()];
    // The labels keep their size on a screen of more device pixels.
    FSlotSheet.TextScale = std::max(1, static_cast<int>(std::lround(PixelRatio())));
    SheetCellsComposed = FSlotSheet.Update(*AttManager, SheetPercent, filter);
    const std::array<TSheetLabel, PoseSlotCount> labels = SheetLabels();
    // The largest scale of the zoom table at which the whole sheet fits its
    // box, judged from the cells at full size; a change only scales again.
    const QSize room = SheetBox->maximumViewportSize() * PixelRatio();
    const int rows = (PoseSlotCount + SheetColumns - 1) / SheetColumns;
    int best = ZoomPercent.front();
    for (int percent : ZoomPercent) {
        int width = 0, height = 0;
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            const TBitmap& full = FSlotSheet.Composite(slot);
            width = std::max(width, ZoomedSize(full.Width(), percent));
            height = std::max(height, ZoomedSize(full.Height(), percent));
        }
        for (const TSheetLabel& label : labels)
            width = std::max(width, TSlotSheet::LabelWidth(label.Text, FSlotSheet.TextScale));
        if (SheetGap + SheetColumns * (width + SheetGap) <= room.width() &&
            SheetGap + rows * (TSlotSheet::LabelHeight(labels, FSlotSheet.TextScale) + height + SheetGap) <=
                room.height())
            best = percent;
    }
    if (best != SheetPercent) {
        SheetPercent = best;
        FSlotSheet.Update(*AttManager, SheetPercent, filter);
    }
    FSlotSheet.Draw(labels, Session->CurrentSlot(), SheetImage->Picture());
    SheetImage->Changed();
}

void TAttEditWindow::SheetMouseDown(int X, int Y)
{
    if (PlotLock || SheetImage->Picture().Width() == 0)
        return;
    if (const std::optional<int> slot = FSlotSheet.SlotAt(X, Y, SheetLabels()))
        ChooseSlot(*slot);
}

TPoseChoices TAttEditWindow::PoseChoicesShown() const
{
    TPoseChoices choices;
    choices.Facing = Direction->ItemIndex();
    for (int part = 0; part < PartCount; ++part)
        choices.Lists[static_cast<std::size_t>(part)] = PoseLists[static_cast<std::size_t>(part)]->ItemIndex();
    return choices;
}

void TAttEditWindow::ChooseSlot(int slot)
{
    // Nothing is shown before a part set is loaded, nor while a redraw runs.
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    const std::optional<TPoseChoices> choices = Editing().ChooseSlot(PoseChoicesShown(), slot);
    if (!choices)
        return;
    // The controls change together and the creature redraws once.
    PlotLock = true;
    Direction->SetItemIndex(choices->Facing);
    for (int part = 0; part < PartCount; ++part)
        PoseLists[static_cast<std::size_t>(part)]->SetItemIndex(choices->Lists[static_cast<std::size_t>(part)]);
    PlotLock = false;
    PlotWibbet(this);
}

void TAttEditWindow::CopyPartPoints()
{
    if (PartImage->Picture().Width() == 0)
        return;
    Editing().CopyPoints();
    FStatusNote = "Copied " + QString(PartNames[AttManager->CurrentPart]) + " points of slot " +
                  QString::number(Session->CurrentSlot());
    FStatusNoteTimer->start();
    UpdateStatusLine();
}

void TAttEditWindow::PastePartPoints(bool mirrored)
{
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    const std::optional<std::string> pasted = Editing().PastePoints(mirrored);
    if (!pasted)
        return;
    FStatusNote = QString::fromStdString(*pasted);
    FStatusNoteTimer->start();
    PlotWibbet(this);
}

bool TAttEditWindow::SlotKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const bool control = Shift & Qt::ControlModifier;
    if (control && Key == Qt::Key_C) {
        CopyPartPoints();
        return true;
    }
    if (control && Key == Qt::Key_V) {
        PastePartPoints(Shift & Qt::ShiftModifier);
        return true;
    }
    if (control || (Shift & Qt::AltModifier))
        return false;
    switch (Key) {
    case Qt::Key_S: ShowSuggestion(); return true;
    case Qt::Key_F: FillOtherSlotsFromCurrent(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return AcceptShownSuggestion();
    case Qt::Key_Escape: return DropSuggestion();
    default: break;
    }
    if (Key == Qt::Key_PageDown || Key == Qt::Key_PageUp) {
        ChooseSlot(SteppedSlot(Session->CurrentSlot(), Key == Qt::Key_PageDown ? 1 : -1));
        return true;
    }
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9) {
        ChooseSlot(Key - Qt::Key_0);
        return true;
    }
    return false;
}

bool TAttEditWindow::BoxWheel(QObject* Box, QWheelEvent* Event)
{
    if (!(Event->modifiers() & Qt::ControlModifier))
        return false;
    RunGuarded([&] {
        if (Box == ScrollBox2->viewport()) {
            CreatureWheel(AttitudeImage, Event->angleDelta(), Event->modifiers());
            return;
        }
        // Keeps the sprite pixel under the mouse where it is, as over the picture.
        const QPoint at = PartImage->mapFrom(ScrollBox3->viewport(), Event->position().toPoint());
        if (Event->angleDelta().y() != 0)
            StepPartMagnification(Event->angleDelta().y() > 0 ? 1 : -1, at.x(), at.y());
    });
    return true;
}

void TAttEditWindow::RedrawRing()
{
    // The marks follow the choice of point.
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    DrawPartPicture();
}
