#include "editor/unitEditWindow.h"

#include "editor/EditorPictures.h"
#include "editor/unitImpureWindow.h"
#include "editor/unitQuibWindow.h"
#include "platform/Files.h"
#include "platform/SafeSave.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Registry.h"
#include "resample/resample.h"
#include "view/Zoom.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include <chrono>
#include <cmath>

TAttEditWindow* AttEditWindow = nullptr;

namespace {

constexpr int PointSelectorRoot = 0;
constexpr int PointSelectorHead = 2;
constexpr int PointSelectorTail = 7;

// A control's own enabled flag, whatever its page's state: a page that is still
// disabled must not switch its controls off for good.
bool OwnEnabled(const QWidget* widget)
{
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

void TAttEditWindow::FormCreate(QObject*)
{
    Pages->setCurrentIndex(0);
    SetScreenCursor(crAppStart);
    AttManager = std::make_unique<TAttManager>();
    AttManager->OnWarning = [](const std::string& caption, const std::string& text) {
        MessageDlg({text, caption, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK, mrOk});
    };
    AttFolder->setText(QString::fromStdString(ReadGameRegistryString(BodyDataDirectoryValue)));
    S16Folder->setText(QString::fromStdString(ReadGameRegistryString(ImagesDirectoryValue)));
    PlotLock = true;
    Species->SetItemIndex(0);
    LifeStage->SetItemIndex(3);
    Variant->SetItemIndex(9);
    for (int i = 0; i < PartCount; ++i)
        DisplayParts->SetChecked(i, true);
    Emotion->SetItemIndex(3);
    Hilite->SetChecked(false);
    SpotLite->SetChecked(true);
    Awake->SetChecked(true);
    Direction->SetItemIndex(2);
    SetPoses(this);
    CurrentPart->SetItemIndex(Head);
    for (TComboBox* list : PoseLists)
        list->SetItemIndex(0);
    PoseString->setText("241000330022333");
    char key = 13;
    PoseStringKeyPress(this, key);
}

void TAttEditWindow::InitialLoadTimer(QObject*)
{
    InitialLoad->SetEnabled(false);
    Pages->setEnabled(true);
    LoadClick(this);
}

void TAttEditWindow::CloseButtonClick(QObject*)
{
    if (!AskToSaveChanges())
        return;
    // Asked already: the main window's own close must not ask again.
    FClosing = true;
    QApplication::closeAllWindows();
    FClosing = false;
    QApplication::quit();
}

void TAttEditWindow::closeEvent(QCloseEvent* event)
{
    bool goOn = FClosing;
    if (!goOn)
        RunGuarded([&] { goOn = AskToSaveChanges(); });
    if (goOn)
        event->accept();
    else
        event->ignore();
}

std::string TAttEditWindow::SelectedKey() const
{
    const int speciesSex = Species->ItemIndex() + (Male->isChecked() ? 0 : 4);
    return std::to_string(speciesSex) + std::to_string(LifeStage->ItemIndex()) + Variant->currentText().toStdString();
}

bool TAttEditWindow::AskToSaveChanges()
{
    if (!History.Modified(AttManager->BodyPoints, AttManager->PartPoints))
        return true;
    const TModalResult answer =
        MessageDlg({"The attachment points of " + SelectedKey() + " have changed. Save them first?",
                    "Glimmora2 Attachment Editor", TMsgDlgType::mtWarning, TMsgDlgButtons::mbSaveDiscardCancel, mrYes});
    if (answer == mrYes)
        return SaveAttachmentsAsked();
    return answer == mrNo;
}

void TAttEditWindow::CopySelection()
{
    AttManager->AttFolder = AttFolder->text().toStdString();
    AttManager->S16Folder = S16Folder->text().toStdString();
    AttManager->SpeciesSex = static_cast<std::uint8_t>(Species->ItemIndex() + (Male->isChecked() ? 0 : 4));
    AttManager->LifeStage = static_cast<std::uint8_t>(LifeStage->ItemIndex());
    AttManager->Variant = Variant->currentText().at(0).toLatin1();
}

void TAttEditWindow::LoadClick(QObject*)
{
    if (!AskToSaveChanges())
        return;
    CopySelection();
    // Both loads are all-or-nothing each; when the sprites fail after the tables
    // were replaced, the old tables are put back so that the old sprites are
    // never composed with new points and a later Save cannot write a mixture.
    const TBodyPoints oldBodyPoints = AttManager->BodyPoints;
    const TPartPoints oldPartPoints = AttManager->PartPoints;
    const auto oldLoadedAtt = AttManager->LoadedAtt;
    const bool oldPure = AttManager->Pure;
    try {
        SetScreenCursor(crHourGlass);
        AttManager->LoadAttachments();
        SetScreenCursor(crAppStart);
        try {
            AttManager->LoadSprites();
        } catch (...) {
            AttManager->BodyPoints = oldBodyPoints;
            AttManager->PartPoints = oldPartPoints;
            AttManager->LoadedAtt = oldLoadedAtt;
            AttManager->Pure = oldPure;
            throw;
        }
        SetScreenCursor(crDefault);
    } catch (...) {
        SetScreenCursor(crDefault);
        throw;
    }
    History.Reset(AttManager->BodyPoints, AttManager->PartPoints);
    PlotLock = false;
    PlotWibbet(this);
    if (AttManager->Pure)
        return;

    MessageDlg({"Warning, some or all of the attachment or sprite files for this "
                "Creature/Gender/LifeStage/Variant combination had to be cascade loaded.",
                "Glimmora2 Attachment Editor", TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK, mrOk});
    for (int part = 0; part < PartCount; ++part) {
        const std::string expected = AttManager->SelectedKey(part);
        ImpureDisplay->EAtt[part]->setText(QString::fromStdString(expected));
        ImpureDisplay->ES16[part]->setText(ImpureDisplay->EAtt[part]->text());
        ImpureDisplay->LAtt[part]->setText(QString::fromStdString(AttManager->LoadedAtt[part]));
        ImpureDisplay->LS16[part]->setText(QString::fromStdString(AttManager->LoadedS16[part]));
    }
    for (int part = 0; part < PartCount; ++part)
        CompareLabels(ImpureDisplay->EAtt[part], ImpureDisplay->LAtt[part]);
    for (int part = 0; part < PartCount; ++part)
        CompareLabels(ImpureDisplay->ES16[part], ImpureDisplay->LS16[part]);
    ShowModal(*ImpureDisplay);
}

void TAttEditWindow::SaveClick(QObject*)
{
    SaveAttachmentsAsked();
}

bool TAttEditWindow::SaveAttachmentsAsked()
{
    CopySelection();
    const std::string headFile = AttFolder->text().toStdString() + AttManager->SelectedKey(Head) + ".att";
    if (FileExists(headFile) &&
        MessageDlg({"Warning, there are already Attachment files in that Creature/Gender/LifeStage/Variant slot. "
                    "Are you sure you want to save them in this slot?",
                    "Glimmora2 Attachment Editor", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, mrYes}) !=
            mrYes)
        return false;
    SetScreenCursor(crHourGlass);
    try {
        AttManager->SaveAttachments();
    } catch (...) {
        SetScreenCursor(crDefault);
        throw;
    }
    SetScreenCursor(crDefault);
    History.MarkSaved(AttManager->BodyPoints, AttManager->PartPoints);
    UpdateStatusLine();
    return true;
}

void TAttEditWindow::PlotWibbet(QObject*)
{
    if (PlotLock)
        return;
    SetScreenCursor(crHourGlass);
    PlotLock = true;
    try {
        TAttManager& m = *AttManager;
        for (int i = 0; i < PartCount; ++i)
            m.DisplayParts[static_cast<std::size_t>(i)] = DisplayParts->Checked(i);
        m.Hilite = Hilite->Checked();
        m.SpotLite = SpotLite->Checked();
        m.Emotion = static_cast<std::uint8_t>(Emotion->ItemIndex());

        // Facing toward or away from the camera poses every part the same way;
        // the lists keep their values for when the facing turns sideways again.
        QString pose = QString::number(Direction->ItemIndex());
        if (Direction->ItemIndex() < 2)
            pose += QString(14, '0');
        else
            for (TComboBox* list : PoseLists)
                pose += QString::number(list->ItemIndex());
        PoseString->setText(pose);
        m.PoseString = PoseString->text().toStdString();
        m.CurrentPart = static_cast<std::uint8_t>(CurrentPart->ItemIndex());
        m.Awake = Awake->Checked();

        m.Compose();

        // Each picture refuses an oversized scale before it changes, so the
        // last one stays on show.
        const TFilterEntry& filter = FilterTable[ResizeMethod->ItemIndex()];
        FCreaturePicture.Draw(*m.Composite, ZoomPercent[static_cast<std::size_t>(Zoom->ItemIndex())], filter,
                              PoseThumb->Picture());
        PoseThumb->Changed();
        AttitudeImage->Picture().Assign(PoseThumb->Picture());
        AttitudeImage->Changed();
        DrawPartPicture();
    } catch (...) {
        PlotLock = false;
        SetScreenCursor(crDefault);
        throw;
    }
    PlotLock = false;
    SetScreenCursor(crDefault);
    UpdateStatusLine();
    UpdatePadToolTip();
}

void TAttEditWindow::RedrawTimerTimer(QObject*)
{
    // Only a running countdown is counted down, so the counter never wraps.
    if (RedrawCountdown > 0 && --RedrawCountdown == 0)
        PlotWibbet(this);
}

void TAttEditWindow::SetPoses(QObject* Sender)
{
    HeadPose->setEnabled(Direction->ItemIndex() > 1);
    for (TComboBox* list : PoseLists)
        if (list != HeadPose)
            list->setEnabled(OwnEnabled(HeadPose));
    PlotWibbet(Sender);
}

void TAttEditWindow::PoseStringKeyPress(QObject* Sender, char& Key)
{
    if (Key != 13 && Key != 0)
        return;
    const QString text = PoseString->text();
    auto digitIn = [](QChar c, char last) { return c >= QLatin1Char('0') && c <= QLatin1Char(last); };
    if (text.length() != 15)
        throw Exception("Pose strings must be 15 chars in length");
    for (int i = 2; i < 15; ++i)
        if (!digitIn(text[i], '3'))
            throw Exception("Part Poses are between zero and three");
    if (!digitIn(text[0], '3'))
        throw Exception("Directions are between zero and three");
    if (!digitIn(text[1], '5'))
        throw Exception("Head poses are between zero and five");

    const QString typed = text;
    // Changing the facing redraws at once, which rewrites the edit from the
    // lists' old values; the second pass below puts the typed digits in.
    Direction->SetItemIndex(typed[0].digitValue());
    for (int i = 0; i < PartCount; ++i)
        PoseLists[static_cast<std::size_t>(i)]->SetItemIndex(PoseString->text()[i + 1].digitValue());
    PlotWibbet(this);
    PoseString->setText(typed);
    if (Key == 13) {
        Key = 0;
        PoseStringKeyPress(Sender, Key);
    }
}

void TAttEditWindow::SaveButtonClick(QObject*)
{
    const std::optional<std::string> file = ExecuteSaveDialog(SaveBMP);
    if (!file)
        return;
    PoseThumb->Picture().SaveToFile(*file);
}

void TAttEditWindow::ChangePart(QObject*)
{
    PlotLock = true;
    const bool notBody = CurrentPart->ItemIndex() != Body;
    UpButton->setEnabled(notBody);
    for (QWidget* control : std::initializer_list<QWidget*>{DownButton, LeftButton, RightButton, CenterTwo, CenterOne})
        control->setEnabled(OwnEnabled(UpButton));
    PointSelector->SetItemIndex(notBody ? PointSelectorRoot : PointSelectorHead);
    PlotLock = false;
    PlotWibbet(this);
}

void TAttEditWindow::PointSelectorClick(QObject*)
{
    if (PlotLock)
        return;
    if (AttManager->CurrentPart == Body && PointSelector->ItemIndex() < PointSelectorHead) {
        MessageDlg({"When editing the Body points, Root and Next have no meaning.", ApplicationTitle,
                    TMsgDlgType::mtError, TMsgDlgButtons::mbOK, mrOk});
        PointSelector->SetItemIndex(PointSelectorHead);
    }
    if (AttManager->CurrentPart != Body && PointSelector->ItemIndex() > 1) {
        MessageDlg({"Unless you are editing the body points, the only items which are relevant are the Root and "
                    "Next Links",
                    ApplicationTitle, TMsgDlgType::mtError, TMsgDlgButtons::mbOK, mrOk});
        PointSelector->SetItemIndex(PointSelectorRoot);
    }
}

void TAttEditWindow::MovePoint(QObject* Sender)
{
    TAttManager& m = *AttManager;
    const std::optional<TPointRef> ref = PadPoint();
    const QVariant tag = Sender ? Sender->property("Tag") : QVariant();
    if (ref && tag.isValid()) {
        TAttPoint* point = &PointAt(m.BodyPoints, m.PartPoints, *ref);
        const TAttPoint before = *point;
        switch (tag.toInt()) {
        case 0: --point->Y; break;
        case 1: ++point->Y; break;
        case 2: --point->X; break;
        case 3: ++point->X; break;
        default: break;
        }
        RecordChange(*ref, before, TEditKind::Move);
    }
    RedrawCountdown = 5;
}

std::optional<TPointRef> TAttEditWindow::PadPoint() const
{
    const TAttManager& m = *AttManager;
    const int part = m.CurrentPart;
    switch (ActsOn->ItemIndex()) {
    case 0: return TPointRef{Body, m.PartPose[Body], LimbBodyLink[static_cast<std::size_t>(part)]};
    case 1: return TPointRef{part, m.PartPose[static_cast<std::size_t>(part)], RootLink};
    case 2: return TPointRef{part, m.PartPose[static_cast<std::size_t>(part)], NextLink};
    default: return std::nullopt;
    }
}

void TAttEditWindow::PartImageMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    MouseDownX = X;
    MouseDownY = Y;
    // A left press near a point may become a drag; nothing changes until the
    // mouse moves.
    EndDrag();
    if (Button != Qt::LeftButton || PlotLock)
        return;
    FDragPressPixel = SpritePixelAt(X, Y, PartMagnification);
    FDragPoint = PointNear(FDragPressPixel);
    if (FDragPoint)
        FDragStart = PointAt(AttManager->BodyPoints, AttManager->PartPoints, *FDragPoint);
}

void TAttEditWindow::PartImageDblClick(QObject* Sender)
{
    PartImageClick(Sender);
}

void TAttEditWindow::PartImageClick(QObject*)
{
    TAttManager& m = *AttManager;
    const TAttPoint pixel = SpritePixelAt(MouseDownX, MouseDownY, PartMagnification);
    const int selected = PointSelector->ItemIndex();
    if (CurrentPart->ItemIndex() == Body) {
        // Only the six body links belong to the body; any other item places nothing.
        const int k = selected - PointSelectorHead;
        if (k < 0 || k >= BodyPointCount)
            return;
        const TPointRef ref{Body, m.PartPose[Body], k};
        const TAttPoint before = PointAt(m.BodyPoints, m.PartPoints, ref);
        PointAt(m.BodyPoints, m.PartPoints, ref) = pixel;
        RecordChange(ref, before, TEditKind::Place);
        PointSelector->SetItemIndex(selected == PointSelectorTail ? PointSelectorHead : selected + 1);
    } else {
        if (selected != 0 && selected != 1)
            return;
        const TPointRef ref{m.CurrentPart, m.PartPose[m.CurrentPart], selected};
        const TAttPoint before = PointAt(m.BodyPoints, m.PartPoints, ref);
        PointAt(m.BodyPoints, m.PartPoints, ref) = pixel;
        RecordChange(ref, before, TEditKind::Place);
        PointSelector->SetItemIndex(selected == 0 ? 1 : 0);
    }
    PlotWibbet(this);
}

void TAttEditWindow::Image1DblClick(QObject*)
{
    ++EggClicks;
    if (EggClicks >= 5 && EggClicks <= 6)
        ShowModal(*QuibWindow);
}

void TAttEditWindow::RecordChange(const TPointRef& point, TAttPoint before, TEditKind kind)
{
    const TAttManager& m = *AttManager;
    const std::int64_t now =
        Clock
            ? Clock()
            : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    History.Record(point, before, PointAt(m.BodyPoints, m.PartPoints, point), kind, now);
    UpdateStatusLine();
}

std::optional<TPointRef> TAttEditWindow::PointNear(TAttPoint pixel) const
{
    const TAttManager& m = *AttManager;
    const int part = m.CurrentPart;
    std::vector<TPointRef> points;
    if (part == Body)
        for (int k = 0; k < BodyPointCount; ++k)
            points.push_back({Body, m.PartPose[Body], k});
    else
        for (int link = 0; link < 2; ++link)
            points.push_back({part, m.PartPose[static_cast<std::size_t>(part)], link});
    // Within two sprite pixels across and down; the nearest wins, then the
    // selected one.
    std::optional<TPointRef> best;
    int bestDistance = 0;
    for (const TPointRef& ref : points) {
        const TAttPoint p = PointAt(m.BodyPoints, m.PartPoints, ref);
        const int dx = std::abs(p.X - pixel.X), dy = std::abs(p.Y - pixel.Y);
        if (dx > 2 || dy > 2)
            continue;
        const int selectorItem = part == Body ? ref.Index + PointSelectorHead : ref.Index;
        const int distance = 4 * (dx * dx + dy * dy) + (selectorItem == PointSelector->ItemIndex() ? 0 : 1);
        if (!best || distance < bestDistance) {
            best = ref;
            bestDistance = distance;
        }
    }
    return best;
}

void TAttEditWindow::PartImageMouseMove(QObject*, Qt::MouseButtons Buttons, int X, int Y)
{
    const TAttPoint pixel = SpritePixelAt(X, Y, PartMagnification);
    FMousePixel = pixel;
    UpdateStatusLine();
    if (!FDragPoint || !(Buttons & Qt::LeftButton))
        return;
    if (!FDragging && pixel == FDragPressPixel)
        return;
    TAttManager& m = *AttManager;
    if (!FDragging) {
        FDragging = true;
        // The selector shows the point being dragged; it is always one the part
        // has, so the selector's check stays silent.
        const int item = FDragPoint->Part == Body ? FDragPoint->Index + PointSelectorHead : FDragPoint->Index;
        PointSelector->SetItemIndex(item);
    }
    TAttPoint& point = PointAt(m.BodyPoints, m.PartPoints, *FDragPoint);
    if (point == pixel)
        return;
    point = pixel;
    RedrawCountdown = 5;
    UpdateStatusLine();
}

void TAttEditWindow::PartImageMouseUp(QObject*, Qt::MouseButton Button, int, int)
{
    if (Button == Qt::LeftButton)
        EndDrag();
}

void TAttEditWindow::EndDrag()
{
    if (FDragPoint && FDragging)
        RecordChange(*FDragPoint, FDragStart, TEditKind::Drag);
    FDragPoint.reset();
    FDragging = false;
}

bool TAttEditWindow::PartImageKeyDown(QObject*, int Key, Qt::KeyboardModifiers Shift)
{
    if (Shift & Qt::ControlModifier) {
        const int steps = Key == Qt::Key_Plus || Key == Qt::Key_Equal ? 1 : Key == Qt::Key_Minus ? -1 : 0;
        if (steps == 0)
            return false;
        // Keeps the middle of the visible part of the picture where it is.
        const QWidget* view = ScrollBox3->viewport();
        StepPartMagnification(steps, ScrollBox3->horizontalScrollBar()->value() + view->width() / 2,
                              ScrollBox3->verticalScrollBar()->value() + view->height() / 2);
        return true;
    }
    QToolButton* button = nullptr;
    int dx = 0, dy = 0;
    switch (Key) {
    case Qt::Key_Up: button = UpButton, dy = -1; break;
    case Qt::Key_Down: button = DownButton, dy = 1; break;
    case Qt::Key_Left: button = LeftButton, dx = -1; break;
    case Qt::Key_Right: button = RightButton, dx = 1; break;
    default: return false;
    }
    const int steps = Shift & Qt::ShiftModifier ? 5 : 1;
    if (CurrentPart->ItemIndex() != Body) {
        for (int i = 0; i < steps; ++i)
            MovePoint(button);
        return true;
    }
    // The pad is off for the body: the keys move the body point the selector
    // shows, in the body's pose slot.
    const int k = PointSelector->ItemIndex() - PointSelectorHead;
    if (k >= 0 && k < BodyPointCount) {
        TAttManager& m = *AttManager;
        const TPointRef ref{Body, m.PartPose[Body], k};
        TAttPoint& point = PointAt(m.BodyPoints, m.PartPoints, ref);
        const TAttPoint before = point;
        point.X += dx * steps;
        point.Y += dy * steps;
        RecordChange(ref, before, TEditKind::Move);
    }
    RedrawCountdown = 5;
    return true;
}

void TAttEditWindow::DrawPartPicture()
{
    FPartPicture.Draw(*AttManager, PartMagnification, FilterTable[ResizeMethod->ItemIndex()], PartImage->Picture());
    PartImage->Changed();
    FitPartHolder();
}

bool TAttEditWindow::PartImageWheel(QObject*, QPoint AngleDelta, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!(Shift & Qt::ControlModifier))
        return false;
    if (AngleDelta.y() != 0)
        StepPartMagnification(AngleDelta.y() > 0 ? 1 : -1, X, Y);
    return true;
}

