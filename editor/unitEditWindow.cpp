#include "unitEditWindow.h"

#include "EditorPictures.h"
#include "platform/SafeSave.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Registry.h"
#include "resample/resample.h"
#include "unitImpureWindow.h"
#include "unitQuibWindow.h"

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

const QStringList PartNames = {"Head",          "Body",         "Left Thigh", "Left Shin",    "Left Foot",
                               "Right Thigh",   "Right Shin",   "Right Foot", "Left Humerus", "Left Radius",
                               "Right Humerus", "Right Radius", "Tail Root",  "Tail Tip"};
const QStringList FourPoses = {"Far Down", "Down", "Straight", "Far Up"};

// The scale of each "Zoom Level" item in percent; 0 means shown unscaled.
constexpr int ZoomPercent[] = {50, 0, 150, 200, 400, 600};
constexpr int FullSizeZoom = 1;

// The body point that "Limb on Body" moves, by part under edit.
constexpr int LimbOnBody[PartCount] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5};

// Cross colours of the part picture, chosen to stand out from the composite's.
constexpr std::uint32_t BodyCrossColour = 0xFFFF00; // cyan
constexpr std::uint32_t RootCrossColour = 0xFF00FF; // magenta
constexpr std::uint32_t NextCrossColour = 0x00FFFF; // yellow
// Body points in the order their crosses are drawn: head, tail, left leg, left
// arm, right leg, right arm.
constexpr int BodyCrossOrder[BodyPointCount] = {0, 5, 1, 3, 2, 4};

constexpr int PointSelectorRoot = 0;
constexpr int PointSelectorHead = 2;
constexpr int PointSelectorTail = 7;

// A control's own enabled flag, whatever its page's state: a page that is still
// disabled must not switch its controls off for good.
bool OwnEnabled(const QWidget* widget)
{
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

QFont WindowFont()
{
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->adjustSize();
    label->move(x, y);
    return label;
}

// A right-aligned label whose right edge lines up with the controls beside it.
QLabel* MakeRightLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int right)
{
    auto* label = MakeLabel(parent, name, text, x, y);
    const int width = std::max(label->width(), right - x);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(right - width, y, width, label->height());
    return label;
}

template <class T> T* Named(T* widget, const char* name, int x, int y, int w, int h)
{
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

TComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items, int x, int y, int w)
{
    auto* combo = Named(new TComboBox(parent, items), name, x, y, w, 21);
    combo->SetItemIndex(-1);
    return combo;
}

QScrollArea* MakeScrollBox(QWidget* parent, const char* name, QColor colour)
{
    auto* box = Named(new QScrollArea(parent), name, 0, 0, 209, 169);
    box->setWidgetResizable(false);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = box->viewport()->palette();
    palette.setColor(QPalette::Window, colour);
    box->viewport()->setPalette(palette);
    box->viewport()->setAutoFillBackground(true);
    return box;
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

TAttEditWindow::TAttEditWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName("AttEditWindow");
    setWindowTitle(ApplicationTitle);
    // A fixed dialog frame with the system menu and the close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(488, 398);
    move(200, 108);
    RegisterFontSubstitutes();
    setFont(WindowFont());

    Pages = Named(new QTabWidget(this), "Pages", 8, 8, 473, 385);
    BuildSpeciesPage();
    BuildViewPage();
    BuildPosePage();
    BuildEditorPage();
    Pages->setEnabled(false);
    Pages->setCurrentIndex(0);

    // Lies over the page control's lower right corner, visible on every page.
    CloseButton = Named(new QPushButton("Close Editor", this), "CloseButton", 390, 360, 75, 21);
    CloseButton->raise();

    SaveBMP.DefaultExt = "bmp";
    SaveBMP.Filter = "Bitmap Images (*.bmp)|*.bmp";
    SaveBMP.OverwritePrompt = true;
    SaveBMP.HideReadOnly = true;
    SaveBMP.PathMustExist = true;

    InitialLoad = new TTimer(this, 1000, true);
    InitialLoad->setObjectName("InitialLoad");
    RedrawTimer = new TTimer(this, 10, true);
    RedrawTimer->setObjectName("RedrawTimer");

    WireEvents();
    FormCreate(this);
}

TAttEditWindow::~TAttEditWindow() = default;

