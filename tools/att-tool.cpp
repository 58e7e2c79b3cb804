// att-tool: renders part sets and scales pictures without a window, with the
// editor's own loader, compositor and resampler. This file reads the command
// and hands the rest to it.
#include "platform/Exception.h"
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

void PrintError(const QString& text)
{
    Err("att-tool: " + text.toStdString() + "\n");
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
        Out(Overview);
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
        Err(Overview);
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
            Out(helpText.toStdString());
            return 0;
        }
        return run(parser);
    } catch (const TUsageError& e) {
        PrintError(e.Message);
        Err(helpText.toStdString());
        return ExitArguments;
    } catch (const TFailure& e) {
        PrintError(e.Message);
        return ExitFailed;
    } catch (const Exception& e) {
        // The details name the file or folder and the reason, as the editor's
        // boxes show them.
        ErrFailure(e.Message, e.Details);
        return ExitFailed;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return ExitFailed;
    }
}
