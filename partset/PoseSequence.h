#pragma once

#include "partset/Pose.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The frame rates a sequence can play at, in frames per second.
inline constexpr int MinSequenceFps = 1;
inline constexpr int MaxSequenceFps = 30;
// A sequence without an "fps" line plays at this rate.
inline constexpr int DefaultSequenceFps = 10;
// Every frame of a sequence is composed and kept at once by whoever plays or
// writes it, so a file may not ask for more than this.
inline constexpr int MaxSequenceFrames = 1000;

// When frame index of a sequence playing at fps ends, in milliseconds from its
// start: index + 1 frames of 1000 / fps ms, rounded to the nearest whole unit
// (10 for a GIF's hundredths, 1 for milliseconds), halves up. Each end is
// rounded on its own, so the rounding never adds up to a drift.
int FrameEndMs(std::size_t index, int fps, int unit = 1);
// The frame due elapsedMs after a sequence of frames frames at fps started
// (round and round when looping, else held on the last): a player whose timer
// fires late shows this one and so catches up instead of drifting.
std::size_t FrameDueAt(std::int64_t elapsedMs, int fps, std::size_t frames, bool loop);
// When the frame of index starts, in milliseconds from the sequence's start: a
// player that goes on from a frame counts its clock from there.
std::int64_t FrameStartMs(std::size_t index, int fps);
// How long after elapsedMs the frame due then ends, so that a player wakes when
// the next one is due rather than polling; nothing once a sequence that does not
// loop has shown its last frame to the end.
std::optional<std::int64_t> MsToNextFrame(std::int64_t elapsedMs, int fps, std::size_t frames, bool loop);
// The frame steps (negative: back) away from index in a sequence of frames
// frames, going round at either end: a player's step keys.
std::size_t SteppedFrame(std::size_t index, int steps, std::size_t frames);
// The frames before and after index, for onion skins: round the ends only while
// looping; none for a single frame.
std::array<std::optional<std::size_t>, 2> NeighbourFrames(std::size_t index, std::size_t frames, bool loop);

// One line of a sequence's text that cannot be taken, by its number from 1.
struct TSequenceProblem {
    int Line = 0; // 0: the text as a whole
    std::string Message;

    // "Line 3: Part Poses are between zero and three", or the message alone.
    std::string Text() const;
    friend bool operator==(const TSequenceProblem&, const TSequenceProblem&) = default;
};

// Poses played one after the other at a frame rate. As text: one pose string a
// line, each checked as the pose page checks a typed one; "fps N" once at most;
// '#' starts a comment that runs to the line's end; blank lines and the blanks
// around a line's text are ignored. Lines end with LF, CR LF or CR. A UTF-8
// byte-order mark at the start is passed over.
class TPoseSequence {
  public:
    std::vector<TPose> Frames;
    int Fps = DefaultSequenceFps;

    // Every problem of text, in line order; empty when Parse takes it.
    static std::vector<TSequenceProblem> Problems(std::string_view text);
    // The sequence text holds. Raises Exception with the first problem as its
    // message and all of them, one a line, as its details.
    static TPoseSequence Parse(std::string_view text);
    // Parse of a file's bytes. Raises EInOutError when it cannot be read or is far
    // larger than a sequence, Exception as Parse does with the path in front.
    static TPoseSequence Load(const std::string& path);
    // A file's bytes as Load reads them, for a text box that shows them. Raises
    // EInOutError as Load does.
    static std::string ReadText(const std::string& path);

    // The text Parse reads back as this sequence: the "fps" line, then one pose a
    // line, LF line ends.
    std::string Text() const;

    friend bool operator==(const TPoseSequence&, const TPoseSequence&) = default;
};