void TAttEditWindow::BuildSpeciesPage()
{
    OpenSheet = new QWidget;
    OpenSheet->setObjectName("OpenSheet");
    Pages->addTab(OpenSheet, "Species Choice");

    Bevel1 = Named(new QFrame(OpenSheet), "Bevel1", 7, 7, 117, 108);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Image1 = new TImage(OpenSheet);
    Image1->setObjectName("Image1");
    Image1->move(8, 8);
    Image1->SetImage(SpeciesPicture());
    Label1 = Named(new QLabel("Glimmora2 Attachment File Editor.", OpenSheet), "Label1", 128, 8, 333, 27);
    QFont title("Comic Sans MS");
    title.setPixelSize(19);
    title.setBold(true);
    // A substitute font may be wider than the title was drawn for: shrink to fit.
    while (title.pixelSize() > 12 && QFontMetrics(title).horizontalAdvance(Label1->text()) > Label1->width())
        title.setPixelSize(title.pixelSize() - 1);
    Label1->setFont(title);
    Label2 = Named(new QLabel("Meet the Wibbet", OpenSheet), "Label2", 8, 120, 110, 13);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    constexpr int labelRight = 188;
    Label3 = MakeRightLabel(OpenSheet, "Label3", "Species:", 144, 68, labelRight);
    Species = MakeList(OpenSheet, "Species", {"Wibbet", "Skrav", "Drevik", "Ulvani"}, 192, 64, 81);
    Panel1 = Named(new QWidget(OpenSheet), "Panel1", 280, 66, 185, 17);
    Male = Named(new QRadioButton("Male", Panel1), "Male", 8, 0, 49, 17);
    Female = Named(new QRadioButton("Female", Panel1), "Female", 64, 0, 113, 17);
    Female->setChecked(true);
    Label4 = MakeRightLabel(OpenSheet, "Label4", "Age:", 163, 100, labelRight);
    LifeStage = MakeList(OpenSheet, "LifeStage", {"Baby", "Child", "Adolescent", "Youth", "Adult", "Old", "Senile"},
                         192, 96, 81);
    Label5 = MakeRightLabel(OpenSheet, "Label5", "Variant:", 149, 132, labelRight);
    QStringList letters;
    for (char c = 'a'; c <= 'z'; ++c)
        letters << QString(QChar(c));
    Variant = MakeList(OpenSheet, "Variant", letters, 192, 128, 81);
    Label6 = MakeRightLabel(OpenSheet, "Label6", "Attachments Folder:", 90, 164, labelRight);
    AttFolder = Named(new QLineEdit(OpenSheet), "AttFolder", 192, 160, 281, 21);
    Label7 = MakeRightLabel(OpenSheet, "Label7", "Image Folder:", 120, 196, labelRight);
    S16Folder = Named(new QLineEdit(OpenSheet), "S16Folder", 192, 192, 281, 21);
    Load = Named(new QPushButton("Load", OpenSheet), "Load", 192, 224, 75, 25);
    Save = Named(new QPushButton("Save", OpenSheet), "Save", 272, 224, 75, 25);
}

void TAttEditWindow::BuildViewPage()
{
    ViewSettings = new QWidget;
    ViewSettings->setObjectName("ViewSettings");
    Pages->addTab(ViewSettings, "View Settings");

    Label8 = MakeLabel(ViewSettings, "Label8", "Display These Body Parts:", 8, 8);
    DisplayParts = Named(new TCheckListBox(ViewSettings, PartNames), "DisplayParts", 16, 24, 137, 225);
    Label9 = MakeLabel(ViewSettings, "Label9", "Use this emotion:", 8, 256);
    Emotion =
        MakeList(ViewSettings, "Emotion", {"Normal", "Very Happy", "Sad", "Angry", "Surprised", "Tired"}, 16, 272, 145);
    ResizeMethod =
        Named(new TRadioGroup(
                  ViewSettings, "Resizing Method",
                  {"Box (Plain) (default)", "Bilinear ", "Hermite", "Bell", "B-Spline", "Lanczos3", "Mitchell"}, 2),
              "ResizeMethod", 168, 24, 289, 105);
    ResizeMethod->SetItemIndex(0);
    Zoom = Named(
        new TRadioGroup(ViewSettings, "Zoom Level", {"50%", "100% (Full Size)", "150%", "200%", "400%", "600%"}, 2),
        "Zoom", 168, 144, 289, 105);
    Zoom->SetItemIndex(1);
    Awake = Named(new TCheckBox(ViewSettings, "Awake?"), "Awake", 168, 272, 97, 17);
    Hilite = Named(new TCheckBox(ViewSettings, "Hilite part under consideration?"), "Hilite", 240, 272, 169, 17);
    SpotLite = Named(new TCheckBox(ViewSettings, "Hilite Attachment Points?"), "SpotLite", 240, 296, 177, 17);
    // A substitute font may set the captions wider than the boxes were drawn for.
    for (TCheckBox* box : {Awake, Hilite, SpotLite})
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
}

