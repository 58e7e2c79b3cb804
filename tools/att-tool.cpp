// att-tool: renders part sets and scales pictures without a window, with the
// editor's own loader, compositor and resampler.
#include "PartSetCheck.h"
#include "PictureFile.h"
#include "partset/unitAttFiles.h"
#include "platform/Exception.h"
#include "resample/resample.h"
#include "view/CreaturePicture.h"
#include "view/Zoom.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace {

// Exit statuses.
constexpr int ExitFailed = 1;    // a load, a save or a file that cannot be used
constexpr int ExitArguments = 2; // wrong arguments; the usage is shown

const char* const DefaultPose = "241000330022333";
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

void AddSetOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {"att-folder",
         "Folder of the ATT files. Taken as given: file names are appended to it directly, as the editor does, so "
         "end it with a path separator (\"data/att/\").",
         "DIR"},
        {"s16-folder", "Folder of the S16 files, taken as given like --att-folder.", "DIR"},
        {"species", "Species 0-3.", "N"},
        {"sex", "male or female.", "SEX"},
        {"stage", "Life stage 0-6.", "N"},
        {"variant", "Variant letter a-z.", "L"},
    });
}

void AddViewOptions(QCommandLineParser& parser)
{
    parser.addOptions({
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
    });
}

void AddRenderOptions(QCommandLineParser& parser)
{
    AddSetOptions(parser);
    parser.addOption({"pose",
                      QString("Pose string: facing (0 away, 1 toward the camera, 2 right, 3 left) and one pose digit "
                              "per part, head to tail tip. Default %1.")
                          .arg(DefaultPose),
                      "DIGITS"});
    AddViewOptions(parser);
    parser.addOption({{"o", "output"},
                      "The picture to write: a .bmp file (as the editor's \"Save Image\") or a .png file with the "
                      "same pixels.",
                      "FILE"});
}

void NoPositionalArguments(const QCommandLineParser& parser)
{
    if (!parser.positionalArguments().isEmpty())
        throw TUsageError{"unexpected argument \"" + parser.positionalArguments().first() + "\""};
}

// The folders and the combination, into the manager as the editor's Load puts them.
void ParseSet(const QCommandLineParser& parser, TAttManager& manager)
{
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
    manager.SpeciesSex = static_cast<std::uint8_t>(species + (sex == "female" ? 4 : 0));
    manager.LifeStage = static_cast<std::uint8_t>(stage);
    manager.Variant = static_cast<char>(variant[0].unicode());
}

// What the view options ask for.
struct TView {
    int Emotion = 3;
    bool Asleep = false;
    QString Hidden;
    int Part = 0;
    bool Hilite = false;
    bool SpotLite = false;
    int Zoom = 100;
    const TFilterEntry* Filter = nullptr;
};

TView ParseView(const QCommandLineParser& parser)
{
    TView view;
    view.Emotion = ParseInt(parser, "emotion", 0, 5, 3);
    view.Asleep = parser.isSet("asleep");
    view.Part = ParseInt(parser, "part", 0, PartCount - 1, 0);
    view.Hidden = parser.value("hide");
    for (QChar c : view.Hidden)
        if (c < 'a' || c > 'n')
            throw TUsageError{"--hide takes part letters a-n, not \"" + view.Hidden + "\""};
    view.Hilite = parser.isSet("hilite");
    view.SpotLite = parser.isSet("spotlite");
    view.Zoom = ParseInt(parser, "zoom", 50, 600, 100);
    if (std::find(ZoomPercent.begin(), ZoomPercent.end(), view.Zoom) == ZoomPercent.end())
        throw TUsageError{QString("--zoom must be 50, 100, 150, 200, 400 or 600, not %1").arg(view.Zoom)};
    view.Filter = &ParseFilter(parser);
    return view;
}

QString ParseOutput(const QCommandLineParser& parser)
{
    const QString output = Required(parser, "output");
    if (!EndsWith(output, ".bmp") && !EndsWith(output, ".png"))
        throw TUsageError{"-o must name a .bmp or a .png file, not \"" + output + "\""};
    return output;
}

