#pragma once

#include "art/ArtFit.h"
#include "partset/unitAttFiles.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Suggested attachment points: the points of one pose slot carried to another
// slot of the same part, or to another sprite of the same slot, by the fit
// between the two drawings.

// The drawings of one part's ten pose slots (the head's: awake, first emotion).
using TPartArt = std::array<TSpriteArt, PoseSlotCount>;
TPartArt PartArt(const TS16File& file, int part);
// The sprite a part draws in slot when its points are suggested.
int ArtSpriteIndex(int part, int slot);

// The points of a part in one slot: six for the body, root and next link for
// any other part.
using TSlotPoints = std::vector<TAttPoint>;
TSlotPoints SlotPoints(const TAttManager& manager, int part, int slot);
TSlotPoints SlotPoints(const TBodyPoints& body, const TPartPoints& parts, int part, int slot);

// Slot order: far down, down, straight, far up facing right (0-3), the same
// facing left (4-7), toward (8) and away from the camera (9). Neighbours in it
// differ by a bounded turn; the same pose of the two facings by a mirror.
// What is known of the fit from one slot to a neighbour.
TFitLimits StepLimits(int from, int to);
// The slots passed going from one slot to another, both included, by
// neighbours.
std::vector<int> SlotPath(int from, int to);
// Of the slots marked, the one fewest neighbours away from slot (not slot
// itself), the lower on a tie; nothing when none is marked.
std::optional<int> NearestSlot(int slot, const std::array<bool, PoseSlotCount>& marked);

// A confidence below this is worth a look before the points are kept.
inline constexpr double LowConfidence = 0.85;

// A confidence as the percent every message shows: rounded down, so that a fit
// short of perfect never reads "100 %".
int ConfidencePercent(double confidence);
// How well the weakest of a part's carried slots fits, for a message: "fit 96 %
// or better in every slot", or "fit 100 % in every slot".
std::string FitInEverySlot(double weakest);

// Why a suggested slot is worth a look before its points are kept.
enum class TDoubt {
    None,
    WeakFit,        // the drawings fit less well than LowConfidence
    EndsEitherWay,  // two readings with the ends exchanged fit almost alike
    DrawingsDiffer, // the drawings are not one limb turned (drawn anew)
    SourceOffArt,   // the points carried lie off their own drawing
    SourceUnset,    // the slot carried from holds no points (0 0 ...)
};
// The reason in words, for a message: "its ends could be either way".
const char* DoubtReason(TDoubt doubt);

struct TSlotSuggestion {
    int Slot = 0;
    int FromSlot = 0;
    TSlotPoints Points;
    double Confidence = 0;
    TDoubt Doubt = TDoubt::None;
    bool Doubtful() const { return Doubt != TDoubt::None; }
};

// The points of part in slot to, carried from its points in slot from with the
// fit between the two slots' drawings. The slots between are read first, in
// slot order: each reading turns the part (root to next link) less than a
// quarter turn from the slot before it, mirrored where the facing changes,
// either way toward or away from the camera. The slot is marked where another
// reading fits almost as well and places the points elsewhere (EndsEitherWay,
// DrawingsDiffer), where the drawings fit badly (WeakFit), or where the points
// of slot from are unset or off their drawing; a marked slot's confidence is
// below LowConfidence. For the body, its left and right links change places
// where the facing changes, since the side near the viewer changes.
TSlotSuggestion SuggestSlot(const TPartArt& art, int part, const TSlotPoints& points, int from, int to);

// What the composed creature shows at a limb's joints in one slot: the
// parent's drawing and the parent's link the limb's root sits on, and the
// child's drawing and the child's root that sits on the limb's next link.
// Either is missing (null) where the sprite or its points are not there.
struct TJointArt {
    const TSpriteArt* Parent = nullptr;
    TAttPoint ParentLink;
    const TSpriteArt* Child = nullptr;
    TAttPoint ChildRoot;
};
using TPartJoints = std::array<TJointArt, PoseSlotCount>;
// The joints of part in every slot, from the set's drawings (null where a part
// has none) and its points; the body and the head have none.
TPartJoints PartJoints(const std::array<const TPartArt*, PartCount>& art, const TBodyPoints& body,
                       const TPartPoints& parts, int part);