void TAttEditWindow::StepPartMagnification(int Steps, int X, int Y)
{
    // Nothing is drawn before a part set is loaded, nor while a redraw runs.
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    const TAttManager& m = *AttManager;
    const TS16Sprite& sprite = m.SpriteFiles[m.CurrentPart]->GetSprite(m.SpriteIndex[m.CurrentPart]);
    const int next = SteppedMagnification(PartMagnification, Steps, sprite.Width, sprite.Height);
    if (next == PartMagnification)
        return;
    // Where (X, Y) is on the screen, and which point of the sprite it shows.
    QScrollBar* across = ScrollBox3->horizontalScrollBar();
    QScrollBar* down = ScrollBox3->verticalScrollBar();
    const int screenX = X - across->value(), screenY = Y - down->value();
    const double spriteX = (X + 0.5) / PartMagnification, spriteY = (Y + 0.5) / PartMagnification;
    const int old = PartMagnification;
    PartMagnification = next;
    try {
        DrawPartPicture();
    } catch (...) {
        PartMagnification = old;
        throw;
    }
    across->setValue(static_cast<int>(std::floor(spriteX * next)) - screenX);
    down->setValue(static_cast<int>(std::floor(spriteY * next)) - screenY);
    UpdateStatusLine();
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

void TAttEditWindow::UndoStep(QObject*)
{
    EndDrag();
    TAttManager& m = *AttManager;
    const std::optional<TEditStep> step = History.Undo(m.BodyPoints, m.PartPoints);
    if (!step)
        return;
    FStatusNote = "Undid " + QString::fromStdString(step->Name);
    FStatusNoteTimer->start();
    PlotWibbet(this);
    UpdateStatusLine();
}

void TAttEditWindow::RedoStep(QObject*)
{
    EndDrag();
    TAttManager& m = *AttManager;
    const std::optional<TEditStep> step = History.Redo(m.BodyPoints, m.PartPoints);
    if (!step)
        return;
    FStatusNote = "Redid " + QString::fromStdString(step->Name);
    FStatusNoteTimer->start();
    PlotWibbet(this);
    UpdateStatusLine();
}

void TAttEditWindow::UpdateStatusLine()
{
    // Nothing to tell before a part set is shown.
    if (PartImage->Picture().Width() == 0) {
        StatusLine->setText(FStatusNote);
        return;
    }
    const TAttManager& m = *AttManager;
    const int part = m.CurrentPart;
    QStringList fields;
    fields << QString("%1, pose slot %2").arg(PartNames[static_cast<std::size_t>(part)]).arg(m.PartPose[part]);
    const int item = PointSelector->ItemIndex();
    std::optional<TPointRef> selected;
    if (part == Body && item >= PointSelectorHead)
        selected = TPointRef{Body, m.PartPose[Body], item - PointSelectorHead};
    else if (part != Body && (item == RootLink || item == NextLink))
        selected = TPointRef{part, m.PartPose[static_cast<std::size_t>(part)], item};
    if (selected) {
        const TAttPoint p = PointAt(m.BodyPoints, m.PartPoints, *selected);
        fields << QString("%1: %2, %3").arg(PointSelector->Button(item)->text()).arg(p.X).arg(p.Y);
    }
    if (FMousePixel)
        fields << QString("Pixel %1, %2").arg(FMousePixel->X).arg(FMousePixel->Y);
    fields << QString("%1x").arg(PartMagnification);
    if (History.Modified(m.BodyPoints, m.PartPoints))
        fields << "Modified";
    if (!FStatusNote.isEmpty())
        fields << FStatusNote;
    StatusLine->setText(fields.join("    "));
}

void TAttEditWindow::UpdatePadToolTip()
{
    QString tip;
    if (CurrentPart->ItemIndex() == Body) {
        tip = "Off for the body: the arrow keys over the part picture move the selected body link";
    } else if (const std::optional<TPointRef> ref = PadPoint()) {
        tip = "Moves the " + QString::fromStdString(PointName(*ref)) + " by one pixel";
    }
    for (QWidget* control : std::initializer_list<QWidget*>{Panel2, UpButton, DownButton, LeftButton, RightButton})
        control->setToolTip(tip);
}

void TAttEditWindow::MarkFolder(QLineEdit* box)
{
    // An empty box stands for the working folder, which exists. The text is UTF-8,
    // as every file name the platform layer takes.
    const std::string folder = box->text().toStdString();
    const bool missing = !folder.empty() && !FolderExists(folder);
    box->setToolTip(missing ? "No such folder" : "");
    if (box->property("Missing").toBool() == missing)
        return;
    box->setProperty("Missing", missing);
    // The style sheet's rule reads the property when the box is polished again.
    box->style()->unpolish(box);
    box->style()->polish(box);
}
