// The longer slot animations: the swirl, the rings, the white-out, the sparks, the falling and
// bouncing objects, the storm and the wave.
#include <algorithm>
#include <cstdint>

#include "battle/SlotScripts.h"
#include "frame/FrameGlobals.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

namespace {

using rules::SaturateInt32;

// The swirl's circle is drawn centred here.
constexpr int32_t kScreenCentreX = 160, kScreenCentreY = 120;

uint32_t WhiteColour() { return MakeScreenColor(255, 255, 255); }

// The strokes that animation 53 writes in sparks, in screen pixels.
constexpr int32_t kShapePoints = 53;
// Point i is (kShapeX[i], kShapeY[i]). PlaySparkShape places spark i there, plus 0-3 pixels right
// and 0-8 down.
constexpr int16_t kShapeX[kShapePoints] = {
    83,  92,  101, 109, 120, 129, 136, 145, 158, 167, 175, 185, 193, 201, 210, 219,  // 0-15
    154, 155, 154, 155, 154, 153, 151, 151, 147, 144, 143, 139, 136, 133, 129, 121,  // 16-31
    113, 105, 96,  89,  79,                                                          // 32-36
    156, 159, 163, 169, 174, 180, 185, 191, 199, 206, 214, 219, 225, 232, 239, 248,  // 37-52
};
constexpr int16_t kShapeY[kShapePoints] = {
    82,  82,  83,  82,  82,  81,  81,  81,  81,  81,  80,  80,  80,  80,  80,  79,   // 0-15
    34,  44,  52,  60,  68,  77,  82,  90,  98,  107, 116, 125, 135, 143, 152, 159,  // 16-31
    169, 173, 180, 184, 187,                                                         // 32-36
    92,  101, 108, 116, 121, 127, 135, 141, 147, 155, 161, 166, 171, 176, 182, 187,  // 37-52
};

// Falls toward a point just above the slot's centre; the seeds hold the object's state.
enum ObjectSeed { kObjectY = 0, kObjectState = 1, kObjectSpeed = 2 };

void Fall(const SlotFrame& s) {
  // Position moves by the speed before the speed grows, so from speed 3 the object falls 3, 4, 5
  // pixels in successive frames.
  s.seeds[kObjectY] = SaturateInt32(int64_t{s.seeds[kObjectY]} + s.seeds[kObjectSpeed]);
  s.seeds[kObjectSpeed] = SaturateInt32(int64_t{s.seeds[kObjectSpeed]} + 1);
}

// Computed in 64 bits, so a centre near the int32 minimum cannot wrap.
int64_t Ground(const SlotFrame& s) { return int64_t{s.cy} - 10; }

}  // namespace

void PlaySwirl(const SlotFrame& s) {
  SwirlParticle* motes = slotParticles.swirl;
  // Frame 0 respawns the whole pool.
  if (s.f == 0)
    for (int i = 0; i < SlotParticlePools::kSwirl; ++i) motes[i].Respawn();
  if (s.f <= 65) {
    // The number of motes grows over time: 13 at frame 0 and 23 at frame 30, capped one below the
    // pool size.
    const int32_t count = std::min(s.f / 3 + 13, SlotParticlePools::kSwirl - 1);
    for (int32_t i = 0; i < count; ++i) {
      SwirlParticle& p = motes[i];
      p.Update();
      // A coin flip draws each mote either additively at strength 15-215 or at half alpha. Only
      // sheet frames 0-7 are drawn.
      if (RandomUpTo(1) == 0) {
        const int32_t strength = RandomUpTo(200) + 15;
        SetBlendMode(kBlendAdd, strength);
      } else {
        SetBlendMode(kBlendAlpha, 128);
      }
      if (p.frame >= 0 && p.frame <= 7) s.SheetAt(23, p.frame, p.x, p.y);
    }
  }
  if (s.f >= 60) {
    // Red rises as 16f - 910: 50 at frame 60, 226 at frame 71 and 255 from frame 72. Alpha is 16f
    // - 940: 20 at frame 60 and 180 at frame 70.
    const uint32_t colour = MakeScreenColor(s.f >= 72 ? 255 : 16 * s.f - 910, 255, 255);
    SetBlendMode(kBlendAlpha, 16 * s.f - 940);
    // The circle's radius grows as 2(f - 60)², which is 50 at frame 65 and 200 at frame 70. From
    // frame 71 the whole screen is filled instead.
    if (s.f <= 70)
      DrawCircle(kScreenCentreX, kScreenCentreY, 2 * (s.f - 60) * (s.f - 60), colour, 1);
    else
      FillScreen(colour);
  }
  if (s.f == 60) soundEffectBank.Play(41);
}

