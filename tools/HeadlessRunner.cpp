// Runs the game loop without a window: for a data folder, an input script and a number of
// frames, it writes the chosen frames as PNG files and a short report of where the game ended,
// and with --audio the sound the run made, as a 16-bit stereo 44,100 Hz WAV file.
//
//   pelto_headless DATA_DIR [--frames N] [--script FILE] [--save 0,5,12] [--out DIR]
//                  [--report FILE] [--audio FILE.wav] [--warp MAP,X,Y[,DIR]] [--flags N,...]
//                  [--items ID,...] [--entries E,...] [--messages FILE] [--sounds N,...]
//                  [--battle-messages FILE]
//
// --warp starts on the field of that map instead of the title; --flags adds the state of
// those event flags to the report; --items adds how many inventory entries (0-63) hold each
// item id; --entries adds the value (uses or durability) of each inventory entry; --messages
// writes every text a message window or notice opened with, one a line as UTF-8 after the
// index of the first frame it presents (line breaks of the text stay the full-width yen sign);
// --battle-messages the same for each new text of the battle's message window, as it stands
// when a frame is presented; --sounds adds how many times each sound effect was played.
//
// The report names the scene and the state of each scene's machine, the party with every
// member's HP, the player's place on the field with the field's flag word, and the battle:
// battleState, enemyCount and round of the battle last started and its first strike (1 the
// party's, -1 an ambush; left as they were once it is over), the game's counters of battles
// ended, escapes and wipe-outs, the party's cash and the count of each of the twenty
// materials, so that a route through the shops can be checked by what it bought, sold,
// mended, used or concocted; the song playing, the title's jukebox number and first menu
// word, the ID cards, the endings seen, the radar's recorded points and the on-screen prints;
// member0Attack and jumpCount show what the menu's items raise; then the options' keys.
//
// The script has one line per frame (see ParseInputScript); it is padded with frames where
// nothing is pressed up to N frames, after which the window counts as closed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "encoders/PngWriter.h"
#include "encoders/WavWriter.h"
#include "frame/FrameGlobals.h"
#include "frame/GameMain.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/TextConv.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pelto_headless DATA_DIR [--frames N] [--script FILE] [--save 0,5,12]"
               " [--out DIR] [--report FILE] [--audio FILE.wav] [--warp MAP,X,Y[,DIR]]"
               " [--flags N,...] [--items ID,...] [--entries E,...] [--messages FILE]"
               " [--sounds N,...] [--battle-messages FILE]\n"
               "The report (standard output, or the --report file) is one \"key value\" a line:"
               " result scene titleState frames presented quit menuState menuLayout party"
               " member0Hp member0MaxHp member1Hp member2Hp member3Hp map playerX playerY"
               " playerDir steps flagWord battles eventRunning eventNumber battleState enemyCount"
               " round firstStrike battleCount escapeCount wipeOutCount cash drivingTimedState"
               " drivingTimerFrames, member0Attack (its effective attack), jumpCount,"
               " materialK (the count of material K)"
               " for K 0-19, song jukeboxNumber restartLabel idCards clearCount passageMarkers"
               " fruitTreeMarkers screenPrints, then flagN for each --flags N (0-32767),"
               " itemCountID (inventory entries 0-63 that hold the item) for each --items ID"
               " (0-779), entryValueE (the"
               " value of inventory entry E) for each --entries E (0-63), soundN (the times"
               " sound effect N was played) for each --sounds N (0-255) and audio_frames with"
               " --audio.\n");
  return 2;
}

