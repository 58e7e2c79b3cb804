// att-tool: renders part sets and scales pictures without a window, with the
// editor's own loader, compositor and resampler.
#include "partset/unitAttFiles.h"
#include "platform/Exception.h"
#include "resample/resample.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace {

// Exit statuses.
constexpr int ExitFailed = 1;    // a load, a save or a file that cannot be used
constexpr int ExitArguments = 2; // wrong arguments; the usage is shown

const char* const DefaultPose = "241000330022333";
const char* const PartNames[PartCount] = {"Head",          "Body",         "Left Thigh", "Left Shin",    "Left Foot",
                                          "Right Thigh",   "Right Shin",   "Right Foot", "Left Humerus", "Left Radius",
                                          "Right Humerus", "Right Radius", "Tail Root",  "Tail Tip"};
// Zoom levels of the editor, in percent; 100 shows the composite unscaled.
const int ZoomLevels[] = {50, 100, 150, 200, 400, 600};
// Filter names as the command line spells them, in FilterTable's row order.
const char* const FilterNames[FilterCount] = {"box", "triangle", "hermite", "bell", "bspline", "lanczos3", "mitchell"};

void PrintError(const QString& text)
{
    std::fprintf(stderr, "att-tool: %s\n", qPrintable(text));
}

// A wrong argument: the message, then the usage.
struct TUsageError {
    QString Message;
};
// A failure while working: a message and status 1.
struct TFailure {
    QString Message;
};

int ParseInt(const QCommandLineParser& parser, const QString& name, int low, int high, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        throw TUsageError{QString("--%1 must be a number from %2 to %3, not \"%4\"")
                              .arg(name)
                              .arg(low)
                              .arg(high)
                              .arg(parser.value(name))};
    return value;
}

QString Required(const QCommandLineParser& parser, const QString& name)
{
    if (!parser.isSet(name))
        throw TUsageError{QString("--%1 is required").arg(name)};
    return parser.value(name);
}

const TFilterEntry& ParseFilter(const QCommandLineParser& parser)
{
    const QString name = parser.isSet("filter") ? parser.value("filter") : QString("box");
    for (int i = 0; i < FilterCount; ++i)
        if (name == FilterNames[i])
            return FilterTable[i];
    throw TUsageError{QString("unknown filter \"%1\"").arg(name)};
}

bool EndsWith(const QString& path, const char* extension)
{
    return path.endsWith(extension, Qt::CaseInsensitive);
}

// Writes the picture as PNG, pixel for pixel, or not at all.
void SavePng(const TBitmap& picture, const QString& path)
{
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB888);
    for (int y = 0; y < picture.Height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t c = picture.GetPixel(x, y);
            row[3 * x] = static_cast<uchar>(c & 0xFF);
            row[3 * x + 1] = static_cast<uchar>((c >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<uchar>((c >> 16) & 0xFF);
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw TFailure{QString("Cannot write %1: %2").arg(path, file.errorString())};
}

void SavePicture(const TBitmap& picture, const QString& path)
{
    if (EndsWith(path, ".png"))
        SavePng(picture, path);
    else
        picture.SaveToFile(path.toStdString());
}

// n x percent / 100 rounded to the nearest integer, halves to the even one.
int ZoomedExtent(int n, int percent)
{
    const std::int64_t product = std::int64_t{n} * percent;
    std::int64_t q = product / 100;
    const std::int64_t r = product % 100;
    if (r > 50 || (r == 50 && q % 2 == 1))
        ++q;
    return static_cast<int>(q);
}

void AddRenderOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {"att-folder",
         "Folder of the ATT files. Taken as given: file names are appended to it directly, so end it "
         "with a path separator (\"data/att/\").",
         "DIR"},
        {"s16-folder", "Folder of the S16 files, taken as given like --att-folder.", "DIR"},
        {"species", "Species 0-3.", "N"},
        {"sex", "male or female.", "SEX"},
        {"stage", "Life stage 0-6.", "N"},
        {"variant", "Variant letter a-z.", "L"},
        {"pose",
         QString("Pose string: facing (0 away, 1 toward the camera, 2 right, 3 left) and one pose digit per "
                 "part, head to tail tip. Default %1.")
             .arg(DefaultPose),
         "DIGITS"},
        {"emotion", "0 Normal, 1 Very Happy, 2 Sad, 3 Angry, 4 Surprised, 5 Tired. Default 3.", "N"},
        {"asleep", "Draw the head asleep (eyes closed)."},
        {"hide", "Letters a-n of the parts not to draw.", "LETTERS"},
        {"part", "The part under edit, 0-13, for --hilite and --spotlite. Default 0.", "N"},
        {"hilite", "Outline the part under edit."},
        {"spotlite", "Draw crosses on the attachment points."},
        {"zoom",
         "50, 100, 150, 200, 400 or 600 percent. Default 100: the 16-bit composite; otherwise a 24-bit "
         "picture scaled with --filter.",
         "PERCENT"},
        {"filter", "box, triangle, hermite, bell, bspline, lanczos3 or mitchell. Default box.", "NAME"},
        {{"o", "output"},
         "The picture to write: a .bmp file (as the editor's \"Save Image\") or a .png file with the "
         "same pixels.",
         "FILE"},
    });
}

