/*
 * Turns an S16 file into pictures and pictures back into an S16 file. For each direction one
 * function declares the arguments on the parser, and another, run once they are parsed, checks
 * them and passes plain strings and numbers to ExportSprites or ImportSprites. The checks here
 * throw TUsageError before that call, so a bad command line writes no file. Results go to Out and
 * warnings to Err, and warnings leave the exit status at 0.
 */
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"
#include "tools/SpriteFiles.h"

#include <string>

void AddSpritesExportOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {{"o", "output"},
         "A folder (made when missing) for one PNG a sprite, named by its index (0.png, 1.png, ...), or a .png file "
         "for one sheet with a JSON file of the same name beside it.",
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
    // The fallback 0 lies outside the accepted range, which starts at 1, so it can only mean that
    // no --columns was given.
    const int columns = ParseInt(parser, "columns", 1, MaxSpriteCount, 0);
    // Sprites written one by one to a folder have no rows, so the option is refused there instead
    // of being silently ignored.
    if (parser.isSet("columns") && !EndsWith(output, ".png"))
        throw TUsageError{"--columns is for a sheet: -o must then name a .png file"};
    const std::vector<std::string> written = ExportSprites(files[0].toStdString(), output.toStdString(), columns);
    // front() and back() need at least one written name. Two names are joined by "and", three or
    // more are shortened to the first "to" the last.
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
        {"555", "Write the 5-5-5 pixel form. Default 5-6-5."},
        {"part",
         "The part letter a-n whose sprite count the file must have (a head 120, any other part 10). Default: the "
         "letter of the output's name when it starts with a part key, as a set's files do (c43k.s16).",
         "LETTER"},
        {"like", "Warn where a sprite's size differs from the same sprite of this S16 file.", "FILE.s16"},
    });
    parser.addPositionalArgument("IN...", "PNG or BMP frames in sprite order, folders of frames named by their index "
                                          "(as the export writes them), or one sheet's .json file.");
}

int SpritesImport(const QCommandLineParser& parser)
{
    const QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty())
        throw TUsageError{"sprites import needs at least one picture, folder or sheet"};
    const QString output = Required(parser, "output");
    if (!EndsWith(output, ".s16"))
        throw TUsageError{"-o must name a .s16 file, not \"" + output + "\""};
    TImportOptions options;
    options.Is555 = parser.isSet("555");
    if (parser.isSet("part")) {
        const QString letter = parser.value("part");
        // The length is tested first, so letter[0] is read only when there is a character.
        if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'n')
            throw TUsageError{"--part must be one part letter a-n, not \"" + letter + "\""};
        // Parts count from 0 in letter order: "c" becomes 2 and "n" becomes 13. Without --part the
        // field keeps its default.
        options.Part = letter[0].unicode() - 'a';
    }
    options.Like = parser.value("like").toStdString();
    std::vector<std::string> paths;
    for (const QString& input : inputs)
        paths.push_back(input.toStdString());

    // The import is finished before the first warning is printed. If it throws, none of the
    // messages below appear and main picks the exit status.
    const TImportReport report = ImportSprites(paths, output.toStdString(), options);
    for (const std::string& warning : report.Warnings)
        Err("warning: " + warning + "\n");
    if (report.Blackened > 0)
        Err(std::to_string(report.Blackened) +
            " opaque pixels would have come out black, which is transparent in a sprite, and took the nearest colour "
            "that shows; the first: " +
            report.FirstBlackened + "\n");
    Out("Wrote " + output.toStdString() + ": " + std::to_string(report.Sprites) + " sprites in the " +
        (options.Is555 ? "5-5-5" : "5-6-5") + " form\n");
    return 0;
}