void PlayRings(const SlotFrame& s) {
  for (RingParticle& r : slotParticles.rings) {
    if (s.f == 0) r.Respawn();
    r.Update();
    // Rings draw at alpha 64 before frame 40. From then on they grow one pixel per frame while
    // fading as 264 - 5f: 64 at frame 40, reaching 0 from frame 53.
    if (s.f >= 40) {
      r.size = SaturateInt32(int64_t{r.size} + 1);
      SetBlendMode(kBlendAlpha, std::max(264 - 5 * s.f, 0));
    } else {
      SetBlendMode(kBlendAlpha, 64);
    }
    DrawCircle(r.x, r.y, r.size, WhiteColour(), 1);
  }
}

void PlayWhiteOut(const SlotFrame& s) {
  SetColorModulation(255, 255, 255);
  SetBlendMode(kBlendNone, 0);
  FillScreen(WhiteColour());
  if (s.f >= 45) {
    // c = 5f - 193, so 32 at frame 45 and 107 at frame 60. The tint cycles every frame, and case 3
    // leaves it white.
    const int32_t c = 5 * s.f - 193;
    switch (s.f % 4) {
      case 0: SetColorModulation(255, c, 2 * c); break;
      case 1: SetColorModulation(c, c, c); break;
      case 2: SetColorModulation(c, 255, c); break;
      default: break;
    }
    // Fades in at alpha 64, 128 and 192 over frames 45-47, then is opaque from frame 48.
    if (s.f < 48)
      SetBlendMode(kBlendAlpha, (s.f - 44) * 64);
    else
      SetBlendMode(kBlendNone, 0);
    s.SheetCorner(50, 0, 0, 0);
    if (s.f == 48) soundEffectBank.Play(66);
  }
  SetBlendMode(kBlendSub, 255);
  constexpr int32_t kBursts = 15;
  for (int32_t n = 0; n < kBursts; ++n) {
    // Burst n starts at frame 3n and plays sheet frames 0-7. Its sound plays at its start, and
    // even-numbered bursts play one again a frame later.
    const int32_t g = s.f - 3 * n;
    if (g == 0 || (g == 1 && n % 2 == 0)) {
      int effect = 65;
      // About a third each: effect 37 at 33 in 100, then 38 on half of the rest, else 65.
      if (RandomUpTo(99) < 33)
        effect = 37;
      else if (RandomUpTo(99) < 50)
        effect = 38;
      soundEffectBank.Play(effect);
    }
    if (g >= 0 && g < 8) {
      const Point p = BurstPoint(s, kP3, n);
      s.SheetAt(11, g, p.x, p.y);
    }
  }
  // The flash outlasts the slot.
  if (s.f == 89) s.scene.RequestShake(15, 5, 50);
}

