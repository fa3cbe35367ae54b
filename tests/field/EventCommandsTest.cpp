// The event script's commands, called one line at a time: the flow marks each leaves (continue,
// refresh, end), the state it changes and the message it shows, with the notice box's wait
// closed by a scripted ○. Then arguments out of every table's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../frame/GameFixture.h"
#include "field/EventScript.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace {

// The three effects every row checks with Playing: after a command, only the row's sound may be
// playing and the other two must be silent.
constexpr int kGotSound = 30, kHealSound = 33, kOtherSound = 12;
// Fresh names both maps' file "t.map", the same name as the loaded file, so a warp to either finds
// it loaded; the row that renames map 41 to "gone.map" forces a read that fails.
constexpr int kMap = 40, kOtherMap = 41;
// Markers store cells divided by 4, so this cell appears as (2, 3) in every departure and fruit
// marker below.
constexpr int kPlayerX = 10, kPlayerY = 12;
constexpr int kEvent = 3;       // the running event, and its actor
// Set by the gift rows (82) and tested by 100; Fresh clears every flag, so it starts at 0. The 100
// rows end the event when the flag's state matches line[2] being nonzero: set with 5 ends, clear
// with 0 ends, clear with 1 goes on.
constexpr int kFlag = 700;
// Item-table row ids. Per the 82 rows, category 60 goes to the inventory with its uses as value,
// while categories 310 and 300 both go to espStock.
constexpr int kKnife = 101, kEsp = 320, kCategory300 = 330;
constexpr int kStone = 3;       // a material with a name
// Fruit deadlines are counted against it: fruit(ahead) sets tree 4's deadline to 10000 + ahead.
constexpr int kSteps = 10000;   // encounterSteps
// Listed by command 125 and expected back in battleScene.givenList once 124 starts the battle.
constexpr int kEnemyA = 7, kEnemyB = 9;

// A message whose text the row's own check compares.
const char kCheckedByRow[] = "";

// Bits combined by FlowOf; a row's flow is their OR, e.g. a flag command that both continues and
// refreshes expects kC | kR, which is 3.
enum Flow : int { kNone = 0, kC = 1, kR = 2, kE = 4 };

using Marker = std::tuple<int, int, int, int>;  // map, x / 4, y / 4, kind

// Converts a Shift-JIS literal with the renderer and keeps only the n codes it wrote, so the
// vector has no terminator and compares equal to Shown() for the same text.
std::vector<GlyphCode> Glyphs(const char* sjis) {
  GlyphCode out[NoticeBox::kTextSize] = {};
  const size_t n = TextRenderer::ConvertToGlyphCodes(sjis, out, sizeof out);
  return std::vector<GlyphCode>(out, out + n);
}

// Reads the box up to its first 0 code, or the whole buffer if there is none. Fresh leaves {1, 0}
// there, so a command that shows nothing reads as {1}.
std::vector<GlyphCode> Shown() {
  const GlyphCode* t = noticeBox.text;
  return std::vector<GlyphCode>(t, std::find(t, t + NoticeBox::kTextSize, 0));
}

// Lists used marker slots in table order; map -1 marks a free slot, so the result also shows the
// order in which markers were written.
std::vector<Marker> Markers() {
  std::vector<Marker> out;
  for (const MapMarker& m : gameData.markers)
    if (m.map != -1) out.emplace_back(m.map, m.x, m.y, m.kind);
  return out;
}

// The radar's points (x / 4, y / 4, kind) as the field draws them.
std::vector<std::tuple<int, int, int>> RadarPoints() {
  std::vector<std::tuple<int, int, int>> out;
  // An x of -1 marks an empty radar entry.
  for (const auto& e : fieldMap.radarList)
    if (e.x != -1) out.emplace_back(e.x, e.y, e.kind);
  return out;
}

