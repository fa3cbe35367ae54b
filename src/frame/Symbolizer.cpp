#include "frame/Symbolizer.h"

Symbolizer::~Symbolizer() = default;
