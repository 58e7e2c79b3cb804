#include "fuzz/FuzzTargets.h"

#include "editing/StartUp.h"
#include "fuzz/FuzzCompose.h"
#include "fuzz/FuzzPartSet.h"
#include "partset/PoseSequence.h"
#include "partset/unitAttFiles.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "sprites/unitS16Handler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Above this many pixels in one file only the border of each sprite is read. A fuzz
// input is far smaller than this, so every pixel a file supplies is still read; the
// rest of a large sprite is the same zeroed buffer, and walking it would only slow
// the fuzzer down.
constexpr std::uint64_t FullWalkPixels = std::uint64_t{1} << 13;

void ExpectSpriteError(const TS16Sprite& sprite, std::int32_t x, std::int32_t y)
{
    try {
        sprite.GetPixel(x, y);
    } catch (const ESpriteError&) {
        return;
    }
    std::abort(); // a pixel outside the sprite was handed out
}

void ReadAllPixels(const TS16File& file)
{
    std::uint64_t total = 0;
    for (const auto& sprite : file.Sprites)
        total += std::uint64_t{sprite->Width} * sprite->Height;
    const bool full = total <= FullWalkPixels;
    volatile std::int32_t sink = 0;
    for (std::int32_t i = 0; i < file.Count(); ++i) {
        const TS16Sprite& sprite = file.GetSprite(i);
        if (sprite.Pixels.size() != std::size_t{sprite.Width} * sprite.Height)
            std::abort();
        const std::int32_t w = sprite.Width;
        const std::int32_t h = sprite.Height;
        for (std::int32_t y = 0; y < h; ++y) {
            const bool wholeRow = full || y == 0 || y == h - 1;
            const std::int32_t step = wholeRow ? 1 : std::max(w - 1, 1);
            for (std::int32_t x = 0; x < w; x += step)
                sink = sink + sprite.GetPixel(x, y);
        }
        ExpectSpriteError(sprite, w, 0);
        ExpectSpriteError(sprite, 0, h);
        ExpectSpriteError(sprite, -1, 0);
        ExpectSpriteError(sprite, 0, -1);
    }
}

} // namespace

TTempDir& FuzzScratch()
{
    static TTempDir scratch;
    return scratch;
}

void FuzzS16Reader(std::string_view bytes)
{
    const std::string path = FuzzScratch().Write("fuzz.s16", bytes);
    TS16File file;
    try {
        file.LoadFromFile(path);
    } catch (const EInOutError&) {
        // Cut short in the header or directory, or over the pixel budget. The sprites
        // appended before the failure stay in the list and must still be usable.
    }
    for (bool to555 : {false, true, false}) {
        file.SetFormat(to555);
        ReadAllPixels(file);
    }
    try {
        file.GetSprite(file.Count());
        std::abort();
    } catch (const ESpriteError&) {
    }
}

namespace {

// The canvas bound of the fuzz build (see partset/Compose.cpp).
constexpr int MaxCanvasSide = 1024;

// A composed picture holds every part, hidden ones included, with one spare row and
// column beyond them for the outline's far edges.
void CheckLayout(const TAttManager& manager)
{
    const TBitmap& canvas = *manager.Composite;
    if (canvas.Width() < 1 || canvas.Height() < 1 || canvas.Width() > MaxCanvasSide ||
        canvas.Height() > MaxCanvasSide || canvas.PixelFormat() != TPixelFormat::pf16bit)
        std::abort();
    for (int i = 0; i < PartCount; ++i) {
        const TAttPoint pos = manager.PartPos[static_cast<std::size_t>(i)];
        const TS16Sprite& sprite = manager.SpriteFiles[static_cast<std::size_t>(i)]->GetSprite(
            manager.SpriteIndex[static_cast<std::size_t>(i)]);
        if (pos.X < 0 || pos.Y < 0 || std::int64_t{pos.X} + sprite.Width > canvas.Width() - 1 ||
            std::int64_t{pos.Y} + sprite.Height > canvas.Height() - 1)
            std::abort();
    }
}

} // namespace

void FuzzCompose(std::string_view bytes)
{
    TAttManager manager;
    DecodeCompose(bytes, manager);
    try {
        manager.Compose();
    } catch (const Exception&) {
        return; // a missing sprite, a bad pose string or part, a canvas over its bound
    }
    CheckLayout(manager);
}

void FuzzAttReader(std::string_view bytes)
{
    const TTempDir& scratch = FuzzScratch();
    scratch.Empty();
    const std::string path = scratch.Write("fuzz.att", bytes);

    TBodyPoints body{};
    TPartPoints parts{};
    std::string line;
    bool bodyRead = true;
    bool partRead = true;
    TTextFile file;
    file.Open(path);
    try {
        ReadBodyFile(file, body, line);
    } catch (const EConvertError&) {
        bodyRead = false;
    }
    file.Close();
    file.Open(path);
    try {
        ReadPartFile(file, parts[0], line);
    } catch (const EConvertError&) {
        partRead = false;
    }
    file.Close();
    if (!bodyRead && !partRead)
        return;

    // What was read survives the editor's own save and a second read unchanged.
    TAttManager manager;
    manager.AttFolder = scratch.Path();
    manager.SpeciesSex = 6;
    manager.LifeStage = 3;
    manager.Variant = 'b';
    manager.BodyPoints = body;
    manager.PartPoints = parts;
    manager.SaveAttachments();
    TBodyPoints bodyAgain{};
    TPartPoints partsAgain{};
    file.Open(scratch.Path() + "b63b.att");
    ReadBodyFile(file, bodyAgain, line);
    file.Close();
    file.Open(scratch.Path() + "a63b.att");
    ReadPartFile(file, partsAgain[0], line);
    file.Close();
    if (bodyAgain != body || partsAgain[0] != parts[0])
        std::abort();
}

