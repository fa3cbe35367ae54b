// One busy battle frame on the demo's pictures: eight enemies each tinted by an ailment, four
// party panels with their boxes, overlays and HP gauges, the star field, an animation script
// on every enemy slot, the spark sweep over all enemies and all 32 floating numbers. Timed is
// one pass of BattleScene::Draw in the impact state (which plays the slot animations) and of
// UpdateNumberPopups, the part of BattleScene::Frame that draws. "us_per_frame" and
// "ratio_to_35ms_frame" say where it stands against the 35 ms frame.
//
// The demo data is written into a temporary folder; the demo names no item with the spark
// sweep, so two spark sheets are added to its effect catalog, drawn here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoBench.h"
#include "FrameTiming.h"
#include "battle/BattleScene.h"
#include "demo/DemoBattle.h"
#include "demo/DemoCanvas.h"
#include "demo/DemoEffects.h"
#include "demo/DemoImages.h"
#include "demo/DemoTables.h"
#include "encoders/DefinitionListWriter.h"
#include "encoders/PngWriter.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

namespace {

namespace fs = std::filesystem;
using V = CombatantRecord;

constexpr int kSweep = 52;  // the spark sweep, played on the all-enemies slot
constexpr int kSparkFrames = 16, kSparkCell = 16;
constexpr int kStarField = 2;
// The demo's crow and guard robot, the two narrowest enemies, alternating.
constexpr int32_t kTroop[BattleScene::kGivenList] = {2, 4, 2, 4, 2, 4, 2, 4};
// One animation with a sheet of the demo's catalog on each enemy slot, of several shapes:
// plain sheets, bursts, blending off, shakes.
constexpr int32_t kEnemyAnimations[BattleScene::kEnemySlots] = {41, 18, 28, 21, 11, 10, 47, 22};
// One ailment an enemy, so that each draws its pose with a tinted base cell over it.
constexpr int kEnemyAilments[BattleScene::kEnemySlots] = {
    V::kPoisoned, V::kSick, V::kBlind, V::kAsleep,
    V::kConfused, V::kParalysed, V::kSuffocating, V::kFrozen};

// A spark growing and fading over the frames: a cross with a bright core.
Pixmap SparkSheet(uint32_t colour) {
  Pixmap sheet;
  sheet.Resize(kSparkFrames / 4 * kSparkCell, 4 * kSparkCell);
  std::fill(sheet.pixels.begin(), sheet.pixels.end(), 0xFF000000u);
  for (int f = 0; f < kSparkFrames; ++f) {
    const int x0 = f % 4 * kSparkCell, y0 = f / 4 * kSparkCell, c = kSparkCell / 2;
    const int arm = 1 + std::min(f, kSparkFrames - 1 - f) / 2;
    for (int d = -arm; d <= arm; ++d) {
      sheet.At(x0 + c + d, y0 + c) = 0xFF000000u | colour;
      sheet.At(x0 + c, y0 + c + d) = 0xFF000000u | colour;
    }
    sheet.At(x0 + c, y0 + c) = 0xFFFFFFFFu;
  }
  return sheet;
}

// The demo's effect catalog with the two spark sheets of the sweep added.
bool AddSparkSheets(const fs::path& dir, std::string& error) {
  std::vector<encoders::EffectListRow> rows;
  for (const demo::DemoEffectSheet& s : demo::DemoEffectSheets())
    rows.push_back({s.effect, s.frames, s.rows, s.cellWidth, s.cellHeight, s.name, s.word});
  const struct {
    int32_t effect;
    uint32_t colour;
  } sparks[] = {{52, 0xFFE080}, {53, 0x80C0FF}};
  for (const auto& s : sparks) {
    const std::string name = "fx" + std::to_string(s.effect) + ".png";
    rows.push_back({s.effect, kSparkFrames, 4, kSparkCell, kSparkCell, name, "spark"});
    if (!demo::WriteBytes(dir / "img" / "effect" / name, encoders::EncodePng(SparkSheet(s.colour)),
                          error))
      return false;
  }
  std::string text;
  if (!encoders::EffectListText(rows, "effect frames rows width height file word", text,
                                &error))
    return false;
  return demo::WriteBytes(dir / "system" / "effect.txt", encoders::EncodeDefinitionList(text),
                          error);
}

// The battle of the benchmark on the demo data, in the impact state with everything running.
class BattleSetup : public DemoBenchSetup {
 public:
  BattleSetup()
      : DemoBenchSetup("pelto-battle-bench",
                       {demo::WriteDemoImages, demo::WriteDemoTables, demo::WriteDemoBattle,
                        demo::WriteDemoEffects, AddSparkSheets}) {
    if (!Started()) return;
    enemySprites.LoadDefinitions();
    gameData = *std::make_unique<GameData>();
    gameData.NewGameReset(0);
    gameData.LoadDatabase();
    battleScene = *std::make_unique<BattleScene>();
    battleScene.effectCatalog.ReadDefinitions();
    battleScene.LoadImages();
    WorkScreen = CreateBlankImage(320, 240);
    SceneId = kSceneBattle;

    int32_t params[BattleScene::kParams] = {};
    params[BattleScene::kOpeningStyle] = kStarField;
    battleScene.StartBattle(kTroop, 1, params);
    BattleScene& b = battleScene;
    for (int i = 0; i < BattleScene::kEnemySlots; ++i)
      b.combatants[BattleScene::kFirstEnemySlot + i].status[kEnemyAilments[i]] = 1;
    SetUpParty(b);
    b.state = kBattleImpact;
    b.actor = 0;
    b.showGauges = 1;
    for (int slot = 0; slot < BattleScene::kSlots; ++slot) KeepRunning(slot);
    // Every popup at another age, so that they end and start again one at a time.
    for (int i = 0; i < 32; ++i) SpawnPopup(i);
    for (int i = 0; i < 32; ++i) b.popups[i].age = i * 29 / 31;
    // The sheets are loaded on their first frame: that is not what is measured.
    for (int i = 0; i < 60; ++i) Step();
    MarkReady();
  }
  ~BattleSetup() { battleScene = *std::make_unique<BattleScene>(); }

