#include "unitEditWindow.h"

#include "EditorPictures.h"
#include "platform/SafeSave.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Registry.h"
#include "resample/resample.h"
#include "unitImpureWindow.h"
#include "unitQuibWindow.h"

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
#include <QTabWidget>
#include <QToolButton>

#include <chrono>

TAttEditWindow* AttEditWindow = nullptr;

namespace {

// The scale of each "Zoom Level" item in percent; 0 means shown unscaled.
constexpr int ZoomPercent[] = {50, 0, 150, 200, 400, 600};
constexpr int FullSizeZoom = 1;

// Cross colours of the part picture, chosen to stand out from the composite's.
constexpr std::uint32_t BodyCrossColour = 0xFFFF00; // cyan
constexpr std::uint32_t RootCrossColour = 0xFF00FF; // magenta
constexpr std::uint32_t NextCrossColour = 0x00FFFF; // yellow
// Body points in the order their crosses are drawn: head, tail, left leg, left
// arm, right leg, right arm.
constexpr TBodyLink BodyCrossOrder[BodyPointCount] = {HeadLink,    TailLink,     LeftLegLink,
                                                      LeftArmLink, RightLegLink, RightArmLink};

constexpr int PointSelectorRoot = 0;
constexpr int PointSelectorHead = 2;
constexpr int PointSelectorTail = 7;

// A control's own enabled flag, whatever its page's state: a page that is still
// disabled must not switch its controls off for good.
bool OwnEnabled(const QWidget* widget)
{
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

// Readies a picture that the resampler will overwrite completely: 24 bits, the
// target size, and the storage it already has. A 600 % picture allocated anew on
// every redraw would cost more in first touches of fresh memory than its filling.
void SizeForResampler(TBitmap& picture, int width, int height)
{
    if (picture.PixelFormat() != TPixelFormat::pf24bit)
        picture.SetPixelFormat(TPixelFormat::pf24bit);
    picture.SetSize(width, height);
}

} // namespace

int ZoomedSize(int side, int percent)
{
    const std::int64_t n = std::int64_t{side} * percent;
    std::int64_t q = n / 100;
    const std::int64_t r = n % 100;
    if (r > 50 || (r == 50 && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}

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

        const TFilterEntry& filter = FilterTable[ResizeMethod->ItemIndex()];
        TBitmap& thumb = PoseThumb->Picture();
        if (Zoom->ItemIndex() == FullSizeZoom) {
            thumb.Assign(*m.Composite);
        } else {
            const int percent = ZoomPercent[Zoom->ItemIndex()];
            const int width = ZoomedSize(m.Composite->Width(), percent);
            const int height = ZoomedSize(m.Composite->Height(), percent);
            // Refused before the picture changes, so the last one stays on show.
            CheckScaledSize(m.Composite->Width(), m.Composite->Height(), width, height);
            SizeForResampler(thumb, width, height);
            ResampleBitmap(*m.Composite, thumb, filter.Kernel, filter.Support);
        }
        PoseThumb->Changed();
        AttitudeImage->Picture().Assign(thumb);
        AttitudeImage->Changed();

        // The part under edit alone, every pixel opaque, with its points marked
        // whatever "Hilite Attachment Points?" says.
        const int part = m.CurrentPart;
        const TS16Sprite& sprite =
            m.SpriteFiles[static_cast<std::size_t>(part)]->GetSprite(m.SpriteIndex[static_cast<std::size_t>(part)]);
        CheckScaledSize(sprite.Width, sprite.Height, 2 * sprite.Width, 2 * sprite.Height);
        FPartBitmap.SetPixelFormat(TPixelFormat::pf16bit);
        FPartBitmap.SetSize(sprite.Width, sprite.Height);
        for (int y = 0; y < sprite.Height; ++y) {
            std::uint8_t* row = FPartBitmap.ScanLine(y);
            for (int x = 0; x < sprite.Width; ++x) {
                const std::uint16_t pixel = sprite.Is555
                                                ? ColourTo565(static_cast<std::uint32_t>(sprite.GetPixel(x, y)))
                                                : sprite.Pixels[static_cast<std::size_t>(y) * sprite.Width + x];
                row[2 * x] = static_cast<std::uint8_t>(pixel);
                row[2 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
            }
        }
        const int slot = m.PartPose[static_cast<std::size_t>(part)];
        if (part == Body) {
            for (const TBodyLink k : BodyCrossOrder) {
                const TAttPoint& point = m.BodyPoints[static_cast<std::size_t>(slot)][k];
                DrawPointCross(FPartBitmap, point.X, point.Y, BodyCrossColour);
            }
        } else {
            const auto& links = m.PartPoints[static_cast<std::size_t>(part)][static_cast<std::size_t>(slot)];
            DrawPointCross(FPartBitmap, links[RootLink].X, links[RootLink].Y, RootCrossColour);
            DrawPointCross(FPartBitmap, links[NextLink].X, links[NextLink].Y, NextCrossColour);
        }
        TBitmap& doubled = PartImage->Picture();
        SizeForResampler(doubled, FPartBitmap.Width() * 2, FPartBitmap.Height() * 2);
        ResampleBitmap(FPartBitmap, doubled, filter.Kernel, filter.Support);
        PartImage->Changed();
        FitPartHolder();
    } catch (...) {
        PlotLock = false;
        SetScreenCursor(crDefault);
        throw;
    }
    PlotLock = false;
    SetScreenCursor(crDefault);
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
    const int part = m.CurrentPart;
    std::optional<TPointRef> ref;
    switch (ActsOn->ItemIndex()) {
    case 0: ref = TPointRef{Body, m.PartPose[Body], LimbBodyLink[static_cast<std::size_t>(part)]}; break;
    case 1: ref = TPointRef{part, m.PartPose[static_cast<std::size_t>(part)], RootLink}; break;
    case 2: ref = TPointRef{part, m.PartPose[static_cast<std::size_t>(part)], NextLink}; break;
    default: break;
    }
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

void TAttEditWindow::PartImageMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    MouseDownX = X;
    MouseDownY = Y;
    // A left press near a point may become a drag; nothing changes until the
    // mouse moves.
    EndDrag();
    if (Button != Qt::LeftButton || PlotLock)
        return;
    FDragPressPixel = SpritePixelAt(X, Y);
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
    const TAttPoint pixel = SpritePixelAt(MouseDownX, MouseDownY);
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
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    History.Record(point, before, PointAt(m.BodyPoints, m.PartPoints, point), kind, now.count());
}

TAttPoint TAttEditWindow::SpritePixelAt(int x, int y) const
{
    // Rounding down, also left of and above the picture while a drag goes on.
    auto floorDiv = [](int a, int b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); };
    return {floorDiv(x, PartMagnification), floorDiv(y, PartMagnification)};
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
    if (!FDragPoint || !(Buttons & Qt::LeftButton))
        return;
    const TAttPoint pixel = SpritePixelAt(X, Y);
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

void TAttEditWindow::UndoStep(QObject*)
{
    EndDrag();
    TAttManager& m = *AttManager;
    if (!History.Undo(m.BodyPoints, m.PartPoints))
        return;
    PlotWibbet(this);
}

void TAttEditWindow::RedoStep(QObject*)
{
    EndDrag();
    TAttManager& m = *AttManager;
    if (!History.Redo(m.BodyPoints, m.PartPoints))
        return;
    PlotWibbet(this);
}
