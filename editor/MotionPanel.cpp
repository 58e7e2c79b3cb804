#include "editor/MotionPanel.h"

#include "editing/SlotChoice.h"
#include "editor/unitEditWindow.h"
#include "platform/SafeSave.h"
#include "qtplatform/Controls.h"
#include "resample/resample.h"
#include "view/AnimationFile.h"
#include "view/Zoom.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

// The motion panel, and the window's side of it: a frame's pose set on the pose
// page, and the onion skins under the creature and part pictures.

namespace {

// The pose as the pose page's controls hold it, so that a skin is composed from
// the string the page itself would build.
TPose AsShown(const TPose& pose)
{
    std::array<int, PartCount> lists{};
    for (int part = 0; part < PartCount; ++part)
        lists[static_cast<std::size_t>(part)] = pose.Digit(part) - '0';
    return TPose::FromChoices(pose.Facing(), lists);
}

// Lays the skins under picture, whose drawing is anchored at anchor; clean
// keeps the picture without them, canvas the picture with the whole of them.
// picture keeps its size and place, so nothing a user points at moves and the
// creature does not jump: a skin reaching beyond it is cut there. Returns
// where picture's top-left lies on canvas.
TAttPoint LaySkins(TBitmap& picture, TAttPoint anchor, const TAnimationFrame* before, const TAnimationFrame* after,
                   TAnimationFrame& clean, TBitmap& canvas)
{
    std::swap(clean.Picture, picture);
    clean.Anchor = anchor;
    const TAttPoint at = DrawOnionSkins(clean, before, after, canvas);
    picture.Assign(clean.Picture);
    const int bytes = picture.BytesPerPixel();
    for (int y = 0; y < picture.Height(); ++y)
        std::copy_n(canvas.ScanLine(at.Y + y) + bytes * at.X, bytes * picture.Width(), picture.ScanLine(y));
    return at;
}

// Calls a function when the object it watches moves or changes size.
class TMoveWatcher : public QObject {
  public:
    TMoveWatcher(QObject* watched, std::function<void()> moved) : QObject(watched), FMoved(std::move(moved))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            FMoved();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> FMoved;
};

// The sequences folder of a set whose ATT files are in attFolder: sequences/
// beside it, where the demo set keeps its walks; empty when there is none.
std::string SequencesFolder(const std::string& attFolder)
{
    if (attFolder.empty())
        return {};
    QDir folder(QString::fromStdString(attFolder));
    if (!folder.cdUp() || !folder.cd("sequences"))
        return {};
    return folder.absolutePath().toStdString();
}

// Where a panel of size goes beside the window whose frame is window: to its
// right when there is room on the screen, else to its left, else over the
// window's right edge; always within available, as far as it fits.
QPoint PanelPlace(const QRect& window, const QSize& size, const QRect& available)
{
    constexpr int Gap = 8;
    int x = window.right() + 1 + Gap;
    if (x + size.width() > available.right() + 1)
        x = window.left() - Gap - size.width() >= available.left() ? window.left() - Gap - size.width()
                                                                   : available.right() + 1 - size.width();
    const int y = std::min(window.top(), available.bottom() + 1 - size.height());
    return {std::max(available.left(), x), std::max(available.top(), y)};
}

} // namespace

