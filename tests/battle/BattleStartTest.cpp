// The battle's start and end: the records built from GameData and the enemy table, the troop,
// the music, the opening picture, the appearance message, the layout, the attribute flags, the
// write-back, the lottery target, the pass loop and the screen's message windows; and the bad
// data each of them must survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/RepeatedPasses.h"
#include "encoders/PngWriter.h"
#include "platform/Pixmap.h"

namespace {

using V = CombatantRecord;

// Converts the given text to glyph codes in a 1024-code buffer and returns only the n codes the
// conversion reports, so expected messages and names can be written as plain text literals and
// compared against the scene's buffers.
std::vector<GlyphCode> Codes(const std::string& sjis) {
  GlyphCode buffer[1024];
  const size_t n = TextRenderer::ConvertToGlyphCodes(sjis.c_str(), buffer, sizeof(buffer));
  return {buffer, buffer + n};
}

// Copies codes until the first 0 or until size codes have been read, whichever comes first, so a
// buffer with no end mark is still read only to its own length and whatever lies after the end
// mark is ignored.
std::vector<GlyphCode> CodesOf(const GlyphCode* codes, size_t size) {
  std::vector<GlyphCode> out;
  for (size_t i = 0; i < size && codes[i] != 0; ++i) out.push_back(codes[i]);
  return out;
}

// The draw log from the first line that starts with op, the kit state of the lines that
// only copy or clear left off.
std::vector<std::string> LogFrom(const std::string& op) {
  // Every line before the first one that begins with op is skipped; after that, every line is
  // kept, including later lines that do not begin with op.
  std::vector<std::string> lines;
  bool found = false;
  for (const std::string& line : kit::DrawLog()) {
    // rfind(op, 0) only looks for a match at position 0, so it tests whether the line starts with
    // op.
    if (!found && line.rfind(op, 0) != 0) continue;
    found = true;
    // These two operations log the same state suffix as draws do; cutting at " |" lets the
    // expected lists hold them without a blend and modulation state.
    if (line.rfind("CopyScreenToImage", 0) == 0 || line.rfind("ClearDrawTarget", 0) == 0)
      lines.push_back(line.substr(0, line.find(" |")));
    else
      lines.push_back(line);
  }
  return lines;
}

// Builds the " | blend B P mod R G B" suffix that draw lines carry in the log; the modulation
// defaults to 255 on each channel, so State(1, 64) is blend mode 1 with parameter 64 and no tint.
std::string State(int blend, int param, int r = 255, int g = 255, int b = 255) {
  return " | blend " + std::to_string(blend) + ' ' + std::to_string(param) + " mod " +
         std::to_string(r) + ' ' + std::to_string(g) + ' ' + std::to_string(b);
}

}  // namespace

// Fixture for battle start and end; every test works on the shared globals gameData, battleScene,
// enemySprites and musicManager that the base fixture sets up.
class BattleStartTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // The definitions are loaded after the base setup, so each test starts from whatever
    // definitions file is present; DefineSprites replaces it for one test.
    enemySprites.LoadDefinitions();
  }
  void TearDown() override {
    // Both logs are switched off here as well as in the tests, because a failed ASSERT returns
    // from the test body before the test's own disable call runs.
    kit::SetDrawLogEnabled(false);
    kit::SetRandomDrawLogEnabled(false);
    BattleTest::TearDown();
  }

  // An enemy row: sprite image, kind, HP, and a name.
  static EnemyRecord& SetEnemy(int id, int32_t image, const std::string& name = "てき",
                               int32_t kind = 0) {
    // The row is reset in full first, so no field from another test or an earlier call survives;
    // HP is fixed at 30, and the name is converted to glyph codes within sizeof(e.name).
    EnemyRecord& e = gameData.enemies[id];
    e = EnemyRecord{};
    e.ints[EnemyRecord::kImage] = image;
    e.ints[EnemyRecord::kKind] = kind;
    e.ints[EnemyRecord::kHp] = 30;
    TextRenderer::ConvertToGlyphCodes(name.c_str(), e.name, sizeof(e.name));
    return e;
  }
  // The enemy image definitions, as rows after the header.
  void DefineSprites(const std::string& rows) {
    // The definitions file starts with a "---" header line; each row holds an image number, width,
    // height, a 0, a path and a last field, and the file is reloaded at once so the next
    // StartBattle sees it.
    WriteFile("ene/enemydef.txt", "---\n" + rows);
    enemySprites.LoadDefinitions();
  }
  // The list and params start zero-filled, so unlisted entries are gaps and unset parameters are
  // 0; scripted defaults to 1 so the given list is used rather than a rolled troop.
  static void Start(std::vector<int32_t> enemies, int32_t scripted = 1,
                    std::initializer_list<std::pair<int, int32_t>> settings = {}) {
    int32_t list[BattleScene::kGivenList] = {};
    std::copy(enemies.begin(), enemies.end(), list);
    int32_t params[BattleScene::kParams] = {};
    for (const auto& [index, value] : settings) params[index] = value;
    battleScene.StartBattle(list, scripted, params);
  }
};

