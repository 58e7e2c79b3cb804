#include "editor/EditorForms.h"
#include "qtplatform/DialogService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>

#include <string_view>

int main(int argc, char** argv)
{
    // The help text needs no screen: print it also where there is no display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all")
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Edits the attachment files of a creature's fourteen body parts.\n"
        "The two folders are read from the game's registry entry; the options below replace them.\n"
        "File names are joined to a folder by plain concatenation, so end each folder with '/'.");
    parser.addHelpOption();
    const QCommandLineOption attFolder("att-folder", "Folder of the ATT files, in place of the registry's.", "DIR");
    const QCommandLineOption s16Folder("s16-folder", "Folder of the S16 files, in place of the registry's.", "DIR");
    parser.addOption(attFolder);
    parser.addOption(s16Folder);
    parser.process(app);

    const TEditorForms forms;
    TAttEditWindow& window = forms.Main();
    if (parser.isSet(attFolder))
        window.AttFolder->setText(parser.value(attFolder));
    if (parser.isSet(s16Folder))
        window.S16Folder->setText(parser.value(s16Folder));
    window.show();
    return QApplication::exec();
}
