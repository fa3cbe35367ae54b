// Save slots: the load screen's summaries and loading a slot.
#include <cstdio>
#include <memory>
#include <vector>

#include "frame/FrameGlobals.h"
#include "gamedata/GameData.h"
#include "gamedata/SaveImage.h"
#include "gamedata/SlotSummaryRecords.h"
#include "platform/Kit.h"

// These equalities let the copies in LoadSlot move each image region whole into the GameData array
// of the same length, with no bounds of their own.
static_assert(saveimage::kMembers == GameData::kMembers &&
              saveimage::kEquipSlots == GameData::kEquipSlots &&
              saveimage::kInventory == GameData::kInventory &&
              saveimage::kEspStock == GameData::kEspStock &&
              saveimage::kMaterials == GameData::kMaterials &&
              saveimage::kFruitDeadlines == GameData::kFruitDeadlines &&
              saveimage::kCounters == GameData::kCounters &&
              saveimage::kMarkers == GameData::kMarkers &&
              saveimage::kJumpPoints == GameData::kJumpPoints &&
              saveimage::kNameBytes == GameData::kNameBytes &&
              saveimage::kItems == GameData::kItems && saveimage::kMaps == GameData::kMapNames &&
              saveimage::kJumpList == GameData::kJumpList &&
              saveimage::kCurrentFlagWords == EventFlags::kWords &&
              saveimage::kOlderFlagWords == EventFlags::kOlderSaveWords,
              "the save image holds GameData's regions");
// BringIntoRange clamps counters by the image's own indices; they must equal GameData's so the
// jump count, current map, field ability and leader sprite it checks are the ones GameData keeps
// under those names.
static_assert(saveimage::kJumpCountCounter == GameData::kJumpCount &&
                  saveimage::kCurrentMapCounter == GameData::kCurrentMap &&
                  saveimage::kFieldAbilityCounter == GameData::kFieldAbility &&
                  saveimage::kLeaderSpriteCounter == GameData::kLeaderSprite,
              "the counters the image brings into range");

// A settings file that cannot be opened leaves the summaries as they were; otherwise records for
// kSlots slots are read into slotSummaries.
void GameData::ReadSlotSummaries() {
  FILE* f = OpenGameFileToRead("save\\pelto.sav", kMaxSettingsFileBytes);
  if (!f) return;
  ReadSlotSummaryRecords(f, slotSummaries, kSlots);
  std::fclose(f);
}

// Returns 0 once the slot is in play, and 1 after a notice on a bad number, an unreadable file or
// a damaged image.
int32_t GameData::LoadSlot(int32_t n) {
  if (n < 0 || n >= kSlots) {
    noticeBox.ShowNotice("ファイルが＿ありませぬ。");
    return 1;
  }
  char path[32];
  // Slot 3 gives save\data03.dat.ico.
  std::snprintf(path, sizeof(path), "save\\data%02d.dat.ico", static_cast<int>(n));
  // A missing slot is left behind as an empty file, as the player has always seen it; "ab"
  // never empties a file that appeared meanwhile.
  if (!GameFileExists(path)) {
    if (FILE* f = OpenGameFileToWrite(path, "ab")) std::fclose(f);
  }
  std::vector<uint8_t> file;
  if (!ReadWholeGameFile(path, file, saveimage::kMaxSlotFileBytes)) {
    noticeBox.ShowNotice("ファイルが＿ありませぬ。");
    return 1;
  }
  // Decoded and checked whole before anything changes, so a bad slot never costs the game
  // that is running.
  auto image = std::make_unique<saveimage::Contents>();
  if (saveimage::ReadSlotFile(file.data(), file.size(), *image) != saveimage::ReadResult::kGood ||
      !saveimage::HasStartingPoint(*image)) {
    LogFileProblem(path, "is damaged or cut short; the slot is not loaded");
    noticeBox.ShowNotice("ファイルが＿こわれています。");
    return 1;
  }
  // Clamped on the copy, before NewGameReset touches the running game.
  saveimage::BringIntoRange(*image);

  // The reset supplies every field the image does not carry; its clear-count wipe does not matter,
  // since the counters are overwritten just below.
  NewGameReset(0);
  const saveimage::Contents& c = *image;
  for (int m = 0; m < kMembers; ++m) {
    members[m] = c.members[m];
    memberStatus[m] = c.memberStatus[m];
    std::copy(std::begin(c.memberNames[m]), std::end(c.memberNames[m]), memberNames[m]);
    std::copy(std::begin(c.equipment[m]), std::end(c.equipment[m]), equipment[m]);
  }
  std::copy(std::begin(c.inventory), std::end(c.inventory), inventory);
  std::copy(std::begin(c.espStock), std::end(c.espStock), espStock);
  std::copy(std::begin(c.materials), std::end(c.materials), materials);
  std::copy(std::begin(c.fruitDeadlines), std::end(c.fruitDeadlines), fruitDeadlines);
  std::copy(std::begin(c.counters), std::end(c.counters), counters);
  std::copy(std::begin(c.markers), std::end(c.markers), markers);
  std::copy(std::begin(c.jumpPoints), std::end(c.jumpPoints), jumpPoints);
  // The older image holds flags 0-5119; the words above them stay as the reset left them.
  const int words = c.current ? EventFlags::kWords : EventFlags::kOlderSaveWords;
  // c.current picks how many flag words the image holds.
  std::copy(c.flagWords, c.flagWords + words, eventFlags.words);

  // Restarts the play clock from playSeconds() as it stands after the copies above.
  playTimeClock.Start(playSeconds());
  fieldMap.ForgetLoadedFiles();
  // jumpPoints[kJumpList], past the list NewGameReset clears, gives the map and cell to warp to.
  const JumpPoint& start = jumpPoints[kJumpList];
  fieldMap.Warp(start.map, start.x, start.y, 0, 1);
  fieldMap.ActivateEventPages(1);
  // Only older images rebuild the catalog's seen flags and seenCount from what is held now.
  if (!c.current) UpdateCatalogSeen();
  return 0;
}

void GameData::SaveSlot(int32_t) {}
