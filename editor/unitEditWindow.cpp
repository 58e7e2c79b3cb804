#include "editor/unitEditWindow.h"

#include "editor/ProblemsPanel.h"

#include "editing/FolderMark.h"
#include "editing/StartUp.h"
#include "editor/EditorPictures.h"
#include "editor/unitImpureWindow.h"
#include "editor/unitQuibWindow.h"
#include "platform/Files.h"
#include "platform/SafeSave.h"
#include "qtplatform/Controls.h"
#include "qtplatform/Registry.h"
#include "resample/resample.h"
#include "view/Zoom.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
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

#include <cmath>

namespace {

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
    Session = std::make_unique<TEditSession>();
    AttManager = &Session->Manager;
    // The box keeps its text; where the load failed is in its details, and what
    // to do when the registry gave no folders.
    AttManager->OnWarning = [this](const std::string& caption, const std::string& text) {
        std::string details = AttManager->LoadFailure;
        if (const std::optional<TLoadAdvice> advice = LoadAdvice())
            details += "\n\n" + advice->Details;
        MessageDlg({text, caption, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK, mrOk, {}, details});
    };
    const std::vector<TRegistryView> registry = GameRegistryViews();
    FRegistry = {GameRegistryKeyFound(registry), GameRegistryKeyName()};
    AttFolder->setText(QString::fromStdString(ReadGameRegistryString(registry, BodyDataDirectoryValue)));
    S16Folder->setText(QString::fromStdString(ReadGameRegistryString(registry, ImagesDirectoryValue)));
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
    PoseString->setText(QString::fromLatin1(TPose::Start.data(), static_cast<qsizetype>(TPose::Start.size())));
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

void TAttEditWindow::UseDialogs(TImpureDisplay& impure, TQuibWindow& quib)
{
    FImpure = &impure;
    FQuib = &quib;
}

TEditSession& TAttEditWindow::Editing()
{
    Session->ChosenPart = CurrentPart->ItemIndex();
    Session->Selector = PointSelector->ItemIndex();
    Session->ActsOn = ActsOn->ItemIndex();
    return *Session;
}

TSetChoice TAttEditWindow::ChosenSet() const
{
    return {AttFolder->text().toStdString(), S16Folder->text().toStdString(),
            Species->ItemIndex() + (Male->isChecked() ? 0 : 4), LifeStage->ItemIndex(),
            Variant->currentText().at(0).toLatin1()};
}

bool TAttEditWindow::AskToSaveChanges()
{
    const std::optional<TSaveFirstQuestion> question = Session->SaveFirstQuestion();
    UpdateStatusLine();
    if (!question)
        return true;
    const TModalResult answer = MessageDlg({question->Text, "Glimmora2 Attachment Editor", TMsgDlgType::mtWarning,
                                            TMsgDlgButtons::mbSaveDiscardCancel, mrYes, question->Informative});
    // The points belong to the set they were loaded from or saved to, whatever
    // the first page has been changed to since.
    if (answer == mrYes)
        return SaveAttachmentsAsked(*Session->Origin(), [this] { Session->SaveToOrigin(); });
    return answer == mrNo;
}

void TAttEditWindow::LoadClick(QObject*)
{
    if (!AskToSaveChanges())
        return;
    Session->Choose(ChosenSet());
    try {
        Session->Load([](TEditSession::TLoadStage stage) {
            SetScreenCursor(stage == TEditSession::TLoadStage::Tables ? crHourGlass : crAppStart);
        });
    } catch (Exception& e) {
        SetScreenCursor(crDefault);
        if (const std::optional<TLoadAdvice> advice = LoadAdvice())
            e.Details += "\n\n" + advice->Details;
        ShowLoadFailure();
        throw;
    } catch (...) {
        SetScreenCursor(crDefault);
        ShowLoadFailure();
        throw;
    }
    SetScreenCursor(crDefault);
    // What was read takes the place of any earlier note, a failure's too.
    FStatusNote = QString::fromStdString(Session->LoadedText());
    FStatusNoteTimer->start();
    // New sprites: every cell of the slot sheet composes again.
    FSlotSheet.Invalidate();
    FArtWarnings.Invalidate();
    PlotLock = false;
    WatchSetFiles();
    PlotWibbet(this);
    if (AttManager->Pure)
        return;

    // The details say why a file that was there was passed over.
    const std::string skipped = AttManager->SkippedFilesText();
    MessageDlg({"Warning, some or all of the attachment or sprite files for this "
                "Creature/Gender/LifeStage/Variant combination had to be cascade loaded.",
                "Glimmora2 Attachment Editor",
                TMsgDlgType::mtWarning,
                TMsgDlgButtons::mbOK,
                mrOk,
                {},
                skipped.empty() ? std::string() : "Files passed over:\n" + skipped});
    std::array<std::string, PartCount> expected;
    for (int part = 0; part < PartCount; ++part)
        expected[static_cast<std::size_t>(part)] = AttManager->SelectedKey(part);
    FImpure->ShowKeys(expected, AttManager->LoadedAtt, AttManager->LoadedS16);
    // Each row's reasons by file name: the folder is the box's.
    auto reasons = [](const std::array<std::vector<TSkippedFile>, PartCount>& skippedFiles) {
        std::array<std::string, PartCount> text;
        for (std::size_t part = 0; part < text.size(); ++part)
            for (const TSkippedFile& file : skippedFiles[part]) {
                // Appended piece by piece: GCC 12's -Wrestrict misreads "literal" +
                // std::string once inlined.
                if (!text[part].empty())
                    text[part] += '\n';
                text[part] += file.Path.substr(FolderOf(file.Path).size());
                text[part] += ": ";
                text[part] += file.Reason;
            }
        return text;
    };
    FImpure->ShowReasons(reasons(AttManager->SkippedAtt), reasons(AttManager->SkippedS16));
    ShowModal(*FImpure);
}

void TAttEditWindow::ShowLoadFailure()
{
    const std::string& details = AttManager->LoadFailure;
    if (const std::optional<TLoadAdvice> advice = LoadAdvice())
        ShowNote(QString::fromStdString(advice->Status), true);
    else if (!details.empty())
        ShowNote(QString::fromStdString(details.substr(0, details.find('\n'))), true);
}

std::optional<TLoadAdvice> TAttEditWindow::LoadAdvice() const
{
    return AdviceForFailedLoad(ChosenSet(), FRegistry);
}

void TAttEditWindow::SaveClick(QObject*)
{
    const TSetChoice target = ChosenSet();
    SaveAttachmentsAsked(target, [&] { Session->SaveTo(target); });
}

bool TAttEditWindow::SaveAttachmentsAsked(const TSetChoice& target, const std::function<void()>& save)
{
    if (FileExists(TEditSession::SaveTargetHeadFile(target)) &&
        MessageDlg({"Warning, there are already Attachment files in that Creature/Gender/LifeStage/Variant slot. "
                    "Are you sure you want to save them in this slot?",
                    "Glimmora2 Attachment Editor", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, mrYes,
                    "The folder: " + FolderForMessage(target.AttFolder)}) != mrYes)
        return false;
    // A file changed by another program meanwhile is read or asked about
    // before it is written over.
    DeliverPendingFileChanges();
    SetScreenCursor(crHourGlass);
    try {
        save();
    } catch (...) {
        SetScreenCursor(crDefault);
        throw;
    }
    SetScreenCursor(crDefault);
    WatchSetFiles();
    ShowNote(QString::fromStdString(Session->SavedText()));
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

        std::array<int, PartCount> lists{};
        for (int part = 0; part < PartCount; ++part)
            lists[static_cast<std::size_t>(part)] = PoseLists[static_cast<std::size_t>(part)]->ItemIndex();
        Session->Pose = TPose::FromChoices(Direction->ItemIndex(), lists);
        PoseString->setText(QString::fromStdString(Session->Pose.Text()));
        m.PoseString = PoseString->text().toStdString();
        m.CurrentPart = static_cast<std::uint8_t>(CurrentPart->ItemIndex());
        m.Awake = Awake->Checked();
        const TFilterEntry& filter = FilterTable[ResizeMethod->ItemIndex()];
        // At the screen's device pixels: the zoom is what a user sees.
        const int percent = DevicePercent(ZoomPercent[static_cast<std::size_t>(Zoom->ItemIndex())]);
        m.Compose();
        if (OnionSkins)
            DrawOnionFrames(percent, filter, true);

        // Each picture refuses an oversized scale before it changes, so the
        // last one stays on show.
        FCreaturePicture.Draw(*m.Composite, percent, filter, PoseThumb->Picture());
        if (OnionSkins)
            LayCreatureSkins(percent);
        PoseThumb->Changed();
        AttitudeImage->Picture().Assign(PoseThumb->Picture());
        AttitudeImage->Changed();
        DrawPartPicture();
        DrawSheet();
        Problems->Follow();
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
    const QString typed = PoseString->text();
    // Each character stays one character, so that the length is counted as typed.
    const TPose pose = TPose::Parse(typed.toLatin1().toStdString());
    // Changing the facing redraws at once, which rewrites the edit from the
    // lists' old values; the second pass below puts the typed digits in.
    Direction->SetItemIndex(pose.Facing());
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
    // The picture at its zoom, whatever the screen's pixels: on a screen of
    // more device pixels the one shown is larger, so it is composed again.
    const int percent = ZoomPercent[static_cast<std::size_t>(Zoom->ItemIndex())];
    if (DevicePercent(percent) == percent) {
        // The picture as composed: onion skins are for the eye only.
        (OnionSkins ? FCleanCreature.Picture : PoseThumb->Picture()).SaveToFile(*file);
    } else {
        AttManager->Compose();
        TBitmap picture;
        FCreaturePicture.Draw(*AttManager->Composite, percent, FilterTable[ResizeMethod->ItemIndex()], picture);
        picture.SaveToFile(*file);
    }
    ShowNote("Saved the picture to " + QDir::toNativeSeparators(QString::fromStdString(*file)));
}

void TAttEditWindow::ChangePart(QObject*)
{
    PlotLock = true;
    const int part = CurrentPart->ItemIndex();
    UpButton->setEnabled(TEditSession::PadEnabled(part));
    for (QWidget* control : std::initializer_list<QWidget*>{DownButton, LeftButton, RightButton, CenterTwo, CenterOne})
        control->setEnabled(OwnEnabled(UpButton));
    PointSelector->SetItemIndex(TEditSession::FirstSelectorItem(part));
    PlotLock = false;
    PlotWibbet(this);
}

void TAttEditWindow::PointSelectorClick(QObject*)
{
    if (PlotLock)
        return;
    // Setting the item runs this handler again, which then finds a valid choice.
    if (const std::optional<TSelectorFix> fix = Editing().SelectorFix()) {
        MessageDlg({fix->Message, ApplicationTitle, TMsgDlgType::mtError, TMsgDlgButtons::mbOK, mrOk});
        PointSelector->SetItemIndex(fix->Item);
    }
}

void TAttEditWindow::MovePoint(QObject* Sender)
{
    const QVariant tag = Sender ? Sender->property("Tag") : QVariant();
    if (tag.isValid() && tag.toInt() >= 0 && tag.toInt() <= 3) {
        Editing().MovePad(static_cast<TArrow>(tag.toInt()));
        UpdateStatusLine();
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
    Editing().PressAt({X, Y}, PartPixels());
}

void TAttEditWindow::PartImageDblClick(QObject* Sender)
{
    PartImageClick(Sender);
}

void TAttEditWindow::PartImageClick(QObject*)
{
    TEditSession& session = Editing();
    if (!session.Place(SpritePixelAt(MouseDownX, MouseDownY, PartPixels())))
        return;
    // The selector moves on to the part's next point.
    PointSelector->SetItemIndex(session.Selector);
    UpdateStatusLine();
    PlotWibbet(this);
}

void TAttEditWindow::Image1DblClick(QObject*)
{
    ++EggClicks;
    if (EggClicks >= 5 && EggClicks <= 6)
        ShowModal(*FQuib);
}

void TAttEditWindow::PartImageMouseMove(QObject*, Qt::MouseButtons Buttons, int X, int Y)
{
    const TAttPoint pixel = SpritePixelAt(X, Y, PartPixels());
    FMousePixel = pixel;
    FMouseOnScreen = PartImage->mapTo(ScrollBox3->viewport(), LogicalPoint(X, Y));
    UpdateStatusLine();
    if (!Session->Holding() || !(Buttons & Qt::LeftButton))
        return;
    TEditSession& session = Editing();
    // The platform's distance keeps a shaky double click from dragging.
    const TDragMove move = session.DragAt(
        {X, Y}, PartPixels(), static_cast<int>(std::lround(QApplication::startDragDistance() * PixelRatio())));
    // The selector shows the point dragged.
    if (move.Started)
        PointSelector->SetItemIndex(session.Selector);
    if (move.Moved) {
        RedrawCountdown = 5;
        UpdateStatusLine();
    }
}

void TAttEditWindow::PartImageMouseUp(QObject*, Qt::MouseButton Button, int, int)
{
    if (Button == Qt::LeftButton)
        EndDrag();
}

void TAttEditWindow::EndDrag()
{
    if (Session->EndDrag())
        UpdateStatusLine();
}

bool TAttEditWindow::PartImageKeyDown(QObject*, int Key, Qt::KeyboardModifiers Shift)
{
    if (SlotKeyDown(Key, Shift))
        return true;
    if ((Shift & Qt::ControlModifier) && Key == Qt::Key_0) {
        FitPartToBox();
        return true;
    }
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
    TArrow arrow;
    switch (Key) {
    case Qt::Key_Up: arrow = TArrow::Up; break;
    case Qt::Key_Down: arrow = TArrow::Down; break;
    case Qt::Key_Left: arrow = TArrow::Left; break;
    case Qt::Key_Right: arrow = TArrow::Right; break;
    default: return false;
    }
    Editing().MoveByKey(arrow, Shift & Qt::ShiftModifier);
    UpdateStatusLine();
    RedrawCountdown = 5;
    return true;
}

void TAttEditWindow::DrawPartPicture()
{
    // A magnification a larger sprite cannot take steps down to one it can.
    const TAttManager& m = *AttManager;
    const TS16Sprite& sprite = m.SpriteFiles[m.CurrentPart]->GetSprite(m.SpriteIndex[m.CurrentPart]);
    PartMagnification = FittingMagnification(PartMagnification, sprite.Width, sprite.Height, PixelRatio());
    const TEditSession::TMarks points = Editing().Marks();
    TPartMarks marks;
    if (points.Place)
        marks.Place = PointAt(m.BodyPoints, m.PartPoints, *points.Place);
    if (points.Keys)
        marks.Keys = PointAt(m.BodyPoints, m.PartPoints, *points.Keys);
    marks.Suggested = SuggestionMarks();
    FPartPicture.Draw(m, PartMagnification, FilterTable[ResizeMethod->ItemIndex()], PartImage->Picture(), marks,
                      PixelRatio());
    if (OnionSkins)
        LayPartSkins();
    PartImage->Changed();
    FitPartHolder();
}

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
    // Logical positions, device pixels on the picture.
    const double ratio = PixelRatio();
    const double spriteX = (X * ratio + 0.5) / PartPixels(), spriteY = (Y * ratio + 0.5) / PartPixels();
    const int old = PartMagnification;
    PartMagnification = Magnification;
    try {
        DrawPartPicture();
    } catch (...) {
        PartMagnification = old;
        throw;
    }
    // The picture may sit centred in its box: its place in the holder counts.
    const QPoint at = PartImage->pos();
    across->setValue(at.x() + static_cast<int>(std::floor(spriteX * PartPixels() / ratio)) - onScreen.x());
    down->setValue(at.y() + static_cast<int>(std::floor(spriteY * PartPixels() / ratio)) - onScreen.y());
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

void TAttEditWindow::UndoStep(QObject*)
{
    ShowStep("Undid ", Editing().Undo());
}

void TAttEditWindow::RedoStep(QObject*)
{
    ShowStep("Redid ", Editing().Redo());
}

void TAttEditWindow::ShowStep(const QString& verb, const std::optional<TEditStep>& step)
{
    // A drag in progress has just become a step of its own.
    UpdateStatusLine();
    if (!step)
        return;
    FStatusNote = verb + QString::fromStdString(step->Name);
    FStatusNoteTimer->start();
    PlotWibbet(this);
    UpdateStatusLine();
}

void TAttEditWindow::ShowNote(const QString& note, bool lasting)
{
    FStatusNote = note;
    // A lasting note stays until another takes its place.
    if (lasting)
        FStatusNoteTimer->stop();
    else
        FStatusNoteTimer->start();
    UpdateStatusLine();
}

void TAttEditWindow::UpdateStatusLine()
{
    // Nothing to tell before a part set is shown.
    QString text = PartImage->Picture().Width() == 0
                       ? QString()
                       : QString::fromStdString(Editing().StatusText(FMousePixel, PartMagnification));
    if (const QString suggestion = SuggestionStatus(); !suggestion.isEmpty())
        text += (text.isEmpty() ? "" : "    ") + suggestion;
    if (!FStatusNote.isEmpty())
        text += (text.isEmpty() ? "" : "    ") + FStatusNote;
    StatusLine->setText(text);
}

void TAttEditWindow::UpdatePadToolTip()
{
    const QString tip = QString::fromStdString(Editing().PadToolTip());
    for (QWidget* control : std::initializer_list<QWidget*>{Panel2, UpButton, DownButton, LeftButton, RightButton})
        control->setToolTip(tip);
}

void TAttEditWindow::MarkFolder(QLineEdit* box)
{
    // The text is UTF-8, as every file name the platform layer takes. The head's
    // file of the chosen combination shows where a load would look.
    // Before the lists have their start values, the start combination's.
    const bool chosen = Species->ItemIndex() >= 0 && LifeStage->ItemIndex() >= 0 && Variant->ItemIndex() >= 0;
    std::string example = "a";
    example += chosen ? ChosenSet().Key() : std::string("43j");
    example += box == S16Folder ? ".s16" : ".att";
    const TFolderMark mark = MarkFolderText(box->text().toStdString(), example);
    box->setToolTip(QString::fromStdString(mark.ToolTip));
    if (box->property("Missing").toBool() == mark.Marked)
        return;
    box->setProperty("Missing", mark.Marked);
    // The style sheet's rule reads the property when the box is polished again.
    box->style()->unpolish(box);
    box->style()->polish(box);
}
