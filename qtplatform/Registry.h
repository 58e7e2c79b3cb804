#pragma once

#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The game's registry entry: organisation, application and group of its key, and
// the names of the two folder values.
inline constexpr const char* RegistryOrganization = "Vortigen Technology";
inline constexpr const char* RegistryApplication = "Glimmora 2";
inline constexpr const char* RegistryGroup = "1.0";
inline constexpr const char* BodyDataDirectoryValue = "Body Data Directory";
inline constexpr const char* ImagesDirectoryValue = "Images Directory";

// One place where the game's key may be, read only: the key's values by name, or
// nothing when the place does not have the key.
using TRegistryView = std::function<std::optional<QVariantMap>()>;

// The places the game's key is looked for, in order. The game's installer is a
// 32-bit program, so on 64-bit Windows its key lives in the registry's 32-bit view:
// that view first, then the 64-bit one. Elsewhere the one settings file that
// stands in for the registry (Vortigen Technology/Glimmora 2.conf in the system
// settings folder; not the organisation-wide file beside it).
std::vector<TRegistryView> GameRegistryViews();

// A settings file of "[group]" and "name=value" lines standing in for the registry.
// Each value is the text after the "=" (and the blanks that follow it) exactly as
// written, as the registry keeps it; names may be percent-encoded, as Qt writes
// them. A file that cannot be read has no key.
TRegistryView SettingsFileView(const QString& file);

// Reads one value of the game's key from the first view that has the key; a view
// without the key is passed over. A missing key or value gives an empty text; a
// value that is not a string gives its text form where it has one, else an empty
// text. Texts are taken as they stand: nothing is split, joined or unquoted.
std::string ReadGameRegistryString(const std::vector<TRegistryView>& views, const std::string& valueName);
std::string ReadGameRegistryString(const std::string& valueName);
// Whether one of the views has the game's key at all.
bool GameRegistryKeyFound(const std::vector<TRegistryView>& views);
// Where the game's key is looked for, as a user would go and find it.
std::string GameRegistryKeyName();