// Streams interleaved 16-bit stereo samples into a WAV file whose sizes are filled in at
// the end. A run too long for a WAV file keeps its first four gigabytes.
class AudioFile {
 public:
  bool Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    return file_ && WriteHeader();
  }
  void Append(const int16_t* samples, size_t frames) {
    if (!file_) return;
    std::vector<uint8_t> bytes;
    bytes.reserve(frames * 4);
    encoders::AppendSamples16(bytes, samples, frames * 2);
    const size_t room = kMaxDataBytes - dataBytes_;
    const size_t n = std::min(bytes.size(), room - room % 4);
    if (std::fwrite(bytes.data(), 1, n, file_) != n) failed_ = true;
    dataBytes_ += n;
  }
  // False when anything could not be written.
  bool Close() {
    if (!file_) return false;
    const bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 && WriteHeader();
    return std::fclose(file_) == 0 && ok;
  }
  uint64_t Frames() const { return dataBytes_ / 4; }

 private:
  static constexpr size_t kMaxDataBytes = 0xFFFFFFFFu - 36;

  bool WriteHeader() {
    const std::vector<uint8_t> h =
        encoders::EncodeWavHeader({2, 44100, 16}, static_cast<uint32_t>(dataBytes_));
    return std::fwrite(h.data(), 1, h.size(), file_) == h.size();
  }

  FILE* file_ = nullptr;
  size_t dataBytes_ = 0;
  bool failed_ = false;
};

// A comma-separated list of integers within lo..hi.
bool ParseIntList(const std::string& text, long lo, long hi, std::vector<int>& out) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    long v = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || v < lo || v > hi) return false;
    out.push_back(static_cast<int>(v));
  }
  return !out.empty();
}

// Opens a text file the run writes into, when a path is given; false, with a message, when it
// cannot be written.
bool OpenTextFile(const std::string& path, std::ofstream& out) {
  if (path.empty()) return true;
  out.open(path);
  if (out) return true;
  std::fprintf(stderr, "pelto_headless: cannot write %s\n", path.c_str());
  return false;
}

// A text of the game's glyph codes as UTF-8; line breaks stay the full-width yen sign.
std::string AsText(const GlyphCode* codes) {
  return kit::Cp932ToUtf8(TextRenderer::GlyphCodesToText(codes));
}

// Where --warp starts: map, cell and direction.
int warpTo[4] = {0, 0, 0, 0};

