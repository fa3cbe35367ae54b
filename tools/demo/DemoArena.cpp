// The arena's map and event script, and the meadow's door into it.
#include <filesystem>
#include <string>

#include "demo/DemoArena.h"
#include "demo/DemoCanvas.h"
#include "demo/DemoField.h"
#include "demo/DemoScripts.h"

namespace demo {

namespace {

using encoders::MapFileContents;

// Each keeper stages one fight and, once it is won, a rematch; the coach lets the chicks of
// the practice sand loose.
constexpr const char kArena[] = R"(# The arena: five keepers and the practice sand.
*0 entry, after every warp
@122,-1,0          # no random battles until the coach lets the chicks loose
@123,2             # random battles play song 2
@100,350,1
とうぎじょうへ ようこそ!
かかりの ひとに はなしかけると しあいが できるよ。
@24,350,1

*1 the door, out to the meadow
@20,34,128,134,1,0

*2 the bull's keeper
+1
あばれうしは いきなり おそってくるぞ。
ちからを ためた とっしんに きを つけな!
@125,6,0,0,0,0,0,0,0
@124,1,2,0,0,1,0,0,0,0,0,0,0,0,0,0   # battle song 2, field song 0 after it, red opening
よく しずめて くれたな!
@24,351,1

*3 the lizard's keeper
+1
トカゲは きずを すぐに なおしてしまう。
はやての くつなら せんせいを とれるかも。
@125,7,0,0,0,0,0,0,0
@124,1,2,0,0,0,0,0,0,0,0,0,0,0,0,0   # plain opening
みごとな うでまえだ!
@24,352,1

*4 the champion
+1
おれが この とうぎじょうの チャンピオンだ!
てかげんは しないぞ。
@125,8,0,0,0,0,0,0,0
@124,1,2,0,0,2,0,0,0,0,0,0,0,0,0,0   # star field
まいった! きみたちの かちだ。

*5 the scarecrow's keeper
+1
かかしに ESPを ためしてごらん。
@125,9,0,0,0,0,0,0,0
@124,1,2,0,0,0,0,0,0,0,0,0,0,0,0,0
いい ESPだったね。

*6 the coach
+1
すなばで けいこ するかい?
あるくと ひよこが でるぞ。 にげる れんしゅうも しておけ!
@122,4,0           # a battle every four steps or so, until the party leaves the arena

*7 the bull's keeper, once the bull is tamed
+1
また あばれうしと やるかい?
@125,6,0,0,0,0,0,0,0
@124,1,2,0,0,1,0,0,0,0,0,0,0,0,0,0

*8 the lizard's keeper, once the lizard is beaten
+1
トカゲは もう げんきに なったよ。 もう いちど どうぞ!
@125,7,0,0,0,0,0,0,0
@124,1,2,0,0,0,0,0,0,0,0,0,0,0,0,0
)";

}  // namespace

void PlaceArenaDoor(MapFileContents& meadow) {
  Door(meadow.PlaceEvent(6, kMeadowArenaDoorX, kMeadowArenaDoorY), kMeadowArenaDoorScript);
}

MapFileContents DemoArena() {
  MapFileContents m;
  Area(m, 112, 111, 132, 127, kTileFloor, kTileWall);
  // The practice sand, where the coach lets the chicks loose.
  Fill(m, 114, 121, 130, 125, kTileGrass);

  m.PlaceEvent(0, kArenaSlotX, kArenaSlotY);
  // 1: the door in the north wall, out to the meadow.
  Door(m.PlaceEvent(1, kArenaEntryX, kArenaEntryY - 1), 1);
  // 2-6: the keepers in a row facing the sand, each spoken to from the cell above; the
  // champion stands in the middle, in front of the slot that waits in the arena.
  for (const ArenaKeeper& k : kArenaKeepers) {
    Character(m.PlaceEvent(k.event, k.x, kArenaKeeperY), k.sprite, kDown, kStandsStill, k.x,
              kArenaKeeperY, k.x, kArenaKeeperY, kAction, k.event);
    if (k.rematchFlag == 0) continue;
    Character(m.Page(k.event, 1), k.sprite, kDown, kStandsStill, k.x, kArenaKeeperY, k.x,
              kArenaKeeperY, kAction, k.rematchScript);
    Condition(m.Page(k.event, 1), k.rematchFlag);
  }

  Texts(m, "とうぎじょう", "demo37.scr");
  return m;
}

const char* DemoArenaScriptSource() { return kArena; }

bool WriteDemoArena(const std::filesystem::path& dataDir, std::string& error) {
  return WriteBytes(dataDir / "map" / "demo37.map", encoders::EncodeMapFile(DemoArena()), error) &&
         WriteDemoScript(dataDir / "map" / "demo37.scr", kArena, error);
}

}  // namespace demo
