// The effect animations the battle draws, from system\effect.txt and img\effect\.
#pragma once

class EffectCatalog {
 public:
  EffectCatalog();
  virtual ~EffectCatalog();
};
