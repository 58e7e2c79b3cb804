#pragma once

// Windows only: reading the registry without Qt, whose registry backend opens a
// key for writing (creating it when missing) and decodes texts that start with '@'.

#include <map>
#include <optional>
#include <string>

// The two views of the registry on 64-bit Windows: 32-bit programs (such as the
// game's installer) write their keys into the first.
enum class TRegistryBitness { Bits32, Bits64 };

// The values of the key keyPath ("Software\\...", UTF-8) under HKEY_LOCAL_MACHINE in
// one view, by name, or nothing when that view has no such key. The key is opened
// for reading only; nothing is created. REG_SZ and REG_EXPAND_SZ texts are taken as
// stored (nothing expanded, nothing decoded); a REG_MULTI_SZ gives its strings
// joined by ", ", a REG_DWORD or REG_QWORD its decimal text; values of other types
// are left out.
std::optional<std::map<std::string, std::string>> ReadMachineRegistryKey(const std::string& keyPath,
                                                                         TRegistryBitness bitness);