void PlaySparkSweep(const SlotFrame& s) {
  enum { kSweepX = 0, kNumbersShown = 1 };
  FallingSpark* sparks = slotParticles.falling;
  // The sweep starts at x 40 and moves 6 or 7 pixels per frame. It shows the numbers once, after
  // passing 320 (about 44 frames), and ends after 360.
  if (s.f == 0) {
    for (int i = 0; i < SlotParticlePools::kFalling; ++i) sparks[i].Spawn(40, s.cy, 1);
    s.seeds[kSweepX] = 40;
    s.seeds[kNumbersShown] = 0;
  }
  for (int i = 0; i < SlotParticlePools::kFalling; ++i) {
    FallingSpark& p = sparks[i];
    p.age = SaturateInt32(int64_t{p.age} + 1);
    // A spark that reaches age 16 is respawned at the sweep's current x and is not drawn that
    // frame.
    if (p.age >= 16)
      p.Spawn(s.seeds[kSweepX], s.cy, 0);
    else
      s.SheetAt(52 + i % 2, p.age, p.x, p.y);
  }
  const int32_t step = RandomUpTo(1) + 6;
  s.seeds[kSweepX] = SaturateInt32(int64_t{s.seeds[kSweepX]} + step);
  if (s.seeds[kSweepX] > 320 && s.seeds[kNumbersShown] == 0) {
    s.seeds[kNumbersShown] = 1;
    s.Numbers();
  }
  if (s.seeds[kSweepX] > 360) s.End();
}

void PlaySparkShape(const SlotFrame& s) {
  FallingSpark* sparks = slotParticles.falling;
  if (s.f == 0) {
    for (int32_t i = 0; i < kShapePoints; ++i) {
      FallingSpark& p = sparks[i];
      p.x = kShapeX[i] + RandomUpTo(3);
      p.y = kShapeY[i] + RandomUpTo(8);
      // Starting ages of -i stagger the sparks, so points light one frame apart in table order.
      p.age = -i;
      p.variant = i % 2;
      // About 30 in 101 of the sparks replace their alternating variant with a coin flip.
      if (RandomUpTo(100) < 30) p.variant = RandomUpTo(1);
    }
  }
  for (int32_t i = 0; i < kShapePoints; ++i) {
    FallingSpark& p = sparks[i];
    p.age = SaturateInt32(int64_t{p.age} + 1);
    // The life is drawn again every frame, 13-16. On reaching it the spark restarts at age 0 with
    // a new variant.
    const int32_t life = 16 - RandomUpTo(3);
    if (p.age >= life) {
      p.age = 0;
      p.variant = RandomUpTo(1);
    }
    s.SheetAt(52 + p.variant, p.age, p.x, p.y);
  }
}

void PlayBlueSparks(const SlotFrame& s) {
  // The blue wash's alpha rises by 4 per frame from 16 and stays at 64 from frame 12.
  SetBlendMode(kBlendAlpha, std::min(4 * s.f + 16, 64));
  FillScreen(MakeScreenColor(0, 0, 255));
  if (s.f == 0)
    for (RisingSpark& p : slotParticles.rising) p.Spawn(s.cy);
  for (RisingSpark& p : slotParticles.rising) {
    p.age = SaturateInt32(int64_t{p.age} + 1);
    if (p.age >= p.life) {
      p.Spawn(s.cy);
      continue;
    }
    // Each spark is drawn twice, at alpha 64 and then additive 128. A spark respawned this frame
    // is not drawn.
    SetBlendMode(kBlendAlpha, 64);
    s.SheetAt(55, p.age, p.x, p.y);
    SetBlendMode(kBlendAdd, 128);
    s.SheetAt(55, p.age, p.x, p.y);
  }
}

void PlayGrowingSparks(const SlotFrame& s) {
  RisingSpark* sparks = slotParticles.rising;
  if (s.f == 0) {
    s.scene.RequestShake(s.slot, 6, 68);
    for (int i = 0; i < SlotParticlePools::kRising; ++i) sparks[i].Spawn(s.cy);
  }
  // 1 spark shows at frame 0, 16 at frame 10, up to the pool size.
  const int32_t count = std::min(3 * s.f / 2 + 1, SlotParticlePools::kRising);
  for (int32_t i = 0; i < count; ++i) {
    RisingSpark& p = sparks[i];
    p.age = SaturateInt32(int64_t{p.age} + 1);
    // Lives of 7-10 frames, drawn again every frame.
    const int32_t life = 10 - RandomUpTo(3);
    if (p.age >= life)
      p.Spawn(s.cy);
    else
      s.SheetAt(i % 3 == 2 ? 57 : 56, p.age, p.x, p.y);
  }
}

