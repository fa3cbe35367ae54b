#include "frame/WindowFrame.h"

WindowFrame::~WindowFrame() = default;

void WindowFrame::Load() {}