TMotionPanel::TMotionPanel(TAttEditWindow& window) : QWidget(&window, Qt::Tool), FWindow(window)
{
    setObjectName("MotionPanel");
    setWindowTitle("Motion");
    setFont(window.font());

    SequenceText = new QPlainTextEdit(this);
    SequenceText->setObjectName("SequenceText");
    SequenceText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SequenceText->setPlaceholderText("# One pose string a line\nfps 10\n241000330022333\n241111221133222");
    SequenceText->setTabChangesFocus(true);
    OpenButton = new QPushButton("Open...", this);
    OpenButton->setObjectName("OpenButton");
    ExportButton = new QPushButton("Export...", this);
    ExportButton->setObjectName("ExportButton");
    ExportButton->setToolTip("Write the sequence as an animated GIF, WebP or a PNG strip, as the window shows it");
    BackButton = new QToolButton(this);
    BackButton->setObjectName("BackButton");
    BackButton->setText(QString::fromUtf8("\u25C0|"));
    BackButton->setToolTip("One frame back (,)");
    PlayButton = new QPushButton("Play", this);
    PlayButton->setObjectName("PlayButton");
    PlayButton->setToolTip("Play or pause (Space)");
    ForwardButton = new QToolButton(this);
    ForwardButton->setObjectName("ForwardButton");
    ForwardButton->setText(QString::fromUtf8("|\u25B6"));
    ForwardButton->setToolTip("One frame forward (.)");
    FrameLabel = new QLabel(this);
    FrameLabel->setObjectName("FrameLabel");
    Fps = new QSpinBox(this);
    Fps->setObjectName("Fps");
    Fps->setRange(MinSequenceFps, MaxSequenceFps);
    Fps->setValue(DefaultSequenceFps);
    Fps->setSuffix(" frames per second");
    Loop = new QCheckBox("Loop", this);
    Loop->setObjectName("Loop");
    Loop->setChecked(true);
    OnionButton = new QPushButton("Onion Skins", this);
    OnionButton->setObjectName("OnionButton");
    OnionButton->setCheckable(true);
    OnionButton->setToolTip("The frames before (red) and after (green) under the picture (F7)");

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Sequence of pose strings:", this), 1);
    top->addWidget(OpenButton);
    top->addWidget(ExportButton);
    grid->addLayout(top, 0, 0);
    grid->addWidget(SequenceText, 1, 0);
    auto* transport = new QHBoxLayout;
    transport->addWidget(BackButton);
    transport->addWidget(PlayButton);
    transport->addWidget(ForwardButton);
    transport->addWidget(FrameLabel, 1);
    grid->addLayout(transport, 2, 0);
    auto* settings = new QHBoxLayout;
    settings->addWidget(Fps);
    settings->addWidget(Loop);
    settings->addStretch(1);
    settings->addWidget(OnionButton);
    grid->addLayout(settings, 3, 0);
    resize(330, 300);
    // Space, "," and "." are the panel's wherever the text box or the rate are
    // not being typed in: its buttons take no keys of their own.
    setFocusPolicy(Qt::ClickFocus);
    for (QWidget* button : std::initializer_list<QWidget*>{OpenButton, ExportButton, BackButton, PlayButton,
                                                           ForwardButton, Loop, OnionButton})
        button->setFocusPolicy(Qt::NoFocus);

    OpenPoses.Title = "Open a pose sequence";
    OpenPoses.Filter = "Pose sequences (*.poses)|*.poses";
    ExportFile.DefaultExt = "gif";
    ExportFile.Filter = "Animations (*.gif *.webp *.png)|*.gif;*.webp;*.png";

    // A single-shot precise timer, set each time for the moment the next frame
    // falls due.
    FClock = new QTimer(this);
    FClock->setObjectName("MotionClock");
    FClock->setSingleShot(true);
    FClock->setTimerType(Qt::PreciseTimer);
    connect(FClock, &QTimer::timeout, this, Guarded([this] { Tick(); }));

    connect(OpenButton, &QPushButton::clicked, this, Guarded([this] { OpenFile(); }));
    connect(ExportButton, &QPushButton::clicked, this, Guarded([this] { Export(); }));
    connect(PlayButton, &QPushButton::clicked, this, Guarded([this] { PlayPause(); }));
    connect(BackButton, &QToolButton::clicked, this, Guarded([this] { Step(-1); }));
    connect(ForwardButton, &QToolButton::clicked, this, Guarded([this] { Step(1); }));
    connect(OnionButton, &QPushButton::clicked, this, Guarded([this] { FWindow.ToggleOnionSkins(); }));
    // A new rate or loop setting goes on from the frame shown.
    connect(Fps, &QSpinBox::valueChanged, this, [this] {
        FFpsSetByUser = true;
        Restart();
    });
    connect(Loop, &QCheckBox::toggled, this, [this] {
        Restart();
        // The ends' skins go round only while looping.
        FWindow.RedrawSkins();
    });
    connect(SequenceText, &QPlainTextEdit::textChanged, this, [this] {
        FTextChanged = true;
        Pause();
    });

    // Keys as animation tools have them (keyPressEvent); the text box and the
    // rate keep the keys they type with.
    auto key = [this](QWidget* owner, QKeySequence keys, auto handler) {
        auto* shortcut = new QShortcut(keys, owner);
        connect(shortcut, &QShortcut::activated, this, Guarded(handler));
        return shortcut;
    };
    // Over the window, while the panel is shown, the step keys too: a paused
    // frame is edited there and the next one looked at.
    FWindowKeys = {key(&FWindow, Qt::Key_Comma, [this] { Step(-1); }),
                   key(&FWindow, Qt::Key_Period, [this] { Step(1); })};
    for (QShortcut* shortcut : FWindowKeys)
        shortcut->setEnabled(false);
    UpdateFrameLabel();
}

