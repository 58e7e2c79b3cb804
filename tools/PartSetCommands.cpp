/*
 * Two commands of the tool share this code: one checks folders of ATT and S16 files and reports
 * the problems, the other shows which file each part of one combination would load. The check
 * gathers its whole result first, with a progress line on the error stream if that is a console,
 * then formats it as text or JSON and saves or prints it. The other command goes through the parts
 * with an attachment manager, printing a row for each and a summary line. Both return the exit
 * status.
 */
#include "checks/PartSetCheck.h"
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/Console.h"
#include "platform/SafeSave.h"

#include <chrono>
#include <optional>

// Check looks these options up by the same spellings, so a renamed option must change there too.
void AddCheckOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {"att-folder", "Folder of the ATT files, with or without its closing path separator.", "DIR"},
        {"s16-folder", "Folder of the S16 files, with or without its closing path separator.", "DIR"},
        {"json", "Write the problems as one JSON document for scripts."},
        {"strict", "Fail (exit status 1) on warnings too; notes never fail."},
        {{"o", "output"}, "Write the report to FILE instead of standard output.", "FILE"},
    });
}

namespace {

// "checked 120 of 2340 combinations" on one line of a terminal, rewritten at
// most a few times a second and only once a run has taken a while, so that a
// short check prints nothing more.
class TProgressLine {
  public:
    // Called for every progress step; the time limits here decide which calls print.
    void Show(int done, int total)
    {
        const auto now = std::chrono::steady_clock::now();
        // With calls at 400, 550, 620 and 660 ms after the start, only those at 550 and 660 print:
        // the first is too early, the third comes 70 ms after the last one shown.
        if (now - FStart < std::chrono::milliseconds(500) || now - FShown < std::chrono::milliseconds(100))
            return;
        FShown = now;
        FVisible = true;
        Err("\rchecked " + std::to_string(done) + " of " + std::to_string(total) + " combinations");
    }
    // Runs also when the check throws, so the unfinished line is wiped either way. If nothing was
    // shown, no control characters are sent.
    ~TProgressLine()
    {
        if (FVisible)
            Err("\r\x1b[K");
    }

  private:
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point FShown{};
    bool FVisible = false;
};

std::string ReportText(const TCheckResult& result, bool json)
{
    const int errors = result.Count(TSeverity::Error), warnings = result.Count(TSeverity::Warning),
              notes = result.Count(TSeverity::Note);
    if (json) {
        QJsonArray problems;
        // A problem whose line is 0 belongs to the file as a whole: it gets a null line here, and
        // no ":0" after the file name in the text form.
        for (const TProblem& p : result.Problems)
            problems.append(QJsonObject{{"file", QString::fromStdString(p.File)},
                                        {"line", p.Line ? QJsonValue(p.Line) : QJsonValue()},
                                        {"severity", SeverityName(p.Severity)},
                                        {"code", QString::fromStdString(p.Code)},
                                        {"message", QString::fromStdString(p.Message)}});
        const QJsonObject document{{"attFiles", result.AttFiles},
                                   {"s16Files", result.S16Files},
                                   {"errors", errors},
                                   {"warnings", warnings},
                                   {"notes", notes},
                                   {"problems", problems}};
        return QJsonDocument(document).toJson().toStdString();
    }
    std::string text;
    for (const TProblem& p : result.Problems) {
        const std::string where = p.Line ? p.File + ":" + std::to_string(p.Line) : p.File;
        text += where + ": " + SeverityName(p.Severity) + ": " + p.Message + "\n";
    }
    // Errors and warnings are counted even at zero, notes only when there are some.
    text += std::to_string(result.AttFiles) + " ATT files and " + std::to_string(result.S16Files) +
            " S16 files checked: " + Counted(errors, "error") + ", " + Counted(warnings, "warning") +
            (notes ? ", " + Counted(notes, "note") : "") + "\n";
    return text;
}

} // namespace

int Check(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    const std::string attFolder = FolderOption(parser, "att-folder");
    const std::string s16Folder = FolderOption(parser, "s16-folder");
    TCheckResult result;
    {
        // The inner block ends the progress line before the report is written, so the two don't
        // mix on a terminal. The optional stays empty when the error stream is redirected.
        std::optional<TProgressLine> line;
        if (IsConsole(TStandardStream::Error))
            line.emplace();
        result = CheckPartSetFolders(attFolder, s16Folder, 0, [&](int done, int total) {
            if (line)
                line->Show(done, total);
        });
    }
    const std::string report = ReportText(result, parser.isSet("json"));
    if (parser.isSet("output"))
        SaveFiles({{parser.value("output").toStdString(), report}});
    else if (!WriteText(TStandardStream::Output, report))
        throw TFailure{"cannot write the report to standard output"};
    return result.Failed(parser.isSet("strict")) ? ExitFailed : 0;
}

int Resolve(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    TAttManager manager;
    ParseSet(parser, manager);
    // The search of the editor's load, one part at a time, so that a part with no
    // file at all is shown rather than ending the list.
    Out(QString::asprintf("%-14s %-9s %-5s %s\n", "part", "expected", "ATT", "S16").toStdString());
    // These count different things: missing counts files, up to two per part, while differ counts
    // parts.
    int differ = 0, missing = 0;
    for (int p = 0; p < PartCount; ++p) {
        const char letter = PartLetter(p);
        std::string att = "none", s16 = "none";
        // The key is read only after the open succeeds, so a failed open leaves "none". The ATT
        // and S16 files have separate try blocks, so one missing file doesn't hide the other.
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
        // "none" differs from the expected key too. A part without an ATT file but with its own
        // S16 file adds one to both counts, which is why missing is tested first below.
        const bool differs = att != expected || s16 != expected;
        differ += differs;
        const QString line = QString::asprintf("%-14s %-9s %-5s %-5s %s", PartNames[p], expected.c_str(), att.c_str(),
                                               s16.c_str(), differs ? "differs" : "");
        // Trimming drops the column padding left when the last field is empty.
        Out(line.trimmed().toStdString() + "\n");
    }
    if (missing)
        Out(Counted(missing, "file") + " not found: loading this combination fails\n");
    else if (differ)
        Out(Counted(differ, "part") + " cascade loaded\n");
    else
        Out("every file under its own key\n");
    // Files taken from another key still count as success; only a missing file fails the command.
    return missing ? ExitFailed : 0;
}