void TAttEditWindow::BuildPosePage()
{
    PosePage = new QWidget;
    PosePage->setObjectName("PosePage");
    Pages->addTab(PosePage, "Pose Adjuster");

    ScrollBox1 = MakeScrollBox(PosePage, "ScrollBox1", Qt::black);
    ScrollBox1->move(8, 16);
    PoseThumb = new TImage(nullptr);
    PoseThumb->setObjectName("PoseThumb");
    ScrollBox1->setWidget(PoseThumb);

    Direction = Named(new TRadioGroup(PosePage, "Facing...",
                                      {"Away From The Camera", "Toward The Camera", "To the right", "To the left"}),
                      "Direction", 8, 200, 185, 113);
    Direction->SetItemIndex(1);

    GroupBox1 = Named(new QGroupBox("Pose settings...", PosePage), "GroupBox1", 224, 16, 233, 297);
    HeadPose = MakeList(GroupBox1, "HeadPose", FourPoses + QStringList{"Facing the Camera", "Away from the Camera"}, 48,
                        24, 145);
    BodyPose = MakeList(GroupBox1, "BodyPose", FourPoses, 48, 56, 145);
    LeftHumerusPose = MakeList(GroupBox1, "LeftHumerusPose", FourPoses, 32, 112, 89);
    LeftRadiusPose = MakeList(GroupBox1, "LeftRadiusPose", FourPoses, 32, 136, 89);
    RightHumerusPose = MakeList(GroupBox1, "RightHumerusPose", FourPoses, 128, 112, 89);
    RightRadiusPose = MakeList(GroupBox1, "RightRadiusPose", FourPoses, 128, 136, 89);
    LeftThighPose = MakeList(GroupBox1, "LeftThighPose", FourPoses, 32, 176, 89);
    LeftShinPose = MakeList(GroupBox1, "LeftShinPose", FourPoses, 32, 200, 89);
    LeftFootPose = MakeList(GroupBox1, "LeftFootPose", FourPoses, 32, 224, 89);
    RightThighPose = MakeList(GroupBox1, "RightThighPose", FourPoses, 128, 176, 89);
    RightShinPose = MakeList(GroupBox1, "RightShinPose", FourPoses, 128, 200, 89);
    RightFootPose = MakeList(GroupBox1, "RightFootPose", FourPoses, 128, 224, 89);
    TailRootPose = MakeList(GroupBox1, "TailRootPose", FourPoses, 32, 264, 89);
    TailTipPose = MakeList(GroupBox1, "TailTipPose", FourPoses, 128, 264, 89);
    PoseLists = {HeadPose,         BodyPose,        LeftThighPose, LeftShinPose,    LeftFootPose,
                 RightThighPose,   RightShinPose,   RightFootPose, LeftHumerusPose, LeftRadiusPose,
                 RightHumerusPose, RightRadiusPose, TailRootPose,  TailTipPose};
    for (TComboBox* list : PoseLists)
        list->setEnabled(false);
    MakeRightLabel(GroupBox1, "HeadLabel", "Head:", 16, 28, 44);
    MakeRightLabel(GroupBox1, "BodyLabel", "Body:", 18, 60, 44);
    MakeLabel(GroupBox1, "LeftArmLabel", "Left Arm", 32, 96);
    MakeLabel(GroupBox1, "RightArmLabel", "Right Arm", 128, 96);
    MakeLabel(GroupBox1, "LeftLegLabel", "Left Leg", 32, 160);
    MakeLabel(GroupBox1, "RightLegLabel", "Right Leg", 136, 160);
    MakeLabel(GroupBox1, "TailRootLabel", "Tail Root:", 32, 248);
    MakeLabel(GroupBox1, "TailTipLabel", "Tail Tip:", 128, 248);

    Label18 = MakeLabel(PosePage, "Label18", "Pose String:", 8, 332);
    PoseString = Named(new QLineEdit("PoseString", PosePage), "PoseString", 72, 328, 153, 21);
    SaveButton = Named(new QPushButton("Save Image", PosePage), "SaveButton", 296, 328, 75, 21);
}

