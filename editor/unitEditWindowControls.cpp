#include "editor/unitEditWindow.h"

#include "editor/ProblemsPanel.h"

#include "editor/EditorPictures.h"
#include "qtplatform/Controls.h"
#include "qtplatform/FormHelpers.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <utility>

// Control creation and placing of the main window; its handlers are in
// unitEditWindow.cpp.

namespace {

QStringList PartNameItems()
{
    QStringList items;
    for (const char* name : PartNames)
        items << name;
    return items;
}
const QStringList FourPoses = {"Far Down", "Down", "Straight", "Far Up"};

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

} // namespace

TAttEditWindow::TAttEditWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName("AttEditWindow");
    setWindowTitle(ApplicationTitle);
    // The system menu, the close box and a maximise box: the window grows to give
    // the pictures room, and never shrinks below its designed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(DesignWidth, DesignHeight + StatusLineHeight);
    resize(DesignWidth, DesignHeight + StatusLineHeight);
    move(200, 108);
    RegisterFontSubstitutes();
    setFont(FormFont());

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
    // A long note (a load that failed, a file changed on disk) is elided in the
    // middle, the whole of it in the tool tip.
    StatusLine = Named(new TElidedLabel(this), "StatusLine", 8, DesignHeight, 473, StatusLineHeight - 2);
    StatusLine->setTextFormat(Qt::PlainText);
    FStatusNoteTimer = new QTimer(this);
    FStatusNoteTimer->setSingleShot(true);
    FStatusNoteTimer->setInterval(4000);
    connect(FStatusNoteTimer, &QTimer::timeout, this, [this] {
        FStatusNote.clear();
        UpdateStatusLine();
    });

    SaveBMP.DefaultExt = "bmp";
    SaveBMP.Filter = "Bitmap Images (*.bmp)|*.bmp";
    SaveBMP.OverwritePrompt = true;
    SaveBMP.HideReadOnly = true;
    SaveBMP.PathMustExist = true;

    InitialLoad = new TTimer(this, 1000, true);
    InitialLoad->setObjectName("InitialLoad");
    RedrawTimer = new TTimer(this, 10, true);
    RedrawTimer->setObjectName("RedrawTimer");

    for (int part = 0; part < PartCount; ++part)
        PoseLists[static_cast<std::size_t>(part)]->setToolTip(PartNames[static_cast<std::size_t>(part)]);
    for (QWidget* control : std::initializer_list<QWidget*>{
             Pages, CloseButton, StatusLine, ScrollBox1, Direction, GroupBox1, Label18, PoseString, SaveButton,
             ScrollBox2, Label19, CurrentPart, ActsOn, Panel2, SuggestButton, ScrollBox3, PointSelector})
        FDesign.emplace_back(control, control->geometry());
    OpenSheet->installEventFilter(this);
    BuildSheet();
    BuildMotion();
    Problems = new TProblemsPanel(*this);
    FDesign.emplace_back(Problems->Button, Problems->Button->geometry());

    WireEvents();
    FormCreate(this);
}

void TAttEditWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TAttEditWindow::LayOut()
{
    // The room beyond the designed size goes to the pictures; every other control
    // keeps its distance from the page edge it sits nearest. The first two pages
    // have no pictures and keep their layout.
    const int dw = std::max(0, width() - DesignWidth);
    const int dh = std::max(0, height() - DesignHeight - StatusLineHeight);
    const int half = dw / 2;
    for (const auto& [control, design] : FDesign) {
        QRect r = design;
        if (control == Pages || control == StatusLine)
            r.setSize(design.size() + QSize(dw, control == Pages ? dh : 0));
        if (control == StatusLine)
            r.translate(0, dh);
        else if (control == CloseButton || control == SaveButton || control == PointSelector)
            r.translate(dw, dh);
        else if (control == ScrollBox1)
            r.setSize(design.size() + QSize(dw, dh));
        else if (control == ScrollBox2)
            r.setSize(design.size() + QSize(half, dh));
        else if (control == ScrollBox3)
            r = QRect(design.topLeft() + QPoint(half, 0), design.size() + QSize(dw - half, dh));
        else if (control == GroupBox1)
            r.translate(dw, 0);
        else if (control != Pages)
            r.translate(0, dh);
        control->setGeometry(r);
    }
    // In a grown window the creature sits in the middle of its box, as the
    // part does; at the start size in its top left corner, as designed.
    const bool grown = dw > 0 || dh > 0;
    for (QScrollArea* box : {ScrollBox1, ScrollBox2})
        box->setAlignment(grown ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    FitPartHolder();
    LayOutSheet();
}

void TAttEditWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The native window exists from the first show on.
    if (FFollowsScreen || !windowHandle())
        return;
    FFollowsScreen = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { ScreenChanged(); });
}

