// The sound-effect bank on the headless kit's real sound handles: the pinned and the shared
// slots, restarting an effect that sounds, numbers outside the list, the reset; and the
// switched-off Scroll Lock light.
#include <climits>
#include <cstring>

#include "../platform/KitFixture.h"
#include "encoders/SoundListWriter.h"
#include "encoders/WavWriter.h"
#include "sound/ScrollLockFlasher.h"
#include "sound/SoundEffectBank.h"

namespace {

class SoundEffectBankTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_NE(GetDirectSound(), nullptr);
  }

  // Effect n is a ramp n * 100, n * 100 + 1, ... at the mixer's own rate, so the first
  // frame rendered after a play names the effect and how far it has played.
  static std::vector<uint8_t> EffectWav(int n) {
    std::vector<int16_t> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(n * 100 + i);
    return encoders::EncodeWav16(samples, 1, 44100);
  }
  static std::string PathOf(int n) { return "wav\\e" + std::to_string(n) + ".wav"; }

  // A list of `rows` rows; files for the effects below `files`.
  void WriteEffects(int rows, int files) {
    std::vector<encoders::SoundListRow> list;
    for (int n = 0; n < rows; ++n) list.push_back({PathOf(n), "w" + std::to_string(n)});
    std::string text;
    ASSERT_TRUE(encoders::EncodeSoundList(list, text));
    WriteFile("wav/sound.csv", std::vector<uint8_t>(text.begin(), text.end()));
    for (int n = 0; n < files; ++n) WriteFile("wav/e" + std::to_string(n) + ".wav", EffectWav(n));
  }

  // The left channel of the next frames rendered.
  std::vector<int> Render(size_t frames) {
    std::vector<int16_t> stereo = backend_.PullAudio(frames);
    std::vector<int> left;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
  }
  static std::vector<int> Ramp(int from, int count) {
    std::vector<int> r;
    for (int i = 0; i < count; ++i) r.push_back(from + i);
    return r;
  }
  static std::vector<int> Effects(const SoundEffectBank& bank) {
    return std::vector<int>(bank.slotEffect, bank.slotEffect + SoundEffectBank::kMaxSlots);
  }
};

TEST_F(SoundEffectBankTest, LoadReadsTheNamesAndPinsEffects0To15) {
  WriteEffects(40, 40);
  SoundEffectBank bank;
  bank.Load();
  for (int n = 0; n < 40; ++n) EXPECT_EQ(bank.effectNames[n], PathOf(n)) << n;
  EXPECT_STREQ(bank.effectNames[40], "");
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(bank.slotEffect[i], i);
    EXPECT_EQ(IsSoundHandlePlaying(bank.slotHandle[i]), 0) << "slot " << i << " holds no sound";
  }
  for (int i = 16; i < SoundEffectBank::kMaxSlots; ++i) EXPECT_EQ(bank.slotEffect[i], -1) << i;
  EXPECT_EQ(bank.nextVictim, 16);
}

TEST_F(SoundEffectBankTest, PlayingASoundingEffectRestartsIt) {
  WriteEffects(20, 20);
  SoundEffectBank bank;
  bank.Load();
  const std::vector<int> before = Effects(bank);
  EXPECT_EQ(bank.Play(3), 0);
  EXPECT_EQ(Render(100), Ramp(300, 100));
  EXPECT_EQ(IsSoundHandlePlaying(bank.slotHandle[3]), 1);
  EXPECT_EQ(bank.Play(3), 0);
  EXPECT_EQ(Render(3), Ramp(300, 3));
  // Slot 3 served both times; no shared slot was touched.
  EXPECT_EQ(Effects(bank), before);
  EXPECT_EQ(bank.nextVictim, 16);

  // Different effects sound together.
  EXPECT_EQ(bank.Play(5), 0);
  EXPECT_EQ(Render(2), (std::vector<int>{303 + 500, 304 + 501}));
}

TEST_F(SoundEffectBankTest, SharedSlotsAreTakenInTurn) {
  WriteEffects(60, 60);
  SoundEffectBank bank;
  bank.Load();
  for (int n = 16; n < 32; ++n) {
    bank.Play(n);
    EXPECT_EQ(bank.slotEffect[n], n);
    EXPECT_EQ(bank.nextVictim, n == 31 ? 16 : n + 1);
  }
  // Played again while held: same slot, the turn stays where it was.
  bank.Play(20);
  EXPECT_EQ(bank.slotEffect[20], 20);
  EXPECT_EQ(bank.nextVictim, 16);
  Render(2000);

  // The seventeenth takes the slot loaded longest ago, however recently that one played.
  bank.Play(16);
  bank.Play(40);
  EXPECT_EQ(bank.slotEffect[16], 40);
  EXPECT_EQ(bank.nextVictim, 17);
  // Effect 16 went with its slot, though it had just started.
  EXPECT_EQ(Render(1), std::vector<int>{4000});
  // Effect 16 comes back in the next slot, pushing effect 17 out.
  Render(2000);
  bank.Play(16);
  EXPECT_EQ(bank.slotEffect[17], 16);
  EXPECT_EQ(bank.nextVictim, 18);
  EXPECT_EQ(Render(1), std::vector<int>{1600});
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bank.slotEffect[i], i);
}

