#pragma once

#include "partset/unitAttFiles.h"

#include <string>

// The fourteen ATT files of one combination ("63b": SpeciesSex, life stage,
// variant) in folder, from the body table and the rows of every other part, laid
// out as the editor writes them. Raises EInOutError.
void WriteAttSet(const std::string& folder, const std::string& combination, const TBodyPoints& body,
                 const TPartPoints& parts);

// Any text as an ATT file, for files the editor would never write. Raises EInOutError.
void WriteAttText(const std::string& path, const std::string& text);
