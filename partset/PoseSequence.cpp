/*
 * Turns a text with one pose per line into a sequence, and works out which frame playback shows at
 * a given time. Read does the parsing for Problems, Parse and Load: Problems hands back the list
 * of what is wrong, while the other two throw on the first problem and carry the list in the
 * exception's details. The timing and stepping functions keep no state; they compute from elapsed
 * time, frame rate and frame count in integers, so callers may ask in any order.
 */
#include "partset/PoseSequence.h"

#include "platform/Exception.h"
#include "platform/Files.h"

#include <algorithm>
#include <optional>

namespace {

// A thousand poses take 16 kB; anything far larger is not a sequence.
constexpr long MaxSequenceFileBytes = 1024 * 1024;
// The details of a refused text list this many problems at most.
constexpr std::size_t MaxProblemsListed = 20;

// Line ends need no mention here, since NextLine has already cut them off.
bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A text editor on Windows may begin a UTF-8 file with a byte-order mark; it is
// no part of the first line.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text)
{
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    return text;
}

// The next line of text from at, without its line end; at moves past the end.
std::string_view NextLine(std::string_view text, std::size_t& at)
{
    const std::size_t end = text.find_first_of("\r\n", at);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    const std::string_view line = text.substr(at, stop - at);
    at = stop;
    // CR LF is one line end; CR or LF alone is one too.
    if (at < text.size())
        at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    return line;
}

// The frame rate an "fps" line gives, or nothing when what follows the word is not
// a whole number in range.
std::optional<int> FrameRate(std::string_view value)
{
    // Two characters at most keep the sum below from overflowing; "012" is refused for its length,
    // while "05" reads as 5.
    if (value.empty() || value.size() > 2)
        return std::nullopt;
    int fps = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        fps = fps * 10 + (c - '0');
    }
    if (fps < MinSequenceFps || fps > MaxSequenceFps)
        return std::nullopt;
    return fps;
}

// Reads text into sequence, noting each problem; sequence is complete only when
// there are none.
std::vector<TSequenceProblem> Read(std::string_view text, TPoseSequence& sequence)
{
    // Left in place, the mark would keep a first line from matching "fps" or the pose length.
    text = WithoutByteOrderMark(text);
    std::vector<TSequenceProblem> problems;
    int fpsLine = 0;
    int lineNumber = 0;
    bool tooMany = false;
    // NextLine consumes at least one character per call, so the loop ends; a line end at the very
    // end of the text adds no further line.
    for (std::size_t at = 0; at < text.size();) {
        std::string_view line = NextLine(text, at);
        ++lineNumber;
        // Cut before trimming, so that the blanks between a pose and its comment go too.
        if (const std::size_t comment = line.find('#'); comment != std::string_view::npos)
            line = line.substr(0, comment);
        line = Trimmed(line);
        if (line.empty())
            continue;
        // The word must stand alone: "fps12" is taken for a pose and refused for its length.
        if (line.starts_with("fps") && (line.size() == 3 || Blank(line[3]))) {
            const std::string_view value = Trimmed(line.substr(3));
            if (fpsLine != 0)
                problems.push_back(
                    {lineNumber, "The frame rate is given twice, first on line " + std::to_string(fpsLine)});
            else if (const std::optional<int> fps = FrameRate(value))
                sequence.Fps = *fps;
            else
                problems.push_back({lineNumber, "fps takes a whole number of frames per second from " +
                                                    std::to_string(MinSequenceFps) + " to " +
                                                    std::to_string(MaxSequenceFps) + ", not \"" + std::string(value) +
                                                    "\""});
            // The first fps line counts even when its value was refused, so a second one is still
            // reported as a repeat.
            fpsLine = fpsLine == 0 ? lineNumber : fpsLine;
            continue;
        }
        if (const std::optional<std::string> problem = TPose::Problem(line)) {
            problems.push_back({lineNumber, *problem});
            continue;
        }
        // Tested after the pose check, so malformed lines beyond the limit are still reported,
        // while the limit itself is reported once.
        if (sequence.Frames.size() == static_cast<std::size_t>(MaxSequenceFrames)) {
            if (!tooMany)
                problems.push_back(
                    {lineNumber, "A sequence holds at most " + std::to_string(MaxSequenceFrames) + " poses"});
            tooMany = true;
            continue;
        }
        sequence.Frames.push_back(TPose::Parse(line));
    }
    if (sequence.Frames.empty() && problems.empty())
        problems.push_back({0, "The sequence holds no pose"});
    return problems;
}

std::string Details(const std::vector<TSequenceProblem>& problems)
{
    std::string details;
    for (std::size_t i = 0; i < problems.size() && i < MaxProblemsListed; ++i)
        details += problems[i].Text() + "\n";
    if (problems.size() > MaxProblemsListed)
        details += "... and " + std::to_string(problems.size() - MaxProblemsListed) + " more\n";
    return details;
}

} // namespace

