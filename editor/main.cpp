#include "editing/StartUp.h"
#include "editor/EditorForms.h"
#include "platform/Console.h"
#include "qtplatform/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <string>
#include <string_view>
#include <vector>

namespace {

#ifdef Q_OS_WIN
constexpr bool OnWindows = true;
#else
constexpr bool OnWindows = false;
#endif

// A box can be answered only where there is a screen.
bool HasScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

} // namespace

int main(int argc, char** argv)
{
    // The help text needs no screen where it can be printed: there it is printed
    // also without a display. A program with no standard output shows it in a box.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "/?") &&
            HasStandardStream(TStandardStream::Output))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);

    // The arguments as typed (on Windows read again from the command line in
    // UTF-16), without those Qt took for itself.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    const TStartOptions options = ReadStartOptions(arguments);
    const TFolderPair demo =
        DemoFolders(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString());

    if (!options.Problems.empty()) {
        WriteText(TStandardStream::Error, StartProblemsText(options.Problems, OnWindows, demo.Att));
        if (HasScreen()) {
            std::string problems;
            for (const std::string& problem : options.Problems)
                problems += (problems.empty() ? "" : "\n") + problem;
            MessageDlg({"The editor does not understand these arguments:\n" + problems, ApplicationTitle,
                        TMsgDlgType::mtError, TMsgDlgButtons::mbOK, mrOk, StartUsage(OnWindows, demo.Att)});
        }
        return 2;
    }
    if (options.Help) {
        const std::string usage = StartUsage(OnWindows, demo.Att);
        if (HasStandardStream(TStandardStream::Output))
            WriteText(TStandardStream::Output, usage);
        else
            MessageDlg({usage, ApplicationTitle, TMsgDlgType::mtInformation});
        return 0;
    }

    const TEditorForms forms;
    TAttEditWindow& window = forms.Main();
    if (options.Demo) {
        window.AttFolder->setText(QString::fromStdString(demo.Att));
        window.S16Folder->setText(QString::fromStdString(demo.S16));
    }
    if (options.AttFolder)
        window.AttFolder->setText(QString::fromStdString(*options.AttFolder));
    if (options.S16Folder)
        window.S16Folder->setText(QString::fromStdString(*options.S16Folder));
    window.show();
    return QApplication::exec();
}