void FuzzPartSet(std::string_view bytes)
{
    const TFuzzPartSet set = DecodePartSet(bytes);
    const TTempDir& scratch = FuzzScratch();
    scratch.Empty();
    for (const TFuzzFile& file : set.Files)
        scratch.Write(set.FileName(file), file.Bytes);

    TAttManager manager;
    manager.OnWarning = [](const std::string&, const std::string&) {};
    manager.AttFolder = scratch.Path();
    manager.S16Folder = scratch.Path();
    manager.SpeciesSex = set.SpeciesSex;
    manager.LifeStage = set.LifeStage;
    manager.Variant = set.Variant;
    try {
        manager.LoadAttachments();
    } catch (const Exception&) {
        // A missing or damaged file: the tables keep what was read; go on, the
        // window would still redraw with them after loading its sprites.
    }
    try {
        manager.LoadSprites();
    } catch (const Exception&) {
    }
    manager.Emotion = set.Emotion;
    manager.Awake = set.Awake;
    manager.Hilite = set.Hilite;
    manager.SpotLite = set.SpotLite;
    manager.CurrentPart = set.CurrentPart;
    for (int i = 0; i < PartCount; ++i)
        manager.DisplayParts[static_cast<std::size_t>(i)] = (set.DisplayParts >> i & 1) != 0;
    manager.PoseString = set.PoseString;
    try {
        manager.Compose();
    } catch (const Exception&) {
        return; // a missing sprite, a bad pose string or a canvas over its bound
    }
    CheckLayout(manager);
}

std::vector<std::string> FuzzArguments(std::string_view bytes)
{
    std::vector<std::string> arguments;
    if (bytes.empty())
        return arguments;
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find('\0', start);
        arguments.emplace_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return arguments;
        start = end + 1;
    }
}

std::string FuzzArgumentBytes(const std::vector<std::string>& arguments)
{
    std::string bytes;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        bytes += (i == 0 ? "" : std::string(1, '\0')) + arguments[i];
    return bytes;
}

void FuzzPoseSequence(std::string_view bytes)
{
    const std::vector<TSequenceProblem> problems = TPoseSequence::Problems(bytes);
    // In line order, one at most a line; the text as a whole only alone.
    for (std::size_t i = 0; i < problems.size(); ++i)
        if (problems[i].Message.empty() || (problems[i].Line == 0 && problems.size() != 1) ||
            (i > 0 && problems[i].Line <= problems[i - 1].Line))
            std::abort();

    std::optional<TPoseSequence> parsed;
    try {
        parsed = TPoseSequence::Parse(bytes);
    } catch (const Exception& e) {
        if (problems.empty() || e.Message != problems.front().Text())
            std::abort();
    }
    if (parsed.has_value() != problems.empty())
        std::abort();

    // A file of the same bytes reads the same.
    const TTempDir& scratch = FuzzScratch();
    scratch.Empty();
    const std::string path = scratch.Write("fuzz.poses", bytes);
    std::optional<TPoseSequence> loaded;
    try {
        loaded = TPoseSequence::Load(path);
    } catch (const Exception&) {
    }
    if (loaded != parsed)
        std::abort();
    if (!parsed)
        return;

    const TPoseSequence& sequence = *parsed;
    const std::size_t frames = sequence.Frames.size();
    if (frames < 1 || frames > static_cast<std::size_t>(MaxSequenceFrames) || sequence.Fps < MinSequenceFps ||
        sequence.Fps > MaxSequenceFps)
        std::abort();
    if (TPoseSequence::Parse(sequence.Text()) != sequence)
        std::abort();
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int64_t start = FrameStartMs(i, sequence.Fps);
        const std::optional<std::int64_t> next = MsToNextFrame(start, sequence.Fps, frames, true);
        if (FrameDueAt(start, sequence.Fps, frames, false) != i || !next || *next <= 0 ||
            FrameDueAt(start + *next, sequence.Fps, frames, true) != (i + 1) % frames)
            std::abort();
    }
}

void FuzzStartOptions(std::string_view bytes)
{
    const std::vector<std::string> arguments = FuzzArguments(bytes);
    const TStartOptions options = ReadStartOptions(arguments);
    const auto given = [&](const std::string& option, const std::string& value) {
        for (const std::string& argument : arguments)
            if (argument == value || argument == option + "=" + value)
                return true;
        return false;
    };
    if ((options.AttFolder && !given("--att-folder", *options.AttFolder)) ||
        (options.S16Folder && !given("--s16-folder", *options.S16Folder)) ||
        options.Problems.size() > arguments.size() + 1)
        std::abort();

    // What the editor's main does with them, on either system.
    for (const bool windows : {false, true}) {
        const std::string first = arguments.empty() ? std::string() : arguments.front();
        const TFolderPair demo = DemoFolders(first);
        const std::string att = std::string("att") + PathSeparator, s16 = std::string("s16") + PathSeparator;
        if (!demo.Att.ends_with(att) || !demo.S16.ends_with(s16) ||
            demo.Att.substr(0, demo.Att.size() - att.size()) != demo.S16.substr(0, demo.S16.size() - s16.size()))
            std::abort();
        const std::string usage = StartUsage(windows, demo.Att);
        if (options.Problems.empty())
            continue;
        const std::string text = StartProblemsText(options.Problems, windows, demo.Att);
        for (const std::string& problem : options.Problems)
            if (problem.empty() || text.find(problem) == std::string::npos)
                std::abort();
        if (!text.ends_with(usage))
            std::abort();
    }
}
