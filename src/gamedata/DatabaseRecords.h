// The rows of the database tables that GameData holds: items and abilities, enemies and the
// enemies of random battles per map.
#pragma once

#include <cstdint>

#include "frame/TextRenderer.h"

// One row of the item and ability table; the row number is the item id, row 0 no item.
struct ItemRecord {
  enum Int : int {
    kUses = 0,  // uses or durability when acquired; EquipSlot::kPaidByPp, EquipSlot::kUnlimited
    kPrice = 1,
    kPpCost = 2,
    kCategory = 3,
    kBonusAttack = 4,  // 4-9 bonuses: attack, defence, speed, spirit, max HP, max PP
    kBonusDefence = 5,
    kBonusSpeed = 6,
    kBonusSpirit = 7,
    kBonusMaxHp = 8,
    kBonusMaxPp = 9,
    kRange = 10,
    kRestores = 11,
    kPower = 12,
    kMultiplier = 13,
    kEffectKind = 14,
    kDependence = 15,
    kHits = 17,
    kElement = 18,
    kAnimation = 20,
    kWholeSideAnimation = 21,
    kSound = 22,
    kCharge = 25,
    kFieldUse = 26,
    kRed = 27,
    kGreen = 28,
    kBlue = 29,
    kAttributes = 30,  // 30-32
    kDropWeight1 = 33,
    kDropWeight2 = 34,
  };
  // Categories where the rules draw their lines.
  static constexpr int32_t kLastInventoryCategory = 300;
  static constexpr int kInts = 64, kNameCodes = 16, kDescriptionCodes = 48;
  int32_t ints[kInts];
  GlyphCode name[kNameCodes];                // at most 15 codes and the end mark
  GlyphCode description[kDescriptionCodes];  // at most 47 codes and the end mark
};

// One row of the enemy table; the row number is the enemy id, row 0 no enemy.
struct EnemyRecord {
  enum Int : int {
    kImage = 0,
    kVariant = 1,
    kKind = 2,
    kLevel = 3,
    kHp = 4,
    kPp = 5,
    kAttack = 6,  // 6-9 attack, defence, speed, spirit
    kDefence = 7,
    kSpeed = 8,
    kSpirit = 9,
    kActions = 10,  // 10-20: eleven item ids
    kPattern = 21,
    kCommonDrop = 22,
    kRareDrop = 23,
    kMoney = 24,
  };
  static constexpr int kInts = 64, kNameCodes = 16, kActionCount = 11;
  GlyphCode name[kNameCodes];
  int32_t ints[kInts];
};

// The enemies a random battle on one map draws from: the ids before the first 0.
struct EnemyParty {
  static constexpr int kIds = 24;
  int32_t ids[kIds];
};
