/*
 * Puts sprite export and import on the command line: for each, one function declares the options
 * and another checks them, hands the work on and returns 0. Misuse is thrown as TUsageError before
 * any import or export starts. Export passes one file to ExportSprites and prints the range of
 * names written. Import fills TImportOptions, then takes one of two ways: a whole combination
 * through ImportPartSet or a single S16 file through ImportSprites. Both ways end in Tell, which
 * sends results to Out and warnings and notes to Err.
 */
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"
#include "tools/SpriteFiles.h"

#include "art/Suggest.h"
#include "checks/PartSetCheck.h"
#include "partset/Parts.h"
#include "platform/Files.h"

#include <QFileInfo>

#include <string>

void AddSpritesExportOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {{"o", "output"},
         "A folder (made when missing) for one PNG a sprite, named by its index zero-padded to the digits of the "
         "last index (0.png to 9.png for 10 sprites, 000.png to 119.png for 120), or a .png file for one sheet with a "
         "JSON file of the same name beside it.",
         "OUT"},
        {"columns", "Sprites a row on the sheet. Default: all in one row.", "N"},
    });
    parser.addPositionalArgument("FILE.s16", "The S16 file whose sprites are written.");
}

int SpritesExport(const QCommandLineParser& parser)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        throw TUsageError{"sprites export takes one S16 file"};
    const QString output = Required(parser, "output");
    // The last argument stands for an absent option: 0, which the sheet layout reads as one row.
    // It lies outside the accepted range 1 to MaxSpriteCount, so it can't be asked for by number.
    const int columns = ParseInt(parser, "columns", 1, MaxSpriteCount, 0);
    if (parser.isSet("columns") && !EndsWith(output, ".png"))
        throw TUsageError{"--columns is for a sheet: -o must then name a .png file"};
    const std::vector<std::string> written = ExportSprites(files[0].toStdString(), output.toStdString(), columns);
    // front() and back() need at least one name in the list. Two files read "0.png and 1.png", ten
    // read "0.png to 9.png".
    std::string line = "Wrote " + std::to_string(written.size()) + " files: " + written.front();
    if (written.size() > 1)
        line += (written.size() > 2 ? " to " : " and ") + written.back();
    Out(line + "\n");
    return 0;
}

void AddSpritesImportOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {{"o", "output"}, "The S16 file to write, all or nothing.", "FILE.s16"},
        {"555", "Write the 5-5-5 pixel form. Default: the form a sheet's JSON names (meta.pixelForm), else 5-6-5."},
        {"565", "Write the 5-6-5 pixel form, whatever a sheet names."},
        {"part",
         "The part letter a-n whose sprite count the file must have (a head 120, any other part 10). Default: the "
         "letter of the output's name when it starts with a part key, as a set's files do (c43k.s16).",
         "LETTER"},
        {"like", "Warn where a sprite's size differs from the same sprite of this S16 file.", "FILE.s16"},
        {"carry-points",
         "Where the new drawings replace others, carry the part's points to them and write its ATT file, all or "
         "nothing with the S16 files. The points are those of the ATT file in --att-folder named as the output "
         "(c43k.att for -o c43k.s16), or for a combination each part's own. Without it, such parts are named in a "
         "warning."},
    });
    AddSetOptions(parser);
    parser.addPositionalArgument("IN...",
                                 "PNG or BMP frames in sprite order, folders of frames named by their index (as the "
                                 "export writes them), or one sheet's .json file. With --species, --sex, --stage and "
                                 "--variant: one folder holding a folder of frames (c/) or a sheet (c.json) for each "
                                 "part imported, named by its part letter, written as the combination's files.");
}

