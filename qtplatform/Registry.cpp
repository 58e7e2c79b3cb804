/*
 * Finds text values of the game's key in the Windows registry or, elsewhere, in a settings file
 * parsed here. A view is a function that reads its place afresh when called, so making the list of
 * views does not read the key. Lookups call the views in order, and the first that has the key
 * decides the answer. This rests on keeping two results apart: no map at all means the key is
 * absent, an empty map means it exists without values.
 */
#include "qtplatform/Registry.h"

#ifdef Q_OS_WIN
#include "platform/WindowsRegistry.h"
#endif

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QUrl>

namespace {

// Trims before decoding, so blanks written as %20 at either end survive. "Body%20Data%20Directory"
// becomes "Body Data Directory".
QString DecodeName(const QByteArray& name)
{
    return QUrl::fromPercentEncoding(name.trimmed());
}

// The values of one group of a settings file, or nothing when it has no such group.
std::optional<QVariantMap> ReadIniGroup(const QByteArray& text, const QString& wanted)
{
    std::optional<QVariantMap> values;
    // Lines before the first group header belong to no group and are skipped.
    bool inGroup = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Used only to recognise blank lines, comments and headers. Values are cut from the
        // untrimmed line, so their trailing blanks are kept.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            inGroup = DecodeName(trimmed.mid(1, trimmed.size() - 2)) == wanted;
            // A group that appears twice is merged: a second emplace would discard the values read
            // so far. A name given again takes the later value.
            if (inGroup && !values)
                values.emplace();
            continue;
        }
        // The first "=" divides the line, so "a=b=c" gives the name "a" and the value "b=c".
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0)
            continue;
        qsizetype start = equals + 1;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        // When nothing follows the "=", start equals the line's size and the value is an empty
        // text, which still counts as present. Quotes and backslashes are left as written.
        values->insert(DecodeName(line.left(equals)), QString::fromUtf8(line.mid(start)));
    }
    return values;
}

} // namespace

TRegistryView SettingsFileView(const QString& file)
{
    // Captures the name by value, because the view outlives this call.
    return [file]() -> std::optional<QVariantMap> {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return std::nullopt;
        return ReadIniGroup(in.readAll(), RegistryGroup);
    };
}

std::vector<TRegistryView> GameRegistryViews()
{
#ifdef Q_OS_WIN
    // Read with the registry's own calls, for reading only: QSettings would open the
    // key for writing, create it when missing, and decode texts starting with '@'.
    const std::string key =
        std::string("Software\\") + RegistryOrganization + "\\" + RegistryApplication + "\\" + RegistryGroup;
    std::vector<TRegistryView> views;
    // The order decides which view wins when both have the key.
    for (const TRegistryBitness bitness : {TRegistryBitness::Bits32, TRegistryBitness::Bits64})
        views.push_back([key, bitness]() -> std::optional<QVariantMap> {
            const auto read = ReadMachineRegistryKey(key, bitness);
            if (!read)
                return std::nullopt;
            QVariantMap values;
            for (const auto& [name, text] : *read)
                values.insert(QString::fromStdString(name), QString::fromStdString(text));
            return values;
        });
    return views;
#else
    // The file the native format would read, without its fallbacks.
    return {SettingsFileView(
        QSettings(QSettings::NativeFormat, QSettings::SystemScope, RegistryOrganization, RegistryApplication)
            .fileName())};
#endif
}

std::string ReadGameRegistryString(const std::vector<TRegistryView>& views, const std::string& valueName)
{
    for (const TRegistryView& view : views) {
        const std::optional<QVariantMap> values = view();
        if (!values)
            continue;
        const QVariant value = values->value(QString::fromStdString(valueName));
        // The search ends at the first view with the key, even if the value is missing there. With
        // the key in both views and the value only in the second, the result is empty.
        if (!value.isValid())
            return {};
        // A multi-string value reads as a list; its strings joined give the text.
        if (value.metaType().id() == QMetaType::QStringList)
            return value.toStringList().join(", ").toStdString();
        if (value.canConvert<QString>())
            return value.toString().toStdString();
        return {};
    }
    return {};
}

std::string ReadGameRegistryString(const std::string& valueName)
{
    return ReadGameRegistryString(GameRegistryViews(), valueName);
}

bool GameRegistryKeyFound(const std::vector<TRegistryView>& views)
{
    for (const TRegistryView& view : views)
        if (view())
            return true;
    return false;
}

std::string GameRegistryKeyName()
{
#ifdef Q_OS_WIN
    return std::string("HKEY_LOCAL_MACHINE\\Software\\") + RegistryOrganization + "\\" + RegistryApplication + "\\" +
           RegistryGroup;
#else
    // Built from the same arguments as in GameRegistryViews, so the file named to the user is the
    // one read.
    return QSettings(QSettings::NativeFormat, QSettings::SystemScope, RegistryOrganization, RegistryApplication)
               .fileName()
               .toStdString() +
           ", group [" + RegistryGroup + "]";
#endif
}