TMotionPanel::~TMotionPanel() = default;

const TPoseSequence& TMotionPanel::Sequence()
{
    if (FTextChanged) {
        // A text that cannot be taken leaves no sequence behind: the skins and
        // steps do not go on from one the box no longer shows.
        FSequence.reset();
        FSequence = TPoseSequence::Parse(SequenceText->toPlainText().toStdString());
        FTextChanged = false;
        if (!FFpsSetByUser) {
            const QSignalBlocker quiet(Fps);
            Fps->setValue(FSequence->Fps);
        }
        if (FFrame >= FSequence->Frames.size())
            FFrame = 0;
    }
    UpdateFrameLabel();
    return *FSequence;
}

bool TMotionPanel::HasSequence() const
{
    return FSequence && !FTextChanged && !FSequence->Frames.empty();
}

bool TMotionPanel::Playing() const
{
    return FPlaying;
}

void TMotionPanel::PlayPause()
{
    if (Playing()) {
        Pause();
        return;
    }
    const TPoseSequence& sequence = Sequence();
    // Played once to its end: play it again from the start.
    if (!Loop->isChecked() && FFrame + 1 >= sequence.Frames.size())
        FFrame = 0;
    ShowFrame(FFrame);
    FPlaying = true;
    PlayButton->setText("Pause");
    Restart();
}

void TMotionPanel::Pause()
{
    FPlaying = false;
    FClock->stop();
    PlayButton->setText("Play");
}

void TMotionPanel::Step(int steps)
{
    Pause();
    ShowFrame(SteppedFrame(FFrame, steps, Sequence().Frames.size()));
}

void TMotionPanel::ShowFrame(std::size_t index)
{
    FFrame = index;
    UpdateFrameLabel();
    FWindow.ShowPose(Sequence().Frames[index]);
}

void TMotionPanel::OpenFile()
{
    const TAttManager& m = *FWindow.AttManager;
    const std::string sequences = SequencesFolder(m.AttFolder);
    OpenPoses.InitialDir = !sequences.empty() ? sequences : FLastFolder;
    const std::optional<std::string> path = ExecuteOpenDialog(OpenPoses);
    if (!path)
        return;
    const std::string text = TPoseSequence::ReadText(*path);
    FLastFolder = QFileInfo(QString::fromStdString(*path)).absolutePath().toStdString();
    // Shown whatever it holds, so that a bad line can be put right here.
    SequenceText->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    FFrame = 0;
    // Another file brings its own rate.
    FFpsSetByUser = false;
    try {
        Sequence();
    } catch (Exception& e) {
        e.Message = *path + ": " + e.Message;
        throw;
    }
    ShowFrame(0);
}

void TMotionPanel::Export()
{
    const TPoseSequence& sequence = Sequence();
    if (sequence.Frames.empty())
        throw Exception("There is no sequence to export: type one or open a file");
    if (FWindow.PartImage->Picture().Width() == 0)
        throw Exception("Load a part set first: there is no creature to export");
    const std::optional<std::string> path = ExecuteSaveDialog(ExportFile);
    if (!path)
        return;
    std::vector<std::string> poses;
    for (const TPose& pose : sequence.Frames)
        poses.push_back(AsShown(pose).Text());
    FWindow.ExportSequence(poses, *path, Fps->value(), Loop->isChecked() ? 0 : 1);
}