int Render(const QCommandLineParser& parser)
{
    if (!parser.positionalArguments().isEmpty())
        throw TUsageError{"unexpected argument \"" + parser.positionalArguments().first() + "\""};
    TAttManager manager;
    manager.AttFolder = Required(parser, "att-folder").toStdString();
    manager.S16Folder = Required(parser, "s16-folder").toStdString();
    const int species = ParseInt(parser, "species", 0, 3, -1);
    if (species < 0)
        throw TUsageError{"--species is required"};
    const QString sex = Required(parser, "sex");
    if (sex != "male" && sex != "female")
        throw TUsageError{"--sex must be male or female, not \"" + sex + "\""};
    const int stage = ParseInt(parser, "stage", 0, 6, -1);
    if (stage < 0)
        throw TUsageError{"--stage is required"};
    const QString variant = Required(parser, "variant");
    if (variant.size() != 1 || variant[0] < 'a' || variant[0] > 'z')
        throw TUsageError{"--variant must be one letter a-z, not \"" + variant + "\""};
    const QString pose = parser.isSet("pose") ? parser.value("pose") : QString(DefaultPose);
    bool poseOk = pose.size() == 15 && pose[0] >= '0' && pose[0] <= '3';
    for (QChar c : pose)
        poseOk = poseOk && c >= '0' && c <= '9';
    if (!poseOk)
        throw TUsageError{"--pose must be 15 digits, the first 0-3, not \"" + pose + "\""};
    const int emotion = ParseInt(parser, "emotion", 0, 5, 3);
    const int part = ParseInt(parser, "part", 0, PartCount - 1, 0);
    const QString hidden = parser.value("hide");
    for (QChar c : hidden)
        if (c < 'a' || c > 'n')
            throw TUsageError{"--hide takes part letters a-n, not \"" + hidden + "\""};
    const int zoom = ParseInt(parser, "zoom", 50, 600, 100);
    if (std::find(std::begin(ZoomLevels), std::end(ZoomLevels), zoom) == std::end(ZoomLevels))
        throw TUsageError{QString("--zoom must be 50, 100, 150, 200, 400 or 600, not %1").arg(zoom)};
    const TFilterEntry& filter = ParseFilter(parser);
    const QString output = Required(parser, "output");
    if (!EndsWith(output, ".bmp") && !EndsWith(output, ".png"))
        throw TUsageError{"-o must name a .bmp or a .png file, not \"" + output + "\""};

    manager.SpeciesSex = static_cast<std::uint8_t>(species + (sex == "female" ? 4 : 0));
    manager.LifeStage = static_cast<std::uint8_t>(stage);
    manager.Variant = static_cast<char>(variant[0].unicode());
    // The load's warning box becomes a line on standard error.
    manager.OnWarning = [](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    };
    manager.LoadAttachments();
    manager.LoadSprites();
    if (!manager.Pure) {
        std::fprintf(stderr, "Some or all of the files were cascade loaded:\n");
        const std::string key =
            std::to_string(manager.SpeciesSex) + std::to_string(manager.LifeStage) + manager.Variant;
        for (int p = 0; p < PartCount; ++p) {
            const std::string expected = PartLetter(p) + key;
            if (manager.LoadedAtt[p] != expected || manager.LoadedS16[p] != expected)
                std::fprintf(stderr, "  %-13s expected %s  ATT %s  S16 %s\n", PartNames[p], expected.c_str(),
                             manager.LoadedAtt[p].c_str(), manager.LoadedS16[p].c_str());
        }
    }

    for (int p = 0; p < PartCount; ++p)
        manager.DisplayParts[p] = !hidden.contains(QChar(PartLetter(p)));
    manager.Hilite = parser.isSet("hilite");
    manager.SpotLite = parser.isSet("spotlite");
    manager.Emotion = static_cast<std::uint8_t>(emotion);
    manager.PoseString = pose.toStdString();
    manager.CurrentPart = static_cast<std::uint8_t>(part);
    manager.Awake = !parser.isSet("asleep");
    manager.Compose();

    // What "Save Image" writes: the composite itself at 100 %, otherwise the
    // 24-bit picture scaled to the zoom level.
    const TBitmap& composite = *manager.Composite;
    if (zoom == 100) {
        SavePicture(composite, output);
        return 0;
    }
    TBitmap zoomed;
    zoomed.SetHeight(ZoomedExtent(composite.Height(), zoom));
    zoomed.SetWidth(ZoomedExtent(composite.Width(), zoom));
    ResampleBitmap(*manager.Composite, zoomed, filter.Kernel, filter.Support);
    SavePicture(zoomed, output);
    return 0;
}

void AddResampleOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {"filter", "box, triangle, hermite, bell, bspline, lanczos3 or mitchell. Default box.", "NAME"},
        {"size", "Size of the result, WIDTHxHEIGHT.", "WxH"},
    });
    parser.addPositionalArgument("IN", "A BMP or PNG picture of at most 24 bits per pixel.");
    parser.addPositionalArgument("OUT.bmp", "The 24-bit BMP file to write.");
}

int Resample(const QCommandLineParser& parser)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        throw TUsageError{"resample takes one input and one output file"};
    const TFilterEntry& filter = ParseFilter(parser);
    const QStringList size = Required(parser, "size").split('x');
    bool okWidth = false, okHeight = false;
    const int width = size.size() == 2 ? size[0].toInt(&okWidth) : 0;
    const int height = size.size() == 2 ? size[1].toInt(&okHeight) : 0;
    if (!okWidth || !okHeight || width < 1 || height < 1)
        throw TUsageError{"--size must be WIDTHxHEIGHT with both at least 1, not \"" + parser.value("size") + "\""};
    if (!EndsWith(files[1], ".bmp"))
        throw TUsageError{"the output must be a .bmp file, not \"" + files[1] + "\""};

    QImage image;
    if (!image.load(files[0]))
        throw TFailure{"Cannot read the picture " + files[0]};
    if (image.hasAlphaChannel() || image.depth() > 32)
        throw TFailure{files[0] + " has an alpha channel or more than 8 bits per channel; only pictures of at "
                                  "most 24 bits per pixel are scaled"};
    image.convertTo(QImage::Format_RGB888);
    TBitmap source(image.width(), image.height(), TPixelFormat::pf24bit);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            source.SetPixel(x, y, row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    }
    TBitmap destination;
    destination.SetHeight(height);
    destination.SetWidth(width);
    ResampleBitmap(source, destination, filter.Kernel, filter.Support);
    destination.SaveToFile(files[1].toStdString());
    return 0;
}

const char* const Overview = "att-tool renders part sets and scales pictures with the editor's own code.\n"
                             "\n"
                             "Commands:\n"
                             "  render    Load a part set (with cascade loading), pose it and write the picture.\n"
                             "  resample  Scale a BMP or PNG picture with one of the seven filters.\n"
                             "\n"
                             "Run \"att-tool COMMAND --help\" for the options of a command.\n"
                             "Exit status: 0 done, 1 a load, save or file failed, 2 wrong arguments.\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("att-tool");
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.size() > 1 ? arguments[1] : QString();
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(Overview, stdout);
        return 0;
    }

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    int (*run)(const QCommandLineParser&) = nullptr;
    QString usage;
    if (command == "render") {
        parser.setApplicationDescription("Renders a part set in a pose, as the editor's \"Save Image\" writes it.");
        AddRenderOptions(parser);
        run = Render;
        usage = "Usage: att-tool render [options] -o OUT.bmp|OUT.png";
    } else if (command == "resample") {
        parser.setApplicationDescription("Scales a picture with ResampleBitmap and writes a 24-bit BMP.");
        AddResampleOptions(parser);
        run = Resample;
        usage = "Usage: att-tool resample --filter NAME --size WxH IN OUT.bmp";
    } else {
        PrintError(command.isEmpty() ? QString("no command given") : "unknown command \"" + command + "\"");
        std::fputs(Overview, stderr);
        return ExitArguments;
    }
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    parser.addOption(help);
    // Qt's usage line names the program file and no command.
    QString helpText = parser.helpText();
    helpText = usage + helpText.mid(helpText.indexOf('\n'));

    QStringList rest = arguments.mid(2);
    rest.prepend("att-tool " + command);
    try {
        if (!parser.parse(rest))
            throw TUsageError{parser.errorText()};
        if (parser.isSet(help)) {
            std::fputs(qPrintable(helpText), stdout);
            return 0;
        }
        return run(parser);
    } catch (const TUsageError& e) {
        PrintError(e.Message);
        std::fputs(qPrintable(helpText), stderr);
        return ExitArguments;
    } catch (const TFailure& e) {
        PrintError(e.Message);
        return ExitFailed;
    } catch (const Exception& e) {
        PrintError(QString::fromStdString(e.Message));
        return ExitFailed;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return ExitFailed;
    }
}