// Rounds the frame's end to the nearest multiple of unit, halves upward. Each end is computed from
// the start of the sequence, so rounding errors do not add up: at 12 fps and unit 10 the ends are
// 80, 170 and 250, giving durations of 80, 90 and 80. Both fps and unit must be above zero.
int FrameEndMs(std::size_t index, int fps, int unit)
{
    const std::int64_t end = (static_cast<std::int64_t>(index) + 1) * 1000;
    const std::int64_t step = static_cast<std::int64_t>(fps) * unit;
    return static_cast<int>((2 * end + step) / (2 * step) * unit);
}

// At 12 fps, 250 ms make three frames done; with three frames a loop is back at frame 0, and
// without one frame 2 stays.
std::size_t FrameDueAt(std::int64_t elapsedMs, int fps, std::size_t frames, bool loop)
{
    if (frames == 0 || elapsedMs < 0)
        return 0;
    const auto due = static_cast<std::size_t>(elapsedMs * fps / 1000);
    return loop ? due % frames : std::min(due, frames - 1);
}

// Rounds up where FrameDueAt rounds down: at 12 fps frame 1 starts at 84, as 83 * 12 / 1000 still
// gives 0.
std::int64_t FrameStartMs(std::size_t index, int fps)
{
    // The first whole millisecond at which FrameDueAt counts index frames done.
    return (static_cast<std::int64_t>(index) * 1000 + fps - 1) / fps;
}

std::optional<std::int64_t> MsToNextFrame(std::int64_t elapsedMs, int fps, std::size_t frames, bool loop)
{
    if (frames == 0)
        return std::nullopt;
    elapsedMs = std::max<std::int64_t>(elapsedMs, 0);
    // Not wrapped by the loop, so the next start lies later than elapsedMs and the wait is at
    // least 1. Without a loop the last frame still gets a wait, until its own end: three frames at
    // 12 fps, asked at 200, give 50, and at 250 nothing.
    const auto shown = static_cast<std::size_t>(elapsedMs * fps / 1000);
    if (!loop && shown >= frames)
        return std::nullopt;
    return FrameStartMs(shown + 1, fps) - elapsedMs;
}

std::string TSequenceProblem::Text() const
{
    return Line == 0 ? Message : "Line " + std::to_string(Line) + ": " + Message;
}

std::vector<TSequenceProblem> TPoseSequence::Problems(std::string_view text)
{
    TPoseSequence ignored;
    return Read(text, ignored);
}

TPoseSequence TPoseSequence::Parse(std::string_view text)
{
    TPoseSequence sequence;
    const std::vector<TSequenceProblem> problems = Read(text, sequence);
    if (problems.empty())
        return sequence;
    Exception error(problems.front().Text());
    error.Details = Details(problems);
    throw error;
}

TPoseSequence TPoseSequence::Load(const std::string& path)
{
    const std::string bytes = ReadText(path);
    TPoseSequence sequence;
    const std::vector<TSequenceProblem> problems = Read(bytes, sequence);
    if (problems.empty())
        return sequence;
    // As the part-set loader names a line: the file, then "line N".
    const TSequenceProblem& first = problems.front();
    Exception error(first.Line == 0 ? path + ": " + first.Message
                                    : path + ", line " + std::to_string(first.Line) + ": " + first.Message);
    error.Details = Details(problems);
    throw error;
}

std::string TPoseSequence::ReadText(const std::string& path)
{
    TFileHandle file = OpenFileForReading(path);
    if (!file)
        throw EInOutError("Unable to open file " + path);
    const long size = std::fseek(file.get(), 0, SEEK_END) == 0 ? std::ftell(file.get()) : -1;
    if (size < 0 || size > MaxSequenceFileBytes)
        throw EInOutError("File " + path + " is too large to be a pose sequence");
    std::rewind(file.get());
    // An empty file skips the read and yields an empty string, which Read reports as holding no
    // pose.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw EInOutError("Unable to read file " + path);
    return bytes;
}

// Writes the form Read takes, the rate first; comments and blank lines of a text read earlier are
// not kept.
std::string TPoseSequence::Text() const
{
    std::string text = "fps " + std::to_string(Fps) + "\n";
    for (const TPose& pose : Frames)
        text += pose.Text() + "\n";
    return text;
}

std::size_t SteppedFrame(std::size_t index, int steps, std::size_t frames)
{
    if (frames == 0)
        return 0;
    const auto count = static_cast<std::int64_t>(frames);
    // The remainder of a negative number is negative, hence the added count: from frame 0 of 3,
    // one step back gives -1, then 2.
    return static_cast<std::size_t>(((static_cast<std::int64_t>(index) + steps) % count + count) % count);
}

std::array<std::optional<std::size_t>, 2> NeighbourFrames(std::size_t index, std::size_t frames, bool loop)
{
    // The previous frame comes first, then the next; in a loop of two frames both are the same
    // one.
    std::array<std::optional<std::size_t>, 2> around;
    if (frames < 2)
        return around;
    if (index > 0 || loop)
        around[0] = (index + frames - 1) % frames;
    if (index + 1 < frames || loop)
        around[1] = (index + 1) % frames;
    return around;
}
