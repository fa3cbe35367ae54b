/*
 * Holds the assembler sources of the house's and meadow's event scripts as UTF-8 raw strings, and
 * turns them into the coded script files the two maps load. WriteDemoScript assembles one source
 * and writes it only when assembly gave neither an error nor a warning. WriteDemoScripts does the
 * house first and then the meadow. The two accessors hand out the same source text, unassembled.
 */
#include "demo/DemoScripts.h"

#include "demo/DemoCanvas.h"
#include "encoders/ScriptAssembler.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// The house (map 33). Event numbers are the ones the map's pages name.
constexpr const char kHouse[] = R"(# The house: the first map of a new game.
*0 entry, after every warp
@100,300,1          # greeted once
ようこそ デモのまちへ!
○で はなす、×で キャンセル。 ゆかの パネルも しらべてみよう。
@24,300,1

*1 the front door, out to the meadow
@20,34,128,119,0,0

*2 the townsman, before the plate
+1
やあ! ぼくは まちの あんないにん。
ゆかの パネルを ふむと なにかが おきるよ。

*3 the townsman, after the plate
+1
なかまが ふえたね!
Lで リーダーを かえて □で ジャンプ してみよう。
そとへの ドアは したに あるよ。

*4 the plate
@100,301,1           # pressed once
カチッ! パネルが しずんだ…。
@24,301,1
@31,2,1,2          # the townsman steps aside
@48,10
@86,1,1            # the second member joins
あたらしい なかまが くわわった!
Lで リーダーを かえられるよ。

*5 the shopkeeper, across the counter
+1
いらっしゃい! ゆっくり みていってね。
# Medicine, antidote, a bat, a gap, a headband and a bracelet the stocked slot cannot pay.
@71,1,2,121,0,202,290,0,0

*6 the concoction stand of the workshop row
+1
ここは ちょうごうや。
ざいりょうを みっつ えらべば なにかが できるかもな。
@72

*7 the repair shop of the workshop row
+1
しゅうりやだ。 いたんだ ぶきや ぼうぐを なおしてやるぜ。
@73

*8 the information desk of the workshop row
+1
あんないじょへ ようこそ。 あなたの たびの きろくを おみせします。
@74
)";

// The meadow (map 34): random battles from its enemy-party row, and the guard's battle.
constexpr const char kMeadow[] = R"(# The meadow: open, with random battles.
*0 entry, after every warp
@122,24,8          # about one battle every 24 steps
@123,2             # random battles play song 2
@100,303,1
ここは デモのもり。
くさむらを あるくと まものが でるよ!
@24,303,1

*1 the house door, back in
@20,33,115,139,1,0

*2 the townswoman: once, the escape for the battles (the menu equips it)
+1
いい てんきね。 いけの まわりは すずしいわ。
@100,304,1
あぶなく なったら これで にげてね。
@82,304,500,0

*3 the guard, before his battle
+1
ここから さきへは とおさない!
ちからを みせてみろ!
@125,5,4,4,0,0,0,0,0   # the guard and his two robots
@124,1,2,0,0,2,0,0,0,0,0,0,0,0,0,0   # battle song 2, field song 0 after it, star field
…なかなか やるな。
@24,302,1
ここを とおる ことを ゆるそう。

*4 the guard, after his battle
+1
まえに すすめ。 きを つけてな!

*5 the cave mouth in the west tree line
@20,35,122,113,3,0
*10 the ruins' archway in the east trees
@20,36,101,105,2,0

*15 the arena's door in the south
@20,37,122,112,0,0

*20 the jump researcher: his three gifts, each under its own flag (a full inventory ends the talk)
+1
やあ! ぼくは ジャンプの けんきゅうか。
この もりは ひらけているから メニューの JUMPで ばしょを とうろくできるよ。
とうろくした ばしょへは どこからでも とんで もどれるんだ。
これを あげよう。
@82,370,91,0
@82,371,92,0
@82,372,93,0
はねは とべる ひとに つかってね。

*21 the jump researcher, once he has given them
+1
はねを つかうと JUMPの リストが ひとつ ふえるよ。
)";

}  // namespace

bool WriteDemoScript(const fs::path& path, const char* source, std::string& error) {
  const encoders::ScriptAssembly script = encoders::AssembleScript(source);
  // A warning is treated as a failure just as an error is, so a source that assembles with any
  // warning leaves no file behind.
  if (!script.ok() || !script.warnings.empty()) {
    // The message starts with the file name, as in "demo33.scr: ...". It carries the first error
    // when assembly failed, and the first warning when it succeeded with warnings.
    error = path.filename().string() + ": " +
            (script.ok() ? script.warnings.front() : script.errors.front());
    return false;
  }
  // Only the coded bytes are written. The assembly's errors and warnings are both empty by this
  // point.
  return WriteBytes(path, script.coded, error);
}

const char* DemoHouseScriptSource() { return kHouse; }
const char* DemoMeadowScriptSource() { return kMeadow; }

bool WriteDemoScripts(const fs::path& dataDir, std::string& error) {
  // The && stops at the first failure. If the house fails, demo34.scr is not attempted and error
  // keeps the house's message.
  return WriteDemoScript(dataDir / "map" / "demo33.scr", kHouse, error) &&
         WriteDemoScript(dataDir / "map" / "demo34.scr", kMeadow, error);
}

}  // namespace demo
