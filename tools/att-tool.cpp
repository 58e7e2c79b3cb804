// att-tool: renders part sets and scales pictures without a window, with the
// editor's own loader, compositor and resampler. This file reads the command
// and hands the rest to it.
#include "platform/Exception.h"
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// Puts the program's name before the message and a line end after it, so each error main reports
// this way looks alike. The text goes out through Err, as the usage texts that follow it do.
void PrintError(const QString& text)
{
    Err("att-tool: " + text.toStdString() + "\n");
}

// Written by hand and not built from the branches in main, so a new command or a changed exit
// status has to be entered here too. It goes through Out when help is asked for and through Err
// when the command is not known.
const char* const Overview = "att-tool renders part sets and scales pictures with the editor's own code.\n"
                             "\n"
                             "Commands:\n"
                             "  render    Load a part set (with cascade loading), pose it and write the picture.\n"
                             "  sheet     Render a part set in every pose slot, in one labelled grid.\n"
                             "  animate   Render a part set through a sequence of poses: a strip, a GIF or a WebP.\n"
                             "  resolve   Show which file the cascade search loads for each part.\n"
                             "  check     Report broken or doubtful ATT and S16 files in two folders.\n"
                             "  suggest   Write a part's ATT file with points carried from one slot or combination.\n"
                             "  variant   Copy a combination's ATT and S16 files under a new key.\n"
                             "  resample  Scale a BMP or PNG picture with one of the seven filters.\n"
                             "  sprites export  Write an S16 file's sprites as PNG frames or a sheet.\n"
                             "  sprites import  Make an S16 file from PNG or BMP frames or a sheet.\n"
                             "\n"
                             "Run \"att-tool COMMAND --help\" for the options of a command.\n"
                             "Exit status: 0 done, 1 a load, save or file failed (check: errors found, or\n"
                             "warnings with --strict; resolve: files missing), 2 wrong arguments.\n";

} // namespace