// Commands change global game state (fieldMap, gameData, eventScript and the scenes), so each row
// calls Fresh to rebuild it before running.
class EventCommandsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    // Every later step needs the kit started; a failure stops the test here.
    ASSERT_EQ(KitInit(), 0);
    // The heal sound's slot lies past the 32 slots in use unless the bank has room for it.
    soundEffectBank.slotCount = kHealSound + 1;
    // The same three effects each row checks with Playing.
    PinLongSounds({kGotSound, kHealSound, kOtherSound});
  }

  // An open floor map 40 with the player at (10, 12) facing down and event 3 standing at
  // (14, 12); a party of two (characters 0 and 2); a knife, an ESP and a category-300 row;
  // an event running with nothing shown yet.
  void Fresh() {
    // Replaces the global with a newly constructed FieldMap, built on the heap and copied in, so
    // nothing from an earlier row survives.
    FieldMap& f = fieldMap;
    f = *std::make_unique<FieldMap>();
    // Every cell of layer 0 holds tile 1, the open floor.
    std::fill(std::begin(f.layers[0]), std::end(f.layers[0]), int16_t{1});
    // An x of -1 on page 0 leaves a record with no event; only event 3 is given a place below.
    for (EventRecord& r : f.eventRecords) r.pages[0].f[EventPage::kX] = -1;
    EventPage& p = f.eventRecords[kEvent].pages[0];
    p.f[EventPage::kX] = 14;
    p.f[EventPage::kY] = 12;
    p.f[EventPage::kSprite] = 1;
    p.f[EventPage::kSpeed] = 2;
    p.f[EventPage::kBoxMaxX] = 255;
    p.f[EventPage::kBoxMaxY] = 255;
    // Records 0 to 3 are counted, and of these only record 3 has a position.
    f.eventCount = kEvent + 1;
    // Page speeds index this table, so event 3's page speed 2 reads 2.
    f.walkSpeeds[1] = 1;
    f.walkSpeeds[2] = 2;
    // Actors are reset, then the event pages are applied to them, then the player is placed at
    // (10, 12).
    f.ResetActors();
    f.ActivateEventPages(1);
    f.PlacePlayer(kPlayerX, kPlayerY, 0);
    // A nonzero word 0 makes departures from this map get marked; the "leaving a closed map" row
    // sets it to 0 and expects no markers.
    f.mapHeader.words[0] = 1;
    eventFlags = *std::make_unique<EventFlags>();

    // A new game forgets the loaded map's name, so this comes before the name is set.
    gameData = *std::make_unique<GameData>();
    GameData& g = gameData;
    // Warps onto maps 40 and 41 find their file loaded already and read nothing.
    f.loadedMapUnreadable = 0;
    // The same name maps 40 and 41 get below.
    std::snprintf(f.loadedMapFile, sizeof f.loadedMapFile, "t.map");
    for (MaterialEntry& m : g.materials) m.count = 0;
    for (MapMarker& m : g.markers) m.map = -1;
    for (const int map : {kMap, kOtherMap}) std::snprintf(g.mapFileNames[map], GameData::kMapNameBytes, "t.map");
    g.currentMap() = kMap;
    g.encounterSteps() = kSteps;
    g.cash() = 100;
    // Negative, so the rows expecting a positive countdown show it was rolled anew.
    g.encounterCountdown() = -5;
    // Clears every member and gives character 2 to slot 1 and 0 to the rest, so slots 0 and 3
    // share character 0; the 102 row that sets slot 3's level to 1 shows the later record decides:
    // 1 is below the needed 3 and the event ends.
    for (int k = 0; k < GameData::kMembers; ++k) {
      g.members[k] = PartyMember{};
      g.memberStatus[k] = StatusBytes{};
      g.members[k].ints[PartyMember::kCharacter] = k == 1 ? 2 : 0;
    }
    // Only slots 0 and 1 are present, each at 5 of 80 HP and 2 of 30 PP, so every heal is visible.
    for (int k = 0; k < 2; ++k) {
      int32_t* m = g.members[k].ints;
      m[PartyMember::kPresent] = 1;
      m[PartyMember::kCharacter] = k == 0 ? 0 : 2;
      m[PartyMember::kMaxHp] = m[PartyMember::kBaseMaxHp] = 80;
      m[PartyMember::kMaxPp] = m[PartyMember::kBaseMaxPp] = 30;
      m[PartyMember::kHp] = 5;
      m[PartyMember::kPp] = 2;
      m[PartyMember::kEspLevel] = 3;
    }
    g.members[0].ints[PartyMember::kCharacter] = 0;
    // Slot 2 holds character 1, absent until command 86 with character 1 marks it present.
    g.members[2].ints[PartyMember::kCharacter] = 1;  // absent: the jumper
    // Member 1 starts fainted and poisoned: heal mode 0 clears both, mode 1 leaves member 1 as it
    // is.
    g.memberStatus[1].bytes[StatusBytes::kFainted] = 1;
    g.memberStatus[1].bytes[StatusBytes::kPoisoned] = 1;
    // Item names are stored as glyph codes, at most kNameCodes of them; the material name below is
    // stored as Shift-JIS bytes.
    TextRenderer::ConvertToGlyphCodes("ナイフ", g.items[kKnife].name, ItemRecord::kNameCodes);
    g.items[kKnife].ints[ItemRecord::kUses] = 12;
    g.items[kKnife].ints[ItemRecord::kCategory] = 60;
    TextRenderer::ConvertToGlyphCodes("ほのお", g.items[kEsp].name, ItemRecord::kNameCodes);
    g.items[kEsp].ints[ItemRecord::kCategory] = 310;
    TextRenderer::ConvertToGlyphCodes("ひかり", g.items[kCategory300].name, ItemRecord::kNameCodes);
    g.items[kCategory300].ints[ItemRecord::kCategory] = 300;
    std::snprintf(g.materialNames[kStone], GameData::kNameBytes, "いし");

    // The script is reset and set running as event 3 with actor 3, so kE appears only if the
    // command ends it.
    eventScript = EventScript();
    eventScript.running = 1;
    eventScript.eventNumber = kEvent;
    eventScript.actor = kEvent;
    menuSystem = MenuSystem();
    battleScene = BattleScene();
    titleScreen.titleState = 0;
    // -7 is a value no command here writes, so a row can tell an untouched ending number or song
    // from a set one.
    titleScreen.endingNumber = -7;
    musicManager.resumeSong = musicManager.interruptSong = -7;
    // The field scene is the starting point; the menu, battle and ending rows expect it to change.
    SceneId = kSceneField;
    QuitRequested = 0;
    inputState = InputState();
    inputState.LoadKeyConfig();
    // Lets the opcode-0 row read the undefined-code line as the last print.
    kit::State().printHistory.clear();
    // The {1, 0} baseline that Shown reads as {1} when a command shows nothing.
    const GlyphCode nothing[] = {1, 0};
    noticeBox.SetText(nothing);
    // Stopped, so Playing after the command reflects only that command's sound.
    for (const int effect : {kGotSound, kHealSound, kOtherSound})
      StopSoundHandle(soundEffectBank.slotHandle[effect]);
    // A message slides in over three frames and waits; ○ at the sixth poll closes it.
    Script("5\nx\n300\n");
  }

  // Pads to 16 arguments with 0 so a row lists only what matters: {48} and {48, 0} run the same.
  // continueLine and refresh are cleared so FlowOf reports only what this command set; running is
  // left as Fresh set it.
  static void Run(std::vector<int32_t> line) {
    line.resize(16, 0);
    eventScript.continueLine = eventScript.refresh = 0;
    eventScript.RunCommand(line.data());
  }

  // For example, an end command clears running, giving kE = 4; a command that sets neither flag
  // nor ends gives kNone.
  static int FlowOf() {
    return (eventScript.continueLine ? kC : 0) | (eventScript.refresh ? kR : 0) |
           (eventScript.running ? 0 : kE);
  }

  // Checks the message (nullptr: none shown) and that its wait was closed by ○.
  void ExpectMessage(const char* sjis) {
    // nullptr expects the baseline still showing.
    if (!sjis) {
      EXPECT_EQ(Shown(), std::vector<GlyphCode>{1}) << "no message is shown";
      return;
    }
    // Compared by address, not text: only kCheckedByRow itself skips the comparison, leaving the
    // text to that row's check.
    if (sjis != kCheckedByRow) {
      EXPECT_EQ(Shown(), Glyphs(sjis));
    }
    // The scripted ○ arrives at the sixth poll, so fewer steps means the message returned without
    // waiting; QuitRequested must stay 0 through the wait.
    EXPECT_GE(backend_.StepsUsed(), 6u) << "the message waits for ○";
    EXPECT_EQ(QuitRequested, 0);
  }
};