// Member 1 is copied into combatant record 1, whatever its presence or HP; the cases show that any
// nonzero presence becomes 1 and that 0 leaves the slot absent.
TEST_F(BattleStartTest, PartyRecordsCopyEveryMemberPresentOrNot) {
  struct Case {
    const char* what;
    int32_t presence;
    int32_t hp;
    uint8_t unconscious;
    int32_t expected;
  };
  const Case cases[] = {
      {"present and well", 1, 40, 0, 1},
      {"HP 0 and unconscious stays present", 1, 0, 1, 1},
      {"any other nonzero presence becomes 1", 7, 10, 0, 1},
      {"absent keeps the slot", 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SetEnemy(5, 1);
    int32_t* ints = gameData.members[1].ints;
    // Each int from index 2 up holds 1000 plus its index, so each expectation below shows which
    // member int was copied to which record value.
    for (int v = 2; v < PartyMember::kInts; ++v) ints[v] = 1000 + v;
    ints[PartyMember::kPresent] = c.presence;
    ints[PartyMember::kCharacter] = 2;
    ints[PartyMember::kHp] = c.hp;
    // Each status byte holds its own index, and the fainted byte is then overwritten, so the
    // case's unconscious value can be told apart from the copied bytes.
    for (int b = 0; b < StatusBytes::kBytes; ++b) gameData.memberStatus[1].bytes[b] = uint8_t(b);
    gameData.memberStatus[1].bytes[StatusBytes::kFainted] = c.unconscious;
    for (int k = 0; k < GameData::kEquipSlots; ++k)
      gameData.equipment[1][k] = {int16_t(k + 1), int16_t(2 * k)};
    // The character is 2, and the record's name is expected from memberNames[2], so the name comes
    // through the character and not through the member's slot.
    std::strcpy(gameData.memberNames[2], "ぺると");
    // What the previous battle left in the record.
    CombatantRecord& r = battleScene.combatants[1];
    // Leftovers from an earlier battle, placed in the parts that are not copied from the member;
    // StartBattle is expected to zero all of them.
    for (int v = 128; v < V::kValues; ++v) r.values[v] = 77;
    for (int b = 32; b < V::kStatusBytes; ++b) r.status[b] = 5;
    r.attributes[40] = 1;

    Start({5});

    EXPECT_EQ(r.slot, 1);
    // A presence of 7 reads back as 1, so the record holds only 0 or 1 for a party member, never
    // the raw value.
    EXPECT_EQ(r.values[V::kPresence], c.expected);
    EXPECT_EQ(r.values[V::kId], 2);
    EXPECT_EQ(r.values[V::kHp], c.hp);
    for (int v = 3; v < V::kCurrentStats; ++v) EXPECT_EQ(r.values[v], 1000 + v) << v;
    // The four current stats read 1010 to 1013, which are member ints 10 to 13, and evasion reads
    // 1012, the third of them, the current speed.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.values[V::kCurrentStats + i], 1010 + i);
    EXPECT_EQ(r.values[V::kEvasion], 1012);  // the current speed
    for (int v = 43; v < 128; ++v) EXPECT_EQ(r.values[v], 1000 + v) << v;
    for (int v = 128; v < V::kValues; ++v) EXPECT_EQ(r.values[v], 0) << v;
    // Byte 0 of the record holds the value the test wrote to the fainted byte, and bytes 1 to
    // kBytes-1 keep their own index.
    EXPECT_EQ(r.status[0], c.unconscious);
    for (int b = 1; b < StatusBytes::kBytes; ++b) EXPECT_EQ(r.status[b], b) << b;
    for (int b = 32; b < V::kStatusBytes; ++b) EXPECT_EQ(r.status[b], 0) << b;
    // Each command entry is filled from the equipment slot with the same index, so id k+1 and
    // count 2k, except the fixed entry, which the next checks cover.
    for (int k = 0; k < V::kCommands; ++k) {
      if (k == V::kFixedEntry) continue;
      EXPECT_EQ(r.commands[k].id, k + 1);
      EXPECT_EQ(r.commands[k].count, 2 * k);
    }
    // Entry 11 always holds row 90 with count -64 whatever the equipment says, as it also does for
    // enemies below.
    EXPECT_EQ(r.commands[11].id, 90);
    EXPECT_EQ(r.commands[11].count, -64);
    EXPECT_EQ(r.attributes[40], 0);
    EXPECT_EQ(CodesOf(r.name, V::kNameBytes), Codes("ぺると"));
  }
}

TEST_F(BattleStartTest, EnemyRecordComesFromTheEnemyAndItemTables) {
  // The enemy's twelve leading ints are overwritten in index order; the reads below show their
  // roles: 3 is the image, 1 the variant, 9 the level, 120 HP and max HP, 30 PP, 11 to 14 the
  // stats, and 40 and 41 the first two actions.
  EnemyRecord& e = SetEnemy(12, 3, "すらいむ");
  const int32_t ints[] = {3, 1, 2, 9, 120, 30, 11, 12, 13, 14, 40, 41};
  std::copy(std::begin(ints), std::end(ints), e.ints);
  SetItem(40, {{ItemRecord::kUses, 5}});
  SetItem(41, {{ItemRecord::kUses, -32}});
  CombatantRecord& r = battleScene.combatants[4];
  // Every value starts at -9, so each one checked at 0 below shows that StartBattle wrote it
  // instead of leaving it.
  for (int v = 0; v < V::kValues; ++v) r.values[v] = -9;
  r.status[30] = 3;

  Start({12});

  ASSERT_EQ(battleScene.enemyCount, 1);
  EXPECT_EQ(r.slot, 4);
  // An enemy record is marked by presence -1, where party records hold 0 or 1.
  EXPECT_EQ(r.values[V::kPresence], -1);
  EXPECT_EQ(r.values[V::kId], 12);
  EXPECT_EQ(r.values[V::kHp], 120);
  EXPECT_EQ(r.values[V::kMaxHp], 120);
  EXPECT_EQ(r.values[V::kPp], 30);
  EXPECT_EQ(r.values[V::kMaxPp], 30);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.values[V::kBaseStats + i], 11 + i);
    EXPECT_EQ(r.values[V::kEffectiveStats + i], 11 + i);
    EXPECT_EQ(r.values[V::kCurrentStats + i], 11 + i);
  }
  // Evasion is 13, the third stat, matching the party rule that evasion is the current speed.
  EXPECT_EQ(r.values[V::kEvasion], 13);
  EXPECT_EQ(r.values[V::kLevel], 9);
  for (int v : {14, 20, 26, 100, 128, 200, 255}) EXPECT_EQ(r.values[v], 0) << v;
  EXPECT_EQ(r.status[30], 0);
  EXPECT_EQ(r.commands[0].id, 40);
  // An enemy command's count is the item row's kUses value, so row 40 gives 5 and row 41 keeps -32
  // unchanged.
  EXPECT_EQ(r.commands[0].count, 5);
  EXPECT_EQ(r.commands[1].id, 41);
  EXPECT_EQ(r.commands[1].count, -32);
  for (int k = 2; k < V::kCommands; ++k) {
    if (k == V::kFixedEntry) continue;
    EXPECT_EQ(r.commands[k].id, 0) << k;
    EXPECT_EQ(r.commands[k].count, 0) << k;
  }
  EXPECT_EQ(r.commands[11].id, 90);
  EXPECT_EQ(r.commands[11].count, -64);
  EXPECT_EQ(CodesOf(r.name, V::kNameBytes), Codes("すらいむ"));
  EXPECT_EQ(battleScene.enemyImage[0], 3);
  EXPECT_EQ(battleScene.enemyVariant[0], 1);
}

