// Save slots: the load screen's summaries.
#include <cstdio>

#include "gamedata/GameData.h"
#include "gamedata/SlotSummaryRecords.h"
#include "platform/Kit.h"

void GameData::ReadSlotSummaries() {
  FILE* f = OpenGameFileToRead("save\\pelto.sav", kMaxSettingsFileBytes);
  if (!f) return;
  ReadSlotSummaryRecords(f, slotSummaries, kSlots);
  std::fclose(f);
}
