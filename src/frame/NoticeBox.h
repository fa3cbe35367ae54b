// The modal message window and the one-line notice.
#pragma once

#include <cstdint>

class NoticeBox {
 public:
  virtual ~NoticeBox();
};
