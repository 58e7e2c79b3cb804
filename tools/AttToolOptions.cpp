/*
 * Reads options into checked values, fills a TAttManager from them, and loads, composes and saves.
 * ParseSet must come before LoadSet, which finds the files by the folders and combination stored
 * on the manager, and LoadSet before ComposePose or Picture. The parse functions throw TUsageError
 * on a bad value, while the loading notes go to standard error and do not stop the run.
 */
#include "tools/AttToolOptions.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "view/Zoom.h"

#include <QImage>
#include <QSaveFile>

#include <algorithm>

namespace {

// Filter names as the command line spells them, in FilterTable's row order.
const char* const FilterNames[FilterCount] = {"box", "triangle", "hermite", "bell", "bspline", "lanczos3", "mitchell"};

// Writes the picture as PNG, pixel for pixel, or not at all.
void SavePng(const TBitmap& picture, const QString& path)
{
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB888);
    for (int y = 0; y < picture.Height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t c = picture.GetPixel(x, y);
            // GetPixel gives red in the lowest byte, so 0x336699 is stored as 0x99, 0x66, 0x33,
            // the order RGB888 wants.
            row[3 * x] = static_cast<uchar>(c & 0xFF);
            row[3 * x + 1] = static_cast<uchar>((c >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<uchar>((c >> 16) & 0xFF);
        }
    }
    // The file at path is replaced only by commit, so a failed save leaves an earlier picture in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw TFailure{QString("Cannot write %1: %2").arg(path, file.errorString())};
}

} // namespace

void Out(const std::string& text)
{
    WriteText(TStandardStream::Output, text);
}

void Err(const std::string& text)
{
    WriteText(TStandardStream::Error, text);
}

// The whole text is put together first and written with a single Err call.
void ErrFailure(const std::string& message, const std::string& details)
{
    std::string text = "att-tool: " + message + "\n";
    std::size_t start = 0;
    while (start < details.size()) {
        // The last line may lack a newline; find then returns npos, and min cuts it to the size.
        // For "a\nb" the ends are 1 and 3, and start becomes 4, which ends the loop. A closing
        // newline adds no empty line.
        const std::size_t end = std::min(details.find('\n', start), details.size());
        text += "  " + details.substr(start, end - start) + "\n";
        start = end + 1;
    }
    Err(text);
}

std::string FolderOption(const QCommandLineParser& parser, const QString& name)
{
    const std::string folder = Required(parser, name).toStdString();
    // An empty value passes Required, since the option was given, and is returned empty. When
    // FolderOf gives back the full length, the separator is already there and none is added.
    if (!folder.empty() && FolderOf(folder).size() != folder.size() && FolderExists(folder))
        return folder + PathSeparator;
    return folder;
}

// The fallback is returned unchecked and may lie outside low to high. ParseSet uses this: it
// passes -1 for a range from 0, so a negative result means the option was missing.
int ParseInt(const QCommandLineParser& parser, const QString& name, int low, int high, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    // toInt gives 0 for text that is no number or does not fit an int. As 0 is often in range, ok
    // has to be tested too.
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        throw TUsageError{QString("--%1 must be a number from %2 to %3, not \"%4\"")
                              .arg(name)
                              .arg(low)
                              .arg(high)
                              .arg(parser.value(name))};
    return value;
}

// Tests only that the option was given; an empty value passes, and callers that mind must check
// it.
QString Required(const QCommandLineParser& parser, const QString& name)
{
    if (!parser.isSet(name))
        throw TUsageError{QString("--%1 is required").arg(name)};
    return parser.value(name);
}

// Names must match exactly, case included. The result refers to an entry of FilterTable itself,
// found by the index of the name, so FilterNames and the table must change together: "bell" at
// index 3 gives row 3.
const TFilterEntry& ParseFilter(const QCommandLineParser& parser)
{
    const QString name = parser.isSet("filter") ? parser.value("filter") : QString("box");
    for (int i = 0; i < FilterCount; ++i)
        if (name == FilterNames[i])
            return FilterTable[i];
    throw TUsageError{QString("unknown filter \"%1\"").arg(name)};
}

// Case does not count, so "A.PNG" ends with ".png".
bool EndsWith(const QString& path, const char* extension)
{
    return path.endsWith(extension, Qt::CaseInsensitive);
}

void SavePicture(const TBitmap& picture, const QString& path)
{
    if (EndsWith(path, ".png"))
        SavePng(picture, path);
    else
        picture.SaveToFile(path.toStdString());
}

void AddFolderOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {"att-folder",
         "Folder of the ATT files, with or without its closing path separator (\"data/att/\" or \"data/att\").", "DIR"},
        {"s16-folder", "Folder of the S16 files, taken as given like --att-folder.", "DIR"},
    });
}

// Declares the folder options as well, so a command that calls this must not also call
// AddFolderOptions: the parser refuses a name it already has.
void AddSetOptions(QCommandLineParser& parser)
{
    AddFolderOptions(parser);
    parser.addOptions({
        {"species", "Species 0-3.", "N"},
        {"sex", "male or female.", "SEX"},
        {"stage", "Life stage 0-6.", "N"},
        {"variant", "Variant letter a-z.", "L"},
    });
}

