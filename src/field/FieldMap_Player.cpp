// The player's buttons on the field: walking and running, the action and menu buttons, the
// leader switch, the four field abilities, and the jump with its cell-by-cell steps.
#include <algorithm>

#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"

namespace {

enum Button : int {
  kButtonUp = 0,
  kButtonDown = 1,
  kButtonRight = 2,
  kButtonLeft = 3,
  kButtonCircle = 4,
  kButtonCross = 5,
  kButtonSquare = 6,
  kButtonTriangle = 7,
  kButtonR = 8,
  kButtonL = 9,
};

// The walking buttons in the order they are tested. The walk number is the button number;
// the angle is the approach direction's (15-degree steps counter-clockwise from right).
struct WalkButton {
  int button, direction, angle;
};
constexpr WalkButton kWalkButtons[] = {
    {kButtonUp, 1, 6}, {kButtonDown, 0, 18}, {kButtonRight, 2, 0}, {kButtonLeft, 3, 12}};

enum Ability : int32_t { kBreak = 0, kJump = 1, kShield = 2, kTelepathy = 3 };
enum EntryKind : int32_t { kByAction = 1, kByTelepathy = 2, kByBreak = 3 };
constexpr int kTelepathyEffect = 2;
constexpr int kSoundLeader = 5, kSoundJump = 20, kSoundTelepathy = 21;
constexpr int kActionTrigger = 0;

constexpr int kJumpCharacter = 1;
constexpr int32_t kHighestJumpLevel = 13;
// Cells of jump range by ESP level 0-4; levels 4-13 all reach 5.
constexpr int kJumpRange[] = {0, 2, 3, 4, 5};
// Start speed of the arc by jump distance 2-5 (pixels per cell, upwards negative).
constexpr double kJumpStartSpeed[] = {0, 0, -6.5, -8.5, -10.5, -12.5};
constexpr int kJumpPixelsPerFrame = 4;

// Statuses of the cells ahead of a jump.
enum JumpCell : int { kOutsideOrLowWall = 0, kFree = 1, kOccupied = 2, kHighWall = 3 };

bool IsOpenMap(const FieldMap& f) { return f.mapHeader.words[0] == 1; }

bool TelepathyOn(const FieldMap& f) { return f.effectTimers[kTelepathyEffect] > 0; }

int StepToward(int d, int target) { return d < target ? d + 1 : d > target ? d - 1 : d; }

// The approach direction after a step along walk number w: it turns a step at a time toward
// the new heading when the old one lies on that side, and is lost when it does not.
int TurnApproach(int w, int d) {
  switch (w) {
    case kButtonUp: return d >= 0 && d <= 12 ? StepToward(d, 6) : -1;
    case kButtonDown:
      if (d == 0) return 23;
      return d >= 12 && d <= 23 ? StepToward(d, 18) : -1;
    case kButtonRight:
      if (d >= 18 && d <= 23) return d == 23 ? 0 : d + 1;
      if (d >= 1 && d <= 6) return d - 1;
      return d == 0 ? 0 : -1;
    default: return d >= 6 && d <= 18 ? StepToward(d, 12) : -1;
  }
}

void UpdateApproach(FieldMap& f, const WalkButton& walk) {
  f.approachDirection = TurnApproach(walk.button, f.approachDirection);
  if (f.lastWalkDirection == walk.button) {
    f.lookAheadSpeed = 0.15;
    if (f.approachDirection == -1) f.approachDirection = walk.angle;
  }
  f.lastWalkDirection = walk.button;
}

// One cell of a jump under way. The step is not tested, so the jump passes over walls and
// actors; the height changes once per cell.
void JumpStep(FieldMap& f) {
  --f.jumpDistance;
  f.jumpSpeed += 4.0;
  f.jumpHeight += f.jumpSpeed;
  if (f.jumpHeight > 0) f.jumpHeight = 0;
  FieldActor& p = f.actors[0];
  p.walkDelay = -1;
  const int d = std::clamp<int>(f.jumpDirection, 0, 3);
  p.velocityX = static_cast<int16_t>(kStepX[d] * kJumpPixelsPerFrame);
  p.velocityY = static_cast<int16_t>(kStepY[d] * kJumpPixelsPerFrame);
  p.direction = static_cast<int16_t>(d);
  p.stepsLeft = 1;
  p.moving = 1;
  p.walkFrame = 1;
}

// The jump range of the first member playing character 1. A save may hold any level, so the
// level is bounded before it picks a range; without such a member there is no jump.
int JumpRange() {
  for (const PartyMember& m : gameData.members) {
    if (m.ints[PartyMember::kCharacter] != kJumpCharacter) continue;
    const int32_t level = std::clamp(m.ints[PartyMember::kEspLevel], 0, kHighestJumpLevel);
    return kJumpRange[std::min<int32_t>(level, static_cast<int32_t>(std::size(kJumpRange)) - 1)];
  }
  return 0;
}

// A cell outside the map counts as a low wall: it is passed over but never landed on.
int JumpCellStatus(const FieldMap& f, int x, int y) {
  if (!FieldMap::InsideMap(x, y)) return kOutsideOrLowWall;
  const int cell = y * kMapSide + x;
  if (f.wallMap[cell] != 0)
    return f.LowerTileAt(x, y).attributes[TileDef::kHigh] != 0 || f.wallMap[cell] == 3
               ? kHighWall
               : kOutsideOrLowWall;
  return f.occupancyMap[cell] != 0 ? kOccupied : kFree;
}

}  // namespace

