#include "editor/unitEditWindow.h"

#include "editor/EditorPictures.h"
#include "platform/SafeSave.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Registry.h"
#include "resample/resample.h"
#include "view/Zoom.h"
#include "editor/unitImpureWindow.h"
#include "editor/unitQuibWindow.h"

#include <QApplication>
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
    QApplication::closeAllWindows();
    QApplication::quit();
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
    CopySelection();
    const std::string headFile = AttFolder->text().toStdString() + AttManager->SelectedKey(Head) + ".att";
    if (FileExists(headFile) &&
        MessageDlg({"Warning, there are already Attachment files in that Creature/Gender/LifeStage/Variant slot. "
                    "Are you sure you want to save them in this slot?",
                    "Glimmora2 Attachment Editor", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, mrYes}) !=
            mrYes)
        return;
    SetScreenCursor(crHourGlass);
    try {
        AttManager->SaveAttachments();
    } catch (...) {
        SetScreenCursor(crDefault);
        throw;
    }
    SetScreenCursor(crDefault);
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
        FPartPicture.Draw(m, FilteredMagnification, filter, PartImage->Picture());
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
    TAttPoint* point = nullptr;
    switch (ActsOn->ItemIndex()) {
    case 0: point = &m.BodyPoints[m.PartPose[Body]][LimbBodyLink[static_cast<std::size_t>(part)]]; break;
    case 1: point = &m.PartPoints[static_cast<std::size_t>(part)][m.PartPose[static_cast<std::size_t>(part)]][RootLink]; break;
    case 2: point = &m.PartPoints[static_cast<std::size_t>(part)][m.PartPose[static_cast<std::size_t>(part)]][NextLink]; break;
    default: break;
    }
    const QVariant tag = Sender ? Sender->property("Tag") : QVariant();
    if (point && tag.isValid()) {
        switch (tag.toInt()) {
        case 0: --point->Y; break;
        case 1: ++point->Y; break;
        case 2: --point->X; break;
        case 3: ++point->X; break;
        default: break;
        }
    }
    RedrawCountdown = 5;
}

void TAttEditWindow::PartImageMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    MouseDownX = X;
    MouseDownY = Y;
}

void TAttEditWindow::PartImageDblClick(QObject* Sender)
{
    PartImageClick(Sender);
}

void TAttEditWindow::PartImageClick(QObject*)
{
    TAttManager& m = *AttManager;
    const TAttPoint pixel = SpritePixelAt(MouseDownX, MouseDownY, FilteredMagnification);
    const int selected = PointSelector->ItemIndex();
    if (CurrentPart->ItemIndex() == Body) {
        // Only the six body links belong to the body; any other item places nothing.
        const int k = selected - PointSelectorHead;
        if (k < 0 || k >= BodyPointCount)
            return;
        m.BodyPoints[m.PartPose[Body]][static_cast<std::size_t>(k)] = pixel;
        PointSelector->SetItemIndex(selected == PointSelectorTail ? PointSelectorHead : selected + 1);
    } else {
        if (selected != 0 && selected != 1)
            return;
        const std::size_t part = m.CurrentPart;
        m.PartPoints[part][m.PartPose[part]][static_cast<std::size_t>(selected)] = pixel;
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
