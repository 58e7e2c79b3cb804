#pragma once

#include <string>

// The game's registry entry: organisation, application and group of its key, and
// the names of the two folder values.
inline constexpr const char* RegistryOrganization = "Vortigen Technology";
inline constexpr const char* RegistryApplication = "Glimmora 2";
inline constexpr const char* RegistryGroup = "1.0";
inline constexpr const char* BodyDataDirectoryValue = "Body Data Directory";
inline constexpr const char* ImagesDirectoryValue = "Images Directory";

// Reads one value of the game's key, read only. A missing key or value gives an
// empty text; a value that is not a string gives its text form where it has one,
// else an empty text.
std::string ReadGameRegistryString(const std::string& valueName);
