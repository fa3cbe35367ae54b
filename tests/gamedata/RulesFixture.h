// Rule tests on a GameData of hand-made item rows: an empty party state, the notice text the
// rules show (read back from the glyphs drawn) and whether sound effect 4 started.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameDataFixture.h"
#include "encoders/WavWriter.h"

class RulesTest : public GameDataTest {
 protected:
  static constexpr int kGlyphBase = 900000;  // fake glyph handles, far from image handles

  void SetUp() override {
    GameDataTest::SetUp();
    ASSERT_EQ(KitInit(), 0);
    savedBank_ = std::make_unique<SoundEffectBank>(soundEffectBank);
    // Two seconds, so the effect still sounds after the notice's frame.
    WriteFile("wav/refuse.wav", Wav(std::vector<int16_t>(88200, 1000)));
    refuseSound_ = LoadSoundFile("wav\\refuse.wav");
    ASSERT_GE(refuseSound_, 0);
    soundEffectBank.slotHandle[4] = refuseSound_;
    soundEffectBank.slotEffect[4] = 4;
    for (int i = 0; i < 256; ++i) textRenderer.glyphHandles[i] = kGlyphBase + i;
    Fresh();
  }
  // A new state for each case of a table: nothing held, no items defined, member 0 present.
  virtual void Fresh() {
    d_ = std::make_unique<GameData>();
    GameData& d = *d_;
    std::memset(d.equipment, 0, sizeof(d.equipment));
    std::memset(d.inventory, 0, sizeof(d.inventory));
    for (EspStockEntry& e : d.espStock) e = {0, -1};
    std::memset(d.items, 0, sizeof(d.items));
    d.members[0].ints[PartyMember::kPresent] = 1;
  }
  void TearDown() override {
    soundEffectBank = *savedBank_;
    GameDataTest::TearDown();
  }
  static std::string Wav(const std::vector<int16_t>& samples) {
    const std::vector<uint8_t> bytes = encoders::EncodeWav16(samples, 1, 44100);
    return std::string(bytes.begin(), bytes.end());
  }

  ItemRecord& Define(int id, int category) {
    ItemRecord& row = d_->items[id];
    row.ints[ItemRecord::kCategory] = category;
    return row;
  }
  void Name(int id, const char* cp932) {
    const std::vector<GlyphCode> codes = Glyphs(cp932);
    ASSERT_LT(codes.size(), 16u);
    std::memset(d_->items[id].name, 0, sizeof(d_->items[id].name));
    std::memcpy(d_->items[id].name, codes.data(), codes.size());
  }

  // Starts recording; Notice() and Beeped() then tell what a rule showed and played.
  void Watch() {
    if (IsSoundHandlePlaying(refuseSound_) == 1) StopSoundHandle(refuseSound_);
    kit::ClearDrawLog();
    kit::SetDrawLogEnabled(true);
  }
  // The glyphs drawn since Watch(), in order, as glyph codes.
  static std::vector<GlyphCode> Drawn() {
    std::vector<GlyphCode> codes;
    for (const std::string& line : kit::DrawLog()) {
      if (line.rfind("DrawGraph ", 0) != 0) continue;
      int x, y, handle;
      if (std::sscanf(line.c_str(), "DrawGraph %d %d %d", &x, &y, &handle) != 3) continue;
      const int index = handle - kGlyphBase;
      if (index < 0 || index > 255) continue;
      codes.push_back(static_cast<GlyphCode>(index <= 180 ? index + 48 : index + 47));
    }
    return codes;
  }
  // The glyphs that drawing the text shows: the soft spaces and breaks draw nothing.
  static std::vector<GlyphCode> Shown(const char* cp932) {
    std::vector<GlyphCode> codes;
    for (GlyphCode c : Glyphs(cp932))
      if (c >= 48) codes.push_back(c);
    return codes;
  }
  bool Beeped() const { return IsSoundHandlePlaying(refuseSound_) == 1; }

  std::unique_ptr<GameData> d_;
  std::unique_ptr<SoundEffectBank> savedBank_;
  int refuseSound_ = -1;
};