// Loads the part set with the cascade, as the editor's Load does; the warning box
// and the impure-files dialog become lines on standard error.
void LoadSet(TAttManager& manager)
{
    manager.OnWarning = [](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    };
    manager.LoadAttachments();
    manager.LoadSprites();
    if (manager.Pure)
        return;
    std::fprintf(stderr, "Some or all of the files were cascade loaded:\n");
    for (int p = 0; p < PartCount; ++p) {
        const std::string expected = manager.SelectedKey(p);
        if (manager.LoadedAtt[p] != expected || manager.LoadedS16[p] != expected)
            std::fprintf(stderr, "  %-13s expected %s  ATT %s  S16 %s\n", PartNames[p], expected.c_str(),
                         manager.LoadedAtt[p].c_str(), manager.LoadedS16[p].c_str());
    }
}

// Composes the loaded set in a pose and gives what "Save Image" writes: the
// composite itself at 100 %, otherwise the 24-bit picture scaled to the zoom level.
TBitmap Picture(TAttManager& manager, TCreaturePicture& creature, const TView& view, const std::string& pose)
{
    for (int p = 0; p < PartCount; ++p)
        manager.DisplayParts[p] = !view.Hidden.contains(QChar(PartLetter(p)));
    manager.Hilite = view.Hilite;
    manager.SpotLite = view.SpotLite;
    manager.Emotion = static_cast<std::uint8_t>(view.Emotion);
    manager.PoseString = pose;
    manager.CurrentPart = static_cast<std::uint8_t>(view.Part);
    manager.Awake = !view.Asleep;
    manager.Compose();
    TBitmap picture;
    creature.Draw(*manager.Composite, view.Zoom, *view.Filter, picture);
    return picture;
}

int Render(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    TAttManager manager;
    ParseSet(parser, manager);
    const QString pose = parser.isSet("pose") ? parser.value("pose") : QString(DefaultPose);
    bool poseOk = pose.size() == 15 && pose[0] >= '0' && pose[0] <= '3';
    for (QChar c : pose)
        poseOk = poseOk && c >= '0' && c <= '9';
    if (!poseOk)
        throw TUsageError{"--pose must be 15 digits, the first 0-3, not \"" + pose + "\""};
    const TView view = ParseView(parser);
    const QString output = ParseOutput(parser);

    LoadSet(manager);
    TCreaturePicture creature;
    SavePicture(Picture(manager, creature, view, pose.toStdString()), output);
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

    TBitmap source = ReadPicture(files[0].toStdString());
    TBitmap destination;
    destination.SetHeight(height);
    destination.SetWidth(width);
    ResampleBitmap(source, destination, filter.Kernel, filter.Support);
    destination.SaveToFile(files[1].toStdString());
    return 0;
}

void AddCheckOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {"att-folder", "Folder of the ATT files, taken as given (end it with a path separator).", "DIR"},
        {"s16-folder", "Folder of the S16 files, taken as given.", "DIR"},
        {"json", "Write the problems as one JSON document for scripts."},
    });
}

int Check(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    const std::string attFolder = Required(parser, "att-folder").toStdString();
    const std::string s16Folder = Required(parser, "s16-folder").toStdString();
    const TCheckResult result = CheckPartSetFolders(attFolder, s16Folder);
    const int errors = result.Count(TSeverity::Error), warnings = result.Count(TSeverity::Warning);
    auto severityName = [](TSeverity s) { return s == TSeverity::Error ? "error" : "warning"; };
    if (parser.isSet("json")) {
        QJsonArray problems;
        for (const TProblem& p : result.Problems)
            problems.append(QJsonObject{{"file", QString::fromStdString(p.File)},
                                        {"line", p.Line ? QJsonValue(p.Line) : QJsonValue()},
                                        {"severity", severityName(p.Severity)},
                                        {"message", QString::fromStdString(p.Message)}});
        const QJsonObject document{{"attFiles", result.AttFiles},
                                   {"s16Files", result.S16Files},
                                   {"errors", errors},
                                   {"warnings", warnings},
                                   {"problems", problems}};
        std::fputs(QJsonDocument(document).toJson().constData(), stdout);
    } else {
        for (const TProblem& p : result.Problems) {
            const std::string where = p.Line ? p.File + ":" + std::to_string(p.Line) : p.File;
            std::printf("%s: %s: %s\n", where.c_str(), severityName(p.Severity), p.Message.c_str());
        }
        std::printf("%d ATT files and %d S16 files checked: %d errors, %d warnings\n", result.AttFiles, result.S16Files,
                    errors, warnings);
    }
    return errors ? ExitFailed : 0;
}