void FieldMap::StartJump() {
  if (mapHeader.words[0] != 0) return;
  const int range = JumpRange();
  const FieldActor& p = actors[0];
  const int d = std::clamp<int>(p.direction, 0, 3);
  jumpDirection = d;
  int g = 0, h = 0;
  for (int k = 1; k <= range; ++k) {
    const int status = JumpCellStatus(*this, p.cellX + k * kStepX[d], p.cellY + k * kStepY[d]);
    if (status == kFree && g == 0) g = k;
    if ((status == kOccupied || status == kHighWall) && h == 0) h = k;
  }
  // A free cell right ahead is walked to, and whatever stands before the landing cell
  // cannot be jumped.
  if (g == 1 || (h != 0 && h < g)) g = 0;
  jumpDistance = g;
  jumpHeight = 0;
  if (g <= 0) return;
  soundEffectBank.Play(kSoundJump);
  jumpSpeed = kJumpStartSpeed[g];
}

void FieldMap::HandlePlayerInput() {
  const bool open = IsOpenMap(*this);
  bool run = inputState.IsHeld(kButtonCross);
  if (alwaysRun) run = !run;
  const int baseSpeed = open ? 1 : 2;

  if (inputState.IsPressed(kButtonR)) {
    if (open)
      radarMode = radarMode >= 0 && radarMode < 2 ? radarMode + 1 : 0;
    else
      cameraMode = cameraMode == 1 ? 0 : 1;
  }
  if (inputState.IsPressed(kButtonTriangle)) menuRequest = 1;

  FieldActor& p = actors[0];
  if (p.moving) return;
  if (jumpDistance > 0) {
    JumpStep(*this);
    return;
  }
  p.walkDelay = -1;
  const bool runningAllowed = (gameData.flagWord() & GameData::kRunningAllowed) != 0;
  const int factor = run && runningAllowed ? 2 : 1;

  if (inputState.IsPressed(kButtonCircle)) {
    const int e = FindEventInFront(kActionTrigger);
    if (e != -1)
      eventScript.StartEvent(actors[e].script, TelepathyOn(*this) ? kByTelepathy : kByAction, e);
    return;
  }
  if (menuRequest) {
    menuRequest = 0;
    menuSystem.openedFromGame = 1;
    inputState.CancelRepeat();
    menuSystem.Open(0, 0);
    SceneId = kSceneMenu;
    return;
  }
  if (inputState.IsPressed(kButtonL)) {
    StartEffect(kTelepathyEffect, 0);
    gameData.NextLeader();
    soundEffectBank.Play(kSoundLeader);
    return;
  }
  if (inputState.IsPressed(kButtonSquare)) {
    switch (gameData.FieldAbility()) {
      case kBreak: {
        const int e = FindEventInFront(kActionTrigger);
        if (e != -1) eventScript.StartEvent(actors[e].script, kByBreak, e);
        break;
      }
      case kJump: StartJump(); break;
      case kShield: break;  // the shield acts when a step is tested
      case kTelepathy:
        if (!TelepathyOn(*this)) {
          StartEffect(kTelepathyEffect, 1);
          soundEffectBank.Play(kSoundTelepathy);
        } else {
          StartEffect(kTelepathyEffect, 0);
        }
        break;
      default: break;
    }
    return;
  }

  // Each held direction is set up and tested in turn; the last one held gives the step.
  const int speed = factor * baseSpeed;
  for (const WalkButton& walk : kWalkButtons) {
    if (!inputState.IsHeld(walk.button)) continue;
    p.velocityX = static_cast<int16_t>(kStepX[walk.direction] * speed);
    p.velocityY = static_cast<int16_t>(kStepY[walk.direction] * speed);
    p.direction = static_cast<int16_t>(walk.direction);
    p.stepsLeft = 1;
    p.walkDelay = static_cast<int16_t>(factor == 1 ? 6 : 3);
    p.moving = 1;
    CheckStep(0);
    UpdateApproach(*this, walk);
  }
}