void TAttEditWindow::ScreenChanged()
{
    Image1->SetImage(SpeciesPicture(devicePixelRatioF()));
    LayOut();
    // Nothing is drawn before the first load.
    if (PartImage->Picture().Width() > 0)
        RunGuarded([this] { PlotWibbet(this); });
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
    Image1->SetImage(SpeciesPicture(devicePixelRatioF()));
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
    DisplayParts = Named(new TCheckListBox(ViewSettings, PartNameItems()), "DisplayParts", 16, 24, 137, 225);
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
    // Under "Right Arm", as "Left Leg" is under "Left Arm".
    MakeLabel(GroupBox1, "RightLegLabel", "Right Leg", 128, 160);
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
    CurrentPart = MakeList(EditorPage, "CurrentPart", PartNameItems(), 104, 208, 129);
    ActsOn = Named(new TRadioGroup(EditorPage, "Adjust Attachment point for...",
                                   {"Limb on Body", "Link to previous part", "Link to next part"}),
                   "ActsOn", 8, 232, 153, 105);
    ActsOn->SetItemIndex(0);

    Panel2 = Named(new QFrame(EditorPage), "Panel2", 168, 237, 62, 62);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The lowered bevel's light edges are drawn in the mid tone: in the light
    // colour they vanish into a white page, leaving a frame on two sides.
    QPalette bevel = Panel2->palette();
    bevel.setColor(QPalette::Light, bevel.color(QPalette::Mid));
    Panel2->setPalette(bevel);
    auto arrow = [this](const char* name, int tag, int x, int y) {
        auto* button = Named(new QToolButton(Panel2), name, x, y, 20, 20);
        button->setAutoRaise(true);
        button->setProperty("Tag", tag);
        // Held down, a button repeats its move.
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(400);
        button->setAutoRepeatInterval(50);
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
    // A click gives it the arrow keys; the status line follows the mouse over it.
    PartImage->setFocusPolicy(Qt::ClickFocus);
    PartImage->setMouseTracking(true);
    PartImage->raise();
    // A click anywhere in the box, the hatched shape too, gives the part
    // picture the keys.
    for (QWidget* around : {FPartHolder, Shape1}) {
        around->setFocusPolicy(Qt::ClickFocus);
        around->setFocusProxy(PartImage);
    }
    ScrollBox3->setWidget(FPartHolder);
    FitPartHolder();

    QStringList pointItems;
    for (const char* name : SelectorItemNames)
        pointItems << name;
    PointSelector =
        Named(new TRadioGroup(EditorPage, "PointSelector", pointItems, 2), "PointSelector", 248, 200, 209, 121);
    PointSelector->SetItemIndex(0);

    // Under the arrow pad, in room the page leaves free.
    SuggestButton = Named(new QPushButton("Suggest", EditorPage), "SuggestButton", 168, 308, 62, 23);
    SuggestButton->setToolTip("Shows the points the drawings suggest for this slot as hollow crosses (S); Enter "
                              "takes them, Esc drops them. F fills every other slot of the part from this one.");
    // The keys stay with the part picture, so that Enter takes what it shows.
    SuggestButton->setFocusPolicy(Qt::NoFocus);
}

void TAttEditWindow::FitPartHolder()
{
    const QSize box = ScrollBox3->maximumViewportSize();
    const QSize size(std::max(box.width(), PartImage->width()), std::max(box.height(), PartImage->height()));
    FPartHolder->resize(size);
    Shape1->setGeometry(0, 0, size.width(), size.height());
    // In a grown window the part sits in the middle of its box; at the start
    // size in its top left corner, as designed.
    const bool grown = width() > DesignWidth || height() > DesignHeight + StatusLineHeight;
    PartImage->move(grown ? QPoint((size.width() - PartImage->width()) / 2, (size.height() - PartImage->height()) / 2)
                          : QPoint(0, 0));
}

void TAttEditWindow::WireEvents()
{
    // Wrapper events arrive guarded already; plain Qt signals are guarded here.
    InitialLoad->OnTimer = [this] { InitialLoadTimer(InitialLoad); };
    RedrawTimer->OnTimer = [this] { RedrawTimerTimer(RedrawTimer); };
    connect(CloseButton, &QPushButton::clicked, this, Guarded([this] { CloseButtonClick(CloseButton); }));
    connect(Load, &QPushButton::clicked, this, Guarded([this] { LoadClick(Load); }));
    connect(Save, &QPushButton::clicked, this, Guarded([this] { SaveClick(Save); }));
    connect(SuggestButton, &QPushButton::clicked, this, Guarded([this] {
                PartImage->setFocus();
                ShowSuggestion();
            }));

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
    PointSelector->OnClick = [this] {
        PointSelectorClick(PointSelector);
        UpdateStatusLine();
        RedrawRing();
    };
    ActsOn->OnClick = [this] {
        UpdatePadToolTip();
        RedrawRing();
    };
    for (QLineEdit* box : {AttFolder, S16Folder}) {
        // The frame follows the box's "Missing" property. A style sheet gives the box
        // the application's font unless the box has its own, so it gets the form's.
        box->setFont(FormFont());
        box->setStyleSheet("QLineEdit[Missing=\"true\"] { border: 1px solid red; }");
        connect(box, &QLineEdit::textChanged, this, [this, box] { MarkFolder(box); });
    }
    PartImage->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        PartImageMouseDown(PartImage, button, shift, x, y);
    };
    PartImage->OnDblClick = [this] { PartImageDblClick(PartImage); };
    PartImage->OnMouseMove = [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x, int y) {
        PartImageMouseMove(PartImage, buttons, x, y);
    };
    PartImage->OnMouseLeave = [this] {
        FMousePixel.reset();
        FMouseOnScreen.reset();
        UpdateStatusLine();
    };
    PartImage->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        PartImageMouseUp(PartImage, button, x, y);
    };
    PartImage->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) {
        return PartImageKeyDown(PartImage, key, shift);
    };
    PartImage->OnWheel = [this](QPoint delta, Qt::KeyboardModifiers shift, int x, int y) {
        return PartImageWheel(PartImage, delta, shift, x, y);
    };
    for (TImage* creature : {PoseThumb, AttitudeImage})
        creature->OnWheel = [this, creature](QPoint delta, Qt::KeyboardModifiers shift, int, int) {
            return CreatureWheel(creature, delta, shift);
        };
    Image1->OnDblClick = [this] { Image1DblClick(Image1); };
    // Ctrl + wheel anywhere over the picture boxes, not only over the pictures.
    ScrollBox2->viewport()->installEventFilter(this);
    ScrollBox3->viewport()->installEventFilter(this);

    // The pose-string box keeps its own undo: a line edit takes these keys first.
    auto shortcut = [this](QKeyCombination keys, auto handler) {
        auto* key = new QShortcut(QKeySequence(keys), this);
        connect(key, &QShortcut::activated, this, Guarded(handler));
    };
    shortcut(Qt::CTRL | Qt::Key_Z, [this] { UndoStep(this); });
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Z, [this] { RedoStep(this); });
    shortcut(Qt::CTRL | Qt::Key_Y, [this] { RedoStep(this); });
    // "Save" from any page, while the button could be clicked.
    shortcut(Qt::CTRL | Qt::Key_S, [this] {
        if (Save->isEnabled())
            SaveClick(Save);
    });

    // The slot sheet's key, and the arrow keys back to the part picture once a
    // radio button of the attachment page or the pad was used with the mouse.
    shortcut(QKeyCombination(Qt::Key_F4), [this] { ToggleSheet(); });
    // Only a click with the mouse: chosen by keyboard, a button keeps the
    // keys, so that the next arrow key chooses on in its group.
    for (TRadioGroup* group : {ActsOn, PointSelector})
        for (int i = 0; i < group->Count(); ++i) {
            group->Button(i)->installEventFilter(this);
            connect(group->Button(i), &QAbstractButton::clicked, this, [this] {
                if (std::exchange(FRadioMouseRelease, false))
                    PartImage->setFocus();
            });
        }
    for (QToolButton* button : {UpButton, DownButton, LeftButton, RightButton})
        connect(button, &QAbstractButton::released, this, [this] { PartImage->setFocus(); });
}

bool TAttEditWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == OpenSheet && event->type() == QEvent::Resize) {
        // The folder boxes reach the page's right edge, however wide it is.
        for (QLineEdit* box : {AttFolder, S16Folder})
            box->resize(std::max(0, OpenSheet->width() - box->x()), box->height());
        return false;
    }
    if (event->type() == QEvent::Wheel && (watched == ScrollBox2->viewport() || watched == ScrollBox3->viewport()))
        return BoxWheel(watched, static_cast<QWheelEvent*>(event));
    if ((event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress) &&
        (watched->parent() == ActsOn || watched->parent() == PointSelector)) {
        // A click that this release makes came from the mouse.
        FRadioMouseRelease = event->type() == QEvent::MouseButtonRelease;
        return false;
    }
    if (watched == PoseString && event->type() == QEvent::KeyPress) {
        // A typed character, the null character (Ctrl+@) included, is offered to
        // PoseStringKeyPress, which may swallow it by turning it into the null
        // character.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.isEmpty() || text.at(0).unicode() > 127)
            return false;
        char key = static_cast<char>(text.at(0).unicode());
        RunGuarded([&] { PoseStringKeyPress(PoseString, key); });
        return key == 0;
    }
    return QWidget::eventFilter(watched, event);
}
