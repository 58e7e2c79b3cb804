/*
 * Turns a list of poses into one output file. Animate reads the whole command line first and only
 * then loads the part set, so a wrong option is reported before that work starts. It goes through
 * the poses twice: once to measure each creature, from which a common layout is made, and once to
 * draw each frame at its place in that layout. A strip is filled frame by frame and saved as PNG,
 * while the GIF and WebP encoders ask for their frames through a callback. Wrong usage is thrown
 * as TUsageError, a file that cannot be read or written as TFailure.
 */
#include "partset/PoseSequence.h"
#include "tools/AnimationFile.h"
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"
#include "view/Animation.h"

#include <QImage>
#include <QSaveFile>

// Renders a part set through a sequence of poses: a strip of the frames side by
// side, or an animated GIF or WebP file.

namespace {

enum class TAnimationFormat { Strip, Gif, WebP };

// The ending of the file name alone picks the format. The GIF and WebP writers depend on how the
// tool was built, so they are asked here, before any frame is drawn; the PNG strip needs neither.
TAnimationFormat ParseAnimationOutput(const QString& output)
{
    if (EndsWith(output, ".png"))
        return TAnimationFormat::Strip;
    if (EndsWith(output, ".gif")) {
        if (!CanWriteGif())
            throw TUsageError{"this att-tool was built without giflib and libimagequant, so it writes no .gif file; "
                              "write a .png strip instead"};
        return TAnimationFormat::Gif;
    }
    if (EndsWith(output, ".webp")) {
        if (!CanWriteWebP())
            throw TUsageError{
                "this att-tool was built without libwebp, so it writes no .webp file; write a .png strip instead"};
        return TAnimationFormat::WebP;
    }
    throw TUsageError{"-o must name a .png (a strip of the frames), .gif or .webp file, not \"" + output + "\""};
}

// The poses: from --poses FILE, or each --pose in order.
TPoseSequence ParseSequence(const QCommandLineParser& parser)
{
    const bool file = parser.isSet("poses"), poses = parser.isSet("pose");
    if (file && poses)
        throw TUsageError{"give --poses FILE or --pose, not both"};
    if (!file && !poses)
        throw TUsageError{"give the poses: --poses FILE, or --pose once for each frame"};
    TPoseSequence sequence;
    if (file) {
        try {
            sequence = TPoseSequence::Load(parser.value("poses").toStdString());
        } catch (const Exception& e) {
            // A bad line names itself; the others follow.
            QString message = QString::fromStdString(e.Message);
            const QStringList more = QString::fromStdString(e.Details).split('\n', Qt::SkipEmptyParts);
            // Starts at 1, so of three lines in Details the second and third are added, each
            // indented on a line of its own.
            for (int i = 1; i < more.size(); ++i)
                message += "\n  " + more[i];
            throw TFailure{message};
        }
    } else {
        const QStringList values = parser.values("pose");
        if (values.size() > MaxSequenceFrames)
            throw TUsageError{QString("at most %1 poses").arg(MaxSequenceFrames)};
        for (int i = 0; i < values.size(); ++i) {
            const std::string text = values[i].toStdString();
            // Problem gives a reason or nothing, and only a text without one reaches Parse. The
            // pose and its reason go into the message in a single arg call, so a "%3" typed by the
            // user is not taken for a placeholder.
            if (const std::optional<std::string> problem = TPose::Problem(text))
                throw TUsageError{QString("--pose %1 must be 15 digits, the first 0-3, the second 0-5, the others "
                                          "0-3, not \"%2\": %3")
                                      .arg(i + 1)
                                      .arg(values[i], QString::fromStdString(*problem))};
            sequence.Frames.push_back(TPose::Parse(text));
        }
    }
    // The sequence's own rate is the fallback, so --fps wins over the file's fps line.
    sequence.Fps = ParseInt(parser, "fps", MinSequenceFps, MaxSequenceFps, sequence.Fps);
    return sequence;
}

// Writes bytes to path whole, or nothing.
void SaveBytes(const std::string& bytes, const QString& path)
{
    // QSaveFile writes beside the target and replaces it only on commit. A short write or a failed
    // commit throws, and the unfinished data is dropped with the object, so an older file at path
    // survives.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        throw TFailure{QString("Cannot write %1: %2").arg(path, file.errorString())};
}

// The strip as PNG, its frames' count, rate and loops in text chunks.
void SaveStrip(const TBitmap& strip, const TPoseSequence& sequence, int loops, const QString& path)
{
    // RGB888 has three bytes a pixel, red first, and the strip has to be 24-bit with blue first,
    // so the outer two bytes change places: 0, 128, 255 becomes 255, 128, 0. QImage may pad its
    // rows, so each one is fetched with scanLine.
    QImage image(strip.Width(), strip.Height(), QImage::Format_RGB888);
    for (int y = 0; y < strip.Height(); ++y) {
        const std::uint8_t* from = strip.ScanLine(y); // B, G, R
        uchar* to = image.scanLine(y);
        for (int x = 0; x < strip.Width(); ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    image.setText("Frames", QString::number(sequence.Frames.size()));
    image.setText("Frame rate", QString::number(sequence.Fps));
    image.setText("Loops", QString::number(loops));
    QSaveFile file(path);
    // The format is named because a save to a device has no file name to take it from.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw TFailure{QString("Cannot write %1: %2").arg(path, file.errorString())};
}

} // namespace

void AddAnimateOptions(QCommandLineParser& parser)
{
    AddSetOptions(parser);
    parser.addOption(
        {"poses", "A file of poses: one pose string a line, '#' comments, an optional line \"fps N\".", "FILE"});
    parser.addOption({"pose", "One frame's pose string, as render takes it; give it once for each frame.", "DIGITS"});
    parser.addOption({"fps",
                      QString("Frames per second, %1-%2. Default: the file's fps line, else %3.")
                          .arg(MinSequenceFps)
                          .arg(MaxSequenceFps)
                          .arg(DefaultSequenceFps),
                      "N"});
    parser.addOption({"loops", "How many times a player plays it through; 0 (the default) for ever.", "N"});
    AddViewOptions(parser);
    parser.addOption({{"o", "output"},
                      "The file to write: .png a strip of the frames side by side (each the picture render writes "
                      "for its pose, the body in the same place in every cell), .gif an animated GIF (one palette "
                      "for every frame), .webp a lossless animated WebP.",
                      "FILE"});
}

int Animate(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    TAttManager manager;
    ParseSet(parser, manager);
    const TPoseSequence sequence = ParseSequence(parser);
    const int loops = ParseInt(parser, "loops", 0, 65535, 0);
    const TView view = ParseView(parser);
    const QString output = Required(parser, "output");
    const TAnimationFormat format = ParseAnimationOutput(output);

    LoadSet(manager);
    TCreaturePicture creature;
    // Each frame's size and body position first, from Compose alone, so that
    // every frame can be placed with the body where it is in the others.
    std::vector<TFrameExtent> extents;
    for (const TPose& pose : sequence.Frames) {
        // Leaves the manager composed for this pose, which is what CreatureExtent then measures,
        // so the two calls must stay in this order.
        ComposePose(manager, view, pose.Text());
        extents.push_back(CreatureExtent(manager, view.Zoom));
    }
    const TFrameLayout layout = LayOutFrames(extents);
    TBitmap picture;
    // inStrip tells PlaceFrame whether the canvas is the whole strip or a single frame of the
    // layout's size. The index has to be the pose's own, since the layout was made from the
    // extents in the same order.
    const auto drawFrame = [&](std::size_t index, TBitmap& canvas, bool inStrip) {
        picture = Picture(manager, creature, view, sequence.Frames[index].Text());
        PlaceFrame(picture, layout, index, canvas, inStrip);
    };

    if (format == TAnimationFormat::Strip) {
        TBitmap strip = EmptyStrip(layout);
        for (std::size_t i = 0; i < sequence.Frames.size(); ++i)
            drawFrame(i, strip, true);
        SaveStrip(strip, sequence, loops, output);
        return 0;
    }
    const TAnimationHeader header{layout.Width, layout.Height, sequence.Frames.size(), sequence.Fps, loops};
    const TFrameSource source = [&](std::size_t index, TBitmap& canvas) {
        // Each frame starts on a new black canvas, so nothing of the frame before shows where this
        // picture is smaller than the layout.
        canvas = TBitmap(layout.Width, layout.Height, TPixelFormat::pf24bit);
        canvas.Fill(0);
        drawFrame(index, canvas, false);
    };
    // The encoding finishes in memory before SaveBytes opens the file, so an encoder that throws
    // leaves the output path untouched.
    SaveBytes(format == TAnimationFormat::Gif ? EncodeGif(header, source) : EncodeWebP(header, source), output);
    return 0;
}
