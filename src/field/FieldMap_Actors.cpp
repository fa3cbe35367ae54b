// Actors: event pages, the actor reset, the per-frame lists, animation, wandering and the wall
// map.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

namespace {

// No step under way, no pixel offset, the first walk frame.
void StandStill(FieldActor& a) {
  a.offsetX = a.offsetY = 0;
  a.velocityX = a.velocityY = 0;
  a.animationCounter = 0;
  a.walkFrame = 0;
  a.stepsLeft = 0;
  a.moving = 0;
}

bool PageHolds(const EventPage& page, int index) {
  const int16_t* conditions = page.f + EventPage::kConditions;
  // A page 1-3 with nothing set at all is an unused page, never a page without conditions.
  if (index > 0 && conditions[0] == 0 && page.f[EventPage::kSprite] == 0 &&
      page.f[EventPage::kDirection] == 0)
    return false;
  for (int c = 0; c < EventPage::kConditionCount && conditions[c] != 0; ++c) {
    const int n = conditions[c];
    if (n > 0 && eventFlags.Test(n) != 1) return false;
    if (n < 0 && eventFlags.Test(-n) != 0) return false;
  }
  return true;
}

}  // namespace

const TileDef& FieldMap::LowerTileAt(int x, int y) const {
  if (!InsideMap(x, y)) return tileDefs[0];
  const int t = layers[0][y * kMapSide + x];
  return tileDefs[t >= 0 && t < kTileDefs ? t : 0];
}

void FieldMap::ActivateEventPages(int withPosition) {
  const int count = std::clamp<int>(eventCount, 0, kActors);
  for (int i = 0; i < count; ++i) {
    const EventRecord& record = eventRecords[i];
    // An empty record is no event, whatever its other pages say.
    if (i > 0 && record.pages[0].f[EventPage::kX] == -1) continue;
    for (int page = kEventPages - 1; page >= 0; --page) {
      if (PageHolds(record.pages[page], page)) {
        ApplyEventPage(i, page, withPosition);
        break;
      }
    }
  }
}

void FieldMap::ApplyEventPage(int event, int page, int withPosition) {
  if (event < 0 || event >= kActors || page < 0 || page >= kEventPages) return;
  FieldActor& a = actors[event];
  if (event == 0) {
    a.sprite = gameData.leaderSprite();
    return;
  }
  const int16_t* first = eventRecords[event].pages[0].f;
  const int16_t* p = eventRecords[event].pages[page].f;
  // Numbers from map data index fixed tables: out of range, they take the nearest entry.
  if (withPosition) {
    a.cellX = static_cast<int16_t>(std::clamp<int>(first[EventPage::kX], 0, kMapSide - 1));
    a.cellY = static_cast<int16_t>(std::clamp<int>(first[EventPage::kY], 0, kMapSide - 1));
    StandStill(a);
    a.active = 1;
    a.direction = static_cast<int16_t>(std::clamp<int>(p[EventPage::kDirection], 0, 3));
  }
  a.kind = p[EventPage::kKind];
  a.sprite = p[EventPage::kSprite];
  a.walkDelay = walkDelays[std::clamp<int>(p[EventPage::kWalkDelay], 0, kWalkTable - 1)];
  a.speedIndex = static_cast<int16_t>(std::clamp<int>(p[EventPage::kSpeed], 0, kWalkTable - 1));
  a.walkIndex = static_cast<int16_t>(std::clamp<int>(p[EventPage::kWalkChance], 0, kWalkChances - 1));
  a.passThrough = p[EventPage::kPassThrough];
  a.boxMinX = p[EventPage::kBoxMinX];
  a.boxMinY = p[EventPage::kBoxMinY];
  a.boxMaxX = p[EventPage::kBoxMaxX];
  a.boxMaxY = p[EventPage::kBoxMaxY];
  a.hidden = p[EventPage::kHidden];
  a.blinking = p[EventPage::kBlinking];
  a.transparency = p[EventPage::kTransparency];
  a.script = p[EventPage::kScript];
  a.trigger = p[EventPage::kTrigger];
  a.stepsLeft = 0;
}

void FieldMap::ResetActors() {
  for (FieldActor& a : actors) {
    a.active = 0;
    a.hidden = 1;
    a.cellX = a.cellY = 0;
    StandStill(a);
  }
}

