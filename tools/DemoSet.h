#pragma once

// The creature's drawings come with the catalogue: callers of the demo set use both.
#include "tools/DemoCreature.h"

#include <cstdint>
#include <string>
#include <vector>

// One combination of the demo part set and which of its files are written.
// A combination whose part letters leave gaps is loaded with the cascade.
struct TDemoCombination {
    std::uint8_t SpeciesSex = 0;
    std::uint8_t LifeStage = 0;
    char Variant = 'a';
    std::string AttParts; // letters of the parts whose ATT file exists
    std::string S16Parts; // letters of the parts whose S16 file exists
};

// The combinations that make up the demo part set, the start-up default
// (species 0, female, life stage 3, variant 'j') first.
const std::vector<TDemoCombination>& DemoCombinations();

// The key digits of a combination: decimal SpeciesSex, decimal LifeStage, variant.
std::string DemoKey(std::uint8_t speciesSex, std::uint8_t lifeStage, char variant);

// A ready pose sequence of the demo creature: its file name in the demo set's
// "sequences/" folder and the text (as TPoseSequence reads it).
struct TDemoSequence {
    std::string FileName;
    std::string Text;
};
// A walk to the right and one to the left, turning round, an arm wave.
const std::vector<TDemoSequence>& DemoSequences();

// Writes the demo part set: S16 files into folder + "s16/", ATT files into
// folder + "att/" (both created when missing), the ready sequences into
// folder + "sequences/". Part-set files left in those two
// folders by an earlier run are removed first, so that missing files stay missing.
// Raises Exception on failure.
void WriteDemoSet(const std::string& folder);
