// Steps of the actors: starting them, testing them against walls and other actors, carrying
// them out cell by cell, and the events that stepping and bumping start.
#include <algorithm>

#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

namespace {

constexpr int kRingSprite = 600;
constexpr int kSoundRing = 6;
constexpr int kSoundFloorDamage = 10;
constexpr int kShieldAbility = 2;
constexpr int kTouchTrigger = 1;

bool ValidActor(int a) { return a >= 0 && a < FieldMap::kActors; }

int DirectionOf(const FieldActor& a) { return std::clamp<int>(a.direction, 0, 3); }

int FloorType(const TileDef& t) { return t.attributes[TileDef::kFloorType]; }

// The neighbour a step goes to, by its velocity, x before y; false when there is no velocity.
bool StepAhead(const FieldActor& a, int& dx, int& dy) {
  dx = dy = 0;
  if (a.velocityX < 0)
    dx = -1;
  else if (a.velocityX > 0)
    dx = 1;
  else if (a.velocityY < 0)
    dy = -1;
  else if (a.velocityY > 0)
    dy = 1;
  return dx != 0 || dy != 0;
}

void SetVelocity(FieldActor& a, int direction, int speed) {
  a.velocityX = static_cast<int16_t>(kStepX[direction] * speed);
  a.velocityY = static_cast<int16_t>(kStepY[direction] * speed);
}

}  // namespace

void FieldMap::StopActor(int actor) {
  if (!ValidActor(actor)) return;
  FieldActor& a = actors[actor];
  a.moving = 0;
  a.stepsLeft = 0;
  // Characters keep their velocity until their next step; only the player's is cleared.
  if (actor == 0) a.velocityX = a.velocityY = 0;
}

void FieldMap::PickNpcStep(int actor) {
  if (!ValidActor(actor)) return;
  FieldActor& a = actors[actor];
  // The direction is drawn only on a turn: the draw count decides every later draw.
  if (RandomUpTo(32) < 16) {
    const int turn = RandomUpTo(3);
    a.direction = static_cast<int16_t>(std::clamp(turn, 0, 3));
  }
  SetVelocity(a, DirectionOf(a), walkSpeeds[std::clamp<int>(a.speedIndex, 0, kWalkTable - 1)]);
  a.moving = 1;
  a.stepsLeft = 1;
}

void FieldMap::ScriptStep(int actor, int direction, int speedIndex) {
  if (!ValidActor(actor)) return;
  FieldActor& a = actors[actor];
  if (a.moving) return;
  // A direction beyond 3 from a script is treated as "keep facing", as a negative one is.
  if (direction >= 0 && direction <= 3) a.direction = static_cast<int16_t>(direction);
  const int d = DirectionOf(a);
  // Scripted steps pass walls and actors, but the map's edge is refused: the actor turns and
  // stays, so no cell read ever falls outside the map.
  if (!InsideMap(a.cellX + kStepX[d], a.cellY + kStepY[d])) return;
  const int index = std::clamp(speedIndex < 0 ? int{a.speedIndex} : speedIndex, 0, kWalkTable - 1);
  const int speed = walkSpeeds[index];
  SetVelocity(a, d, speed == 0 ? 1 : speed);
  a.moving = 1;
  a.stepsLeft = 1;
}

void FieldMap::BuildOccupancyMap() {
  std::fill(std::begin(occupancyMap), std::end(occupancyMap), uint16_t{0});
  const int count = std::clamp(visibleCount, 0, kVisibleMax);
  for (int i = 0; i < count; ++i) {
    const int index = visibleList[i];
    if (!ValidActor(index)) continue;
    const FieldActor& a = actors[index];
    if (a.passThrough) continue;
    const uint16_t holder = static_cast<uint16_t>(index + 1);
    if (InsideMap(a.cellX, a.cellY)) occupancyMap[a.cellY * kMapSide + a.cellX] = holder;
    int dx, dy;
    if (!a.moving || !StepAhead(a, dx, dy)) continue;
    const int x = a.cellX + dx, y = a.cellY + dy;
    if (InsideMap(x, y)) occupancyMap[y * kMapSide + x] = holder;
  }
}

void FieldMap::CheckStep(int actor) {
  if (!ValidActor(actor)) return;
  FieldActor& a = actors[actor];
  int dx, dy;
  // A step without velocity would never end.
  if (!StepAhead(a, dx, dy)) {
    StopActor(actor);
    return;
  }
  const int x = a.cellX, y = a.cellY;
  const int tx = x + dx, ty = y + dy;

  // Only a step from the box's edge outwards is refused: a box of zeros (no box in the data)
  // then holds back nothing but steps from row or column 0.
  if ((a.velocityX < 0 && x == a.boxMinX) || (a.velocityX > 0 && x == a.boxMaxX) ||
      (a.velocityY < 0 && y == a.boxMinY) || (a.velocityY > 0 && y == a.boxMaxY)) {
    StopActor(actor);
    return;
  }

  if (actor == 0 && gameData.FieldAbility() == kShieldAbility &&
      gameData.ApplyFloorDamage(0) != 0 && FloorType(LowerTileAt(x, y)) != TileDef::kSlide &&
      LowerTileAt(tx, ty).attributes[TileDef::kDamage] != 0) {
    StopActor(0);
    return;
  }

  bool refused = !InsideMap(tx, ty) || wallMap[ty * kMapSide + tx] != 0;
  if (!refused) {
    const int holder = occupancyMap[ty * kMapSide + tx];
    if (holder != 0 && holder != actor + 1) {
      if (a.passThrough) return;
      refused = true;
    }
  }
  if (!refused) return;
  StopActor(actor);
  if (actor != 0) return;
  const int e = FindEventInFront(kTouchTrigger);
  if (e != -1) eventScript.StartEvent(actors[e].script, -1, e);
}

