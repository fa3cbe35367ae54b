// The files the game itself writes outside the kit, with a symbolic link planted at each: the
// link and what it points at stay as they were. The kit's own writers have their table in the
// kit's file tests; these are the game's callers of it.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "GameFixture.h"
#include "frame/InputState.h"
#include "sound/OrgPlayer.h"

namespace {

namespace fs = std::filesystem;

std::string ReadHost(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class GameFileLinksTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
  }
  TempDataFolder outside_{"pelto-outside"};
};

TEST_F(GameFileLinksTest, TheGameWritesNoFileThroughALinkPlantedAtIt) {
  const struct {
    const char* what;
    const char* name;
    size_t writtenBytes;  // what the writer leaves when nothing is in its way
    std::function<void()> write;
  } writers[] = {
      {"the song error log", "ORG_ERROR.TXT", 6, [] { OrgPlayer::LogError("error"); }},
      {"the key configuration", "keycast.ini", 136,
       [this] {
         Script("q\nclose");
         InputState in;
         in.RunKeyCastScreen();
       }},
  };
  const std::string outsideBytes = "outside, must stay as it is\n";
  for (const auto& w : writers) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::string(w.what) + (linked ? ", linked" : ", nothing there"));
      const std::string host = HostPath(w.name);
      const std::string target = outside_.Host(w.name);
      fs::remove(host);
      if (linked) {
        std::ofstream(target, std::ios::binary) << outsideBytes;
        fs::create_symlink(target, host);
      }
      testing::internal::CaptureStderr();
      w.write();
      const std::string err = testing::internal::GetCapturedStderr();
      if (!linked) {
        // So the linked case is not passed by a writer that wrote nothing at all.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(host)));
        EXPECT_EQ(ReadHost(host).size(), w.writtenBytes);
        continue;
      }
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(host)));
      EXPECT_EQ(fs::read_symlink(host), target);
      EXPECT_EQ(ReadHost(target), outsideBytes);
      EXPECT_NE(err.find(std::string("pelto: ") + w.name + ": refused: a symbolic link\n"),
                std::string::npos)
          << err;
    }
  }
}

}  // namespace