void WarpToFirstScene() {
  fieldMap.Warp(warpTo[0], warpTo[1], warpTo[2], warpTo[3], 0);
  SceneId = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string dataDir = argv[1], scriptPath, outDir = ".", reportPath, audioPath, messagesPath,
              battleMessagesPath;
  std::error_code ec;
  if (!std::filesystem::is_directory(dataDir, ec)) return Usage();
  long frames = 600;
  std::set<int> save;
  std::vector<int> warp, flags, items, entries, sounds;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (arg == "--frames") {
      char* end = nullptr;
      frames = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || frames < 0 || frames > 10000000) return Usage();
    } else if (arg == "--script") {
      scriptPath = value;
    } else if (arg == "--save") {
      std::vector<int> list;
      if (!ParseIntList(value, 0, 100000000, list)) return Usage();
      save.insert(list.begin(), list.end());
    } else if (arg == "--warp") {
      if (!ParseIntList(value, 0, 511, warp) || warp.size() < 3 || warp.size() > 4 ||
          warp[1] > 255 || warp[2] > 255 || (warp.size() == 4 && warp[3] > 3))
        return Usage();
    } else if (arg == "--flags") {
      if (!ParseIntList(value, 0, 32767, flags)) return Usage();
    } else if (arg == "--items") {
      if (!ParseIntList(value, 0, GameData::kItems - 1, items)) return Usage();
    } else if (arg == "--entries") {
      if (!ParseIntList(value, 0, GameData::kUsedInventory - 1, entries)) return Usage();
    } else if (arg == "--sounds") {
      if (!ParseIntList(value, 0, SoundEffectBank::kMaxEffects - 1, sounds)) return Usage();
    } else if (arg == "--out") {
      outDir = value;
    } else if (arg == "--report") {
      reportPath = value;
    } else if (arg == "--audio") {
      audioPath = value;
    } else if (arg == "--messages") {
      messagesPath = value;
    } else if (arg == "--battle-messages") {
      battleMessagesPath = value;
    } else {
      return Usage();
    }
  }

  std::vector<kit::InputStep> steps;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath);
    if (!in) {
      std::fprintf(stderr, "pelto_headless: cannot read %s\n", scriptPath.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!kit::ParseInputScript(text.str(), steps, error)) {
      std::fprintf(stderr, "pelto_headless: %s: %s\n", scriptPath.c_str(), error.c_str());
      return 2;
    }
  }
  if (static_cast<long>(steps.size()) > frames) steps.resize(static_cast<size_t>(frames));
  while (static_cast<long>(steps.size()) < frames) steps.push_back(kit::InputStep{});

  std::ofstream messages, battleMessages;
  if (!OpenTextFile(messagesPath, messages) || !OpenTextFile(battleMessagesPath, battleMessages))
    return 2;
  std::string lastBattleMessage;

  static kit::HeadlessBackend backend;
  backend.SetScript(std::move(steps));
  backend.SetKeptFrames(1);
  bool saveFailed = false;
  backend.SetPresentHook([&](const kit::HeadlessFrame& frame) {
    if (battleMessages.is_open() && SceneId == kSceneBattle) {
      const std::string text = AsText(battleScene.message);
      if (!text.empty() && text != lastBattleMessage)
        battleMessages << frame.index << ' ' << text << '\n';
      lastBattleMessage = text;
    }
    if (!save.count(frame.index)) return;
    Pixmap pix;
    pix.width = frame.width;
    pix.height = frame.height;
    pix.pixels = frame.pixels;
    for (uint32_t& p : pix.pixels) p |= 0xFF000000u;
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%05d.png", frame.index);
    if (!encoders::WritePngFile(outDir + name, pix)) saveFailed = true;
  });
  // The audio is streamed to the file, so nothing needs to be kept in memory.
  backend.SetAudioCaptureLimit(0);
  AudioFile audio;
  if (!audioPath.empty()) {
    if (!audio.Open(audioPath)) {
      std::fprintf(stderr, "pelto_headless: cannot write %s\n", audioPath.c_str());
      return 2;
    }
    backend.SetAudioHook(
        [&](const int16_t* samples, size_t frames) { audio.Append(samples, frames); });
  }
  if (messages.is_open())
    NoticeBox::openedHook = [&](const GlyphCode* codes) {
      messages << backend.FrameCount() << ' ' << AsText(codes) << '\n';
    };
  std::vector<long> played(SoundEffectBank::kMaxEffects, 0);
  SoundEffectBank::playedHook = [&](int n) { ++played[static_cast<size_t>(n)]; };
  kit::SetBackend(&backend);
  SetDataRoot(dataDir.c_str());
  ReloadConstructorFiles();

  std::copy(warp.begin(), warp.end(), warpTo);
  const int result = GameMain(warp.empty() ? nullptr : WarpToFirstScene);
  const bool audioFailed = !audioPath.empty() && !audio.Close();
  NoticeBox::openedHook = nullptr;
  SoundEffectBank::playedHook = nullptr;
  messages.close();
  battleMessages.close();
  const bool messagesFailed = (!messagesPath.empty() && messages.fail()) ||
                              (!battleMessagesPath.empty() && battleMessages.fail());

  std::ostringstream report;
  report << "result " << result << "\n"
         << "scene " << SceneId << "\n"
         << "titleState " << titleScreen.titleState << "\n"
         << "frames " << backend.StepsUsed() << "\n"
         << "presented " << backend.FrameCount() << "\n"
         << "quit " << static_cast<int>(QuitRequested) << "\n"
         << "menuState " << menuSystem.state << "\n"
         << "menuLayout " << menuSystem.layout << "\n";
  // The starting party, to show that the database loaded: members present and member 0's HP
  // (its maximum includes the bonuses of its equipment from the item table).
  int present = 0;
  for (const PartyMember& m : gameData.members) present += m.ints[PartyMember::kPresent] ? 1 : 0;
  report << "party " << present << "\n"
         << "member0Hp " << gameData.members[0].ints[PartyMember::kHp] << "\n"
         << "member0MaxHp " << gameData.members[0].ints[PartyMember::kMaxHp] << "\n"
         << "member0Attack " << gameData.members[0].ints[PartyMember::kAttack] << "\n";
  for (int k = 1; k < GameData::kMembers; ++k)
    report << "member" << k << "Hp " << gameData.members[k].ints[PartyMember::kHp] << "\n";
  const FieldActor& player = fieldMap.actors[0];
  report << "map " << gameData.currentMap() << "\n"
         << "playerX " << player.cellX << "\n"
         << "playerY " << player.cellY << "\n"
         << "playerDir " << player.direction << "\n"
         << "steps " << gameData.steps() << "\n"
         // Bit 0 JUMP registration allowed (an open map, or a ring of light underfoot), bit 1
         // teleporting forbidden, bit 2 running allowed.
         << "flagWord " << gameData.flagWord() << "\n"
         << "battles " << battleScene.battlesStarted << "\n"
         << "eventRunning " << static_cast<int>(eventScript.running) << "\n"
         << "eventNumber " << eventScript.eventNumber << "\n";
  // The battle as it was left (meaningful while scene is 2), the battle counters of the game,
  // which only a battle's end changes, and the cash a won battle adds its found money to.
  report << "battleState " << battleScene.state << "\n"
         << "enemyCount " << battleScene.enemyCount << "\n"
         << "round " << battleScene.round << "\n"
         << "firstStrike " << battleScene.firstStrike << "\n"
         << "battleCount " << gameData.battleCount() << "\n"
         << "escapeCount " << gameData.escapeCount() << "\n"
         << "wipeOutCount " << gameData.wipeOutCount() << "\n"
         << "cash " << gameData.cash() << "\n"
         << "jumpCount " << gameData.jumpCount() << "\n";
  // The driving test: 0 free drive, 1 timed drive not started, 4742 running; and the frames
  // its timer has counted, so that a lap a script drives can be timed.
  report << "drivingTimedState " << drivingTest.timedState << "\n"
         << "drivingTimerFrames " << drivingTest.timerFrames << "\n";
  for (int k = 0; k < GameData::kMaterialKinds; ++k)
    report << "material" << k << " " << gameData.materials[k].count << "\n";
  // The song playing (-1 silence), the jukebox's number, the title's first menu word (1
  // RESTART), the ID cards held (bits), the endings seen, the radar's recorded points by kind
  // (passages, fruit trees) and the texts put on the kit's on-screen log.
  int markersOfKind[2] = {};
  for (const MapMarker& m : gameData.markers)
    if (m.map != -1 && (m.kind == 0 || m.kind == 1)) ++markersOfKind[m.kind];
  report << "song " << musicManager.currentSong << "\n"
         << "jukeboxNumber " << titleScreen.jukeboxNumber << "\n"
         << "restartLabel " << titleScreen.restartLabel << "\n"
         << "idCards " << gameData.idCards() << "\n"
         << "clearCount " << gameData.clearCount() << "\n"
         << "passageMarkers " << markersOfKind[0] << "\n"
         << "fruitTreeMarkers " << markersOfKind[1] << "\n"
         << "screenPrints " << kit::ScreenPrintHistory().size() << "\n";
  for (int n : flags) report << "flag" << n << " " << eventFlags.Test(n) << "\n";
  for (int id : items) {
    const InventoryEntry* inventory = gameData.inventory;
    report << "itemCount" << id << " "
           << std::count_if(inventory, inventory + GameData::kUsedInventory,
                            [id](const InventoryEntry& e) { return e.id == id; })
           << "\n";
  }
  for (int e : entries) report << "entryValue" << e << " " << gameData.inventory[e].value << "\n";
  for (int n : sounds) report << "sound" << n << " " << played[static_cast<size_t>(n)] << "\n";
  if (!audioPath.empty()) report << "audio_frames " << audio.Frames() << "\n";
  if (reportPath.empty()) {
    std::fputs(report.str().c_str(), stdout);
  } else {
    std::ofstream(reportPath) << report.str();
  }
  if (result != 0) std::fprintf(stderr, "pelto_headless: %s\n", KitErrorText());
  if (saveFailed) std::fprintf(stderr, "pelto_headless: a frame could not be written\n");
  if (audioFailed) std::fprintf(stderr, "pelto_headless: the audio could not be written\n");
  if (messagesFailed) std::fprintf(stderr, "pelto_headless: the messages could not be written\n");
  return result != 0 || saveFailed || audioFailed || messagesFailed ? 1 : 0;
}