void PlayFallingObject(const SlotFrame& s) {
  SetBlendMode(kBlendNone, 0);
  int32_t* seeds = s.seeds;
  if (s.f == 0) {
    seeds[kObjectY] = -10;
    seeds[kObjectState] = 0;  // frames on the ground
    seeds[kObjectSpeed] = 3;
  }
  Fall(s);
  if (seeds[kObjectY] < Ground(s)) {
    s.SheetAt(58, 0, s.cx, seeds[kObjectY]);
    return;
  }
  // The sound plays on the first frame at ground. On the second frame the numbers show and the
  // animation ends with the sound again.
  if (seeds[kObjectState] == 0) soundEffectBank.Play(76);
  s.SheetAt(58, 1, s.cx, SaturateInt32(Ground(s)));
  seeds[kObjectState] = SaturateInt32(int64_t{seeds[kObjectState]} + 1);
  if (seeds[kObjectState] == 2) {
    s.Numbers();
    s.End();
    soundEffectBank.Play(76);
  }
}

void PlayBouncingObject(const SlotFrame& s) {
  int32_t* seeds = s.seeds;
  if (s.f == 0) {
    const int32_t drop = RandomUpTo(1);
    const int32_t lift = RandomUpTo(10);
    // Starts between y -10 and -23, with a speed of 2-4.
    seeds[kObjectY] = -10 - 3 * drop - lift;
    seeds[kObjectState] = 0;  // frames of fading
    const int32_t slower = RandomUpTo(1);
    const int32_t faster = RandomUpTo(1);
    seeds[kObjectSpeed] = 3 - slower + faster;
  }
  Fall(s);
  // The first pass below ground plays the sound and throws the object up at speed -3. Fall then
  // turns it back down.
  if (seeds[kObjectY] > Ground(s) && seeds[kObjectState] == 0) {
    soundEffectBank.Play(65);
    seeds[kObjectState] = 1;
    seeds[kObjectSpeed] = -3;
  }
  int32_t alpha = 255;
  if (seeds[kObjectState] > 0) {
    // The count grows before alpha is taken, so the fade draws at 224 first. At count 14, with
    // alpha 32, the numbers show and the animation ends.
    seeds[kObjectState] = SaturateInt32(int64_t{seeds[kObjectState]} + 1);
    alpha = SaturateInt32((16 - int64_t{seeds[kObjectState]}) * 16);
    if (seeds[kObjectState] == 14) {
      s.Numbers();
      s.End();
    }
  }
  SetBlendMode(kBlendAlpha, alpha);
  s.SheetAt(59, 0, s.cx, seeds[kObjectY]);
}