void FieldMap::PlacePlayer(int x, int y, int direction) {
  FieldActor& p = actors[0];
  p.cellX = static_cast<int16_t>(std::clamp<int>(x, 0, kMapSide - 1));
  p.cellY = static_cast<int16_t>(std::clamp<int>(y, 0, kMapSide - 1));
  p.direction = static_cast<int16_t>(std::clamp<int>(direction, 0, 3));
  p.offsetX = p.offsetY = 0;
  p.velocityX = p.velocityY = 0;
  p.kind = 0;
  p.active = 1;
  p.hidden = 0;
  p.stepsLeft = 0;
  p.animationCounter = 2;
  p.sprite = gameData.leaderSprite();
  jumpDistance = 0;
}

void FieldMap::BuildWallMap() {
  for (int cell = 0; cell < kMapCells; ++cell) {
    const int t = layers[0][cell];
    wallMap[cell] = tileDefs[t >= 0 && t < kTileDefs ? t : 0].attributes[TileDef::kWall] != 0;
  }
  const int count = std::clamp<int>(eventCount, 0, kActors);
  for (int i = 0; i < count; ++i) {
    const FieldActor& a = actors[i];
    if (!a.active || a.kind != 1 || a.passThrough) continue;
    if (!InsideMap(a.cellX, a.cellY)) continue;
    const bool high =
        a.sprite >= 0 && a.sprite < kTileDefs && tileDefs[a.sprite].attributes[TileDef::kHigh] != 0;
    wallMap[a.cellY * kMapSide + a.cellX] = high ? 3 : 1;
  }
}

void FieldMap::TickTileAnimation() {
  for (int k = 0; k < kAnimationCounters; ++k) {
    const int next = tileAnimationCounters[k] + 1;
    tileAnimationCounters[k] = static_cast<uint8_t>(next > k ? 0 : next);
  }
  for (TileDef& t : tileDefs) {
    const int frames = std::min<int>(t.frameCount, TileDef::kFrames);
    if (frames <= 1) continue;
    if (tileAnimationCounters[std::clamp<int>(t.delayIndex, 0, kAnimationCounters - 1)] != 0) continue;
    const int next = t.currentFrame + 1;
    t.currentFrame = static_cast<int16_t>(next >= frames || next < 0 ? 0 : next);
  }
}

void FieldMap::TickWalkAnimation() {
  const int count = std::clamp<int>(visibleCount, 0, kVisibleMax);
  for (int i = 0; i < count; ++i) {
    const int index = visibleList[i];
    if (index < 0 || index >= kActors) continue;
    FieldActor& a = actors[index];
    if (a.walkDelay <= 0) continue;
    // On a slide floor a character keeps the pose it slid on with.
    if (LowerTileAt(a.cellX, a.cellY).attributes[TileDef::kFloorType] == TileDef::kSlide) continue;
    if (++a.animationCounter < a.walkDelay) continue;
    a.animationCounter = 0;
    a.walkFrame = static_cast<uint8_t>((a.walkFrame + 1) % 4);
  }
}

void FieldMap::BuildVisibleList() {
  if (--visibleCountdown > 0) return;
  visibleCount = 0;
  const int count = std::clamp<int>(eventCount, 0, kActors);
  for (int i = 0; i < count && visibleCount < kVisibleMax; ++i) {
    const FieldActor& a = actors[i];
    if (!a.active || a.kind != 0) continue;
    if (std::abs(a.cellX - cameraCellX) > 8 || std::abs(a.cellY - cameraCellY) > 8) continue;
    visibleList[visibleCount++] = i;
  }
  visibleCountdown = 8;
}

void FieldMap::WanderNpcs() {
  const int count = std::clamp<int>(visibleCount, 0, kVisibleMax);
  // The first entry is passed over as the player's; while the camera is held away from the
  // player it is a character, which then never wanders. Kept as the game has it.
  for (int i = 1; i < count; ++i) {
    const int index = visibleList[i];
    if (index < 0 || index >= kActors) continue;
    const FieldActor& a = actors[index];
    if (a.stepsLeft > 0) continue;
    if (std::clamp<int>(a.speedIndex, 0, kWalkTable - 1) == kWalkTable - 1) continue;
    // Drawn only for a character that may step, so the draws of the others stay in order.
    const int draw = RandomUpTo(10000);
    if (draw >= walkChances[std::clamp<int>(a.walkIndex, 0, kWalkChances - 1)]) continue;
    PickNpcStep(index);
    CheckStep(index);
  }
}