// The three ways a troop is chosen: on a retry the old troop and first strike are kept; in a
// scripted battle the given list is copied; otherwise the troop is rolled from the current map's
// row.
TEST_F(BattleStartTest, TroopIsKeptCopiedOrRolled) {
  struct Case {
    const char* what;
    int32_t retry;
    int32_t scripted;
    std::vector<int32_t> expected;  // empty: rolled from the map's row
  };
  const Case cases[] = {
      {"a retry keeps troop and first strike, even of a random battle", 1, 0, {9, 9}},
      {"a scripted battle copies its list", 0, 1, {5, 6}},
      {"a random battle rolls the map's row", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (int id : {5, 6, 7, 9}) SetEnemy(id, 1);
    gameData.currentMap() = 40;
    gameData.enemyParties[40].ids[0] = 7;
    // The stored troop 9, 9 and firstStrike 1 are leftovers, so each case shows whether they are
    // kept or replaced.
    gameData.EnemyTroop[0] = gameData.EnemyTroop[1] = 9;
    battleScene.firstStrike = 1;
    const int64_t started = battleScene.battlesStarted;
    kit::SetRandomDrawLogEnabled(true);

    Start({5, 6}, c.scripted, {{BattleScene::kRetry, c.retry}});

    // The battle counter goes up by one in every case, including a retry.
    EXPECT_EQ(battleScene.battlesStarted, started + 1);
    const std::vector<std::string>& draws = kit::RandomDrawLog();
    if (!c.expected.empty()) {
      std::vector<int32_t> troop(c.expected);
      troop.resize(GameData::kTroopSize, 0);
      const int32_t* kept = gameData.EnemyTroop;
      EXPECT_EQ(std::vector<int32_t>(kept, kept + GameData::kTroopSize), troop);
      // Neither keeping nor copying a troop draws any random number.
      EXPECT_TRUE(draws.empty()) << draws.size() << " draws";
      EXPECT_EQ(battleScene.firstStrike, c.retry ? 1 : 0);
      EXPECT_EQ(battleScene.enemyCount, int(c.expected.size()));
    } else {
      int present = 0;
      for (const PartyMember& m : gameData.members) present += m.ints[PartyMember::kPresent] != 0;
      ASSERT_GE(draws.size(), 2u);
      // The rolled case first draws with the count of present members as the bound, then with 100;
      // only the order and bounds of these draws are checked here.
      EXPECT_EQ(draws[0], "U " + std::to_string(present));
      EXPECT_EQ(draws[1], "U 100");
      // The map's row holds only id 7 at position 0, so the rolled troop starts with 7 and every
      // other slot is 0 or 7.
      EXPECT_EQ(gameData.EnemyTroop[0], 7);
      for (int32_t id : gameData.EnemyTroop) EXPECT_TRUE(id == 0 || id == 7) << id;
      EXPECT_EQ(battleScene.firstStrike, 0);
      EXPECT_GE(battleScene.enemyCount, 1);
    }
    kit::SetRandomDrawLogEnabled(false);
  }
}

// Song 0 plays the interrupt song (9) and remembers the field song (3) in resumeSong, and sound 0
// plays sound 25; image 102 on the first enemy forces song 17 over either choice.
TEST_F(BattleStartTest, EncounterSoundAndBattleMusic) {
  struct Case {
    const char* what;
    int32_t song;
    int32_t sound;
    int32_t image;
    int32_t expectedSong;
    int expectedSound;
  };
  const Case cases[] = {
      {"song 0 interrupts the field song", 0, 0, 1, 9, 25},
      {"a named song and sound", 12, 30, 1, 12, 30},
      {"image 102 plays song 17 over a named song", 12, 0, 102, 17, 25},
      {"image 102 plays song 17 over the interrupt song", 0, 30, 102, 17, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SetEnemy(5, c.image);
    SetEnemy(6, 1);
    musicManager.currentSong = 3;
    musicManager.interruptSong = 9;
    musicManager.resumeSong = 0;

    Start({5, 6}, 1, {{BattleScene::kSong, c.song}, {BattleScene::kEncounterSound, c.sound}});

    EXPECT_EQ(musicManager.currentSong, c.expectedSong);
    if (c.song == 0) {
      EXPECT_EQ(musicManager.resumeSong, 3) << "the field song is remembered";
    }
    EXPECT_TRUE(Playing(c.expectedSound));
    // The sound that was not chosen must not play, so the encounter plays exactly one of 25 and
    // 30.
    EXPECT_FALSE(Playing(c.expectedSound == 25 ? 30 : 25));
  }
}

TEST_F(BattleStartTest, OpeningDrawsTheBlurredFieldThenTheStyle) {
  const int work = WorkScreen;
  // Two 40 by 240 edge images; the right one is drawn at x 280, flush with the 320-pixel screen's
  // right edge.
  const int left = CreateBlankImage(40, 240), right = CreateBlankImage(40, 240);
  const auto graph = [](int x, int y, int handle, const std::string& state) {
    return "DrawGraph " + std::to_string(x) + ' ' + std::to_string(y) + ' ' +
           std::to_string(handle) + " 0" + state;
  };
  const auto rect = [](uint32_t colour, const std::string& state) {
    return "DrawRect 0 0 320 240 " + std::to_string(colour) + " 1" + state;
  };
  const std::string snapshot = "CopyScreenToImage 0 0 320 240 " + std::to_string(work);
  std::vector<std::string> blur = {snapshot, "ClearDrawTarget"};
  // Each row is {a, b, blend parameter}: the work snapshot is redrawn at (a,b), (-a,b), (b,a) and
  // (b,-a); for example {1, 0, 96} gives (1,0), (-1,0), (0,1) and (0,-1), all in blend mode 1 at
  // 96.
  const int passes[4][3] = {{1, 0, 96}, {2, 0, 64}, {3, 3, 32}, {5, 5, 16}};
  for (const auto& p : passes)
    for (const auto& [x, y] : {std::pair{p[0], p[1]}, {-p[0], p[1]}, {p[1], p[0]}, {p[1], -p[0]}})
      blur.push_back(graph(x, y, work, State(1, p[2])));
  // The border tail: a black full-screen rect at blend 1 and 64, both edge images drawn opaque,
  // then a new snapshot of the screen.
  const std::vector<std::string> borders = {
      rect(MakeScreenColor(0, 0, 0), State(1, 64)), graph(0, 0, left, State(0, 0)),
      graph(280, 0, right, State(0, 0)), snapshot};

  struct Case {
    int32_t style;
    std::vector<std::string> tail;
  };
  // Style 7 expects the same draws as style 0; style 1 draws a red-tinted snapshot and a red rect,
  // then also the borders (added below); style 2 draws a dark rect and a snapshot, with no
  // borders.
  const Case cases[] = {
      {0, borders},
      {1,
       {snapshot, graph(0, 0, work, State(0, 0, 255, 0, 0)),
        rect(MakeScreenColor(255, 0, 0), State(1, 64, 255, 0, 0))}},
      {2, {rect(MakeScreenColor(0, 0, 16), State(0, 0)), snapshot}},
      {7, borders},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    Fresh();
    SetEnemy(5, 1);
    fieldMap.edgeLeftImage = left;
    fieldMap.edgeRightImage = right;
    // Approximate blending is switched off before the start, so the check below shows that the
    // opening turns it on.
    SetApproxBlend(0);
    kit::SetDrawLogEnabled(true);
    kit::ClearDrawLog();

    Start({5}, 1, {{BattleScene::kOpeningStyle, c.style}});

    std::vector<std::string> expected = blur;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    if (c.style == 1) expected.insert(expected.end(), borders.begin(), borders.end());
    EXPECT_EQ(LogFrom("CopyScreenToImage"), expected);
    EXPECT_TRUE(kit::State().draw.approxBlend);
    // After the opening, the blend mode is 0 and the green modulation is back at 255, even after
    // style 1's red tint.
    EXPECT_EQ(kit::State().draw.blendMode, 0);
    EXPECT_EQ(kit::State().draw.modG, 255);
    kit::SetDrawLogEnabled(false);
  }
}

// Kinds are named in the order they first appear, each once: up to three kinds take one line each;
// with more, they go two to a line, separated by ", ", and the sixth kind is left on the last line
// with a trailing comma, as the last case records.
TEST_F(BattleStartTest, AppearanceMessageNamesEachKindOnce) {
  const char* names[] = {"あか", "いし", "うみ", "えき", "おに", "かさ", "きつね"};
  struct Case {
    const char* what;
    std::vector<int32_t> troop;
    std::string text;
  };
  const Case cases[] = {
      {"one", {5}, "あか\nが＿あらわれた！"},
      {"three of one kind and one of another", {5, 5, 5, 6}, "あか\nいし\nが＿あらわれた！"},
      {"three kinds", {7, 5, 6}, "うみ\nあか\nいし\nが＿あらわれた！"},
      {"four kinds", {5, 6, 7, 8}, "あか, いし,\nうみ, えき\nが＿あらわれた！"},
      {"five kinds", {5, 6, 7, 8, 9}, "あか, いし,\nうみ, えき,\nおに\nが＿あらわれた！"},
      {"six kinds among seven", {5, 6, 5, 7, 8, 9, 10},
       "あか, いし,\nうみ, えき,\nおに\nかさ, が＿あらわれた！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (int id = 5; id <= 11; ++id) SetEnemy(id, 1, names[id - 5]);
    Start(c.troop);
    EXPECT_EQ(CodesOf(battleScene.message, BattleScene::kMessageBytes), Codes(c.text));
    // The text renderer's compose buffer must start with 0 after the message is built.
    EXPECT_EQ(textRenderer.compose[0], 0) << "the compose buffer is left clear";
  }
}

// Worked from the first case: widths 40 and 60 with a gap of 30 take up 130, so the row starts at
// (320 - 130) / 2 = 95 and the second enemy at 95 + 40 + 30 = 165; their centres are 115 and 195,
// and y is 128 minus half the height, so 113 and 103.
TEST_F(BattleStartTest, LayoutCentresTheRowAndPlacesPanelsAndGroups) {
  struct Case {
    const char* what;
    std::vector<int> widths, heights;
    std::vector<int> x, y, centreX;
  };
  const Case cases[] = {
      {"widths 40 and 60 with gap 30", {40, 60}, {30, 51}, {95, 165}, {113, 103}, {115, 195}},
      {"three of 50 with gap 15", {50, 50, 50}, {50, 50, 50}, {70, 135, 200}, {103, 103, 103},
       {95, 160, 225}},
      {"one without a gap", {64}, {64}, {128}, {96}, {160}},
      {"five of 65 run past the left edge, halved toward minus infinity",
       {65, 65, 65, 65, 65}, {11, 11, 11, 11, 11}, {-3, 62, 127, 192, 257},
       {123, 123, 123, 123, 123}, {29, 94, 159, 224, 289}},
      {"an image without a definition has no size", {-1}, {-1}, {160}, {128}, {160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    std::string rows;
    std::vector<int32_t> troop;
    for (size_t k = 0; k < c.widths.size(); ++k) {
      // An enemy marked -1 uses image 200, which has no definition row; the last case shows such
      // an image treated as 0 by 0, giving x 160 and y 128.
      const int image = c.widths[k] < 0 ? 200 : int(k);
      if (c.widths[k] >= 0)
        rows += std::to_string(image) + ' ' + std::to_string(c.widths[k]) + ' ' +
                std::to_string(c.heights[k]) + " 0 ene\\none.png x\n";
      // Variants 1, 2, ... are set per enemy to check that each enemyVariant entry follows its own
      // enemy.
      SetEnemy(int(5 + k), image).ints[EnemyRecord::kVariant] = int32_t(k + 1);
      troop.push_back(int32_t(5 + k));
    }
    DefineSprites(rows);

    Start(troop);

    for (size_t k = 0; k < troop.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(battleScene.enemyX[k], c.x[k]);
      EXPECT_EQ(battleScene.enemyY[k], c.y[k]);
      EXPECT_EQ(battleScene.slotCentreX[4 + k], c.centreX[k]);
      EXPECT_EQ(battleScene.slotCentreY[4 + k], 128);
      EXPECT_EQ(battleScene.enemyVariant[k], int32_t(k + 1));
    }
    for (int k = 0; k < 4; ++k) {
      // The four party panels sit 48 apart from x 66 at y 174, and their slot centres are 22 and
      // 32 further in, at x 88 + 48k and y 206.
      EXPECT_EQ(battleScene.panelX[k], 66 + 48 * k);
      EXPECT_EQ(battleScene.panelY[k], 174);
      EXPECT_EQ(battleScene.slotCentreX[k], 88 + 48 * k);
      EXPECT_EQ(battleScene.slotCentreY[k], 206);
    }
    // Slots 12 to 14 are centred at x 160; slot 14's y, 167, lies halfway between the enemy row's
    // 128 and the panels' 206.
    for (int s = 12; s <= 14; ++s) EXPECT_EQ(battleScene.slotCentreX[s], 160);
    EXPECT_EQ(battleScene.slotCentreY[12], 128);
    EXPECT_EQ(battleScene.slotCentreY[13], 206);
    EXPECT_EQ(battleScene.slotCentreY[14], 167);
  }
}

TEST_F(BattleStartTest, AttributeFlagsFromCommandsAndMachineKind) {
  // Fields 30 to 32 of an item give attribute flag numbers; the expectations show that only 1 to
  // 127 set a flag, while 0, 128, 500 and -3 set none.
  SetItem(40, {{30, 31}, {31, 44}, {32, 0}});
  SetItem(41, {{30, 128}, {31, 500}, {32, -3}});  // no flag for ids beyond the table
  SetItem(42, {{30, 127}, {31, 1}, {32, 1}});
  const int32_t actions[] = {40, 41, 42};
  for (int id : {5, 6}) {
    // Enemy 5 has kind 5 and enemy 6 kind 4; both get the same three actions, so any difference in
    // their flags comes from the kind.
    EnemyRecord& e = SetEnemy(id, 1, "きかい", id == 5 ? 5 : 4);
    std::copy(std::begin(actions), std::end(actions), e.ints + EnemyRecord::kActions);
  }
  for (int k = 0; k < 16; ++k) gameData.equipment[0][k] = EquipSlot{};
  gameData.equipment[0][0] = {40, 1};
  gameData.equipment[0][1] = {41, 1};
  gameData.equipment[0][2] = {42, 1};
  gameData.equipment[1][0] = {3000, 1};  // ids from a save beyond the table read row 0
  gameData.equipment[1][1] = {-5, 1};

  Start({5, 6});

  const auto flags = [](int slot) {
    std::vector<int> set;
    for (int f = 0; f < V::kAttributes; ++f)
      if (battleScene.combatants[slot].attributes[f]) set.push_back(f);
    return set;
  };
  // Member 0's flags come from items 40, 41 and 42 in its commands; member 1 holds only
  // out-of-table ids, so it has no flags.
  EXPECT_EQ(flags(0), (std::vector<int>{1, 31, 44, 127}));
  EXPECT_EQ(flags(1), (std::vector<int>{}));
  EXPECT_EQ(flags(4), (std::vector<int>{1, 15, 16, 18, 19, 20, 21, 22, 31, 44, 127}))
      << "a machine resists every status but confusion by flag 17";
  EXPECT_EQ(flags(5), (std::vector<int>{1, 31, 44, 127}));

  // Rebuilt after a change, and nothing for a slot outside the records.
  battleScene.combatants[0].commands[0] = {0, 0};
  // Flags are rebuilt from the commands as they are now: with item 40's entry cleared, 31 and 44
  // go and item 42's 1 and 127 stay.
  battleScene.BuildAttributeFlags(0);
  EXPECT_EQ(flags(0), (std::vector<int>{1, 127}));
  // Slots 15 and -1 lie outside the records and change nothing, so slot 0's flags still match the
  // rebuilt set.
  battleScene.BuildAttributeFlags(15);
  battleScene.BuildAttributeFlags(-1);
  EXPECT_EQ(flags(0), (std::vector<int>{1, 127}));
}

// Each member's record values, status bytes and command counts are written back; the cases cover a
// win, a flight and a win with growth, and whether the song after the battle is the field song.
TEST_F(BattleStartTest, WriteBackAfterWinFlightAndGrowth) {
  struct Case {
    const char* what;
    uint8_t fled;
    uint8_t grew;
    int32_t song, songAfter;
  };
  const Case cases[] = {
      {"won, back to the field song", 0, 0, 0, 0},
      {"fled, to the song after", 1, 0, 6, 8},
      {"won and grew", 0, 1, 6, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SetEnemy(5, 1);
    DefineSprites("1 10 10 0 ene\\none.png x\n");
    musicManager.currentSong = 3;
    musicManager.interruptSong = 9;
    Start({5}, 1, {{BattleScene::kSong, c.song}, {BattleScene::kSongAfter, c.songAfter}});
    // The check that enemy image 1 is held in a sprite slot before the write-back is what lets the
    // later check show that the slots are released.
    ASSERT_EQ(enemySprites.slotImage[0], 1);
    const auto saved = std::make_unique<GameData>(gameData);
    const GameData& before = *saved;
    for (int m = 0; m < 4; ++m) {
      CombatantRecord& r = battleScene.combatants[m];
      // Recognisable values per index: 5000 + v for values, b + 1 for the first 16 status bytes,
      // and ids 600 + k with counts 10 + k for commands.
      for (int v = 0; v < V::kValues; ++v) r.values[v] = 5000 + v;
      for (int b = 0; b < 16; ++b) r.status[b] = int8_t(b + 1);
      for (int k = 0; k < V::kCommands; ++k) r.commands[k] = {int16_t(600 + k), int16_t(10 + k)};
    }
    battleScene.money = 100;
    battleScene.foundMoney = 23;
    battleScene.fled = c.fled;
    battleScene.grew = c.grew;
    gameData.battleCount() = 4;
    gameData.escapeCount() = 2;
    gameData.encounterCountdown() = 0;
    fieldMap.lookAhead = 3.5;
    fieldMap.lookAheadSpeed = 1.5;
    kit::SetRandomDrawLogEnabled(true);

    battleScene.WriteBackResults();

    for (int m = 0; m < 4; ++m) {
      SCOPED_TRACE(m);
      const int32_t* ints = gameData.members[m].ints;
      const int32_t* old = before.members[m].ints;
      // Member ints 0 and 1 are never written back from the record.
      EXPECT_EQ(ints[0], old[0]);
      EXPECT_EQ(ints[1], old[1]);
      for (int v = 2; v < 128; ++v) {
        // With growth, ints 2 to 5 and 10 to 13 are recomputed rather than copied, so they are
        // left out here; int 19 is always kept, and int 26 is kept only after a flight.
        if (c.grew && ((v >= 2 && v <= 5) || (v >= 10 && v <= 13))) continue;
        const bool kept = v == 19 || (c.fled && v == 26);
        EXPECT_EQ(ints[v], kept ? old[v] : 5000 + v) << v;
      }
      if (c.grew && ints[PartyMember::kPresent]) {
        // Only a present member is checked: after growth its int 10 equals its int 6.
        EXPECT_EQ(ints[10], ints[6]) << "recomputed";
      }
      // Status bytes 0 to 7 come back from the record, while bytes 8 to 15 keep what the save
      // held.
      for (int b = 0; b < 8; ++b) EXPECT_EQ(gameData.memberStatus[m].bytes[b], b + 1) << b;
      for (int b = 8; b < 16; ++b)
        EXPECT_EQ(gameData.memberStatus[m].bytes[b], before.memberStatus[m].bytes[b]) << b;
      for (int k = 0; k < 16; ++k) {
        // Equipment takes back only the command counts; the ids 600 + k written to the record
        // never reach the equipment.
        EXPECT_EQ(gameData.equipment[m][k].value, 10 + k);
        EXPECT_EQ(gameData.equipment[m][k].id, before.equipment[m][k].id);
      }
    }
    // The cash is set to money plus found money, 100 + 23.
    EXPECT_EQ(gameData.cash(), 123);
    EXPECT_EQ(gameData.battleCount(), 5);
    EXPECT_EQ(gameData.escapeCount(), c.fled ? 3 : 2);
    // The encounter countdown is refilled by one random draw, logged as "G", and comes out at 8 or
    // more.
    EXPECT_GE(gameData.encounterCountdown(), 8);
    EXPECT_EQ(kit::RandomDrawLog(), (std::vector<std::string>{"G"})) << "the encounter countdown";
    EXPECT_EQ(fieldMap.lookAhead, 0.0);
    EXPECT_EQ(fieldMap.lookAheadSpeed, 0.0);
    for (int32_t held : enemySprites.slotImage) EXPECT_EQ(held, -1);
    if (c.song == 0) {
      EXPECT_EQ(musicManager.currentSong, 3) << "the remembered field song";
      // Song 0 means the interrupt song played during the battle, so the remembered field song 3
      // returns with a fade-in.
      EXPECT_EQ(musicManager.fadingIn, 1);
    } else {
      EXPECT_EQ(musicManager.currentSong, c.songAfter);
    }
    kit::SetRandomDrawLogEnabled(false);
  }
}

// Cash is money plus found money, clamped to the int range: INT_MAX - 5 plus 100 stops at INT_MAX,
// and INT_MIN + 5 minus 100 stops at INT_MIN; both counters are already at INT_MAX and stay there.
TEST_F(BattleStartTest, CashAndCountersSaturate) {
  struct Case {
    int32_t money, found, cash;
  };
  const Case cases[] = {
      {100, 23, 123},
      {INT_MAX - 5, 100, INT_MAX},
      {INT_MIN + 5, -100, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    Fresh();
    battleScene.money = c.money;
    battleScene.foundMoney = c.found;
    battleScene.fled = 1;
    gameData.battleCount() = INT_MAX;
    gameData.escapeCount() = INT_MAX;
    battleScene.WriteBackResults();
    EXPECT_EQ(gameData.cash(), c.cash);
    EXPECT_EQ(gameData.battleCount(), INT_MAX);
    EXPECT_EQ(gameData.escapeCount(), INT_MAX);
  }
}

// Slots 0, 2 and 5 are placed and slot 2 is unconscious; the queued draws 13, 1, 2, 12 and 5 hit
// an empty slot, an empty slot, the unconscious one, an empty slot, and then 5, so the fifth draw
// wins.
TEST_F(BattleStartTest, LotteryDrawsUntilAConsciousCombatant) {
  Place(0);
  Place(2).status[V::kUnconscious] = 1;
  Place(5);
  kit::SetRandomDrawLogEnabled(true);
  kit::QueueRandomUpTo({13, 1, 2, 12, 5});
  EXPECT_EQ(battleScene.PickLotteryTarget(), 5);
  EXPECT_EQ(battleScene.lotteryTarget, 5);
  // Each draw uses bound 14, so a target is drawn from 0 to 13.
  EXPECT_EQ(kit::RandomDrawLog(), std::vector<std::string>(5, "U 14"));

  // Nobody qualifies: 10,000 draws, and the last one stays.
  battleScene.combatants[0].status[V::kUnconscious] = 1;
  battleScene.combatants[5].values[V::kPresence] = 0;
  SeedRandomUpTo(7);
  kit::SetRandomDrawLogEnabled(true);
  const int32_t s = battleScene.PickLotteryTarget();
  EXPECT_EQ(kit::RandomDrawLog(), std::vector<std::string>(10000, "U 14"));
  EXPECT_EQ(battleScene.lotteryTarget, s);
  // Reseeding with 7 and repeating the 10,000 draws gives the value that the last draw returned.
  SeedRandomUpTo(7);
  int32_t last = -1;
  for (int i = 0; i < 10000; ++i) last = RandomUpTo(14);
  EXPECT_EQ(s, last);
}

TEST_F(BattleStartTest, AMessageReadsANameWithoutItsEndMarkOnlyToTheRecordsEnd) {
  // A 700-code name with its end mark only at the end: the message takes just kNameBytes codes of
  // it and then appends the text.
  std::vector<GlyphCode> longName(700, 100);
  longName.push_back(0);
  // The last message byte is set to 0x55 beforehand, so the check below shows that writing stopped
  // before it.
  battleScene.message[BattleScene::kMessageBytes - 1] = 0x55;
  ComposeBattleMessage(longName.data(), "あ");
  GlyphCode a[2];
  TextRenderer::ConvertToGlyphCodes("あ", a, 2);
  std::vector<GlyphCode> expected(CombatantRecord::kNameBytes, 100);
  expected.push_back(a[0]);
  EXPECT_EQ(CodesOf(battleScene.message, BattleScene::kMessageBytes), expected);
  EXPECT_EQ(battleScene.message[BattleScene::kMessageBytes - 1], 0x55) << "written past the text";
}

TEST_F(BattleStartTest, PartyNamesAreCutAndBadCharactersNameNobody) {
  struct Case {
    const char* what;
    std::string name;  // up to 32 bytes, no end mark when 32
    int32_t character;
    std::string expected;
  };
  // Party names are cut to 23 bytes, and a multi-byte character that would cross the cut is left
  // out whole; out-of-range character numbers give an empty name.
  const Case cases[] = {
      {"31 letters are cut to 23", std::string(31, 'A'), 1, std::string(23, 'A')},
      {"32 bytes without an end mark", std::string(32, 'B'), 1, std::string(23, 'B')},
      {"a voiced kana at the cut is left out whole", std::string(22, 'C') + "が", 1,
       std::string(22, 'C')},
      {"character 4 from a save", "ぺると", 4, ""},
      {"character -1", "ぺると", -1, ""},
      {"character 100000", "ぺると", 100000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SetEnemy(5, 1);
    // The name buffer is zeroed before the copy, so names under 32 bytes keep an end mark, while
    // the 32-byte case fills the buffer with none.
    std::memset(gameData.memberNames[1], 0, GameData::kNameBytes);
    std::memcpy(gameData.memberNames[1], c.name.data(), c.name.size());
    // Member 0 reads its name from memberNames at its character index, which is 1 in the first
    // three cases.
    gameData.members[0].ints[PartyMember::kCharacter] = c.character;
    // The record's name is filled with 0x55, so an empty result shows that StartBattle wrote an
    // end mark and did not leave the old bytes.
    std::memset(battleScene.combatants[0].name, 0x55, V::kNameBytes);
    Start({5});
    EXPECT_EQ(CodesOf(battleScene.combatants[0].name, V::kNameBytes), Codes(c.expected));
  }
}

TEST_F(BattleStartTest, TroopIdsOutsideTheTableAndGapsAreSkipped) {
  struct Case {
    const char* what;
    std::vector<int32_t> list;
    std::vector<int32_t> enemies;
  };
  // Zeros are gaps and are skipped; 800, 100000 and negative ids lie outside the table and are
  // skipped too; 799 is inside; eight valid ids give eight enemies.
  const Case cases[] = {
      {"a script list with gaps", {5, 0, 7, 0, 6}, {5, 7, 6}},
      {"ids beyond the table and negative ones", {800, 5, -3, 0, 6, 100000, 7, 0}, {5, 6, 7}},
      {"only bad ids: no enemy", {0, 800, -1}, {}},
      {"eight enemies", {5, 6, 7, 5, 6, 7, 5, 799}, {5, 6, 7, 5, 6, 7, 5, 799}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    DefineSprites("1 20 20 0 ene\\a.png x\n2 30 30 0 ene\\b.png x\n3 40 40 0 ene\\c.png x\n");
    SetEnemy(5, 1, "あか");
    SetEnemy(6, 2, "いし");
    SetEnemy(7, 3, "うみ");
    SetEnemy(799, 2, "えき");
    Start(c.list);
    ASSERT_EQ(battleScene.enemyCount, int32_t(c.enemies.size()));
    for (size_t k = 0; k < c.enemies.size(); ++k) {
      SCOPED_TRACE(k);
      const CombatantRecord& r = battleScene.combatants[4 + k];
      EXPECT_EQ(r.values[V::kPresence], -1);
      EXPECT_EQ(r.values[V::kId], c.enemies[k]);
      EXPECT_EQ(CodesOf(r.name, V::kNameBytes),
                CodesOf(gameData.enemies[c.enemies[k]].name, EnemyRecord::kNameCodes));
      const int32_t image = gameData.enemies[c.enemies[k]].ints[EnemyRecord::kImage];
      EXPECT_EQ(battleScene.enemyImage[k], image);
      // Each enemy's image must be held in some sprite slot, which shows that its sheet was
      // loaded.
      EXPECT_NE(std::find(std::begin(enemySprites.slotImage), std::end(enemySprites.slotImage),
                          image),
                std::end(enemySprites.slotImage))
          << "its sheet is loaded";
    }
  }
}

TEST_F(BattleStartTest, CommandCursorAndScrollFromASaveAreClamped) {
  struct Case {
    uint8_t cursor, scroll;
    int8_t expectedCursor, expectedScroll;
  };
  // The cursor stays within 0 to 11 and the scroll within 0 to 8: 12 and 9 drop to the tops, while
  // 200 and 255 clamp to 0.
  const Case cases[] = {{200, 9, 0, 8}, {12, 255, 11, 0}, {5, 3, 5, 3}, {11, 8, 11, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cursor) + " " + std::to_string(c.scroll));
    Fresh();
    SetEnemy(5, 1);
    gameData.memberStatus[2].bytes[StatusBytes::kCommandCursor] = c.cursor;
    gameData.memberStatus[2].bytes[StatusBytes::kCommandScroll] = c.scroll;
    Start({5});
    EXPECT_EQ(battleScene.combatants[2].status[V::kCursor], c.expectedCursor);
    EXPECT_EQ(battleScene.combatants[2].status[V::kScroll], c.expectedScroll);
  }
}

TEST_F(BattleStartTest, NothingOfTheLastBattleOutlivesTheStart) {
  SetEnemy(5, 1);
  for (int s = 0; s < BattleScene::kSlots; ++s) {
    // Every record is filled with 0x5A and every per-slot table with nonzero values, so the start
    // must reset each of them.
    std::memset(&battleScene.combatants[s], 0x5A, sizeof(CombatantRecord));
    battleScene.pending[s] = {0, 9, 9, 9, 9, 9, 9, 9};
    battleScene.reflectMark[s] = 3;
    battleScene.slotAnimations.active[s] = 1;
    battleScene.slotShakes[s].timer = 4;
  }
  for (int k = 0; k < 8; ++k) {
    battleScene.enemyX[k] = battleScene.enemyY[k] = battleScene.deathFade[k] = 33;
    battleScene.enemyImage[k] = 44;
  }
  for (NumberPopup& p : battleScene.popups) p.active = 1;
  battleScene.foundMoney = 50;
  battleScene.foundItems[3] = 7;
  battleScene.fled = battleScene.panelsHidden = 1;
  battleScene.messageWait = battleScene.round = battleScene.state = 5;

  Start({5});

  const CombatantRecord zero{};
  // With one enemy, records 0 to 3 are rebuilt from the party and record 4 from the enemy; every
  // record from 5 up must be all zero bytes.
  for (int s = 5; s < BattleScene::kSlots; ++s)
    EXPECT_EQ(std::memcmp(&battleScene.combatants[s], &zero, sizeof(zero)), 0) << s;
  for (int s = 0; s < BattleScene::kSlots; ++s) {
    SCOPED_TRACE(s);
    const PendingOutcome& p = battleScene.pending[s];
    // Each pending outcome starts as no number with every amount and code at 0.
    EXPECT_EQ(p.noNumber, 1);
    EXPECT_EQ(p.amount | p.heal | p.kill | p.miss | p.statusCode | p.parameter | p.pp, 0);
    EXPECT_EQ(battleScene.reflectMark[s], 0);
    EXPECT_EQ(battleScene.slotAnimations.active[s], 0);
    EXPECT_EQ(battleScene.slotShakes[s].timer, 0);
  }
  // Only enemy 0 exists, so positions and images from index 1 up are cleared; deathFade is cleared
  // for all eight.
  for (int k = 1; k < 8; ++k) {
    EXPECT_EQ(battleScene.enemyX[k], 0);
    EXPECT_EQ(battleScene.enemyImage[k], 0);
  }
  for (int k = 0; k < 8; ++k) EXPECT_EQ(battleScene.deathFade[k], 0);
  for (const NumberPopup& p : battleScene.popups) EXPECT_EQ(p.active, 0);
  EXPECT_EQ(battleScene.foundMoney, 0);
  EXPECT_EQ(battleScene.foundItems[3], 0);
  EXPECT_EQ(battleScene.fled, 0);
  EXPECT_EQ(battleScene.panelsHidden, 0);
  EXPECT_EQ(battleScene.messageWait, 0);
  EXPECT_EQ(battleScene.round, 0);
  // A new battle starts in the appearance state with no actor, shown by -1.
  EXPECT_EQ(battleScene.state, kBattleAppearance);
  EXPECT_EQ(battleScene.actor, -1);
}

TEST_F(BattleStartTest, EnemyActionsOutsideTheItemTableAreEmptyEntries) {
  // Row 779 is used as the last valid item row, while 780, 5000, 32768 and -7 are outside the
  // table and give empty command entries.
  SetItem(0, {{ItemRecord::kUses, 0}});
  SetItem(779, {{ItemRecord::kUses, 4}});
  SetItem(3, {{ItemRecord::kUses, 70000}});
  EnemyRecord& e = SetEnemy(5, 1);
  const int32_t actions[] = {5000, -7, 32768, 780, 779, 3};
  std::copy(std::begin(actions), std::end(actions), e.ints + EnemyRecord::kActions);
  Start({5});
  const CombatantRecord::Command* commands = battleScene.combatants[4].commands;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(commands[k].id, 0) << k;
    EXPECT_EQ(commands[k].count, 0) << k;
  }
  EXPECT_EQ(commands[4].id, 779);
  EXPECT_EQ(commands[4].count, 4);
  EXPECT_EQ(commands[5].id, 3);
  // Row 3's 70000 uses do not fit in 16 bits and are clamped to 32767.
  EXPECT_EQ(commands[5].count, 32767) << "uses beyond 16 bits stop at the top";
}

// The flag starts set; RunRepeatedPasses clears it before each pass and runs again while a pass
// sets it, so two requests give three runs, and a pass that always sets it stops at
// kMaxPassesPerFrame with the flag left clear.
TEST(RepeatedPassesTest, RunsAgainWhileAskedUpToTheCap) {
  struct Case {
    const char* what;
    int asks;  // passes that set the flag; -1 every pass
    int runs;
  };
  const Case cases[] = {
      {"no request", 0, 1},
      {"two requests", 2, 3},
      {"a pass that always asks stops at the cap", -1, kMaxPassesPerFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t repeat = 1;
    int ran = 0;
    const int runs = RunRepeatedPasses(repeat, kMaxPassesPerFrame, [&] {
      EXPECT_EQ(repeat, 0) << "cleared before each pass";
      if (c.asks < 0 || ran < c.asks) repeat = 1;
      ++ran;
    });
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(repeat, 0);
  }
}

TEST_F(BattleStartTest, TheScreenStartsWithTheBackdropAndShowsTheMessageWindows) {
  constexpr int kGlyph = 0x7777;
  // Every glyph handle is set to one value, so each glyph draw in the log can be found by its
  // handle.
  std::fill(std::begin(textRenderer.glyphHandles), std::end(textRenderer.glyphHandles), kGlyph);
  // A six-line message, so the short window shows four lines and the tall one shows six.
  ComposeBattleMessage(nullptr, "あ\nい\nう\nえ\nお\nか");
  struct Case {
    int32_t state;
    std::string window;      // the window's background line, empty for none
    std::vector<int> glyphY;  // lines of text drawn
  };
  const std::vector<int> four = {16, 32, 48, 64}, six = {16, 32, 48, 64, 80, 96};
  const Case cases[] = {
      {kBattleAppearance, "DrawImagePart 64 8 0 0 192 68", four},
      {kBattleAfterHit, "DrawImagePart 64 8 0 0 192 68", four},
      {kBattleFirstStrikeMessage, "DrawImagePart 64 8 0 0 192 68", four},
      {kBattleCharge, "DrawImagePart 64 8 0 0 192 68", four},
      {kBattleReport, "DrawImagePart 64 8 0 0 192 228", six},
      {24, "DrawImagePart 64 8 0 0 192 228", six},
      {kBattleGrowth, "", {}},
      {14, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    battleScene.state = c.state;
    // A non-default blend and tint before Draw, to check that Draw leaves blend mode 0 and full
    // modulation afterwards.
    SetBlendMode(kBlendAlpha, 50);
    SetColorModulation(1, 2, 3);
    kit::SetDrawLogEnabled(true);
    kit::ClearDrawLog();
    battleScene.Draw();
    kit::SetDrawLogEnabled(false);
    const std::deque<std::string>& log = kit::DrawLog();
    ASSERT_FALSE(log.empty());
    // Whatever the state, the first draw is the work screen copied at 0,0 as the backdrop.
    EXPECT_EQ(log.front().substr(0, log.front().find(" |")),
              "DrawGraph 0 0 " + std::to_string(WorkScreen) + " 0");
    bool window = false;
    std::vector<int> ys;
    for (const std::string& line : log) {
      if (!c.window.empty() && line.rfind(c.window, 0) == 0) window = true;
      int x, y, handle, trans;
      if (std::sscanf(line.c_str(), "DrawGraph %d %d %d %d", &x, &y, &handle, &trans) == 4 &&
          handle == kGlyph) {
        // Each line's first glyph sits at x 68, and lines are 16 apart from y 16.
        EXPECT_EQ(x, 68);
        ys.push_back(y);
      }
    }
    EXPECT_EQ(window, !c.window.empty());
    EXPECT_EQ(ys, c.glyphY);
    if (c.window.empty()) {
      for (const std::string& line : log) EXPECT_NE(line.rfind("DrawImagePart", 0), 0u) << line;
    }
    EXPECT_EQ(kit::State().draw.blendMode, 0);
    EXPECT_EQ(kit::State().draw.modR, 255);
    EXPECT_EQ(kit::State().draw.modB, 255);
  }
}

TEST_F(BattleStartTest, BothMessageWindowsWrapAfterTwentyTwoGlyphs) {
  constexpr int kGlyph = 0x7777;
  std::fill(std::begin(textRenderer.glyphHandles), std::end(textRenderer.glyphHandles), kGlyph);
  std::string a22;
  for (int i = 0; i < 22; ++i) a22 += "あ";
  struct Case {
    std::string text;
    std::vector<int> perLine;  // glyphs drawn on the lines at y 16, 32, ...
    int lastX;                 // x of the last glyph
  };
  // Glyphs step 8 pixels from x 68, and a 23rd glyph wraps to the next line, except "。", which
  // stays on the full line as its 23rd glyph at 68 + 22 * 8.
  const Case cases[] = {
      {a22, {22}, 68 + 21 * 8},
      {a22 + "あ", {22, 1}, 68},
      {a22 + "。", {23}, 68 + 22 * 8},
      {a22 + "あ。", {22, 2}, 68 + 8},
  };
  for (const int32_t state : {kBattleAppearance, kBattleReport}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(state) + " " + std::to_string(c.perLine.size()));
      ComposeBattleMessage(nullptr, c.text.c_str());
      battleScene.state = state;
      kit::SetDrawLogEnabled(true);
      kit::ClearDrawLog();
      battleScene.Draw();
      kit::SetDrawLogEnabled(false);
      std::vector<int> perLine;
      int lastX = -1;
      for (const std::string& line : kit::DrawLog()) {
        int x, y, handle, trans;
        if (std::sscanf(line.c_str(), "DrawGraph %d %d %d %d", &x, &y, &handle, &trans) != 4 ||
            handle != kGlyph)
          continue;
        // The row comes from the glyph's y: row 0 at y 16, row 1 at y 32.
        const size_t row = static_cast<size_t>((y - 16) / 16);
        if (perLine.size() <= row) perLine.resize(row + 1, 0);
        ++perLine[row];
        lastX = x;
      }
      EXPECT_EQ(perLine, c.perLine);
      EXPECT_EQ(lastX, c.lastX);
    }
  }
}

TEST_F(BattleStartTest, LoadImagesCutsTheFourSheets) {
  Pixmap stars;
  stars.Resize(32, 32);
  // A 32 by 32 all-white image written as the star sheet; each star image cut from it is expected
  // to be 32 by 16.
  for (uint32_t& p : stars.pixels) p = 0xFFFFFFFF;
  const std::vector<uint8_t> png = encoders::EncodePng(stars);
  WriteFile("img/blight.png", std::string(png.begin(), png.end()));
  battleScene.showGauges = 1;
  battleScene.LoadImages();
  // Loading the images turns off the gauge display that was set before.
  EXPECT_EQ(battleScene.showGauges, 0);
  for (int h : battleScene.starImages) {
    int w = 0, height = 0;
    ASSERT_EQ(GetImageSize(h, &w, &height), 0);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(height, 16);
  }
  // Only the star sheet file exists, so the letter, portrait and gauge handles are all -1.
  for (int h : battleScene.letterImages) EXPECT_EQ(h, -1);
  for (int h : battleScene.portraitImages) EXPECT_EQ(h, -1);
  for (int h : battleScene.gaugeImages) EXPECT_EQ(h, -1);
}
