#include "frame/NoticeBox.h"

NoticeBox::~NoticeBox() = default;