// One row of the command table: prepare runs after Fresh and before the command, check after flow,
// message and sound are verified.
struct Case {
  const char* name;
  std::vector<int32_t> line;
  std::function<void()> prepare;
  int flow;
  const char* message;  // nullptr: none
  int sound;            // -1: none of the watched ones
  std::function<void()> check;
};

// The no-op used as prepare or check.
void Nothing() {}

// Builds the rows anew per call; the lambdas hold references to the globals, so they read the
// state each row's Fresh and command leave.
std::vector<Case> CommandCases() {
  GameData& g = gameData;
  FieldMap& f = fieldMap;
  EventScript& s = eventScript;
  // Used by the unknown-opcode row.
  auto noMarkers = [] { EXPECT_TRUE(Markers().empty()); };
  // Gives each used inventory slot id 5, so no slot has the free id 0.
  auto fillInventory = [&g] {
    for (int k = 0; k < GameData::kUsedInventory; ++k) g.inventory[k] = {5, 1};
  };
  // Returns a prepare for tree 4. Per the 84 rows, only a deadline before the step count is ripe,
  // e.g. fruit(-1) gives 9999 < 10000; ahead 0 to 999, 1000 to 14999 and 15000 up each get their
  // own message and give nothing.
  auto fruit = [&g](int ahead) { return [&g, ahead] { g.fruitDeadlines[4] = kSteps + ahead; }; };
  // What every unripe 84 row leaves: no material and one kind-1 marker at the player's cell (2,
  // 3).
  auto fruitMarkerOnly = [&g] {
    EXPECT_EQ(g.materials[kStone].count, 0);
    EXPECT_EQ(Markers(), (std::vector<Marker>{{kMap, kPlayerX / 4, kPlayerY / 4, 1}}));
  };
  // Holds card 5 or not; the four 101 rows cover both states with line[2] of 1 and 0. The 85 row
  // shows one bit per card: card 2 makes idCards 4.
  auto card101 = [&g](bool held) { return [&g, held] { if (held) g.GiveIdCard(5); }; };
  return {
      {"0 undefined", {0}, Nothing, kNone, nullptr, -1,
       [] { ASSERT_FALSE(kit::State().printHistory.empty());
            // Opcode 0 prints this and sets no flow bit.
            EXPECT_EQ(kit::State().printHistory.back(), "UNDEFINED CODE. "); }},
      {"11 end", {11}, Nothing, kE, nullptr, -1, Nothing},
      {"19 the last message again",
       {19}, [&s] { const auto m = Glyphs("もういちど"); std::copy(m.begin(), m.end(), s.lastMessage); },
       kC, "もういちど", -1, [&f] { EXPECT_EQ(f.cameraHold, 1); }},
      {"20 within the map: departure and arrival marked",
       {20, -1, 40, 44, 2, 0}, Nothing, kE, nullptr, -1,
       [&g, &f] {
         // Line {20, -1, 40, 44, 2, 0}: map -1 stays on map 40; the departure (10/4, 12/4) = (2,
         // 3) and the arrival (40/4, 44/4) = (10, 11) fill the first two free slots with kind 0.
         EXPECT_EQ(Markers(), (std::vector<Marker>{{kMap, 2, 3, 0}, {kMap, 10, 11, 0}}));
         // The warp built the radar list after the departure was marked.
         EXPECT_EQ(RadarPoints(), (std::vector<std::tuple<int, int, int>>{{2, 3, 0}}));
         EXPECT_EQ(g.currentMap(), kMap);
         EXPECT_EQ(f.actors[0].cellX, 40);
         EXPECT_EQ(f.actors[0].cellY, 44);
         // line[4] = 2 sets the facing; the next row's -1 keeps the player's 3.
         EXPECT_EQ(f.actors[0].direction, 2);
         EXPECT_GT(g.encounterCountdown(), 0) << "the countdown is rolled";
       }},
      {"20 to another map: departure only, the player's direction",
       {20, kOtherMap, 40, 44, -1, 0}, [&f] { f.actors[0].direction = 3; }, kE, nullptr, -1,
       [&g, &f] {
         // A warp to another map marks only the departure, on map 40.
         EXPECT_EQ(Markers(), (std::vector<Marker>{{kMap, 2, 3, 0}}));
         EXPECT_EQ(g.currentMap(), kOtherMap);
         EXPECT_EQ(f.actors[0].direction, 3);
       }},
      {"20 leaving a closed map", {20, kOtherMap, 40, 44, 0, 0},
       [&f] { f.mapHeader.words[0] = 0; }, kE, nullptr, -1,
       [&g] { EXPECT_TRUE(Markers().empty()); EXPECT_EQ(g.currentMap(), kOtherMap); }},
      {"20 to a map whose file cannot be read: no warp, no markers", {20, kOtherMap, 40, 44, 0, 0},
       [&g] { std::snprintf(g.mapFileNames[kOtherMap], GameData::kMapNameBytes, "gone.map"); },
       kE, nullptr, -1,
       [&g, &f] {
         // Nothing is marked or built when the file cannot be read, and the player stays put.
         EXPECT_TRUE(Markers().empty());
         EXPECT_TRUE(RadarPoints().empty());
         EXPECT_EQ(g.currentMap(), kMap);
         EXPECT_EQ(f.actors[0].cellX, kPlayerX);
       }},
      {"20 without markers", {20, -1, 40, 44, 0, 1}, Nothing, kE, nullptr, -1,
       [&f] { EXPECT_TRUE(Markers().empty()); EXPECT_EQ(f.actors[0].cellX, 40); }},
      {"24 flag", {24, kFlag, 1}, Nothing, kC | kR, nullptr, -1,
       [] { EXPECT_EQ(eventFlags.Test(kFlag), 1); }},
      {"31 step of a given actor", {31, kEvent, 2, 1}, Nothing, kNone, nullptr, -1,
       [&f] { EXPECT_EQ(f.actors[kEvent].moving, 1); EXPECT_EQ(f.actors[kEvent].direction, 2);
              // Actor 3 given direction 2 and speed 1 steps with velocityX 1.
              EXPECT_EQ(f.actors[kEvent].velocityX, 1); }},
      {"31 -1: the running event's actor, its own speed", {31, -1, 1, -1}, Nothing, kNone, nullptr, -1,
       [&f] { EXPECT_EQ(f.actors[kEvent].moving, 1); EXPECT_EQ(f.actors[kEvent].direction, 1);
              // Actor -1 means eventScript.actor, and speed -1 takes its page speed 2, so
              // direction 1 gives velocityY -2; the player, actor 0, stays still.
              EXPECT_EQ(f.actors[kEvent].velocityY, -2); EXPECT_EQ(f.actors[0].moving, 0); }},
      {"40 tint", {40, 10, 20, 30, 40}, Nothing, kC, nullptr, -1,
       [&f] { EXPECT_EQ(std::tie(f.tintR, f.tintG, f.tintB, f.tintAlpha), std::make_tuple(10, 20, 30, 40)); }},
      {"45 sound", {45, kOtherSound}, Nothing, kNone, nullptr, kOtherSound, Nothing},
      {"48 wait", {48, 30}, Nothing, kNone, nullptr, -1, [&s] { EXPECT_EQ(s.wait, 30); }},
      {"48 with 0 only gives the frame back", {48, 0}, Nothing, kNone, nullptr, -1,
       [&s] { EXPECT_EQ(s.wait, 0); }},
      {"50 portrait", {50, 2, 1}, Nothing, kC, nullptr, -1,
       [] { EXPECT_EQ(bustupPortraits.shown[1], 2); }},
      {"51 portrait hidden", {51, 2}, [] { bustupPortraits.Show(2, 0); }, kC, nullptr, -1,
       [] { EXPECT_EQ(bustupPortraits.shown[0], -1); }},
      {"61 song", {61, 3, 0}, Nothing, kNone, nullptr, -1,
       [] { EXPECT_EQ(musicManager.resumeSong, 3); EXPECT_EQ(musicManager.nextSong, -1); }},
      {"61 fade", {61, 4, 1}, Nothing, kNone, nullptr, -1,
       [] { EXPECT_EQ(musicManager.resumeSong, 4); EXPECT_EQ(musicManager.nextSong, 4); }},
      {"65 camera released", {65}, [&f] { f.cameraHold = 1; }, kNone, nullptr, -1,
       [&f] { EXPECT_EQ(f.cameraHold, 0); }},
      {"66 camera held", {66}, Nothing, kNone, nullptr, -1, [&f] { EXPECT_EQ(f.cameraHold, 1); }},
      {"71 shop", {71, 1, 2, 3, 4, 5, 6, 7, 8}, Nothing, kR, nullptr, -1,
       [] { EXPECT_EQ(SceneId, kSceneMenu); EXPECT_EQ(menuSystem.state, 31);
            // Command 71 opens the shop at menu state 31 with the eight wares copied from line[1]
            // to line[8], and asks only for a refresh.
            EXPECT_EQ(std::vector<int32_t>(menuSystem.wares, menuSystem.wares + 8),
                      (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8})); }},
      {"72 concoction", {72}, Nothing, kR, nullptr, -1,
       [] { EXPECT_EQ(SceneId, kSceneMenu); EXPECT_EQ(menuSystem.state, 41); }},
      {"73 repair", {73}, Nothing, kNone, nullptr, -1,
       [] { EXPECT_EQ(SceneId, kSceneMenu); EXPECT_EQ(menuSystem.state, 60); }},
      {"74 information", {74}, Nothing, kNone, nullptr, -1,
       [] { EXPECT_EQ(SceneId, kSceneMenu); EXPECT_EQ(menuSystem.state, 71); }},
      {"81 mode 0 heals the fainted too", {81, 0, 0}, Nothing, kNone, nullptr, kHealSound,
       [&g] { for (int k = 0; k < 2; ++k) {
                // line[2] = 0 plays the heal sound; mode 0 fills HP and PP to 80 and 30 for both
                // present members.
                EXPECT_EQ(g.members[k].ints[PartyMember::kHp], 80);
                EXPECT_EQ(g.members[k].ints[PartyMember::kPp], 30); }
              EXPECT_EQ(g.memberStatus[1].bytes[StatusBytes::kFainted], 0);
              EXPECT_EQ(g.memberStatus[1].bytes[StatusBytes::kPoisoned], 0); }},
      {"81 mode 1 HP, quietly", {81, 1, 1}, Nothing, kNone, nullptr, -1,
       [&g] { EXPECT_EQ(g.members[0].ints[PartyMember::kHp], 80);
              // Mode 1 with line[2] = 1 fills HP only, silently, and skips fainted member 1, which
              // keeps 5 HP.
              EXPECT_EQ(g.members[0].ints[PartyMember::kPp], 2);
              EXPECT_EQ(g.members[1].ints[PartyMember::kHp], 5);
              EXPECT_EQ(g.memberStatus[1].bytes[StatusBytes::kFainted], 1); }},
      {"81 mode 2 HP and PP", {81, 2, 0}, Nothing, kNone, nullptr, kHealSound,
       [&g] { EXPECT_EQ(g.members[0].ints[PartyMember::kPp], 30);
              EXPECT_EQ(g.members[1].ints[PartyMember::kPp], 2); }},
      {"81 other mode", {81, 3, 1}, Nothing, kNone, nullptr, -1,
       [&g] { EXPECT_EQ(g.members[0].ints[PartyMember::kHp], 5); }},
      {"82 item", {82, kFlag, kKnife, 0}, Nothing, kNone, "ナイフを＿てにいれた!", kGotSound,
       [&g] { EXPECT_EQ(g.inventory[0].id, kKnife); EXPECT_EQ(g.inventory[0].value, 12);
              EXPECT_EQ(eventFlags.Test(kFlag), 1); }},
      {"82 ESP", {82, kFlag, kEsp, 0}, Nothing, kNone, "ESP:ほのおを＿てにいれた!", kGotSound,
       [&g] { EXPECT_EQ(g.espStock[0].id, kEsp); EXPECT_EQ(g.inventory[0].id, 0);
              EXPECT_EQ(eventFlags.Test(kFlag), 1); }},
      {"82 category 300 goes to the ESP stock", {82, kFlag, kCategory300, 0}, Nothing, kNone,
       "ESP:ひかりを＿てにいれた!", kGotSound,
       [&g] { EXPECT_EQ(g.espStock[0].id, kCategory300); EXPECT_EQ(g.inventory[0].id, 0); }},
      {"82 full inventory ends the event", {82, kFlag, kKnife, 0}, fillInventory, kE,
       "アイテムが＿いっぱいだょ!", -1,
       [&g] { EXPECT_EQ(eventFlags.Test(kFlag), 0);
              // With no free slot, the flag stays clear, no slot is overwritten and the event
              // ends.
              for (int k = 0; k < GameData::kUsedInventory; ++k) EXPECT_EQ(g.inventory[k].id, 5); }},
      {"82 money", {82, kFlag, 50, 1}, Nothing, kNone, "50R＿てにいれた!", kGotSound,
       [&g] { EXPECT_EQ(g.cash(), 150); EXPECT_EQ(eventFlags.Test(kFlag), 1); }},
      {"82 material, count 0 gives 1", {82, kFlag, kStone, 2, 0}, Nothing, kNone,
       "ざいりょう:いしを＿1こ＿てにいれた!", kGotSound,
       [&g] { EXPECT_EQ(g.materials[kStone].count, 1); EXPECT_EQ(eventFlags.Test(kFlag), 1); }},
      {"82 material, count 5", {82, kFlag, kStone, 2, 5}, Nothing, kNone,
       "ざいりょう:いしを＿5こ＿てにいれた!", kGotSound,
       [&g] { EXPECT_EQ(g.materials[kStone].count, 5); }},
      {"82 another kind gives nothing", {82, kFlag, kKnife, 3}, Nothing, kNone, nullptr, -1,
       [&g] { EXPECT_EQ(g.inventory[0].id, 0); EXPECT_EQ(eventFlags.Test(kFlag), 0); }},
      {"84 ripe", {84, 4, kStone, 3, 2000}, fruit(-1), kNone, "ざいりょう:いしを_3こ_てにいれた!",
       kGotSound,
       [&g] { EXPECT_EQ(g.materials[kStone].count, 3); EXPECT_EQ(g.fruitDeadlines[4], kSteps + 2000);
              // Ripe: deadline 9999 < 10000, so 3 stones are given and the deadline becomes 10000
              // + 2000.
              EXPECT_EQ(Markers(), (std::vector<Marker>{{kMap, kPlayerX / 4, kPlayerY / 4, 1}})); }},
      {"84 deadline now", {84, 4, kStone, 3, 2000}, fruit(0), kNone,
       "あと＿すこしで＿しゅうかく＿できそうだ。", -1, fruitMarkerOnly},
      {"84 500 ahead", {84, 4, kStone, 3, 2000}, fruit(500), kNone,
       "あと＿すこしで＿しゅうかく＿できそうだ。", -1, fruitMarkerOnly},
      {"84 999 ahead", {84, 4, kStone, 3, 2000}, fruit(999), kNone,
       "あと＿すこしで＿しゅうかく＿できそうだ。", -1, fruitMarkerOnly},
      {"84 1000 ahead", {84, 4, kStone, 3, 2000}, fruit(1000), kNone,
       "かじつは＿まだ＿じゅくしていない…。", -1, fruitMarkerOnly},
      {"84 14999 ahead", {84, 4, kStone, 3, 2000}, fruit(14999), kNone,
       "かじつは＿まだ＿じゅくしていない…。", -1, fruitMarkerOnly},
      {"84 15000 ahead", {84, 4, kStone, 3, 2000}, fruit(15000), kNone,
       "かじつは＿まだまだ＿なりそうにない…。", -1,
       [&g] { EXPECT_EQ(g.fruitDeadlines[4], kSteps + 15000);
              // Far off: the deadline stays 25000 and only the marker is added.
              EXPECT_EQ(Markers(), (std::vector<Marker>{{kMap, kPlayerX / 4, kPlayerY / 4, 1}})); }},
      {"85 card", {85, 2}, Nothing, kNone, "イエローIDカード＿を＿てにいれた!", kGotSound,
       [&g] { EXPECT_EQ(g.HasIdCard(2), 1); EXPECT_EQ(g.idCards(), 4); }},
      {"86 the jumper joins", {86, 1, 1}, [&g] { g.flagWord() = GameData::kTeleportForbidden | 1; },
       kC, nullptr, -1,
       [&g] { EXPECT_EQ(g.members[2].ints[PartyMember::kPresent], 1);
              // Joining clears the teleport-forbidden bit and keeps bit 1.
              EXPECT_EQ(g.flagWord() & GameData::kTeleportForbidden, 0);
              EXPECT_EQ(g.flagWord() & 1, 1) << "other bits stay"; }},
      {"86 a member leaves", {86, 2, 0}, Nothing, kC, nullptr, -1,
       [&g] { EXPECT_EQ(g.members[1].ints[PartyMember::kPresent], 0);
              // Only member 1, character 2, leaves; afterwards the teleport-forbidden bit is set.
              EXPECT_EQ(g.members[0].ints[PartyMember::kPresent], 1);
              EXPECT_EQ(g.flagWord() & GameData::kTeleportForbidden, GameData::kTeleportForbidden); }},
      {"100 flag as given ends", {100, kFlag, 5}, [] { eventFlags.Set(kFlag, 1); }, kE, nullptr, -1, Nothing},
      {"100 flag clear, 0 given, ends", {100, kFlag, 0}, Nothing, kE, nullptr, -1, Nothing},
      {"100 otherwise goes on", {100, kFlag, 1}, Nothing, kC, nullptr, -1, Nothing},
      {"101 held, wanted 1: ends silently", {101, 5, 1}, card101(true), kE, nullptr, -1, Nothing},
      {"101 held, wanted 0: goes on", {101, 5, 0}, card101(true), kC, nullptr, -1, Nothing},
      {"101 not held, wanted 1: goes on", {101, 5, 1}, card101(false), kC, nullptr, -1, Nothing},
      {"101 not held, wanted 0: asks for it and ends", {101, 5, 0}, card101(false), kE,
       "ゴールドIDカード＿が＿ひつようだ…。", -1, Nothing},
      {"102 level enough", {102, 2, 3}, Nothing, kC, nullptr, -1,
       [&s] { EXPECT_EQ(s.espFailed, 0); }},
      {"102 level too low", {102, 2, 4}, Nothing, kE, "ESPレベルが＿たりません。", -1,
       [&s] { EXPECT_EQ(s.espFailed, 1); }},
      {"102 the last record of the character counts", {102, 0, 3},
       [&g] { g.members[3].ints[PartyMember::kEspLevel] = 1; }, kE, "ESPレベルが＿たりません。", -1,
       Nothing},
      {"102 nobody of that character", {102, 3, 99}, Nothing, kC, nullptr, -1, Nothing},
      {"120 nothing", {120, 1, 2, 3}, Nothing, kNone, nullptr, -1, Nothing},
      {"121 nothing", {121, 1, 2, 3}, Nothing, kNone, nullptr, -1, Nothing},
      {"122 encounters", {122, 60, 9}, Nothing, kNone, nullptr, -1,
       [&g] { EXPECT_EQ(g.encounterMean(), 60); EXPECT_EQ(g.encounterSpread(), 9);
              // Mean 60 and spread 9 are stored and the negative countdown is rolled to a positive
              // value.
              EXPECT_GT(g.encounterCountdown(), 0); }},
      {"123 battle song", {123, 6}, Nothing, kNone, nullptr, -1,
       [] { EXPECT_EQ(musicManager.interruptSong, 6); }},
      {"124 after 125: its enemies, scripted 1 for 0, no retry",
       {124, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       [] { std::vector<int32_t> l{125, kEnemyA, kEnemyB}; l.resize(16, 0); eventScript.RunCommand(l.data()); },
       kNone, nullptr, -1,
       [] { EXPECT_EQ(SceneId, kSceneBattle);
            // line[1] = 0 becomes scripted 1, and the 125 row's enemies are handed over, padded
            // with 0.
            EXPECT_EQ(battleScene.battlesStarted, 1);
            EXPECT_EQ(battleScene.scripted, 1);
            EXPECT_EQ(std::vector<int32_t>(battleScene.givenList, battleScene.givenList + 8),
                      (std::vector<int32_t>{kEnemyA, kEnemyB, 0, 0, 0, 0, 0, 0}));
            // line[2] to line[15] land in params[0] to params[13], except params[5], from line[7],
            // which is 0; the last two stay 0.
            EXPECT_EQ(std::vector<int32_t>(battleScene.params, battleScene.params + 16),
                      (std::vector<int32_t>{2, 3, 4, 5, 6, 0, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0})); }},
      {"124 without 125: an empty list", {124, 4, 1}, Nothing, kNone, nullptr, -1,
       [] { EXPECT_EQ(SceneId, kSceneBattle);
            // Without 125 the list is all zeros, and line[1] = 4 is kept as given.
            EXPECT_EQ(battleScene.scripted, 4);
            EXPECT_EQ(std::vector<int32_t>(battleScene.givenList, battleScene.givenList + 8),
                      std::vector<int32_t>(8, 0));
            // params[0] is line[2] = 1.
            EXPECT_EQ(battleScene.params[0], 1); }},
      {"125 enemy list", {125, 1, 2, 3, 4, 5, 6, 7, 8}, Nothing, kC, nullptr, -1,
       [&s] { EXPECT_EQ(std::vector<int32_t>(s.enemyList, s.enemyList + 8),
                        (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
              // 125 only stores the list and goes on; no battle starts.
              EXPECT_EQ(battleScene.battlesStarted, 0); }},
      {"999 ending", {999, 2}, [&g] { g.clearCount() = 4; }, kNone, nullptr, -1,
       [&g] { EXPECT_EQ(g.clearCount(), 5); EXPECT_EQ(SceneId, kSceneTitle);
              EXPECT_EQ(titleScreen.titleState, kTitleEnding);
              EXPECT_EQ(titleScreen.endingNumber, 2); }},
      {"unknown opcode", {7, 1, 2, 3}, Nothing, kNone, nullptr, -1,
       [&g, noMarkers] { noMarkers(); EXPECT_EQ(g.cash(), 100); EXPECT_EQ(SceneId, kSceneField); }},
  };
}

// For each row: rebuild, prepare, run one line, then check flow, message, that each watched effect
// plays exactly when it is the row's sound, and the row's own check.
TEST_F(EventCommandsTest, EveryCommandFlowStateAndMessage) {
  for (const Case& c : CommandCases()) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.prepare();
    Run(c.line);
    EXPECT_EQ(FlowOf(), c.flow);
    ExpectMessage(c.message);
    for (const int effect : {kGotSound, kHealSound, kOtherSound})
      EXPECT_EQ(Playing(effect), effect == c.sound) << "sound " << effect;
    c.check();
  }
}

// The flag and the event pages change before the message opens, so a chest shows its opened
// page while the message is on screen.
TEST_F(EventCommandsTest, GiftSetsFlagAndPagesBeforeTheMessage) {
  // Kinds 0, 1 and 2 give the knife, 3 in money (kStone doubling as the amount) and one stone.
  for (const int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    Fresh();
    // Page 1 of the event shows when the flag is set: a different sprite.
    EventPage& opened = fieldMap.eventRecords[kEvent].pages[1];
    opened = fieldMap.eventRecords[kEvent].pages[0];
    opened.f[EventPage::kSprite] = 9;
    // Page 1 becomes the one shown once kFlag is set, with sprite 9 instead of 1.
    opened.f[EventPage::kConditions] = kFlag;
    fieldMap.ActivateEventPages(0);
    // The flag is still clear, so page 0's sprite shows.
    ASSERT_EQ(fieldMap.actors[kEvent].sprite, 1);
    std::vector<std::pair<int, int>> seen;
    // Records flag and sprite at each presented frame while the message waits.
    backend_.SetPresentHook([&](const kit::HeadlessFrame&) {
      seen.emplace_back(eventFlags.Test(kFlag), fieldMap.actors[kEvent].sprite);
    });
    Run({82, kFlag, kind == 0 ? kKnife : kStone, kind, 1});
    backend_.SetPresentHook(nullptr);
    ASSERT_FALSE(seen.empty());
    // The first frame presented already shows the flag set and the opened page.
    EXPECT_EQ(seen.front(), std::make_pair(1, 9));
  }
}

// A command row like Case but without a sound; these rows check none.
struct OutOfRange {
  const char* name;
  std::vector<int32_t> line;
  std::function<void()> prepare;
  int flow;
  const char* message;
  std::function<void()> check;
};

TEST_F(EventCommandsTest, ArgumentsOutsideTheirTablesAreBounded) {
  GameData& g = gameData;
  FieldMap& f = fieldMap;
  // What a refused 82 or 84 leaves. The tree rows raise the step count to INT_MAX, so an unpassed
  // deadline is not what keeps stones from being given.
  auto untouched = [&g] {
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(g.inventory[0].id, 0);
    EXPECT_EQ(g.espStock[0].id, 0);
    EXPECT_EQ(eventFlags.Test(kFlag), 0);
    for (const MaterialEntry& m : g.materials) EXPECT_EQ(m.count, 0);
  };
  // No actor has started a step.
  auto stillFacing = [&f] {
    for (int a = 0; a < FieldMap::kActors; ++a) EXPECT_EQ(f.actors[a].moving, 0) << a;
  };
  // Maps 512 and -2 end without a warp; actors 513 and -5, and event number 600 for actor -1, move
  // nobody; a negative wait becomes 0; wares 780, -3 and INT_MAX become 0 while the knife is kept.
  const std::vector<OutOfRange> cases = {
      {"20 map 512", {20, 512, 40, 44, 0, 0}, Nothing, kE, nullptr,
       [&g, &f] { EXPECT_TRUE(Markers().empty()); EXPECT_EQ(g.currentMap(), kMap);
                  // The player stays on its cell.
                  EXPECT_EQ(f.actors[0].cellX, kPlayerX); }},
      {"20 map -2", {20, -2, 40, 44, 0, 0}, Nothing, kE, nullptr,
       [&g] { EXPECT_TRUE(Markers().empty()); EXPECT_EQ(g.currentMap(), kMap); }},
      {"20 direction 9 keeps the player's", {20, -1, 40, 44, 9, 1},
       [&f] { f.actors[0].direction = 1; }, kE, nullptr,
       [&f] { EXPECT_EQ(f.actors[0].direction, 1); EXPECT_EQ(f.actors[0].cellX, 40); }},
      {"31 actor 513", {31, 513, 0, 0}, Nothing, kNone, nullptr, stillFacing},
      {"31 -1 with an event number past the actors", {31, -1, 0, 0},
       [] { eventScript.eventNumber = 600; }, kNone, nullptr, stillFacing},
      {"31 actor -5", {31, -5, 0, 0}, Nothing, kNone, nullptr, stillFacing},
      {"31 direction 7, speed 9: the actor's own", {31, kEvent, 7, 9},
       [&f] { f.actors[kEvent].direction = 3; }, kNone, nullptr,
       [&f] { EXPECT_EQ(f.actors[kEvent].direction, 3); EXPECT_EQ(f.actors[kEvent].velocityX, -2); }},
      {"48 negative", {48, -30}, Nothing, kNone, nullptr, [] { EXPECT_EQ(eventScript.wait, 0); }},
      {"71 wares outside the items", {71, 780, -3, kKnife, INT_MAX}, Nothing, kR, nullptr,
       [] { EXPECT_EQ(std::vector<int32_t>(menuSystem.wares, menuSystem.wares + 4),
                      (std::vector<int32_t>{0, 0, kKnife, 0})); }},
      {"82 item 780", {82, kFlag, 780, 0}, Nothing, kNone, nullptr, untouched},
      {"82 item -1", {82, kFlag, -1, 0}, Nothing, kNone, nullptr, untouched},
      {"82 material 32", {82, kFlag, 32, 2, 3}, Nothing, kNone, nullptr, untouched},
      {"82 material -1", {82, kFlag, -1, 2, 3}, Nothing, kNone, nullptr, untouched},
      {"82 material 25 has a count but no name", {82, kFlag, 25, 2, 3}, Nothing, kNone,
       "ざいりょう:を＿3こ＿てにいれた!", [&g] { EXPECT_EQ(g.materials[25].count, 3); }},
      {"82 material count saturates", {82, kFlag, kStone, 2, INT_MAX},
       [&g] { g.materials[kStone].count = 30000; }, kNone, "ざいりょう:いしを＿2147483647こ＿てにいれた!",
       [&g] { EXPECT_EQ(g.materials[kStone].count, 32767); }},
      {"82 cash saturates", {82, kFlag, INT_MAX, 1}, Nothing, kNone, "2147483647R＿てにいれた!",
       [&g] { EXPECT_EQ(g.cash(), INT_MAX); }},
      {"82 cash saturates below", {82, kFlag, INT_MIN, 1}, [&g] { g.cash() = -5; }, kNone, kCheckedByRow,
       [&g] {
         // -5 plus INT_MIN stops at INT_MIN.
         EXPECT_EQ(g.cash(), INT_MIN);
         // A number is appended as its ASCII digits and sign, not as converted text.
         std::vector<GlyphCode> expected = Glyphs("2147483648R＿てにいれた!");
         expected.insert(expected.begin(), '-');
         // The shown amount is the one given, with its sign, not the change in cash.
         EXPECT_EQ(Shown(), expected);
       }},
      {"84 tree 128", {84, 128, kStone, 3, 10}, [&g] { g.encounterSteps() = INT_MAX; }, kNone,
       nullptr, untouched},
      {"84 tree -1", {84, -1, kStone, 3, 10}, [&g] { g.encounterSteps() = INT_MAX; }, kNone,
       nullptr, untouched},
      {"84 material 32", {84, 4, 32, 3, 10}, Nothing, kNone, nullptr,
       [&g, untouched] { untouched(); EXPECT_EQ(g.fruitDeadlines[4], 0); }},
      {"84 count and deadline saturate", {84, 4, kStone, INT_MAX, INT_MAX},
       [&g] { g.materials[kStone].count = 1; g.fruitDeadlines[4] = -1; }, kNone,
       "ざいりょう:いしを_2147483647こ_てにいれた!",
       [&g] { EXPECT_EQ(g.materials[kStone].count, 32767); EXPECT_EQ(g.fruitDeadlines[4], INT_MAX); }},
      {"85 card 7", {85, 7}, Nothing, kNone, nullptr, [&g] { EXPECT_EQ(g.idCards(), 0); }},
      {"85 card -1", {85, -1}, Nothing, kNone, nullptr, [&g] { EXPECT_EQ(g.idCards(), 0); }},
      {"101 card 9 not wanted: ends without a name to ask for", {101, 9, 0}, Nothing, kE, nullptr, Nothing},
      {"101 card 9 wanted: goes on", {101, 9, 1}, Nothing, kC, nullptr, Nothing},
      {"999 ending 4", {999, 4}, Nothing, kNone, nullptr,
       [&g] { EXPECT_EQ(g.clearCount(), 0); EXPECT_EQ(SceneId, kSceneField); }},
      {"999 ending -1", {999, -1}, Nothing, kNone, nullptr,
       [&g] { EXPECT_EQ(g.clearCount(), 0); EXPECT_EQ(titleScreen.endingNumber, -7); }},
      {"999 clearCount saturates", {999, 3}, [&g] { g.clearCount() = INT_MAX; }, kNone, nullptr,
       [&g] { EXPECT_EQ(g.clearCount(), INT_MAX); EXPECT_EQ(titleScreen.endingNumber, 3); }},
  };
  // Runs like EveryCommandFlowStateAndMessage without the sound check. Cards 7 and -1 leave
  // idCards at 0; card 9 counts as not held; endings 4 and -1 change nothing; clearCount stops at
  // INT_MAX while ending 3 still runs; material counts stop at 32767, deadlines and cash at
  // INT_MAX.
  for (const OutOfRange& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.prepare();
    Run(c.line);
    EXPECT_EQ(FlowOf(), c.flow);
    ExpectMessage(c.message);
    c.check();
  }
}

}  // namespace
