/*
 * Only the virtual destructor is defined here.
 */
#include "frame/DebugLog.h"

DebugLog::~DebugLog() = default;