namespace {

std::string FormName(bool is555)
{
    return is555 ? "5-5-5" : "5-6-5";
}

// Which rule made which pixels transparent.
std::string TransparencyLine(const TImportReport& report)
{
    // Each sprite falls under exactly one of the two rules, so the rest had alpha: 10 sprites with
    // 3 BlackTransparent leave 7. When one rule covers them all, the line says "every sprite"
    // instead of a count.
    const int withAlpha = report.Sprites - report.BlackTransparent;
    std::string line = "Transparent: ";
    if (withAlpha > 0)
        line += "alpha below half in " + (report.BlackTransparent ? Counted(withAlpha, "sprite") : "every sprite");
    if (withAlpha > 0 && report.BlackTransparent > 0)
        line += "; ";
    if (report.BlackTransparent > 0)
        line += "black in " + (withAlpha ? Counted(report.BlackTransparent, "sprite") : "every sprite") +
                ", from pictures without alpha (the first: " + report.FirstBlackTransparent + ")";
    return line + "\n";
}

void Tell(const TImportReport& report)
{
    // Warnings come before the "Wrote" line, although the files are already written by the time a
    // report exists.
    for (const std::string& warning : report.Warnings)
        Err("warning: " + warning + "\n");
    if (!report.FormNote.empty())
        Err("note: " + report.FormNote + "\n");
    if (report.Blackened > 0)
        Err(std::to_string(report.Blackened) +
            " opaque pixels would have come out black, which is transparent in a sprite, and took the nearest colour "
            "that shows; the first: " +
            report.FirstBlackened + "\n");
    Out("Wrote " + report.Output + ": " + std::to_string(report.Sprites) + " sprites in the " + FormName(report.Is555) +
        " form\n");
    Out(TransparencyLine(report));
    // Redrawn is empty when there is no replaced drawing to report, and everything below
    // dereferences it.
    if (!report.Redrawn)
        return;
    const TRedrawnPart& r = *report.Redrawn;
    const std::string part = PartNames[std::size_t(r.Part)];
    // MovedBy holds a value only when the change can be told as one shift; otherwise the text
    // falls back to "changed".
    const std::string how =
        r.MovedBy ? "moved by " + std::to_string(r.MovedBy->X) + ", " + std::to_string(r.MovedBy->Y) : "changed";
    // Three outcomes: the points were carried; they were not, but the ATT file holding them is
    // known and named; or no ATT file is known, so the S16 file is named instead. Only the first
    // is a result for Out, the others are warnings.
    if (r.Carried) {
        std::string line = "Carried the " + part + " points to the new drawings in " + r.AttFile + "; ";
        // The weakest slot speaks for the whole part: if it reaches LowConfidence, so do the
        // others and one phrase is enough. Below that, the slot is named so that it can be looked
        // at.
        line += r.WeakestConfidence >= LowConfidence
                    ? "the drawings " + FitInEverySlot(r.WeakestConfidence)
                    : "look at slot " + std::to_string(r.WeakestSlot) + ": its drawings fit " +
                          std::to_string(ConfidencePercent(r.WeakestConfidence)) + " %";
        Out(line + "\n");
    } else if (!r.AttFile.empty())
        Err("warning: the " + part + " drawings " + how + "; its points in " + r.AttFile +
            " were placed on the old drawings (--carry-points carries them to the new ones)\n");
    else
        Err("warning: the " + part + " drawings " + how + " (" + report.Output +
            "); points placed on the old drawings no longer fit them (--att-folder and --carry-points carry them)\n");
}

} // namespace

int SpritesImport(const QCommandLineParser& parser)
{
    const QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty())
        throw TUsageError{"sprites import needs at least one picture, folder or sheet"};
    TImportOptions options;
    if (parser.isSet("555") && parser.isSet("565"))
        throw TUsageError{"--555 and --565 ask for two forms; give one"};
    // Is555 is assigned only when a form was asked for. With neither option it keeps its initial
    // state, which leaves the choice to a sheet's JSON or the 5-6-5 default; --565 is therefore
    // not the same as giving nothing.
    if (parser.isSet("555") || parser.isSet("565"))
        options.Is555 = parser.isSet("555");
    options.CarryPoints = parser.isSet("carry-points");

    // A whole combination's parts, named as render names the combination.
    const bool wholeSet = parser.isSet("species") || parser.isSet("sex") || parser.isSet("stage") ||
                          parser.isSet("variant") || parser.isSet("s16-folder");
    // Any one of these options selects the combination way. --att-folder is not among them because
    // a single-file import takes it too, to find the part's points.
    if (wholeSet) {
        if (inputs.size() != 1)
            throw TUsageError{"sprites import of a combination takes one folder of the parts' frames"};
        // These would have no single file to apply to, so they are refused rather than silently
        // ignored.
        for (const char* single : {"output", "part", "like"})
            if (parser.isSet(single))
                throw TUsageError{QString("--%1 is for one S16 file, not for a combination's parts").arg(single)};
        TAttManager set;
        ParseSet(parser, set);
        for (const TImportReport& report : ImportPartSet(inputs[0].toStdString(), set, options))
            Tell(report);
        return 0;
    }

    const QString output = Required(parser, "output");
    if (!EndsWith(output, ".s16"))
        throw TUsageError{"-o must name a .s16 file, not \"" + output + "\""};
    if (parser.isSet("part")) {
        const QString letter = parser.value("part");
        // The length is tested first, so letter[0] is never read from an empty value. The part
        // number is the distance from 'a': "c" gives 2.
        if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'n')
            throw TUsageError{"--part must be one part letter a-n, not \"" + letter + "\""};
        options.Part = letter[0].unicode() - 'a';
    }
    options.Like = parser.value("like").toStdString();
    // completeBaseName drops the folder and the last extension only: "out/c43k.s16" gives "c43k",
    // so c43k.att is looked up. The path is set without --carry-points as well, and the folder
    // text is joined as it comes, so it must already end in a separator.
    if (parser.isSet("att-folder")) {
        // The points of the part in the ATT file of the output's key.
        const std::string key = QFileInfo(output).completeBaseName().toStdString();
        options.AttFile = FolderOption(parser, "att-folder") + key + ".att";
    } else if (options.CarryPoints)
        throw TUsageError{"--carry-points needs --att-folder, the folder of the part's ATT file"};
    std::vector<std::string> paths;
    for (const QString& input : inputs)
        paths.push_back(input.toStdString());
    Tell(ImportSprites(paths, output.toStdString(), options));
    return 0;
}
