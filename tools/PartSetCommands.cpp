#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"
#include "tools/PartSetCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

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
