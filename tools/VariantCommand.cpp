// att-tool variant: a combination's files copied under a new key.
#include "partset/Variant.h"
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"

namespace {

// Required deals with an absent option and ParseCombination with a malformed one, whose empty
// result becomes a usage error quoting the text as typed. The caller thus gets a plain
// TCombination and has no optional to test.
TCombination ParseKey(const QCommandLineParser& parser, const QString& name)
{
    const std::optional<TCombination> key = ParseCombination(Required(parser, name).toStdString());
    if (!key)
        throw TUsageError{"--" + name +
                          " must name a combination (\"43j\": species and sex 0-7, life stage 0-6, variant a-z), "
                          "not \"" +
                          parser.value(name) + "\""};
    return *key;
}

} // namespace

void AddVariantOptions(QCommandLineParser& parser)
{
    AddFolderOptions(parser);
    parser.addOptions({
        {"from", "The combination copied, as in a part key without its letter: \"43j\".", "KEY"},
        {"to", "The new combination: \"43k\". None of its files may be there yet.", "KEY"},
    });
}

int Variant(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    const std::string attFolder = FolderOption(parser, "att-folder");
    const std::string s16Folder = FolderOption(parser, "s16-folder");
    // Both keys are parsed before CopyVariant is called, so a mistake in either one stops the
    // command with nothing copied. --from is parsed first and is the one reported when both are
    // wrong.
    const TCombination from = ParseKey(parser, "from"), to = ParseKey(parser, "to");
    Out(CopyVariant(attFolder, s16Folder, from, to).Message + "\n");
    return 0;
}