// The command is settled before any option is parsed, because each command has its own options.
// The chosen branch fills in the parser, the function to run and the usage line; the shared end of
// main then parses, runs and turns what was thrown into an exit status.
int main(int argc, char** argv)
{
    // The application object has to exist before arguments() is asked for the command line.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("att-tool");
    const QStringList arguments = QCoreApplication::arguments();
    // With no argument at all the command stays empty, matches no branch and ends in the last
    // else.
    QString command = arguments.size() > 1 ? arguments[1] : QString();
    // "sprites" takes its action as a second word.
    const int wordsOfCommand = command == "sprites" && arguments.size() > 2 && !arguments[2].startsWith('-') ? 2 : 1;
    // "sprites export a.s16" becomes the command "sprites export", made of two words. "sprites
    // --help" has no action to explain, so it is turned into the general help.
    if (wordsOfCommand == 2)
        command += " " + arguments[2];
    else if (command == "sprites" && arguments.size() > 2 && (arguments[2] == "--help" || arguments[2] == "-h"))
        command = "--help";
    // Any words after these are ignored, so "att-tool help render" prints this general text too.
    if (command == "--help" || command == "-h" || command == "help") {
        Out(Overview);
        return 0;
    }

    QCommandLineParser parser;
    // Makes "-help" read as "--help" and not as the four short options h, e, l and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Each branch that does not return sets this, so it is never null when it is called below.
    int (*run)(const QCommandLineParser&) = nullptr;
    QString usage;
    // The names are compared in full, with their case. A branch for a new command needs all four
    // steps: description, options, function and usage.
    if (command == "render") {
        parser.setApplicationDescription("Renders a part set in a pose, as the editor's \"Save Image\" writes it.");
        AddRenderOptions(parser);
        run = Render;
        usage = "Usage: att-tool render [options] -o OUT.bmp|OUT.png";
    } else if (command == "animate") {
        parser.setApplicationDescription("Renders a part set through a sequence of poses, each frame as render "
                                         "writes it: a strip of the frames side by side, or an animated file.");
        AddAnimateOptions(parser);
        run = Animate;
        usage = "Usage: att-tool animate [options] --poses FILE | --pose DIGITS... -o OUT.png|OUT.gif|OUT.webp";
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
        usage = "Usage: att-tool check --att-folder DIR --s16-folder DIR [--json] [--strict] [-o FILE]";
    } else if (command == "suggest") {
        parser.setApplicationDescription("Carries a part's points to its other slots, or from another combination "
                                         "to this one's sprites, by fitting the drawings, and prints each slot's "
                                         "confidence: the share of the drawing that lands on drawing.");
        AddSuggestOptions(parser);
        run = Suggest;
        usage = "Usage: att-tool suggest [set options] --part P (--from-slot N | --from KEY [--fallback]) -o FILE";
    } else if (command == "variant") {
        parser.setApplicationDescription("Copies the ATT and S16 files of a combination under a new key, all or "
                                         "nothing, beside them in the same folders: a new variant to repaint. A "
                                         "file of the new key that is there already is never overwritten.");
        AddVariantOptions(parser);
        run = Variant;
        usage = "Usage: att-tool variant --att-folder DIR --s16-folder DIR --from KEY --to KEY";
    } else if (command == "resample") {
        parser.setApplicationDescription("Scales a picture with ResampleBitmap and writes a 24-bit BMP.");
        AddResampleOptions(parser);
        run = Resample;
        usage = "Usage: att-tool resample --filter NAME --size WxH IN OUT.bmp";
    } else if (command == "sprites export") {
        parser.setApplicationDescription("Writes every sprite of an S16 file as a PNG picture a paint program opens: "
                                         "colour 0 fully transparent, every other pixel opaque in the colour the "
                                         "editor shows.");
        AddSpritesExportOptions(parser);
        run = SpritesExport;
        usage = "Usage: att-tool sprites export FILE.s16 -o FOLDER|SHEET.png [--columns N]";
    } else if (command == "sprites import") {
        parser.setApplicationDescription(
            "Makes an S16 file from pictures, or a combination's part files from a folder of them. In a picture with "
            "alpha a pixel with alpha below half is transparent, every other takes the nearest 16-bit colour, and one "
            "that would come out black (transparent) the nearest that shows; in a picture without alpha black is "
            "transparent, as in the S16 file.");
        AddSpritesImportOptions(parser);
        run = SpritesImport;
        // The usage may span lines: it replaces only the first line of Qt's help, and the rest
        // follows after it.
        usage = "Usage: att-tool sprites import IN... -o FILE.s16 [--555|--565] [--part LETTER] [--like FILE.s16] "
                "[--att-folder DIR --carry-points]\n"
                "       att-tool sprites import FOLDER --att-folder DIR --s16-folder DIR --species N --sex SEX "
                "--stage N --variant L [--555|--565] [--carry-points]";
    } else {
        // "sprites" alone, or followed by some other option, gets here as one word and is told
        // what is lacking. "sprites foo" gets here as two words and is reported as an unknown
        // command.
        PrintError(command.isEmpty()      ? QString("no command given")
                   : command == "sprites" ? QString("sprites needs an action: export or import")
                                          : "unknown command \"" + command + "\"");
        Err(Overview);
        return ExitArguments;
    }
    // Declared as a plain option because parse(), unlike process(), neither prints help nor ends
    // the program; main does both itself below.
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    parser.addOption(help);
    // Qt's usage line names the program file and no command.
    QString helpText = parser.helpText();
    // Keeps Qt's text from its first line end onwards. The text lists the options known when it is
    // made, so it has to be taken after the last addOption.
    helpText = usage + helpText.mid(helpText.indexOf('\n'));

    // parse() passes over its first entry as the program's name. For "att-tool sprites export
    // a.s16" the list is cut down to "a.s16" and then gets "att-tool sprites export" in front;
    // without that entry the file name would be skipped.
    QStringList rest = arguments.mid(1 + wordsOfCommand);
    rest.prepend("att-tool " + command);
    try {
        // An unknown option or a missing value is thrown, so that it shares the handler with the
        // usage errors the commands raise.
        if (!parser.parse(rest))
            throw TUsageError{parser.errorText()};
        // Asked before run, so "render --help" works without the output file that the command
        // itself needs.
        if (parser.isSet(help)) {
            Out(helpText.toStdString());
            return 0;
        }
        return run(parser);
    } catch (const TUsageError& e) {
        // The help shown here is that of the chosen command, not the general text, since the
        // command was understood.
        PrintError(e.Message);
        Err(helpText.toStdString());
        return ExitArguments;
    } catch (const TFailure& e) {
        // The arguments were right and the work failed, so no help text is added.
        PrintError(e.Message);
        return ExitFailed;
    } catch (const Exception& e) {
        // The details name the file or folder and the reason, as the editor's
        // boxes show them.
        ErrFailure(e.Message, e.Details);
        return ExitFailed;
    } catch (const std::exception& e) {
        // Handlers are tried in order, so this general one stands last. It takes what the others
        // leave, such as std::bad_alloc for want of memory.
        PrintError(e.what());
        return ExitFailed;
    }
}