void TAttEditWindow::BuildEditorPage()
{
    EditorPage = new QWidget;
    EditorPage->setObjectName("EditorPage");
    Pages->addTab(EditorPage, "Attachment Adjuster");

    ScrollBox2 = MakeScrollBox(EditorPage, "ScrollBox2", Qt::black);
    ScrollBox2->move(8, 16);
    AttitudeImage = new TImage(nullptr);
    AttitudeImage->setObjectName("AttitudeImage");
    ScrollBox2->setWidget(AttitudeImage);

    Label19 = MakeLabel(EditorPage, "Label19", "Part to be acted on:", 8, 212);
    CurrentPart = MakeList(EditorPage, "CurrentPart", PartNames, 104, 208, 129);
    ActsOn = Named(new TRadioGroup(EditorPage, "Adjust Attachment point for...",
                                   {"Limb on Body", "Link to previous part", "Link to next part"}),
                   "ActsOn", 8, 232, 153, 105);
    ActsOn->SetItemIndex(0);

    Panel2 = Named(new QFrame(EditorPage), "Panel2", 168, 237, 62, 62);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto arrow = [this](const char* name, int tag, int x, int y) {
        auto* button = Named(new QToolButton(Panel2), name, x, y, 20, 20);
        button->setAutoRaise(true);
        button->setProperty("Tag", tag);
        return button;
    };
    UpButton = arrow("UpButton", 0, 21, 1);
    LeftButton = arrow("LeftButton", 2, 1, 21);
    DownButton = arrow("DownButton", 1, 21, 41);
    RightButton = arrow("RightButton", 3, 41, 21);
    // The glyphs are labels over the flat buttons; clicks pass through them.
    auto glyph = [this](const char* name, const QString& text, int x, int y) {
        auto* label = Named(new QLabel(text, Panel2), name, x, y, 20, 20);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    UpLabel = glyph("UpLabel", QString::fromUtf8("\u25B2"), 21, 1);
    Label24 = glyph("Label24", QString::fromUtf8("\u25C0"), 1, 21);
    Label23 = glyph("Label23", QString::fromUtf8("\u25BC"), 21, 41);
    Label22 = glyph("Label22", QString::fromUtf8("\u25B6"), 41, 21);
    // The centre sign: both side arrows laid over each other.
    CenterTwo = glyph("CenterTwo", QString::fromUtf8("\u25C0\u2009"), 21, 21);
    CenterOne = glyph("CenterOne", QString::fromUtf8("\u2009\u25B6"), 21, 21);

    ScrollBox3 = MakeScrollBox(EditorPage, "ScrollBox3", QColor(0xC0, 0xC0, 0xC0));
    ScrollBox3->move(250, 16);
    FPartHolder = new QWidget;
    FPartHolder->setObjectName("PartHolder");
    Shape1 = new QWidget(FPartHolder);
    Shape1->setObjectName("Shape1");
    QPalette hatch = Shape1->palette();
    hatch.setBrush(QPalette::Window, QBrush(Qt::red, Qt::DiagCrossPattern));
    Shape1->setPalette(hatch);
    Shape1->setAutoFillBackground(true);
    Shape1->setCursor(Qt::ForbiddenCursor);
    PartImage = new TImage(FPartHolder);
    PartImage->setObjectName("PartImage");
    PartImage->move(0, 0);
    PartImage->raise();
    ScrollBox3->setWidget(FPartHolder);
    FitPartHolder();

    PointSelector = Named(new TRadioGroup(EditorPage, "PointSelector",
                                          {"Root Link", "Next Link", "Head Link", "Left Leg Link", "Right Leg Link",
                                           "Left Arm Link", "Right Arm Link", "Tail Link"},
                                          2),
                          "PointSelector", 248, 200, 209, 121);
    PointSelector->SetItemIndex(0);
}

void TAttEditWindow::FitPartHolder()
{
    const QSize box = ScrollBox3->maximumViewportSize();
    const QSize size(std::max(box.width(), PartImage->width()), std::max(box.height(), PartImage->height()));
    FPartHolder->resize(size);
    Shape1->setGeometry(0, 0, size.width(), size.height());
}

void TAttEditWindow::WireEvents()
{
    // Wrapper events arrive guarded already; plain Qt signals are guarded here.
    InitialLoad->OnTimer = [this] { InitialLoadTimer(InitialLoad); };
    RedrawTimer->OnTimer = [this] { RedrawTimerTimer(RedrawTimer); };
    connect(CloseButton, &QPushButton::clicked, this, Guarded([this] { CloseButtonClick(CloseButton); }));
    connect(Load, &QPushButton::clicked, this, Guarded([this] { LoadClick(Load); }));
    connect(Save, &QPushButton::clicked, this, Guarded([this] { SaveClick(Save); }));

    DisplayParts->OnClickCheck = [this] { PlotWibbet(DisplayParts); };
    Emotion->OnChange = [this] { PlotWibbet(Emotion); };
    ResizeMethod->OnClick = [this] { PlotWibbet(ResizeMethod); };
    Zoom->OnClick = [this] { PlotWibbet(Zoom); };
    Awake->OnClick = [this] { PlotWibbet(Awake); };
    Hilite->OnClick = [this] { PlotWibbet(Hilite); };
    SpotLite->OnClick = [this] { PlotWibbet(SpotLite); };
    for (TComboBox* list : PoseLists)
        list->OnChange = [this, list] { PlotWibbet(list); };

    Direction->OnClick = [this] { SetPoses(Direction); };
    PoseString->installEventFilter(this);
    connect(SaveButton, &QPushButton::clicked, this, Guarded([this] { SaveButtonClick(SaveButton); }));

    CurrentPart->OnChange = [this] { ChangePart(CurrentPart); };
    for (QToolButton* button : {UpButton, DownButton, LeftButton, RightButton})
        connect(button, &QToolButton::clicked, this, Guarded([this, button] { MovePoint(button); }));
    PointSelector->OnClick = [this] { PointSelectorClick(PointSelector); };
    PartImage->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        PartImageMouseDown(PartImage, button, shift, x, y);
    };
    PartImage->OnDblClick = [this] { PartImageDblClick(PartImage); };
    Image1->OnDblClick = [this] { Image1DblClick(Image1); };
}