TEST_F(SoundEffectBankTest, NumbersOutsideTheTablePlayNothing) {
  WriteEffects(20, 20);
  SoundEffectBank bank;
  bank.Load();
  const std::vector<int> before = Effects(bank);
  struct Case {
    int n, result;
  } cases[] = {{-1, 0}, {INT_MIN, 0}, {256, -1}, {100000, -1}, {INT_MAX, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(bank.Play(c.n), c.result) << c.n;
    EXPECT_EQ(Effects(bank), before) << c.n;
    EXPECT_EQ(bank.nextVictim, 16) << c.n;
  }
  EXPECT_EQ(Render(4), std::vector<int>(4, 0));
}

// An observer hears of every effect number played, also of one whose row is empty, and of
// nothing outside the table; without an observer playing goes on as before.
TEST_F(SoundEffectBankTest, TheObserverIsToldOfEveryEffectPlayed) {
  WriteEffects(20, 20);
  SoundEffectBank bank;
  bank.Load();
  std::vector<int> told;
  {
    struct Unhook {
      ~Unhook() { SoundEffectBank::playedHook = nullptr; }
    } unhook;
    SoundEffectBank::playedHook = [&told](int n) { told.push_back(n); };
    for (const int n : {3, 3, 40, 255, -1, 256, INT_MAX}) bank.Play(n);
  }
  EXPECT_EQ(told, (std::vector<int>{3, 3, 40, 255}));
  EXPECT_EQ(bank.Play(5), 0);
  EXPECT_EQ(told.size(), 4u);
}

TEST_F(SoundEffectBankTest, ARowPastTheListHoldsASilentSlot) {
  WriteEffects(20, 20);
  SoundEffectBank bank;
  bank.Load();
  EXPECT_EQ(bank.Play(25), -1);
  EXPECT_EQ(bank.slotEffect[16], 25);
  EXPECT_EQ(bank.slotHandle[16], -1);
  EXPECT_EQ(bank.nextVictim, 17);
  // Not loaded again while it holds its slot.
  EXPECT_EQ(bank.Play(25), -1);
  EXPECT_EQ(bank.nextVictim, 17);
  EXPECT_EQ(Render(4), std::vector<int>(4, 0));
}

TEST_F(SoundEffectBankTest, ResetDeletesEveryHandleAndEmptiesTheSlots) {
  WriteEffects(40, 40);
  SoundEffectBank bank;
  bank.Load();
  bank.Play(30);
  bank.Play(31);
  std::vector<int> handles(bank.slotHandle, bank.slotHandle + 18);
  bank.Reset();
  EXPECT_EQ(Effects(bank), std::vector<int>(SoundEffectBank::kMaxSlots, -1));
  EXPECT_EQ(bank.nextVictim, 16);
  for (int h : handles) EXPECT_EQ(IsSoundHandlePlaying(h), -1) << h;
  // A pinned effect is now loaded again, into a shared slot.
  EXPECT_EQ(bank.Play(3), 0);
  EXPECT_EQ(bank.slotEffect[16], 3);
  EXPECT_EQ(Render(1), std::vector<int>{300});
}

TEST_F(SoundEffectBankTest, ListReadingIsBoundedAndEnds) {
  struct Case {
    const char* name;
    std::string text;
    int rows;  // names read
  } cases[] = {
      {"300 rows", "", 256},
      {"a row without a number", "0,a.wav,x\n1,b.wav,y\n#,c.wav,z\n3,d.wav,w\n", 2},
      {"a path of 32 bytes", "0,a.wav,x\n1," + std::string(32, 'p') + ",y\n2,c.wav,z\n", 1},
      {"a third field with blanks", "0,a.wav,one two\n1,b.wav,y\n", 1},
      {"no third field at the end", "0,a.wav,x\n1,b.wav", 2},
  };
  for (int n = 0; n < 300; ++n) cases[0].text += std::to_string(n) + ",f" + std::to_string(n) + ",x\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("wav/sound.csv", std::vector<uint8_t>(c.text.begin(), c.text.end()));
    SoundEffectBank bank;
    bank.Load();
    for (int n = 0; n < SoundEffectBank::kMaxEffects; ++n)
      EXPECT_EQ(bank.effectNames[n][0] != '\0', n < c.rows) << n;
    if (c.rows == 256) {
      EXPECT_STREQ(bank.effectNames[255], "f255");
    }
  }
}

TEST_F(SoundEffectBankTest, WithoutAListNothingIsLoaded) {
  SoundEffectBank bank;
  bank.Load();
  EXPECT_EQ(Effects(bank), std::vector<int>(SoundEffectBank::kMaxSlots, -1));
  EXPECT_EQ(bank.Play(3), -1);
  EXPECT_EQ(bank.slotEffect[16], 3);
}

TEST(ScrollLockFlasherTest, SwitchedOffFromConstructionAndDoesNothing) {
  ScrollLockFlasher flasher;
  EXPECT_EQ(flasher.disabled, 1);
  ScrollLockFlasher before = flasher;
  flasher.Begin();
  EXPECT_EQ(flasher.Flash(100), 0);
  flasher.Restore();
  EXPECT_EQ(flasher.lightOn, before.lightOn);
  EXPECT_EQ(flasher.savedLightOn, before.savedLightOn);
  EXPECT_EQ(flasher.flashMs, before.flashMs);
}

}  // namespace
