/*
 * Animate checks the options and reads the poses before it loads the part set, so a wrong argument
 * stops it early. It then puts the view on the manager, hands manager and pose texts to
 * TSequenceFrames, and writes either the strip or an encoded animation. The helpers report trouble
 * by throwing: TUsageError for a wrong argument, TFailure for a poses file that cannot be used or
 * an output that cannot be written.
 */
#include "partset/PoseSequence.h"
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"
#include "view/Animation.h"
#include "view/AnimationFile.h"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

// Renders a part set through a sequence of poses: a strip of the frames side by
// side, or an animated GIF or WebP file.

namespace {

// The extension picks the format. A format that this build cannot write is refused here, before
// any frame is composed, and not after the work is done.
TAnimationFormat ParseAnimationOutput(const QString& output)
{
    const std::optional<TAnimationFormat> format = AnimationFormatOf(output.toStdString());
    if (!format)
        throw TUsageError{"-o must name a .png (a strip of the frames), .gif or .webp file, not \"" + output + "\""};
    // The strip needs no such test, because Qt itself writes the PNG.
    if (*format == TAnimationFormat::Gif && !CanWriteGif())
        throw TUsageError{"this att-tool was built without giflib and libimagequant, so it writes no .gif file; "
                          "write a .png strip instead"};
    if (*format == TAnimationFormat::WebP && !CanWriteWebP())
        throw TUsageError{
            "this att-tool was built without libwebp, so it writes no .webp file; write a .png strip instead"};
    return *format;
}

// The poses: from --poses FILE, or each --pose in order.
TPoseSequence ParseSequence(const QCommandLineParser& parser)
{
    const bool file = parser.isSet("poses"), poses = parser.isSet("pose");
    if (file && poses)
        throw TUsageError{"give --poses FILE or --pose, not both"};
    if (!file && !poses)
        throw TUsageError{"give the poses: --poses FILE, or --pose once for each frame"};
    // Fps keeps the default of TPoseSequence unless the file or --fps sets another.
    TPoseSequence sequence;
    if (file) {
        try {
            sequence = TPoseSequence::Load(parser.value("poses").toStdString());
        } catch (const Exception& e) {
            // A bad line names itself; the others follow.
            QString message = QString::fromStdString(e.Message);
            // Details is read as one problem a line, the first of them already in Message, so the
            // loop starts at 1: three lines add two to the message. Empty Details add nothing.
            const QStringList more = QString::fromStdString(e.Details).split('\n', Qt::SkipEmptyParts);
            for (int i = 1; i < more.size(); ++i)
                message += "\n  " + more[i];
            throw TFailure{message};
        }
    } else {
        const QStringList values = parser.values("pose");
        // The limit is checked before any pose is parsed, so too long a list is reported as such
        // even if it also holds a bad pose.
        if (values.size() > MaxSequenceFrames)
            throw TUsageError{QString("at most %1 poses").arg(MaxSequenceFrames)};
        for (int i = 0; i < values.size(); ++i) {
            const std::string text = values[i].toStdString();
            // Problem gives a reason for a bad string and nothing for a good one, so Parse below
            // sees only strings that passed. The message counts from 1. The value and the reason
            // go into one arg call, so a "%3" typed in the pose is not taken for a placeholder.
            if (const std::optional<std::string> problem = TPose::Problem(text))
                throw TUsageError{QString("--pose %1 must be 15 digits, the first 0-3, the second 0-5, the others "
                                          "0-3, not \"%2\": %3")
                                      .arg(i + 1)
                                      .arg(values[i], QString::fromStdString(*problem))};
            sequence.Frames.push_back(TPose::Parse(text));
        }
    }
    // --fps wins over the file. Without it ParseInt hands back the rate already in the sequence,
    // and does so without checking it against the range.
    sequence.Fps = ParseInt(parser, "fps", MinSequenceFps, MaxSequenceFps, sequence.Fps);
    return sequence;
}

// Writes bytes to path whole, or nothing.
void SaveBytes(const std::string& bytes, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces path only in commit, so leaving early
    // keeps an existing file as it was.
    QSaveFile file(path);
    // The order matters: nothing is written unless open succeeded, and a short write never reaches
    // commit.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        throw TFailure{QString("Cannot write %1: %2").arg(path, file.errorString())};
}

// The strip as PNG, its frames' count, rate and loops in text chunks.
void SaveStrip(const TBitmap& strip, const TPoseSequence& sequence, int loops, const QString& path)
{
    // Both sides hold three bytes a pixel, so the strip must be a 24-bit bitmap. Rows may be
    // padded, which is why each row's address is asked for anew.
    QImage image(strip.Width(), strip.Height(), QImage::Format_RGB888);
    for (int y = 0; y < strip.Height(); ++y) {
        const std::uint8_t* from = strip.ScanLine(y); // B, G, R
        uchar* to = image.scanLine(y);
        for (int x = 0; x < strip.Width(); ++x) {
            // Red and blue change places: pixel 2 takes its bytes 6, 7, 8 from bytes 8, 7, 6.
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    // The texts must be set before save, which writes them into the PNG along with the pixels.
    image.setText("Frames", QString::number(sequence.Frames.size()));
    image.setText("Frame rate", QString::number(sequence.Fps));
    image.setText("Loops", QString::number(loops));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw TFailure{QString("Cannot write %1: %2").arg(path, file.errorString())};
}

} // namespace

// Must run before the arguments are parsed, as Animate and its helpers look these options up by
// name. AddSetOptions brings the two folder options with it.
void AddAnimateOptions(QCommandLineParser& parser)
{
    AddSetOptions(parser);
    parser.addOption(
        {"poses", "A file of poses: one pose string a line, '#' comments, an optional line \"fps N\".", "FILE"});
    parser.addOption({"pose", "One frame's pose string, as render takes it; give it once for each frame.", "DIGITS"});
    // The limits come from the constants that ParseSequence checks against, so help and check stay
    // in step.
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
                      "for its pose at full size, the body on the same pixel in every cell at any zoom), .gif an "
                      "animated GIF (one palette "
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

    // Needs the folders and combination that ParseSet stored. The first pose is composed next, so
    // the sequence must hold at least one frame.
    LoadSet(manager);
    // The view's settings on the manager; every frame is composed from them.
    ComposePose(manager, view, sequence.Frames.front().Text());
    std::vector<std::string> poses;
    for (const TPose& pose : sequence.Frames)
        poses.push_back(pose.Text());
    // The pose texts are moved in, so poses must not be used afterwards. ParseView has set Filter,
    // so it is not null here.
    TSequenceFrames frames(manager, std::move(poses), view.Zoom, *view.Filter);

    if (format == TAnimationFormat::Strip)
        SaveStrip(frames.Strip(), sequence, loops, output);
    else
        SaveBytes(EncodeSequence(frames, format, sequence.Fps, loops), output);
    // Reached only when the file was saved, since both save functions throw on failure.
    Out("Wrote " + WrittenText(QFileInfo(output).fileName().toStdString(), frames, sequence.Fps) + "\n");
    return 0;
}
