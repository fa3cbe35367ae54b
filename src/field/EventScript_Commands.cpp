// The commands of the event script's "@" lines, one small handler per opcode. Every argument
// comes from a script file: whatever indexes a table is bounded here before use, and the
// counters it adds to stop at the ends of their fields.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "field/EventScript.h"
#include "frame/FrameGlobals.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

namespace {

using Args = const int32_t*;  // args[0] the opcode, args[1..15] a1..a15
using Handler = void (*)(EventScript& script, Args a);

constexpr int kGotSound = 30;
constexpr int kHealSound = 33;
constexpr int kIdCards = 7;
constexpr int kEndings = 4;
constexpr int kDirections = 4;
constexpr int kSpeedIndexes = 6;

const char* const kIdCardNames[kIdCards] = {
    "グリーンIDカード", "レッドIDカード",   "イエローIDカード", "ブルーIDカード",
    "シルバーIDカード", "ゴールドIDカード", "マスターIDカード",
};

using rules::Within;

// One part of a message: Shift-JIS text, glyph codes (item names) or a number.
struct MessagePart {
  enum Kind { kText, kGlyphs, kNumber } kind;
  const char* text = nullptr;
  const GlyphCode* glyphs = nullptr;
  int32_t number = 0;
  MessagePart(const char* t) : kind(kText), text(t) {}
  MessagePart(const GlyphCode* g) : kind(kGlyphs), glyphs(g) {}
  MessagePart(int32_t n) : kind(kNumber), number(n) {}
};

constexpr int kNoSound = -1;

// "The message": composed in the shared buffer, handed to the notice box, the field drawn
// behind it, the sound, then the box waits for ○ or ×.
void ShowMessage(std::initializer_list<MessagePart> parts, int sound) {
  textRenderer.ClearCompose();
  for (const MessagePart& p : parts) {
    switch (p.kind) {
      case MessagePart::kText: textRenderer.AppendText(p.text); break;
      case MessagePart::kGlyphs: textRenderer.AppendGlyphCodes(p.glyphs); break;
      case MessagePart::kNumber: textRenderer.AppendNumber(p.number); break;
    }
  }
  GlyphCode buffer[TextRenderer::kComposeSize];
  textRenderer.CopyComposed(buffer, sizeof buffer);
  noticeBox.SetText(buffer);
  textRenderer.ClearCompose();
  fieldMap.Draw(0);
  if (sound != kNoSound) soundEffectBank.Play(sound);
  noticeBox.Show(false);
}

// An item's name with its end mark, also for a table row whose name fills all its codes.
struct ItemName {
  GlyphCode codes[ItemRecord::kNameCodes + 1] = {};
  explicit ItemName(int32_t id) {
    std::memcpy(codes, gameData.Item(id).name, ItemRecord::kNameCodes);
  }
};

// A material's Shift-JIS name; names exist for materials 0-19 only, the others have none.
struct MaterialName {
  char text[GameData::kNameBytes + 1] = {};
  explicit MaterialName(int32_t n) {
    if (Within(n, GameData::kMaterialKinds))
      std::memcpy(text, gameData.materialNames[n], GameData::kNameBytes);
  }
};

void AddMaterial(int32_t n, int64_t count) {
  int16_t& held = gameData.materials[n].count;
  held = rules::SaturateInt16(held + count);
}

// What a flag or a gift changes shows at once: the event pages and the walls they make.
void RefreshPages() {
  fieldMap.ActivateEventPages(0);
  fieldMap.BuildWallMap();
}

bool MapIsOpen() { return fieldMap.mapHeader.words[0] == 1; }

// ---- the handlers -------------------------------------------------------------------------

void Undefined(EventScript&, Args) { ScreenPrintf("UNDEFINED CODE. "); }

void EndEvent(EventScript& s, Args) { s.running = 0; }

void RepeatMessage(EventScript& s, Args) {
  s.ShowMessageLine();
  s.continueLine = 1;
}

void ChangeMap(EventScript& s, Args a) {
  const int32_t current = gameData.currentMap();
  const int32_t m = a[1] == -1 ? current : a[1];
  const FieldActor& player = fieldMap.actors[0];
  // A direction beyond 0-3 counts as the player's own, as -1 does.
  const int32_t direction = Within(a[4], kDirections) ? a[4] : player.direction;
  fieldMap.Draw(0);
  screenTransition.RunWipe();
  s.running = 0;
  // A map number that names no map makes no warp and so marks nothing; nor does a map whose
  // file cannot be read, which leaves the party where it was.
  if (Within(m, GameData::kMapNames)) {
    const bool departureMarked = a[1] != current && a[5] == 0 && MapIsOpen();
    // The departure is marked before the warp builds the radar list, so the radar shows it
    // from the first frame; a warp that cannot load its map takes the mark back.
    std::vector<MapMarker> unmarked;
    if (departureMarked) {
      unmarked.assign(std::begin(gameData.markers), std::end(gameData.markers));
      gameData.AddMapMarker(player.cellX, player.cellY, current, 0);
    }
    fieldMap.Warp(m, a[2], a[3], direction, 0);
    if (departureMarked && fieldMap.loadedMapUnreadable)
      std::copy(unmarked.begin(), unmarked.end(), gameData.markers);
    // Only a move inside the same map (a1 = -1) reaches this with the map entered; a warp
    // that could not load its map leaves currentMap elsewhere and marks no arrival.
    if (a[1] != gameData.currentMap() && gameData.currentMap() == m && a[5] == 0 && MapIsOpen())
      gameData.AddMapMarker(a[2], a[3], m, 0);
  }
  gameData.RollEncounterCountdown();
}

void SetFlag(EventScript& s, Args a) {
  eventFlags.Set(a[1], a[2]);
  s.continueLine = 1;
  s.refresh = 1;
}

void StepActor(EventScript& s, Args a) {
  const int32_t actor = a[1] == -1 ? s.eventNumber : a[1];
  if (!Within(actor, FieldMap::kActors)) return;
  // Values beyond the tables fall back to what -1 means: the actor's own.
  const int32_t direction = Within(a[2], kDirections) ? a[2] : -1;
  const int32_t speed = Within(a[3], kSpeedIndexes) ? a[3] : -1;
  fieldMap.ScriptStep(actor, direction, speed);
}

void Tint(EventScript& s, Args a) {
  fieldMap.SetTint(a[1], a[2], a[3], a[4]);
  fieldMap.Draw(0);
  s.continueLine = 1;
}

void PlaySound(EventScript&, Args a) { soundEffectBank.Play(a[1]); }

void Wait(EventScript& s, Args a) { s.wait = std::max(a[1], 0); }

void ShowPortrait(EventScript& s, Args a) {
  bustupPortraits.Show(a[1], a[2]);
  s.continueLine = 1;
}

void HidePortrait(EventScript& s, Args a) {
  bustupPortraits.Hide(a[1]);
  s.continueLine = 1;
}

void Music(EventScript&, Args a) {
  if (a[2] == 0)
    musicManager.PlaySong(a[1]);
  else
    musicManager.FadeToSong(a[1]);
  musicManager.SetResumeSong(a[1]);
}

void ReleaseCamera(EventScript&, Args) { fieldMap.cameraHold = 0; }

void HoldCamera(EventScript&, Args) { fieldMap.cameraHold = 1; }

void Shop(EventScript& s, Args a) {
  int32_t wares[8];
  for (int k = 0; k < 8; ++k) wares[k] = Within(a[1 + k], GameData::kItems) ? a[1 + k] : 0;
  menuSystem.OpenShop(wares);
  gameData.UpdatePossessionFlags();
  s.refresh = 1;
}

void Concoction(EventScript& s, Args) {
  menuSystem.OpenConcoction();
  gameData.UpdatePossessionFlags();
  s.refresh = 1;
}

void RepairShop(EventScript&, Args) { menuSystem.OpenRepairShop(); }

void Information(EventScript&, Args) { menuSystem.OpenInformation(); }

void Heal(EventScript&, Args a) {
  for (int k = 0; k < GameData::kMembers; ++k) {
    int32_t* m = gameData.members[k].ints;
    uint8_t* status = gameData.memberStatus[k].bytes;
    const bool fainted = status[StatusBytes::kFainted] != 0;
    switch (a[1]) {
      case 0:
        m[PartyMember::kHp] = m[PartyMember::kMaxHp];
        m[PartyMember::kPp] = m[PartyMember::kMaxPp];
        std::fill(status, status + StatusBytes::kBlind + 1, uint8_t{0});
        break;
      case 1:
        if (!fainted) m[PartyMember::kHp] = m[PartyMember::kMaxHp];
        break;
      case 2:
        if (!fainted) {
          m[PartyMember::kHp] = m[PartyMember::kMaxHp];
          m[PartyMember::kPp] = m[PartyMember::kMaxPp];
        }
        break;
      default: break;
    }
  }
  if (a[2] == 0) soundEffectBank.Play(kHealSound);
}

void GiveItem(EventScript& s, int32_t flag, int32_t id) {
  const ItemName name(id);
  // The command's own line: category 300 counts as an ESP here, though no item has it.
  if (gameData.Item(id).ints[ItemRecord::kCategory] >= ItemRecord::kLastInventoryCategory) {
    gameData.AddToEspStock(id);
    eventFlags.Set(flag, 1);
    RefreshPages();
    ShowMessage({"ESP:", name.codes, "を＿てにいれた!"}, kGotSound);
    return;
  }
  InventoryEntry* entries = gameData.inventory;
  InventoryEntry* free = std::find_if(entries, entries + GameData::kUsedInventory,
                                      [](const InventoryEntry& e) { return e.id == 0; });
  if (free == entries + GameData::kUsedInventory) {
    ShowMessage({"アイテムが＿いっぱいだょ!"}, kNoSound);
    s.running = 0;
    return;
  }
  free->id = static_cast<int16_t>(id);
  free->value = rules::SaturateInt16(gameData.Item(id).ints[ItemRecord::kUses]);
  eventFlags.Set(flag, 1);
  RefreshPages();
  ShowMessage({name.codes, "を＿てにいれた!"}, kGotSound);
}

void Give(EventScript& s, Args a) {
  const int32_t flag = a[1], n = a[2];
  switch (a[3]) {
    case 0:
      if (Within(n, GameData::kItems)) GiveItem(s, flag, n);
      break;
    case 1:
      gameData.cash() = rules::SaturateInt32(int64_t{gameData.cash()} + n);
      eventFlags.Set(flag, 1);
      RefreshPages();
      ShowMessage({n, "R＿てにいれた!"}, kGotSound);
      break;
    case 2:
      if (Within(n, GameData::kMaterials)) {
        const int32_t count = a[4] == 0 ? 1 : a[4];
        AddMaterial(n, count);
        eventFlags.Set(flag, 1);
        RefreshPages();
        const MaterialName name(n);
        ShowMessage({"ざいりょう:", name.text, "を＿", count, "こ＿てにいれた!"}, kGotSound);
      }
      break;
    default: break;
  }
  gameData.UpdatePossessionFlags();
  fieldMap.ActivateEventPages(0);
}

void FruitTree(EventScript&, Args a) {
  const int32_t tree = a[1], material = a[2];
  if (!Within(tree, GameData::kFruitDeadlines) || !Within(material, GameData::kMaterials)) return;
  int32_t& deadline = gameData.fruitDeadlines[tree];
  const int32_t steps = gameData.encounterSteps();
  if (deadline < steps) {
    AddMaterial(material, a[3]);
    deadline = rules::SaturateInt32(int64_t{steps} + a[4]);
    const MaterialName name(material);
    ShowMessage({"ざいりょう:", name.text, "を_", a[3], "こ_てにいれた!"}, kGotSound);
  } else {
    const int64_t left = int64_t{deadline} - steps;
    if (left < 1000)
      ShowMessage({"あと＿すこしで＿しゅうかく＿できそうだ。"}, kNoSound);
    else if (left < 15000)
      ShowMessage({"かじつは＿まだ＿じゅくしていない…。"}, kNoSound);
    else
      ShowMessage({"かじつは＿まだまだ＿なりそうにない…。"}, kNoSound);
  }
  const FieldActor& player = fieldMap.actors[0];
  gameData.AddMapMarker(player.cellX, player.cellY, gameData.currentMap(), 1);
  fieldMap.BuildRadarList();
}

void GiveCard(EventScript&, Args a) {
  if (!Within(a[1], kIdCards)) return;
  gameData.GiveIdCard(a[1]);
  ShowMessage({kIdCardNames[a[1]], "＿を＿てにいれた!"}, kGotSound);
}

void SetMember(EventScript& s, Args a) {
  bool jumper = false;
  for (PartyMember& m : gameData.members) {
    if (m.ints[PartyMember::kCharacter] == a[1]) m.ints[PartyMember::kPresent] = a[2] != 0;
    if (m.ints[PartyMember::kPresent] && m.ints[PartyMember::kCharacter] == 1) jumper = true;
  }
  if (jumper)
    gameData.flagWord() &= ~GameData::kTeleportForbidden;
  else
    gameData.flagWord() |= GameData::kTeleportForbidden;
  gameData.RecomputeStats();
  s.continueLine = 1;
}

void EndIfFlag(EventScript& s, Args a) {
  if (eventFlags.Test(a[1]) == (a[2] != 0 ? 1 : 0))
    s.running = 0;
  else
    s.continueLine = 1;
}

void EndIfCard(EventScript& s, Args a) {
  const bool wanted = a[2] != 0;
  if ((gameData.HasIdCard(a[1]) != 0) != wanted) {
    s.continueLine = 1;
    return;
  }
  // A card number beyond the seven has no name to ask for.
  if (!wanted && Within(a[1], kIdCards))
    ShowMessage({kIdCardNames[a[1]], "＿が＿ひつようだ…。"}, kNoSound);
  s.running = 0;
}

void EndIfEspLow(EventScript& s, Args a) {
  const PartyMember* last = nullptr;
  for (const PartyMember& m : gameData.members)
    if (m.ints[PartyMember::kCharacter] == a[1]) last = &m;
  if (!last || last->ints[PartyMember::kEspLevel] >= a[2]) {
    s.continueLine = 1;
    return;
  }
  ShowMessage({"ESPレベルが＿たりません。"}, kNoSound);
  s.espFailed = 1;
  s.running = 0;
}

void NoEffect(EventScript&, Args) {}

void Encounters(EventScript&, Args a) {
  gameData.encounterMean() = a[1];
  gameData.encounterSpread() = a[2];
  gameData.RollEncounterCountdown();
}

void BattleSong(EventScript&, Args a) { musicManager.SetInterruptSong(a[1]); }

void ScriptedBattle(EventScript& s, Args a) {
  SceneId = kSceneBattle;
  int32_t params[BattleScene::kParams] = {};
  std::copy(a + 2, a + 16, params);
  params[5] = 0;  // a scripted battle never offers a retry
  battleScene.StartBattle(s.enemyList, a[1] == 0 ? 1 : a[1], params);
}

void SetEnemies(EventScript& s, Args a) {
  std::copy(a + 1, a + 9, s.enemyList);
  s.continueLine = 1;
}

void Ending(EventScript&, Args a) {
  if (!Within(a[1], kEndings)) return;
  gameData.clearCount() = rules::SaturateInt32(int64_t{gameData.clearCount()} + 1);
  titleScreen.EnterEnding(a[1]);
}

struct Command {
  int32_t opcode;
  Handler handler;
};

constexpr Command kCommands[] = {
    {0, Undefined},        {11, EndEvent},        {19, RepeatMessage},  {20, ChangeMap},
    {24, SetFlag},         {31, StepActor},       {40, Tint},           {45, PlaySound},
    {48, Wait},            {50, ShowPortrait},    {51, HidePortrait},   {61, Music},
    {65, ReleaseCamera},   {66, HoldCamera},      {71, Shop},           {72, Concoction},
    {73, RepairShop},      {74, Information},     {81, Heal},           {82, Give},
    {84, FruitTree},       {85, GiveCard},        {86, SetMember},      {100, EndIfFlag},
    {101, EndIfCard},      {102, EndIfEspLow},    {120, NoEffect},      {121, NoEffect},
    {122, Encounters},     {123, BattleSong},     {124, ScriptedBattle}, {125, SetEnemies},
    {999, Ending},
};

}  // namespace

void EventScript::RunCommand(const int32_t args[16]) {
  for (const Command& c : kCommands)
    if (c.opcode == args[0]) {
      c.handler(*this, args);
      return;
    }
}