bool TAttEditWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PoseString && event->type() == QEvent::KeyPress) {
        // A typed character is offered to PoseStringKeyPress, which may swallow
        // it by turning it into the null character.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.isEmpty() || text.at(0).unicode() == 0 || text.at(0).unicode() > 127)
            return false;
        char key = static_cast<char>(text.at(0).unicode());
        RunGuarded([&] { PoseStringKeyPress(PoseString, key); });
        return key == 0;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Start-up and closing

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
    CurrentPart->SetItemIndex(0);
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

// ---- Load and save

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
        const std::string expected = std::string(1, PartLetter(part)) + std::to_string(AttManager->SpeciesSex) +
                                     std::to_string(AttManager->LifeStage) + AttManager->Variant;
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
    const std::string headFile = AttFolder->text().toStdString() + "a" + std::to_string(AttManager->SpeciesSex) +
                                 std::to_string(AttManager->LifeStage) + AttManager->Variant + ".att";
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

// ---- Redraw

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
        if (part == BodyPart) {
            for (int k : BodyCrossOrder) {
                const TAttPoint& point = m.BodyPoints[static_cast<std::size_t>(slot)][static_cast<std::size_t>(k)];
                DrawPointCross(FPartBitmap, point.X, point.Y, BodyCrossColour);
            }
        } else {
            const auto& links = m.PartPoints[static_cast<std::size_t>(part)][static_cast<std::size_t>(slot)];
            DrawPointCross(FPartBitmap, links[0].X, links[0].Y, RootCrossColour);
            DrawPointCross(FPartBitmap, links[1].X, links[1].Y, NextCrossColour);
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

// ---- Pose page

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

// ---- Attachment page

void TAttEditWindow::ChangePart(QObject*)
{
    PlotLock = true;
    const bool notBody = CurrentPart->ItemIndex() != BodyPart;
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
    if (AttManager->CurrentPart == BodyPart && PointSelector->ItemIndex() < PointSelectorHead) {
        MessageDlg({"When editing the Body points, Root and Next have no meaning.", ApplicationTitle,
                    TMsgDlgType::mtError, TMsgDlgButtons::mbOK, mrOk});
        PointSelector->SetItemIndex(PointSelectorHead);
    }
    if (AttManager->CurrentPart != BodyPart && PointSelector->ItemIndex() > 1) {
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
    case 0: point = &m.BodyPoints[m.PartPose[BodyPart]][static_cast<std::size_t>(LimbOnBody[part])]; break;
    case 1: point = &m.PartPoints[static_cast<std::size_t>(part)][m.PartPose[static_cast<std::size_t>(part)]][0]; break;
    case 2: point = &m.PartPoints[static_cast<std::size_t>(part)][m.PartPose[static_cast<std::size_t>(part)]][1]; break;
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
    const TAttPoint pixel{MouseDownX / 2, MouseDownY / 2};
    const int selected = PointSelector->ItemIndex();
    if (CurrentPart->ItemIndex() == BodyPart) {
        // Only the six body links belong to the body; any other item places nothing.
        const int k = selected - PointSelectorHead;
        if (k < 0 || k >= BodyPointCount)
            return;
        m.BodyPoints[m.PartPose[BodyPart]][static_cast<std::size_t>(k)] = pixel;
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

// ---- First page

void TAttEditWindow::Image1DblClick(QObject*)
{
    ++EggClicks;
    if (EggClicks >= 5 && EggClicks <= 6)
        ShowModal(*QuibWindow);
}
