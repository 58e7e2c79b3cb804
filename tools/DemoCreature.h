#pragma once

#include "partset/unitAttFiles.h"

#include <array>
#include <cstdint>
#include <vector>

// The drawings and attachment points of one combination's fourteen parts, as a
// loaded part set would hold them. Sprites are 5-6-5; black is never drawn, so it
// stays the transparent background of every sprite.
struct TDemoPartSet {
    TBodyPoints BodyPoints{};
    TPartPoints PartPoints{};
    // Per part, the sprites by index (10 pose slots; 120 for the head).
    std::array<std::vector<TS16Sprite>, PartCount> Sprites;
};
TDemoPartSet DrawDemoPartSet(std::uint8_t speciesSex, std::uint8_t lifeStage, char variant);
