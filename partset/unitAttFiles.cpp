/*
 * Sets up a part set with its sprite file objects and composite picture allocated, and forms its
 * file keys.
 */
#include "partset/unitAttFiles.h"

TAttManager::TAttManager() : Composite(std::make_unique<TBitmap>())
{
    for (auto& file : SpriteFiles)
        file = std::make_unique<TS16File>();
    CurrentPart = 0;
}

TAttManager::~TAttManager() = default;

std::string TAttManager::SelectedKey(int part) const
{
    return PartKey(PartLetter(part), SpeciesSex, LifeStage, Variant);
}
