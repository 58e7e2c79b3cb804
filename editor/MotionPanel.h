#pragma once

#include "partset/PoseSequence.h"
#include "qtplatform/DialogService.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
class QSpinBox;
class QTimer;
class QToolButton;
class TAttEditWindow;

// The motion panel: a sequence of poses, typed or opened from a file, played on
// the pose and attachment pages of its window at a frame rate or a frame at a
// time, and the onion skins' toggle. A tool window of its own, so the pages keep
// their layout; it poses the creature through the pose page's controls, so the
// lists, the facing and "Pose String:" follow the frame shown, and an edit of a
// paused frame's points is in the tables the next frames are drawn from.
class TMotionPanel : public QWidget {
  public:
    explicit TMotionPanel(TAttEditWindow& window);
    ~TMotionPanel() override;

    // The sequence in the text box, taken anew when the text changed since.
    // Raises Exception with the sequence's own messages and line numbers; the
    // text stays as typed.
    const TPoseSequence& Sequence();
    // Whether the text last taken holds a sequence.
    bool HasSequence() const;
    // The frame shown, from 0.
    std::size_t Frame() const { return FFrame; }
    bool Playing() const;
    // Space and the Play / Pause button.
    void PlayPause();
    void Pause();
    // Steps frames back (negative) or forward, going round at the ends; pauses.
    void Step(int steps);
    // Shows frame index of the sequence on the window's pages.
    void ShowFrame(std::size_t index);
    // "Open...": a sequence file's text into the box, then taken. The dialog
    // starts in the loaded set's sequences folder (beside its att/ and s16/
    // folders) when there is one, else in the folder a sequence was last
    // opened from.
    void OpenFile();
    // "Export...": the sequence written as a GIF, WebP or PNG strip, asked for
    // through the save dialog, at the panel's rate and loop setting.
    void Export();
    // The frames before and after the one shown, for the onion skins: round the
    // ends only while looping.
    std::array<std::optional<TPose>, 2> Neighbours() const;
    // The onion-skin button shows the window's choice.
    void ShowOnionSkins(bool on);

    QPlainTextEdit* SequenceText;
    QPushButton* OpenButton;
    QPushButton* ExportButton;
    QToolButton* BackButton;
    QPushButton* PlayButton;
    QToolButton* ForwardButton;
    QLabel* FrameLabel;
    QSpinBox* Fps;
    QCheckBox* Loop;
    QPushButton* OnionButton;
    TOpenDialogRequest OpenPoses;
    TSaveDialogRequest ExportFile;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // The clock: a frame is shown when it is due by the time since the start of
    // the frame play began from, so a late tick catches up and never drifts.
    void Tick();
    void Schedule();
    void Restart();
    std::int64_t ElapsedMs() const;
    void UpdateFrameLabel();

    TAttEditWindow& FWindow;
    std::optional<TPoseSequence> FSequence;
    bool FTextChanged = true;
    // A rate the user set stays over the text's own until another file is
    // opened.
    bool FFpsSetByUser = false;
    std::string FLastFolder;
    std::size_t FFrame = 0;
    bool FPlaying = false;
    QTimer* FClock;
    QElapsedTimer FSince;
    // Where on the sequence's own clock FSince started.
    std::int64_t FStartMs = 0;
    // The window's step keys, live while the panel is shown.
    std::vector<QShortcut*> FWindowKeys;
};
