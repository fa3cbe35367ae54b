#include "gamedata/PackageFile.h"

PackageFile::~PackageFile() = default;