void FieldMap::MoveActors() {
  const int count = std::clamp(visibleCount, 0, kVisibleMax);
  for (int i = 0; i < count; ++i) {
    const int index = visibleList[i];
    if (!ValidActor(index)) continue;
    FieldActor& a = actors[index];
    if (!a.moving) continue;
    if (a.velocityX == 0 && a.velocityY == 0) {
      StopActor(index);
      continue;
    }

    a.offsetX = static_cast<int16_t>(a.offsetX + a.velocityX);
    a.offsetY = static_cast<int16_t>(a.offsetY + a.velocityY);
    if (FloorType(LowerTileAt(a.cellX, a.cellY)) == TileDef::kLadder) a.direction = 1;

    // The actor enters the next cell halfway through the step.
    int x = a.cellX, y = a.cellY;
    if (a.offsetX < -8) {
      a.offsetX = static_cast<int16_t>(a.offsetX + 16);
      --x;
    }
    if (a.offsetY < -8) {
      a.offsetY = static_cast<int16_t>(a.offsetY + 16);
      --y;
    }
    if (a.offsetX >= 8) {
      a.offsetX = static_cast<int16_t>(a.offsetX - 16);
      ++x;
    }
    if (a.offsetY >= 8) {
      a.offsetY = static_cast<int16_t>(a.offsetY - 16);
      ++y;
    }
    // Only an unchecked step could get here (a jump ends inside the map, scripted steps refuse
    // the edge); it ends on the last cell of the map.
    if (!InsideMap(x, y)) {
      a.offsetX = a.offsetY = 0;
      a.velocityX = a.velocityY = 0;
      StopActor(index);
      continue;
    }
    a.cellX = static_cast<int16_t>(x);
    a.cellY = static_cast<int16_t>(y);

    const bool complete =
        (a.velocityX != 0 && a.offsetX == 0) || (a.velocityY != 0 && a.offsetY == 0);
    if (!complete) continue;
    --a.stepsLeft;
    const bool slide = FloorType(LowerTileAt(x, y)) == TileDef::kSlide;
    if (index == 0) {
      if (LowerTileAt(x, y).attributes[TileDef::kDamage] != 0 &&
          gameData.ApplyFloorDamage(1) != 0) {
        StartEffect(3, 4);
        soundEffectBank.Play(kSoundFloorDamage);
      }
      if (!slide)
        EncounterStep();
      else
        menuRequest = 0;
    }
    if (a.stepsLeft > 0) continue;

    // A completed step has velocity, so the player's arrival always counts here.
    if (index == 0 && eventScript.running == 0) {
      int32_t& flags = gameData.flagWord();
      if (mapHeader.words[0] == 1)
        flags |= GameData::kJumpRegistrationAllowed;
      else
        flags &= ~GameData::kJumpRegistrationAllowed;
      const int events = std::clamp(eventCount, 0, kActors);
      // Every touch event on the cell starts, in index order, so the last one started is the
      // one that runs.
      for (int k = 1; k < events; ++k) {
        const FieldActor& e = actors[k];
        if (!e.active || e.cellX != x || e.cellY != y) continue;
        if (e.trigger == kTouchTrigger) eventScript.StartEvent(e.script, -1, k);
        if (e.sprite == kRingSprite && e.kind == 1) {
          soundEffectBank.Play(kSoundRing);
          flags |= GameData::kJumpRegistrationAllowed;
          StartEffect(0, -65536);
        }
      }
    }

    if (slide) {
      a.moving = 1;
      a.stepsLeft = 1;
      CheckStep(index);
    } else {
      a.velocityX = a.velocityY = 0;
      a.offsetX = a.offsetY = 0;
      a.moving = 0;
      a.stepsLeft = 0;
    }
  }
}

int FieldMap::FindEventInFront(int trigger) {
  const FieldActor& p = actors[0];
  const int d = DirectionOf(p);
  const int fx = p.cellX + kStepX[d], fy = p.cellY + kStepY[d];
  const bool acrossCounter =
      trigger == 0 && InsideMap(fx, fy) && FloorType(LowerTileAt(fx, fy)) == TileDef::kCounter;
  const int bx = fx + kStepX[d], by = fy + kStepY[d];
  for (int i = 1; i < kActors; ++i) {
    const FieldActor& e = actors[i];
    if (!e.active || e.trigger != trigger) continue;
    if (e.cellX == fx && e.cellY == fy) return i;
    if (acrossCounter && e.cellX == bx && e.cellY == by) return i;
  }
  return -1;
}