std::array<std::optional<TPose>, 2> TMotionPanel::Neighbours() const
{
    std::array<std::optional<TPose>, 2> around;
    if (!HasSequence())
        return around;
    const std::vector<TPose>& frames = FSequence->Frames;
    const std::array<std::optional<std::size_t>, 2> at = NeighbourFrames(FFrame, frames.size(), Loop->isChecked());
    for (std::size_t i = 0; i < at.size(); ++i)
        if (at[i])
            around[i] = frames[*at[i]];
    return around;
}

void TMotionPanel::ShowOnionSkins(bool on)
{
    OnionButton->setChecked(on);
}

void TMotionPanel::Restart()
{
    if (!FPlaying)
        return;
    FStartMs = FrameStartMs(FFrame, Fps->value());
    FSince.start();
    Schedule();
}

std::int64_t TMotionPanel::ElapsedMs() const
{
    return FStartMs + FSince.elapsed();
}

void TMotionPanel::Tick()
{
    const std::size_t count = Sequence().Frames.size();
    const std::size_t due = FrameDueAt(ElapsedMs(), Fps->value(), count, Loop->isChecked());
    if (due != FFrame) {
        try {
            ShowFrame(due);
        } catch (...) {
            // One box for a frame that cannot be drawn, not one a frame.
            Pause();
            throw;
        }
    }
    Schedule();
}

void TMotionPanel::Schedule()
{
    const std::optional<std::int64_t> wait =
        MsToNextFrame(ElapsedMs(), Fps->value(), Sequence().Frames.size(), Loop->isChecked());
    if (!wait) {
        Pause();
        return;
    }
    FClock->start(static_cast<int>(*wait));
}

void TMotionPanel::UpdateFrameLabel()
{
    if (!HasSequence()) {
        FrameLabel->setText("No sequence");
        return;
    }
    FrameLabel->setText(QString("Frame %1 of %2").arg(FFrame + 1).arg(FSequence->Frames.size()));
}

void TMotionPanel::keyPressEvent(QKeyEvent* event)
{
    // What the boxes that type have passed on.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space: RunGuarded([this] { PlayPause(); }); break;
    case Qt::Key_Comma: RunGuarded([this] { Step(-1); }); break;
    case Qt::Key_Period: RunGuarded([this] { Step(1); }); break;
    case Qt::Key_F6: RunGuarded([this] { FWindow.ToggleMotionPanel(); }); break;
    case Qt::Key_F7: RunGuarded([this] { FWindow.ToggleOnionSkins(); }); break;
    default: QWidget::keyPressEvent(event);
    }
}

void TMotionPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    for (QShortcut* shortcut : FWindowKeys)
        shortcut->setEnabled(true);
    FWindow.RedrawSkins();
}

void TMotionPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Pause();
    for (QShortcut* shortcut : FWindowKeys)
        shortcut->setEnabled(false);
    // Without the panel the skins show the part's slots again.
    FWindow.RedrawSkins();
}

void TAttEditWindow::BuildMotion()
{
    // In the gap between "Facing..." and "Pose settings...", which it moves with.
    MotionButton = new QToolButton(PosePage);
    MotionButton->setObjectName("MotionButton");
    MotionButton->setText(QString::fromUtf8("\u25B6"));
    MotionButton->setToolTip("Motion: play a sequence of poses (F6)");
    MotionButton->setGeometry(196, 291, 25, 22);
    FDesign.emplace_back(MotionButton, MotionButton->geometry());
    Motion = new TMotionPanel(*this);
    connect(MotionButton, &QToolButton::clicked, this, Guarded([this] { ToggleMotionPanel(); }));
    for (const auto& [keys, handler] : std::initializer_list<std::pair<Qt::Key, void (TAttEditWindow::*)()>>{
             {Qt::Key_F6, &TAttEditWindow::ToggleMotionPanel}, {Qt::Key_F7, &TAttEditWindow::ToggleOnionSkins}}) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, Guarded([this, handler = handler] { (this->*handler)(); }));
    }
}

void TAttEditWindow::ToggleMotionPanel()
{
    if (Motion->isVisible()) {
        Motion->hide();
        activateWindow();
        return;
    }
    // Beside the window the first time; where the user left it after that.
    if (!Motion->property("Placed").toBool()) {
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        // The frame's size once shown; before, the widget's own and a margin
        // for the title bar the system adds.
        const QSize frame = Motion->frameGeometry().size().expandedTo(Motion->size() + QSize(16, 40));
        Motion->move(PanelPlace(frameGeometry(), frame, shown->availableGeometry()));
        Motion->setProperty("Placed", true);
    }
    Motion->show();
    Motion->raise();
    Motion->activateWindow();
}

