// A data folder of its own for one test: made empty, removed with everything in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

class TempDataFolder {
 public:
  explicit TempDataFolder(const std::string& prefix) {
    std::string templ = ::testing::TempDir() + prefix + "-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "cannot make " << templ;
    root_ = templ;
  }
  ~TempDataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  const std::string& Root() const { return root_; }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
  // Writes the bytes under the folder, making the folders on the way.
  void Write(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path p = Host(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string root_;
};
