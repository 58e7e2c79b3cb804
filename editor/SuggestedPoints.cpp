// Points suggested from the drawings on the attachment page: the current
// slot's shown as hollow marks until Enter takes them, every other slot filled
// from the current one, and the art warnings of the slot sheet.
#include "editor/unitEditWindow.h"

#include "editing/Suggestions.h"
#include "qtplatform/Controls.h"
#include "qtplatform/DialogService.h"

#include <QPushButton>

#include <cmath>

namespace {

QString Percent(double confidence)
{
    return QString::number(ConfidencePercent(confidence)) + " %";
}

// Fitting drawings takes a moment on large sprites: the hourglass shows it,
// and goes whatever the work raises.
template <class F> auto UnderHourGlass(F work)
{
    SetScreenCursor(crHourGlass);
    try {
        auto result = work();
        SetScreenCursor(crDefault);
        return result;
    } catch (...) {
        SetScreenCursor(crDefault);
        throw;
    }
}

} // namespace

const TSlotSuggestion* TAttEditWindow::ShownSuggestion()
{
    if (FSuggestion && !StillStands(*Session, *FSuggestion))
        FSuggestion.reset();
    return FSuggestion ? &FSuggestion->Suggestion : nullptr;
}

void TAttEditWindow::ShowSuggestion()
{
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    // Asked again, the marks go: the key and the button show and hide them.
    if (DropSuggestion())
        return;
    std::optional<TSlotSuggestion> suggestion = UnderHourGlass([this] { return SuggestCurrentSlot(Editing()); });
    if (!suggestion) {
        ShowNote("No suggestion: the " + QString(PartNames[AttManager->CurrentPart]) + " has no drawings to fit");
        return;
    }
    FSuggestion = ShownFor(*Session, std::move(*suggestion));
    RedrawRing();
    UpdateStatusLine();
}

QString TAttEditWindow::SuggestionStatus()
{
    const TSlotSuggestion* shown = ShownSuggestion();
    if (!shown)
        return {};
    QString text = "Suggested from slot " + QString::number(shown->FromSlot) + ", " + Percent(shown->Confidence) +
                   " sure: Enter takes it, Esc drops it";
    if (shown->Confidence < LowConfidence)
        text += " (a weak fit: look before taking it)";
    return text;
}

bool TAttEditWindow::AcceptShownSuggestion()
{
    const TSlotSuggestion* shown = ShownSuggestion();
    if (!shown)
        return false;
    const TSlotSuggestion suggestion = *shown;
    FSuggestion.reset();
    const std::optional<std::string> step = AcceptSuggestion(Editing(), suggestion);
    ShowNote(step ? QString::fromStdString(*step) : "The suggested points are the points there already");
    PlotWibbet(this);
    return true;
}

bool TAttEditWindow::DropSuggestion()
{
    if (!ShownSuggestion())
        return false;
    FSuggestion.reset();
    RedrawRing();
    UpdateStatusLine();
    return true;
}

void TAttEditWindow::FillOtherSlotsFromCurrent()
{
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    FSuggestion.reset();
    const std::optional<TFillResult> filled = UnderHourGlass([this] { return FillOtherSlots(Editing()); });
    if (!filled) {
        ShowNote("Nothing to fill: the other slots already hold what the drawings suggest");
        return;
    }
    // A warning to look at lasts until the next note.
    ShowNote(QString::fromStdString(filled->Message), !filled->Doubtful.empty());
    PlotWibbet(this);
}

std::vector<TCross> TAttEditWindow::SuggestionMarks()
{
    const TSlotSuggestion* shown = ShownSuggestion();
    return shown ? SuggestedCrosses(FSuggestion->Part, shown->Points) : std::vector<TCross>{};
}
