#include "qtplatform/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QUrl>

namespace {

QString DecodeName(const QByteArray& name)
{
    return QUrl::fromPercentEncoding(name.trimmed());
}

// The values of one group of a settings file, or nothing when it has no such group.
std::optional<QVariantMap> ReadIniGroup(const QByteArray& text, const QString& wanted)
{
    std::optional<QVariantMap> values;
    bool inGroup = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            inGroup = DecodeName(trimmed.mid(1, trimmed.size() - 2)) == wanted;
            if (inGroup && !values)
                values.emplace();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0)
            continue;
        qsizetype start = equals + 1;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        values->insert(DecodeName(line.left(equals)), QString::fromUtf8(line.mid(start)));
    }
    return values;
}

} // namespace

TRegistryView SettingsFileView(const QString& file)
{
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
    std::vector<TRegistryView> views;
    for (const QSettings::Format format : {QSettings::Registry32Format, QSettings::Registry64Format})
        views.push_back([format]() -> std::optional<QVariantMap> {
            QSettings settings(format, QSettings::SystemScope, RegistryOrganization, RegistryApplication);
            // Values the game did not write, such as organisation-wide defaults, do not count.
            settings.setFallbacksEnabled(false);
            if (!settings.childGroups().contains(RegistryGroup))
                return std::nullopt;
            settings.beginGroup(RegistryGroup);
            QVariantMap values;
            for (const QString& name : settings.childKeys())
                values.insert(name, settings.value(name));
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