void PlayStorm(const SlotFrame& s) {
  if (s.f == 0) s.scene.RequestShake(s.slot, 7, 50);
  constexpr int32_t kBursts = 30;
  for (int32_t n = 0; n < kBursts; ++n) {
    // Burst n starts at frame 4n and lasts 8 frames.
    const int32_t g = s.f - 4 * n;
    // Only bursts 0-12 come before the end; the seeds hold points for 15.
    if (g < 0 || g >= 8 || n >= kMaxBursts) continue;
    // 30 in 100 of the bursts draw with alpha 192-224. Half of the rest are additive at 192-224,
    // and the others are subtractive at 64.
    if (RandomUpTo(99) < 30) {
      const int32_t alpha = RandomUpTo(32) + 192;
      SetBlendMode(kBlendAlpha, alpha);
    } else if (RandomUpTo(99) < 50) {
      const int32_t strength = RandomUpTo(32) + 192;
      SetBlendMode(kBlendAdd, strength);
    } else {
      SetBlendMode(kBlendSub, 64);
    }
    // Later bursts spread wider: the scale is 0.5 for burst 0 and 0.9 for burst 10, applied to the
    // burst's seed pair.
    const double scale = 0.5 + 0.04 * n;
    const int32_t x = SaturateInt32(int64_t{s.cx} + TruncToInt(s.seeds[2 * n] * scale) - 30);
    const int32_t y =
        SaturateInt32(int64_t{s.cy} - 50 + TruncToInt(1.5 * scale * s.seeds[2 * n + 1]));
    // (n + 3·slot) % 5 of 0-2 uses sheet 61, and 3-4 uses sheet 63.
    const int32_t sheet = (n + 3 * s.slot) % 5 <= 2 ? 61 : 63;
    // About 5 in 100 of the bursts are drawn as a white circle of radius 5g + 10 instead.
    if (RandomUpTo(99) < 95) {
      s.SheetAt(sheet, g, x, y);
    } else {
      SetBlendMode(kBlendAdd, 128);
      DrawCircle(x, y, 5 * g + 10, WhiteColour(), 1);
    }
  }
}

// The wave's x is seed 0 of slot 0 and each slot's hit mark its seed 1, whichever slot plays
// the wave.
void PlayWave(const SlotFrame& s) {
  constexpr int32_t kHit = -9999;
  BattleScene& b = s.scene;
  int32_t(&seeds)[BattleScene::kSlots][SlotAnimations::kSeeds] = b.slotAnimations.seeds;
  int32_t& waveX = seeds[0][0];
  if (s.f == 0) {
    waveX = -80;
    // Frame 0 clears the hit mark of all 15 slots.
    for (auto& slotSeeds : seeds) slotSeeds[1] = 0;
  }
  // The wave x is -56 after frame 0. It passes 480 at frame 23, where the numbers show and the
  // animation ends.
  waveX = SaturateInt32(int64_t{waveX} + 24);
  // The sheet frame lags f by one and wraps: frame 0 shows 7, frame 1 shows 0.
  const int32_t g = (s.f % 8 + 7) % 8;
  for (int32_t j = 0; j < 5; ++j) {
    // Five copies trail 48 pixels apart, fading additively from 255 to 63.
    SetBlendMode(kBlendAdd, 255 - 48 * j);
    const int64_t x = int64_t{waveX} - 48 * j;
    // A flat arc, lowest at the screen's centre; kept in range for any seed.
    const int64_t ax = std::clamp<int64_t>(x, -(1 << 24), 1 << 24);
    // y is the centre y + 20 at x 160, and 40 pixels higher at x 0 and at x 320.
    const int64_t y = int64_t{s.cy} + 20 + 40 * (160 - ax) * (ax - 160) / 25600;
    s.SheetAt(66, g, SaturateInt32(x), SaturateInt32(y));
  }
  int32_t first = 0, end = 0;
  // Only the all-enemies and all-party slots give a range to shake. For any other slot the loop
  // runs over nothing.
  if (s.slot == BattleScene::kAllEnemies) {
    first = BattleScene::kFirstEnemySlot;
    end = first + std::clamp(b.enemyCount, 0, BattleScene::kEnemySlots);
  } else if (s.slot == BattleScene::kAllParty) {
    end = BattleScene::kPartySlots;
  }
  for (int32_t slot = first; slot < end; ++slot) {
    // Each slot shakes once, when its centre is more than 40 pixels left of the wave.
    if (b.slotCentreX[slot] < int64_t{waveX} - 40 && seeds[slot][1] != kHit) {
      seeds[slot][1] = kHit;
      b.RequestShake(slot, 7, 2);
    }
  }
  if (waveX > 480) {
    s.Numbers();
    s.End();
  }
}