// The parts whose drawings PartJoints reads for part: its parent and its child,
// NoPart where it has none; neither for the body and the head.
std::array<int, 2> JointParts(int part);
// A part's joints in the set a manager holds, with the only drawings they read
// (its parent's and its child's, not the whole set's), kept for as long as the
// joints are used.
class TNeighbourJoints {
  public:
    TNeighbourJoints(const TAttManager& manager, int part);
    const TPartJoints& Joints() const { return FJoints; }

  private:
    // Apart from the object, so that the joints' pointers stay good when it moves.
    std::array<std::unique_ptr<const TPartArt>, 2> FArt;
    TPartJoints FJoints;
};
// The same, where the drawings leave two readings alike (a limb drawn alike at
// both ends): the reading that meets the neighbours at the joints as the slot
// carried from does is taken, and the slot is not marked, when the joints tell
// them apart clearly.
TSlotSuggestion SuggestSlot(const TPartArt& art, int part, const TSlotPoints& points, int from, int to,
                            const TPartJoints& joints);

// Every other slot of part from slot from, and the slots whose fit is doubtful.
struct TPartSuggestion {
    int FromSlot = 0;
    std::vector<TSlotSuggestion> Slots; // slot order, from left out
    std::vector<int> Doubtful;          // slots whose Doubt is not None
};
TPartSuggestion SuggestOtherSlots(const TPartArt& art, int part, const TSlotPoints& points, int from);
TPartSuggestion SuggestOtherSlots(const TPartArt& art, int part, const TSlotPoints& points, int from,
                                  const TPartJoints& joints);

// The points of one slot carried from the drawing they were placed on to
// another drawing of the same slot (another combination's or life stage's
// sprite, a replaced file): a pure move exactly, otherwise a fit that may
// change the size.
TSlotSuggestion CarryToSprite(const TSpriteArt& before, const TSpriteArt& after, int part, const TSlotPoints& points,
                              int slot);

// A part's points in all ten slots, and put back into the tables.
using TPartSlotPoints = std::array<TSlotPoints, PoseSlotCount>;
TPartSlotPoints PartSlotPoints(const TBodyPoints& body, const TPartPoints& parts, int part);
void PutPartSlotPoints(TBodyPoints& body, TPartPoints& parts, int part, const TPartSlotPoints& points);

// A part's points carried from the drawings they were placed on to new drawings
// (a sprite file painted again, another life stage's size), slot by slot with
// CarryToSprite, and the slot whose fit is the least sure.
struct TCarriedPoints {
    TPartSlotPoints Points{};
    int WeakestSlot = 0;
    double WeakestConfidence = 1;
};
// Nothing when the carried points are the points given (the drawings changed only
// in their colours, say), or a file lacks the part's sprites.
std::optional<TCarriedPoints> CarryPartPoints(const TPartSlotPoints& points, const TS16File& before,
                                              const TS16File& after, int part);

// How far a drawing moved when it is the same drawing, pixel for pixel, at
// another place of its sprite (the canvas grew, the art was shifted): nothing
// when anything else changed or neither has a drawn pixel.
std::optional<TAttPoint> DrawingMoved(const TS16Sprite& before, const TS16Sprite& after);
// The moves of a part's ten slots when every sprite of its file only moved
// (each sprite a slot uses by the same amount, for the head every emotion and
// eye state), and at least one moved; nothing otherwise.
std::optional<std::array<TAttPoint, PoseSlotCount>> PartDrawingsMoved(const TS16File& before, const TS16File& after,
                                                                      int part);
