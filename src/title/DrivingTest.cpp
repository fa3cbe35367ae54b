#include "title/DrivingTest.h"

#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

int32_t perspectiveTable[kPerspectiveEntries] = {};
int32_t wheelCounter = 0;
SandParticle sandParticles[kSandParticles] = {};

DrivingTest::~DrivingTest() = default;

// -- images and frame here --
void DrivingTest::Init() {}

void DrivingTest::Frame() {}