void TAttEditWindow::ToggleOnionSkins()
{
    OnionSkins = !OnionSkins;
    Motion->ShowOnionSkins(OnionSkins);
    if (!OnionSkins && PartSkins)
        PartSkins->hide();
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    PlotWibbet(this);
}

void TAttEditWindow::RedrawSkins()
{
    if (OnionSkins && !PlotLock && PartImage->Picture().Width() > 0)
        RunGuarded([this] { PlotWibbet(this); });
}

void TAttEditWindow::ShowPose(const TPose& pose)
{
    // Nothing is shown before a part set is loaded, nor while a redraw runs.
    if (PlotLock || PartImage->Picture().Width() == 0)
        return;
    // The controls change together and the creature redraws once.
    PlotLock = true;
    Direction->SetItemIndex(pose.Facing());
    for (int part = 0; part < PartCount; ++part)
        PoseLists[static_cast<std::size_t>(part)]->SetItemIndex(pose.Digit(part) - '0');
    PlotLock = false;
    PlotWibbet(this);
}

std::array<std::optional<TPose>, 2> TAttEditWindow::OnionPoses() const
{
    std::array<std::optional<TPose>, 2> poses;
    if (Motion->isVisible() && Motion->HasSequence()) {
        poses = Motion->Neighbours();
        for (std::optional<TPose>& pose : poses)
            if (pose)
                pose = AsShown(*pose);
        return poses;
    }
    // Without a sequence, the slots before and after the one the part under
    // edit has in the pose the controls show.
    const int part = CurrentPart->ItemIndex();
    const int slot = Session->Pose.Slots(AttManager->PartPose)[static_cast<std::size_t>(part)];
    for (int i = 0; i < 2; ++i)
        if (const std::optional<TPoseChoices> choices =
                ChoicesForSlot(PoseChoicesShown(), part, SteppedSlot(slot, i == 0 ? -1 : 1)))
            poses[static_cast<std::size_t>(i)] = choices->Pose();
    return poses;
}

void TAttEditWindow::DrawOnionFrames(int percent, const TFilterEntry& filter, bool creature)
{
    TAttManager& m = *AttManager;
    const std::array<std::optional<TPose>, 2> poses = OnionPoses();
    const int part = m.CurrentPart;
    const double ratio = PixelRatio();
    {
        // The pose shown and edited stays the manager's whatever happens here.
        const TComposedAside aside(m);
        const TBitmap& shown = aside.Shown();
        for (std::size_t i = 0; i < poses.size(); ++i) {
            if (!poses[i]) {
                FOnion[i].reset();
                continue;
            }
            try {
                m.PoseString = poses[i]->Text();
                m.Compose();
                TOnionFrames& skin = FOnion[i] ? *FOnion[i] : FOnion[i].emplace();
                if (creature) {
                    // On a canvas the shown composite's size, the bodies on one
                    // pixel, so that the skin scales as the picture does.
                    const TAttPoint at{aside.ShownBody().X - m.PartPos[Body].X,
                                       aside.ShownBody().Y - m.PartPos[Body].Y};
                    PlaceComposite(*m.Composite, at, shown.Width(), shown.Height(), FSkinComposite);
                    FSkinCreature.Draw(FSkinComposite, percent, filter, skin.Creature.Picture);
                }
                // A sprite too large for this magnification shows no skin.
                const TS16Sprite& sprite = m.SpriteFiles[part]->GetSprite(m.SpriteIndex[part]);
                skin.PartPixels = PartPixels();
                skin.HasPart = MagnificationFits(sprite.Width, sprite.Height, PartMagnification, ratio);
                if (skin.HasPart) {
                    FSkinPart.Draw(m, PartMagnification, filter, skin.Part.Picture, {}, ratio);
                    skin.Part.Anchor = PartAnchor(m, part, m.PartPose[part], PartPixels());
                }
            } catch (const Exception&) {
                // A neighbour that cannot be composed loses its skin, nothing else.
                FOnion[i].reset();
            }
        }
    }
    for (std::optional<TOnionFrames>& skin : FOnion)
        if (skin && creature)
            skin->Creature.Anchor = CreatureAnchor(m, percent);
}