int Resolve(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    TAttManager manager;
    ParseSet(parser, manager);
    // The search of the editor's load, one part at a time, so that a part with no
    // file at all is shown rather than ending the list.
    std::printf("%-14s %-9s %-5s %s\n", "part", "expected", "ATT", "S16");
    int differ = 0, missing = 0;
    for (int p = 0; p < PartCount; ++p) {
        const char letter = PartLetter(p);
        std::string att = "none", s16 = "none";
        try {
            TTextFile file;
            manager.OpenAttFile(file, manager.LifeStage, letter);
            file.Close();
            att = manager.LoadedAtt[p];
        } catch (const Exception&) {
            ++missing;
        }
        try {
            TS16File sprites;
            manager.OpenSpriteFile(sprites, manager.LifeStage, letter);
            s16 = manager.LoadedS16[p];
        } catch (const Exception&) {
            ++missing;
        }
        const std::string expected = manager.SelectedKey(p);
        const bool differs = att != expected || s16 != expected;
        differ += differs;
        const QString line = QString::asprintf("%-14s %-9s %-5s %-5s %s", PartNames[p], expected.c_str(), att.c_str(),
                                               s16.c_str(), differs ? "differs" : "");
        std::printf("%s\n", qPrintable(line.trimmed()));
    }
    if (missing)
        std::printf("%d files not found: loading this combination fails\n", missing);
    else if (differ)
        std::printf("%d parts cascade loaded\n", differ);
    else
        std::printf("every file under its own key\n");
    return missing ? ExitFailed : 0;
}

// A 5 x 7 pixel font for the labels of the sheet, so that the picture does not
// depend on the fonts of the machine.
const std::map<char, std::array<const char*, 7>> Glyphs{
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
};
constexpr int GlyphAdvance = 6;

// The grid: four cells a row, each a label strip above a picture; cells as large
// as the largest picture (or label), with a gap around every cell.
constexpr int SheetColumns = 4;
constexpr int SheetGap = 4;
constexpr int LabelHeight = 11;
constexpr std::uint32_t GapColour = 0x402828;   // dark blue-grey
constexpr std::uint32_t LabelColour = 0x201818; // darker
constexpr std::uint32_t TextColour = 0xD8D8D8;

void DrawLabel(TBitmap& sheet, int x, int y, const std::string& text)
{
    for (char c : text) {
        const auto glyph = Glyphs.find(c);
        if (glyph != Glyphs.end())
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph->second[row][col] == '#' && x + col < sheet.Width())
                        sheet.SetPixel(x + col, y + row, TextColour);
        x += GlyphAdvance;
    }
}

struct TSheetCell {
    std::string Pose;
    std::string Label;
};

// Every pose slot once: all parts in slot 0-3 facing right, 4-7 facing left,
// then toward and away from the camera.
std::vector<TSheetCell> SheetCells()
{
    static const char* const SlotNames[4] = {"FAR DOWN", "DOWN", "STRAIGHT", "FAR UP"};
    std::vector<TSheetCell> cells;
    for (int facing : {2, 3})
        for (int slot = 0; slot < 4; ++slot)
            cells.push_back({std::to_string(facing) + std::string(14, char('0' + slot)),
                             std::to_string(slot + (facing == 3 ? 4 : 0)) + (facing == 2 ? " RIGHT " : " LEFT ") +
                                 SlotNames[slot]});
    cells.push_back({"1" + std::string(14, '0'), "8 TOWARD"});
    cells.push_back({"0" + std::string(14, '0'), "9 AWAY"});
    return cells;
}

