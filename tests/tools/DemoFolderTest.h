// A test suite over files that one of the demo's writers puts into a temporary folder, written
// once for the suite and removed after it. Derived says what to write:
//   static bool Write(const std::filesystem::path& dir, std::string& error);
//   static constexpr const char* kFolder = "pelto-demo-...";
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ImageCodec.h"

template <class Derived>
class DemoFolderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                     (std::string(Derived::kFolder) + "-" +
                                      std::to_string(::getpid())));
    std::filesystem::remove_all(*dir_);
    std::string error;
    ok_ = Derived::Write(*dir_, error);
    error_ = new std::string(error);
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*dir_);
    delete dir_;
    delete error_;
  }
  void SetUp() override { ASSERT_TRUE(ok_) << *error_; }

  static std::string Read(const std::string& relative) {
    std::ifstream in(*dir_ / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static Pixmap Load(const std::string& relative) {
    const std::string bytes = Read(relative);
    Pixmap p;
    EXPECT_TRUE(kit::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p))
        << relative;
    return p;
  }

  static inline std::filesystem::path* dir_ = nullptr;
  static inline std::string* error_ = nullptr;
  static inline bool ok_ = false;
};