void TAttEditWindow::LayCreatureSkins(int percent)
{
    const auto skin = [this](std::size_t i) { return FOnion[i] ? &FOnion[i]->Creature : nullptr; };
    LaySkins(PoseThumb->Picture(), CreatureAnchor(*AttManager, percent), skin(0), skin(1), FCleanCreature,
             FOnionCanvas);
}

void TAttEditWindow::LayPartSkins()
{
    TAttManager& m = *AttManager;
    // Drawn at another magnification: the neighbours are drawn again at this
    // one.
    if (std::any_of(FOnion.begin(), FOnion.end(),
                    [&](const auto& skin) { return skin && skin->PartPixels != PartPixels(); })) {
        DrawOnionFrames(0, FilterTable[ResizeMethod->ItemIndex()], false);
    }
    const auto skin = [this](std::size_t i) { return FOnion[i] && FOnion[i]->HasPart ? &FOnion[i]->Part : nullptr; };
    FPartSkinsAt = LaySkins(PartImage->Picture(), PartAnchor(m, m.CurrentPart, m.PartPose[m.CurrentPart], PartPixels()),
                            skin(0), skin(1), FCleanPart, FOnionCanvas);
    // A thin limb's neighbours reach beyond its own rectangle: the whole canvas
    // shows under the part picture, whose pixels (and so what a double click
    // places) stay where they are.
    if (!PartSkins) {
        PartSkins = new TImage(FPartHolder);
        PartSkins->setObjectName("PartSkins");
        PartSkins->setAttribute(Qt::WA_TransparentForMouseEvents);
        PartSkins->setFocusPolicy(Qt::NoFocus);
        new TMoveWatcher(PartImage, [this] { PlacePartSkins(); });
    }
    std::swap(PartSkins->Picture(), FOnionCanvas);
    PartSkins->Changed();
    PartSkins->stackUnder(PartImage);
    PartSkins->show();
    PlacePartSkins();
}

void TAttEditWindow::PlacePartSkins()
{
    if (!PartSkins)
        return;
    const double ratio = PixelRatio();
    PartSkins->move(PartImage->pos() - QPoint(static_cast<int>(std::lround(FPartSkinsAt.X / ratio)),
                                              static_cast<int>(std::lround(FPartSkinsAt.Y / ratio))));
}

void TAttEditWindow::ExportSequence(const std::vector<std::string>& poses, const std::string& path, int fps, int loops)
{
    const std::optional<TAnimationFormat> format = AnimationFormatOf(path);
    if (!format)
        throw Exception(path + ": an animation is written as .gif, .webp or .png (a strip of the frames)");
    SetScreenCursor(crHourGlass);
    std::string bytes, written;
    try {
        // The frames at the zoom itself, as "Save Image" writes, whatever the
        // screen's pixels; the pose shown is the manager's again after them.
        TAttManager& m = *AttManager;
        const TComposedAside aside(m);
        TSequenceFrames frames(m, poses, ZoomPercent[static_cast<std::size_t>(Zoom->ItemIndex())],
                               FilterTable[ResizeMethod->ItemIndex()]);
        if (*format == TAnimationFormat::Strip) {
            const TBitmap strip = frames.Strip();
            QImage image = BitmapView(strip).convertToFormat(QImage::Format_RGB888);
            image.setText("Frames", QString::number(poses.size()));
            image.setText("Frame rate", QString::number(fps));
            image.setText("Loops", QString::number(loops));
            QByteArray png;
            QBuffer buffer(&png);
            if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
                throw Exception("Cannot make the PNG strip of " + std::to_string(poses.size()) + " frames");
            bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
        } else {
            bytes = EncodeSequence(frames, *format, fps, loops);
        }
        written = WrittenText(QFileInfo(QString::fromStdString(path)).fileName().toStdString(), frames, fps);
        SaveFiles({{path, std::move(bytes)}});
    } catch (...) {
        SetScreenCursor(crDefault);
        throw;
    }
    SetScreenCursor(crDefault);
    ShowNote(QString::fromStdString("Wrote " + written), true);
}