void AddSheetOptions(QCommandLineParser& parser)
{
    AddSetOptions(parser);
    AddViewOptions(parser);
    parser.addOption({{"o", "output"},
                      "The sheet to write, .png or .bmp (24-bit). Cells are as large as the largest picture, "
                      "with an 11-pixel label strip above the picture and 4 pixels between cells; each picture "
                      "is the one render writes for that pose.",
                      "FILE"});
}

int Sheet(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    TAttManager manager;
    ParseSet(parser, manager);
    const TView view = ParseView(parser);
    const QString output = ParseOutput(parser);
    LoadSet(manager);

    const std::vector<TSheetCell> cells = SheetCells();
    TCreaturePicture creature;
    std::vector<TBitmap> pictures;
    int cellWidth = 0, cellHeight = 0;
    for (const TSheetCell& cell : cells) {
        pictures.push_back(Picture(manager, creature, view, cell.Pose));
        cellWidth = std::max({cellWidth, pictures.back().Width(), int(cell.Label.size()) * GlyphAdvance + 3});
        cellHeight = std::max(cellHeight, pictures.back().Height());
    }
    const int rows = (int(cells.size()) + SheetColumns - 1) / SheetColumns;
    const int pitchX = cellWidth + SheetGap, pitchY = LabelHeight + cellHeight + SheetGap;
    TBitmap sheet(SheetGap + SheetColumns * pitchX, SheetGap + rows * pitchY, TPixelFormat::pf24bit);
    sheet.Fill(GapColour);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int x0 = SheetGap + int(i % SheetColumns) * pitchX, y0 = SheetGap + int(i / SheetColumns) * pitchY;
        for (int y = 0; y < LabelHeight + cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x)
                sheet.SetPixel(x0 + x, y0 + y, y < LabelHeight ? LabelColour : 0);
        DrawLabel(sheet, x0 + 2, y0 + 2, cells[i].Label);
        const TBitmap& picture = pictures[i];
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                sheet.SetPixel(x0 + x, y0 + LabelHeight + y, picture.GetPixel(x, y));
    }
    SavePicture(sheet, output);
    return 0;
}

const char* const Overview = "att-tool renders part sets and scales pictures with the editor's own code.\n"
                             "\n"
                             "Commands:\n"
                             "  render    Load a part set (with cascade loading), pose it and write the picture.\n"
                             "  sheet     Render a part set in every pose slot, in one labelled grid.\n"
                             "  resolve   Show which file the cascade search loads for each part.\n"
                             "  check     Report broken or doubtful ATT and S16 files in two folders.\n"
                             "  resample  Scale a BMP or PNG picture with one of the seven filters.\n"
                             "\n"
                             "Run \"att-tool COMMAND --help\" for the options of a command.\n"
                             "Exit status: 0 done, 1 a load, save or file failed (check: errors found; resolve:\n"
                             "files missing), 2 wrong arguments.\n";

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
    } else if (command == "sheet") {
        parser.setApplicationDescription("Renders a part set in every pose slot: slots 0-3 facing right, 4-7 facing "
                                         "left, 8 toward and 9 away from the camera, in a labelled grid.");
        AddSheetOptions(parser);
        run = Sheet;
        usage = "Usage: att-tool sheet [options] -o OUT.png";
    } else if (command == "resolve") {
        parser.setApplicationDescription("Shows, for each part, the expected key and the keys of the ATT and S16 "
                                         "files that the cascade search loads.");
        AddSetOptions(parser);
        run = Resolve;
        usage = "Usage: att-tool resolve [options]";
    } else if (command == "check") {
        parser.setApplicationDescription("Reads every ATT and S16 file named by a part key with the editor's "
                                         "readers and reports each problem with its file and line.");
        AddCheckOptions(parser);
        run = Check;
        usage = "Usage: att-tool check --att-folder DIR --s16-folder DIR [--json]";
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