  // One measured pass, then whatever has ended is started again, so every frame is as busy.
  static void Step() {
    battleScene.Draw();
    battleScene.UpdateNumberPopups();
    for (int slot = 0; slot < BattleScene::kSlots; ++slot) KeepRunning(slot);
    for (int i = 0; i < 32; ++i)
      if (!battleScene.popups[i].active) SpawnPopup(i);
  }

 private:
  // Four members, each showing another box and overlay; two of them hurt by a pending hit,
  // the acting member shielded.
  static void SetUpParty(BattleScene& b) {
    for (int i = 0; i < BattleScene::kPartySlots; ++i) {
      CombatantRecord& c = b.combatants[i];
      c.values[V::kPresence] = 1;
      c.values[V::kId] = i;
      c.values[V::kMaxHp] = 120;
      c.values[V::kHp] = 120 - 35 * i;
      c.status[V::kUnconscious] = 0;
      b.pending[i] = PendingOutcome{};
      b.pending[i].noNumber = 1;
    }
    b.combatants[0].status[V::kShield] = 1;
    b.combatants[0].status[V::kPoisoned] = 1;
    b.combatants[1].values[V::kEspReflectTurns] = 3;
    b.combatants[2].values[V::kCounterStance] = 1;
    b.combatants[2].values[V::kCounterColour] = static_cast<int32_t>(MakeScreenColor(255, 160, 0));
    b.combatants[2].status[V::kAsleep] = 1;
    b.combatants[3].status[V::kFrozen] = 1;
    b.combatants[3].status[V::kConfused] = 1;
    for (int i : {1, 2}) {
      b.pending[i].amount = 30;
      b.pending[i].noNumber = 0;
    }
    b.pending[2].statusCode = 16;
  }

  // The slot's script again once it has ended: an animation on each enemy, the sweep on all.
  static void KeepRunning(int slot) {
    BattleScene& b = battleScene;
    const int enemy = slot - BattleScene::kFirstEnemySlot;
    int32_t animation = -1;
    if (enemy >= 0 && enemy < BattleScene::kEnemySlots) animation = kEnemyAnimations[enemy];
    if (slot == BattleScene::kAllEnemies) animation = kSweep;
    if (animation < 0 || b.slotAnimations.active[slot]) return;
    b.StartSlotEffect(slot, animation, 0, 0, 0);
  }

  // Numbers of every kind over the twelve combatants.
  static void SpawnPopup(int i) {
    const int slot = i % 12;
    battleScene.SpawnNumberPopup(slot, 7 + 131 * i, i % 3 == 1, i % 8 == 5, i % 8 == 7);
  }
};

void BM_BattleImpactFrame(benchmark::State& state) {
  BattleSetup setup;
  if (!setup.Ready(state)) return;
  RunFrames(state, [] { BattleSetup::Step(); });
  int running = 0, popups = 0;
  for (int slot = 0; slot < BattleScene::kSlots; ++slot)
    running += battleScene.slotAnimations.active[slot];
  for (const NumberPopup& p : battleScene.popups) popups += p.active;
  state.counters["scripts_running"] = running;
  state.counters["popups_alive"] = popups;
}

BENCHMARK(BM_BattleImpactFrame);

}  // namespace

BENCHMARK_MAIN();
