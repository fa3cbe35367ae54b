#include "field/FieldMap.h"

FieldMap::~FieldMap() = default;

void FieldMap::LoadAssets() {}

void FieldMap::Frame() {}

void FieldMap::Shutdown() {}

void FieldMap::DeleteSpriteSheetFile() {}

void FieldMap::Draw(int mode) { (void)mode; }