// The ranges and defaults in these texts are enforced in ParseView; a change to one needs the same
// change in the other.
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

void NoPositionalArguments(const QCommandLineParser& parser)
{
    if (!parser.positionalArguments().isEmpty())
        throw TUsageError{"unexpected argument \"" + parser.positionalArguments().first() + "\""};
}

// The folders and the combination, into the manager as the editor's Load puts them.
void ParseSet(const QCommandLineParser& parser, TAttManager& manager)
{
    manager.AttFolder = FolderOption(parser, "att-folder");
    manager.S16Folder = FolderOption(parser, "s16-folder");
    // The -1 tells a missing option from species 0, which is valid.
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
    // Sex and species share one number: males are 0-3, females 4-7, so a female of species 2 is 6.
    manager.SpeciesSex = static_cast<std::uint8_t>(species + (sex == "female" ? 4 : 0));
    manager.LifeStage = static_cast<std::uint8_t>(stage);
    // The check above left only a to z, so the cast to char loses nothing.
    manager.Variant = static_cast<char>(variant[0].unicode());
}

TView ParseView(const QCommandLineParser& parser)
{
    TView view;
    view.Emotion = ParseInt(parser, "emotion", 0, 5, 3);
    view.Asleep = parser.isSet("asleep");
    view.Part = ParseInt(parser, "part", 0, PartCount - 1, 0);
    // Without --hide the value is empty, the loop does not run and every part is drawn.
    view.Hidden = parser.value("hide");
    for (QChar c : view.Hidden)
        if (c < 'a' || c > 'n')
            throw TUsageError{"--hide takes part letters a-n, not \"" + view.Hidden + "\""};
    view.Hilite = parser.isSet("hilite");
    view.SpotLite = parser.isSet("spotlite");
    // The range alone lets 120 through; the search in ZoomPercent then refuses it.
    view.Zoom = ParseInt(parser, "zoom", 50, 600, 100);
    if (std::find(ZoomPercent.begin(), ZoomPercent.end(), view.Zoom) == ZoomPercent.end())
        throw TUsageError{QString("--zoom must be 50, 100, 150, 200, 400 or 600, not %1").arg(view.Zoom)};
    // The pointer stays valid after the return because it leads into FilterTable, not to a local.
    view.Filter = &ParseFilter(parser);
    return view;
}

// For single pictures. SavePicture writes any name not ending in .png as BMP, so other extensions
// are stopped here.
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
    // Set before the loads, so that warnings raised while they run are printed. The function
    // captures nothing and can stay on the manager after this call.
    manager.OnWarning = [](const std::string& caption, const std::string& text) { Err(caption + ": " + text + "\n"); };
    manager.LoadAttachments();
    manager.LoadSprites();
    // Pure is read after both loads. If it is set there is nothing to report; if not, the lines
    // below are printed and the command goes on with the files that were found.
    if (manager.Pure)
        return;
    std::string text = "Some or all of the files were cascade loaded:\n";
    for (int p = 0; p < PartCount; ++p) {
        // A part is listed when either of its files came from another key than the selected one;
        // the line shows both, so it is clear which was replaced.
        const std::string expected = manager.SelectedKey(p);
        if (manager.LoadedAtt[p] != expected || manager.LoadedS16[p] != expected)
            text += QString::asprintf("  %-13s expected %s  ATT %s  S16 %s\n", PartNames[p], expected.c_str(),
                                      manager.LoadedAtt[p].c_str(), manager.LoadedS16[p].c_str())
                        .toStdString();
    }
    // A file that was there but could not be used is no missing file: say why.
    const std::string skipped = manager.SkippedFilesText();
    if (!skipped.empty()) {
        text += "Files passed over:\n";
        std::size_t start = 0;
        while (start < skipped.size()) {
            const std::size_t end = std::min(skipped.find('\n', start), skipped.size());
            text += "  " + skipped.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
    Err(text);
}

void ComposePose(TAttManager& manager, const TView& view, const std::string& pose)
{
    // Every setting is written on each call, so nothing from an earlier view or pose remains.
    for (int p = 0; p < PartCount; ++p)
        manager.DisplayParts[p] = !view.Hidden.contains(QChar(PartLetter(p)));
    manager.Hilite = view.Hilite;
    manager.SpotLite = view.SpotLite;
    manager.Emotion = static_cast<std::uint8_t>(view.Emotion);
    manager.PoseString = pose;
    manager.CurrentPart = static_cast<std::uint8_t>(view.Part);
    manager.Awake = !view.Asleep;
    // Must come last, as it builds the composite from the settings above.
    manager.Compose();
}

// Composes the loaded set in a pose and gives what "Save Image" writes: the
// composite itself at 100 %, otherwise the 24-bit picture scaled to the zoom level.
TBitmap Picture(TAttManager& manager, TCreaturePicture& creature, const TView& view, const std::string& pose)
{
    // The set must be loaded already. Composing comes first because Draw reads the manager's
    // Composite, which would otherwise still show the previous pose.
    ComposePose(manager, view, pose);
    TBitmap picture;
    creature.Draw(*manager.Composite, view.Zoom, *view.Filter, picture);
    return picture;
}
