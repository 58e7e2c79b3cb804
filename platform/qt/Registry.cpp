#include "platform/qt/Registry.h"

#include <QSettings>
#include <QStringList>

std::string ReadGameRegistryString(const std::string& valueName)
{
    QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, RegistryOrganization, RegistryApplication);
    settings.beginGroup(RegistryGroup);
    const QVariant value = settings.value(QString::fromStdString(valueName));
    if (!value.isValid())
        return {};
    // An unquoted text with commas in an INI file reads back as a list; joining it
    // gives the text as it was written.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(", ").toStdString();
    if (value.canConvert<QString>())
        return value.toString().toStdString();
    return {};
}
