// The att-tool options target: a command's part-set and view options and -o, as
// the commands read them. Built only with Qt (ATT_FUZZ_PICTURE).
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTargets.h"

#include "platform/Files.h"
#include "tools/AttToolOptions.h"
#include "view/Zoom.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A folder option is what was typed, or that with a separator added.
void CheckFolder(const QCommandLineParser& parser, const QString& name, const std::string& folder)
{
    // With "set/s16" typed, "set/s16" and "set/s16" plus one separator both pass; a changed, cut
    // or doubly extended path aborts.
    const std::string typed = parser.value(name).toStdString();
    if (folder != typed && folder != typed + PathSeparator)
        std::abort();
}

// ParseView may hand back only a view within these bounds. Filter has to point at an entry of
// FilterTable itself, not at a copy, and Zoom has to be one of the values in ZoomPercent.
void CheckView(const TView& view)
{
    if (view.Emotion < 0 || view.Emotion > 5 || view.Part < 0 || view.Part >= PartCount || !view.Filter ||
        view.Filter < &FilterTable[0] || view.Filter >= &FilterTable[0] + FilterCount ||
        std::find(ZoomPercent.begin(), ZoomPercent.end(), view.Zoom) == ZoomPercent.end())
        std::abort();
    // The letters a to n are fourteen, as many as there are parts. "abn" passes, while the "o" of
    // the out-of-range seed has to be refused before it gets here.
    for (const QChar c : view.Hidden)
        if (c < 'a' || c > 'n')
            std::abort();
}

// Every problem is a usage error that says what is wrong.
template <typename TStep> void Refused(TStep step)
{
    // Only TUsageError counts as a refusal. Any other exception passes through and ends the run,
    // and an abort inside step is not an exception, so a failed check is never swallowed here.
    try {
        step();
    } catch (const TUsageError& e) {
        if (e.Message.isEmpty())
            std::abort();
    }
}

} // namespace

void FuzzAttToolOptions(std::string_view bytes)
{
    // As att-tool hands them on: the command's name first.
    QStringList arguments{"att-tool render"};
    for (const std::string& argument : FuzzArguments(bytes))
        arguments.push_back(QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())));
    QCommandLineParser parser;
    // A word after a single dash is then one long option name, not a run of one-letter options.
    // The mode and the options have to be set before parse.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    AddSetOptions(parser);
    AddViewOptions(parser);
    parser.addOption({{"o", "output"}, "The picture to write.", "FILE"});
    // parse reports failure by its result, where process would print a message and exit the whole
    // fuzzer.
    if (!parser.parse(arguments))
        return; // Qt's own refusal: an unknown option, a value missing

    // Each step has its own Refused, so a stray positional argument does not keep the set, view
    // and output options from being tried.
    Refused([&] { NoPositionalArguments(parser); });
    Refused([&] {
        TAttManager manager;
        ParseSet(parser, manager);
        if (manager.SpeciesSex > 7 || manager.LifeStage > 6 || manager.Variant < 'a' || manager.Variant > 'z')
            std::abort();
        CheckFolder(parser, "att-folder", manager.AttFolder);
        CheckFolder(parser, "s16-folder", manager.S16Folder);
    });
    Refused([&] { CheckView(ParseView(parser)); });
    Refused([&] {
        // An output name that comes back has one of the two endings, so "x.gif" may only end in a
        // refusal.
        const QString output = ParseOutput(parser);
        if (!EndsWith(output, ".bmp") && !EndsWith(output, ".png"))
            std::abort();
    });
}

std::vector<TFuzzSeed> AttToolOptionsSeeds()
{
    const std::vector<std::string> set = {"--att-folder", "set/att/", "--s16-folder", "set/s16", "--species", "0",
                                          "--sex",        "female",   "--stage",      "3",       "--variant", "j"};
    // Appends to a copy, so set stays the same complete selection for each seed built on it.
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = set;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return FuzzArgumentBytes(arguments);
    };
    return {
        {"set-only", FuzzArgumentBytes(set)},
        {"render", with({"--emotion", "1", "--zoom", "400", "--filter", "lanczos3", "-o", "x.png"})},
        {"view-all", with({"--asleep", "--hide", "abn", "--part", "13", "--hilite", "--spotlite", "--output=y.bmp"})},
        {"equals-form", FuzzArgumentBytes({"--att-folder=.", "--s16-folder=.", "--species=3", "--sex=male", "--stage=6",
                                           "--variant=z", "-o=z.BMP"})},
        {"out-of-range", with({"--emotion", "6", "--zoom", "75", "--part", "-1", "--hide", "o"})},
        {"wrong-words", FuzzArgumentBytes({"--species", "x", "--sex", "other", "--variant", "jj", "-o", "x.gif"})},
        {"positional", with({"extra", "-o", "x.png"})},
        {"unknown-option", with({"--colour", "red"})},
    };
}
