// The kit's rules for game files: what a read may open and how much of it, and where a write
// may land. Every hostile entry is planted by the test itself: FIFOs, folders, device links,
// sparse oversized files, and links at written names or at folders on their way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "KitFixture.h"
#include "encoders/WavWriter.h"
#include "platform/ImageCodec.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace {

namespace fs = std::filesystem;

// Keeps a FIFO case from hanging the suite when the code under test blocks on it. If the call
// has not returned after a few seconds, the watchdog plays the other end of the FIFO until it
// does, so a blocked open or read or write comes back, and it records that it had to.
class FifoWatchdog {
 public:
  // callerReads: the code under test opens the FIFO to read, so the watchdog is its writer;
  // otherwise it is the reader and drains whatever is written.
  FifoWatchdog(std::string path, bool callerReads)
      : path_(std::move(path)), callerReads_(callerReads), thread_([this] { Run(); }) {}
  ~FifoWatchdog() { Finish(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Called once the code under test has returned; true when the watchdog had to step in.
  bool Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(3), [this] { return done_; })) return;
    fired_ = true;
    int readEnd = -1;
    while (!done_) {
      lock.unlock();
      if (callerReads_) {
        // Succeeds once the caller waits in open or read; closing gives it end of file.
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
      } else {
        // Kept open until the caller is done, so that it never writes into a pipe nobody reads.
        if (readEnd < 0) readEnd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char sink[4096];
        while (readEnd >= 0 && read(readEnd, sink, sizeof sink) > 0) {
        }
      }
      lock.lock();
      wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; });
    }
    if (readEnd >= 0) close(readEnd);
  }

  std::string path_;
  bool callerReads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

bool IsLink(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
bool IsFifo(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}
bool IsRegular(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool Exists(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0;
}
std::string LinkTarget(const std::string& host) {
  std::error_code ec;
  return fs::read_symlink(host, ec).string();
}
std::string ReadHost(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteHost(const std::string& host, const std::string& bytes) {
  fs::create_directories(fs::path(host).parent_path());
  std::ofstream(host, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// Every entry below a folder: regular files with their bytes, anything else by its kind.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    if (e.is_symlink())
      entries[name] = "link to " + LinkTarget(e.path().string());
    else if (e.is_regular_file())
      entries[name] = ReadHost(e.path().string());
    else
      entries[name] = e.is_directory() ? "folder" : "other";
  }
  return entries;
}
std::string Str(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// What a refused file puts on standard error.
std::string RefusedLine(const std::string& gamePath, const std::string& reason) {
  return "pelto: " + gamePath + ": refused: " + reason + "\n";
}

// ---- reading ------------------------------------------------------------------------------

// What the test puts at the name a reader opens.
enum class Planted {
  kFifo,
  kFolder,
  kLinkToDevice,
  kLinkToFolder,
  kOneByteOver,
  kAtTheBound,
  kLinkToFileInside,
  kLinkToFileOutside,
  kMissing,
};

struct Placement {
  const char* what;
  Planted planted;
  bool opens;
};

constexpr Placement kPlacements[] = {
    {"FIFO", Planted::kFifo, false},
    {"folder", Planted::kFolder, false},
    {"link to /dev/zero", Planted::kLinkToDevice, false},
    {"link to a folder", Planted::kLinkToFolder, false},
    {"one byte over the bound", Planted::kOneByteOver, false},
    {"exactly at the bound", Planted::kAtTheBound, true},
    {"link to a file inside the data folder", Planted::kLinkToFileInside, true},
    {"link to a file outside the data folder", Planted::kLinkToFileOutside, true},
    {"missing", Planted::kMissing, false},
};

struct Reader {
  const char* what;
  const char* gamePath;  // as the game names it
  const char* hostPath;  // where the test plants it
  long bound;
  std::vector<uint8_t> content;  // a file the reader takes; zeros follow it up to the bound
  // Reads the game file; whether it was opened. What it got is checked against `expected`.
  std::function<bool(const Reader&, const std::vector<uint8_t>& expected)> read;
};

std::vector<Reader> Readers() {
  Pixmap picture;
  picture.Resize(2, 2);
  picture.pixels = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
  return {
      {"OpenGameFileToRead", "system\\peconfig.inf", "system/peconfig.inf", kMaxSettingsFileBytes,
       {'P', 'E', 'C', 'O', 'N', 'F', 'I', 'G', ' ', '1', '\n'},
       [](const Reader& r, const std::vector<uint8_t>& expected) {
         FILE* f = OpenGameFileToRead(r.gamePath, r.bound);
         if (!f) return false;
         // One byte past the bound at most, so an endless device fails the case, not the run.
         std::vector<uint8_t> got(static_cast<size_t>(r.bound) + 1);
         got.resize(std::fread(got.data(), 1, got.size(), f));
         std::fclose(f);
         EXPECT_TRUE(got == expected) << "read " << got.size() << " bytes of " << expected.size();
         return true;
       }},
      {"ReadWholeGameFile", "system\\joker.orz", "system/joker.orz", kMaxTableFileBytes,
       {'-', '-', '-', '\n', '1', ' ', 'A', '\n'},
       [](const Reader& r, const std::vector<uint8_t>& expected) {
         std::vector<uint8_t> got = {1, 2, 3};
         if (!ReadWholeGameFile(r.gamePath, got, r.bound)) {
           EXPECT_TRUE(got.empty());
           return false;
         }
         EXPECT_TRUE(got == expected) << "read " << got.size() << " bytes of " << expected.size();
         return true;
       }},
      {"LoadImageFile", "img\\Title.bmp", "img/Title.bmp", kMaxImageFileBytes,
       kit::EncodeBmp24(picture.pixels.data(), 2, 2, 2),
       [](const Reader& r, const std::vector<uint8_t>&) {
         const int handle = LoadImageFile(r.gamePath);
         if (handle < 0) return false;
         int w = 0, h = 0;
         EXPECT_EQ(GetImageSize(handle, &w, &h), 0);
         EXPECT_EQ(w, 2);
         EXPECT_EQ(h, 2);
         DeleteImage(handle);
         return true;
       }},
      {"LoadSoundFile", "wav\\Bell.wav", "wav/Bell.wav", kMaxSoundFileBytes,
       encoders::EncodeWav8({128, 140, 116, 128}, 1, 22050),
       [](const Reader& r, const std::vector<uint8_t>&) {
         const int handle = LoadSoundFile(r.gamePath);
         if (handle < 0) return false;
         DeleteSoundHandle(handle);
         return true;
       }},
  };
}

class KitFilesTest : public KitTest {
 protected:
  // The kit started again with its log on, so refusals reach AppLog.txt too.
  void StartWithLog() {
    kit::ResetKitForTests();
    SetLogEnabled(1);
    ASSERT_EQ(KitInit(), 0);
    ASSERT_TRUE(IsRegular(HostPath("AppLog.txt")));
  }
  // What AppLog.txt gained since it held `before` bytes.
  std::string LogSince(size_t before) const {
    const std::string log = folder_.Read("AppLog.txt");
    return log.size() >= before ? log.substr(before) : "AppLog.txt shrank";
  }
  std::string LogLine(const std::string& gamePath, const std::string& reason) const {
    return std::to_string(GetMillis()) + ": " + gamePath + ": refused: " + reason + "\n";
  }

  void Plant(const Reader& r, Planted planted) {
    const std::string host = HostPath(r.hostPath);
    fs::remove_all(host);
    fs::create_directories(fs::path(host).parent_path());
    std::string content = Str(r.content);
    switch (planted) {
      case Planted::kFifo:
        ASSERT_EQ(mkfifo(host.c_str(), 0644), 0);
        break;
      case Planted::kFolder:
        fs::create_directory(host);
        WriteHost(host + "/inner", "inner");
        break;
      case Planted::kLinkToDevice:
        fs::create_symlink("/dev/zero", host);
        break;
      case Planted::kLinkToFolder:
        WriteHost(outside_.Host("folder/inner"), "inner");
        fs::create_symlink(outside_.Host("folder"), host);
        break;
      case Planted::kOneByteOver:
      case Planted::kAtTheBound:
        // Sparse, so a bound of tens of megabytes costs no disk.
        WriteHost(host, content);
        ASSERT_EQ(truncate(host.c_str(), r.bound + (planted == Planted::kOneByteOver ? 1 : 0)), 0);
        break;
      case Planted::kLinkToFileInside:
        WriteHost(HostPath("elsewhere/real"), content);
        fs::create_symlink(HostPath("elsewhere/real"), host);
        break;
      case Planted::kLinkToFileOutside:
        WriteHost(outside_.Host("real"), content);
        fs::create_symlink(outside_.Host("real"), host);
        break;
      case Planted::kMissing:
        break;
    }
  }

  TempDataFolder outside_{"pelto-outside"};
};

TEST_F(KitFilesTest, ReadersOpenOnlyRegularFilesWithinTheirBound) {
  StartWithLog();
  for (const Reader& r : Readers()) {
    for (const Placement& p : kPlacements) {
      SCOPED_TRACE(std::string(r.what) + ", " + p.what);
      Plant(r, p.planted);
      std::vector<uint8_t> expected = r.content;
      if (p.planted == Planted::kAtTheBound) expected.resize(static_cast<size_t>(r.bound));

      const size_t logBefore = folder_.Read("AppLog.txt").size();
      std::optional<FifoWatchdog> watchdog;
      if (p.planted == Planted::kFifo) watchdog.emplace(HostPath(r.hostPath), true);
      testing::internal::CaptureStderr();
      const bool opened = r.read(r, expected);
      const std::string err = testing::internal::GetCapturedStderr();
      if (watchdog) {
        EXPECT_FALSE(watchdog->Finish()) << "the reader blocked on the FIFO";
      }

      EXPECT_EQ(opened, p.opens);
      std::string reason;
      if (p.planted == Planted::kOneByteOver)
        reason = "larger than " + std::to_string(r.bound) + " bytes";
      else if (!p.opens && p.planted != Planted::kMissing)
        reason = "not a regular file";
      EXPECT_EQ(err, reason.empty() ? "" : RefusedLine(r.gamePath, reason));
      EXPECT_EQ(LogSince(logBefore), reason.empty() ? "" : LogLine(r.gamePath, reason));
    }
  }
  // Nothing a reader met was changed or left behind outside.
  EXPECT_EQ(ReadHost(outside_.Host("real")), Str(Readers().back().content));
}

TEST_F(KitFilesTest, ANameInAnotherCaseWithBackslashesFindsTheFileToReadAndToWrite) {
  WriteFile("System/PeConfig.Inf", {'o', 'k'});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeGameFile("SYSTEM\\peconfig.INF", bytes, kMaxSettingsFileBytes));
  EXPECT_EQ(Str(bytes), "ok");

  WriteFile("Shot/Shot0001.BMP", {'o', 'l', 'd'});
  ASSERT_EQ(SaveScreenRectAsBmp(0, 0, 2, 2, "shot\\SHOT0001.bmp"), 0);
  EXPECT_EQ(ReadHost(HostPath("Shot/Shot0001.BMP")),
            Str(kit::EncodeBmp24(kit::ScreenPixels(), 2, 2, GetScreenWidth())));
  EXPECT_EQ(Snapshot(HostPath("Shot")).size(), 1u) << "written into the file that was there";
}

// ---- writing ------------------------------------------------------------------------------

// What the test puts at a name a writer writes, or at the folder on its way.
enum class Occupant {
  kNothing,
  kStaleFile,
  kLinkToFileOutside,
  kLinkToFileInside,
  kDanglingLink,
  kFolderLink,  // the name's first folder is a link to a folder outside
  kFolder,
  kFifo,
};

struct WriteCase {
  const char* what;
  Occupant occupant;
};

constexpr WriteCase kWriteCases[] = {
    {"nothing there", Occupant::kNothing},
    {"a stale file", Occupant::kStaleFile},
    {"link to a file outside", Occupant::kLinkToFileOutside},
    {"link to a file inside", Occupant::kLinkToFileInside},
    {"dangling link", Occupant::kDanglingLink},
    {"link at a folder on the way", Occupant::kFolderLink},
    {"folder", Occupant::kFolder},
    {"FIFO", Occupant::kFifo},
};

constexpr char kStale[] = "stale bytes, longer than anything a writer here puts\n";

struct Writer {
  const char* what;
  const char* gamePath;  // as the game names it
  const char* hostPath;  // where it lands
  bool creates;          // false: it removes
  // Writes; whether it says it succeeded, when it says.
  std::function<std::optional<bool>()> run;
  // Checks a creating writer's file after it succeeded over `before` (empty when nothing was
  // there).
  std::function<void(const std::string& before, const std::string& now)> check;
};

std::vector<Writer> Writers() {
  return {
      {"the kit log", "AppLog.txt", "AppLog.txt", true,
       [] {
         // Starting the kit with its log on empties the log, then each line is appended.
         kit::ResetKitForTests();
         SetLogEnabled(1);
         EXPECT_EQ(KitInit(), 0);
         kit::AppLog("written");
         return std::optional<bool>();
       },
       [](const std::string&, const std::string& now) {
         // The kit's own start-up lines come first.
         EXPECT_EQ(now.find(kStale), std::string::npos) << now;
         const std::string line = std::to_string(GetMillis()) + ": written\n";
         EXPECT_TRUE(now.size() > line.size() && now.ends_with(line)) << now;
       }},
      {"ORG_ERROR.TXT, appended", "ORG_ERROR.TXT", "ORG_ERROR.TXT", true,
       [] {
         FILE* f = OpenGameFileToWrite("ORG_ERROR.TXT", "a");
         if (!f) return std::optional<bool>(false);
         std::fputs("error\n", f);
         return std::optional<bool>(std::fclose(f) == 0);
       },
       [](const std::string& before, const std::string& now) {
         EXPECT_EQ(now, before + "error\n");
       }},
      {"keycast.ini, rewritten", "keycast.ini", "keycast.ini", true,
       [] {
         FILE* f = OpenGameFileToWrite("keycast.ini", "wb");
         if (!f) return std::optional<bool>(false);
         std::fputs("keys", f);
         return std::optional<bool>(std::fclose(f) == 0);
       },
       [](const std::string&, const std::string& now) { EXPECT_EQ(now, "keys"); }},
      {"a screenshot", "shot\\shot0001.bmp", "shot/shot0001.bmp", true,
       [] {
         return std::optional<bool>(SaveScreenRectAsBmp(0, 0, 4, 3, "shot\\shot0001.bmp") == 0);
       },
       [](const std::string&, const std::string& now) {
         EXPECT_EQ(now, Str(kit::EncodeBmp24(kit::ScreenPixels(), 4, 3, GetScreenWidth())));
       }},
      {"a file created new", "system\\work.tmp", "system/work.tmp", true,
       [] {
         FILE* f = CreateNewGameFile("system\\work.tmp");
         if (!f) return std::optional<bool>(false);
         std::fputs("new", f);
         return std::optional<bool>(std::fclose(f) == 0);
       },
       [](const std::string&, const std::string& now) { EXPECT_EQ(now, "new"); }},
      {"a file deleted", "system\\old.tmp", "system/old.tmp", false,
       [] { return std::optional<bool>(DeleteGameFile("system\\old.tmp") == 0); }, nullptr},
  };
}

TEST_F(KitFilesTest, WritesLandOnlyInRegularFilesNeverThroughALink) {
  const std::string outsideBytes = "outside, must stay as it is\n";
  for (const Writer& w : Writers()) {
    for (const WriteCase& c : kWriteCases) {
      const std::string relative = w.hostPath;
      const size_t slash = relative.find('/');
      if (c.occupant == Occupant::kFolderLink && slash == std::string::npos) continue;
      SCOPED_TRACE(std::string(w.what) + ", " + c.what);

      // A data folder and an outside folder of their own for each case.
      TempDataFolder data("pelto-write");
      TempDataFolder outside("pelto-outside");
      // The previous case may have left the log on; ending the kit then would write to it.
      SetLogEnabled(0);
      kit::ResetKitForTests();
      SetLogEnabled(0);
      SetDataRoot(data.Root().c_str());
      ASSERT_EQ(KitInit(), 0);
      Fill(0x336699);
      const std::string host = data.Host(relative);
      fs::create_directories(fs::path(host).parent_path());
      const std::string target = outside.Host("target");
      const std::string inside = data.Host("inside.txt");
      switch (c.occupant) {
        case Occupant::kNothing:
          break;
        case Occupant::kStaleFile:
          WriteHost(host, kStale);
          break;
        case Occupant::kLinkToFileOutside:
          WriteHost(target, outsideBytes);
          fs::create_symlink(target, host);
          break;
        case Occupant::kLinkToFileInside:
          WriteHost(inside, outsideBytes);
          fs::create_symlink(inside, host);
          break;
        case Occupant::kDanglingLink:
          fs::create_symlink(target, host);
          break;
        case Occupant::kFolderLink: {
          // The outside folder holds what a delete would remove, and nothing a creator could
          // have made.
          const std::string folder = data.Host(relative.substr(0, slash));
          fs::remove_all(folder);
          fs::create_directory(outside.Host("folder"));
          if (!w.creates) WriteHost(outside.Host("folder/" + relative.substr(slash + 1)), kStale);
          fs::create_symlink(outside.Host("folder"), folder);
          break;
        }
        case Occupant::kFolder:
          WriteHost(host + "/inner", "inner");
          break;
        case Occupant::kFifo:
          ASSERT_EQ(mkfifo(host.c_str(), 0644), 0);
          break;
      }
      const std::map<std::string, std::string> outsideBefore = Snapshot(outside.Root());
      const std::string linkBefore = LinkTarget(host);

      std::optional<FifoWatchdog> watchdog;
      if (c.occupant == Occupant::kFifo) watchdog.emplace(host, false);
      testing::internal::CaptureStderr();
      const std::optional<bool> said = w.run();
      const std::string err = testing::internal::GetCapturedStderr();
      if (watchdog) {
        EXPECT_FALSE(watchdog->Finish()) << "the writer blocked on the FIFO";
      }

      const bool mayWrite = c.occupant == Occupant::kNothing || c.occupant == Occupant::kStaleFile;
      EXPECT_EQ(Snapshot(outside.Root()), outsideBefore)
          << "nothing outside the data folder changes";
      if (mayWrite) {
        if (said) {
          EXPECT_EQ(*said, w.creates || c.occupant == Occupant::kStaleFile);
        }
        if (w.creates) {
          EXPECT_TRUE(IsRegular(host));
          w.check(c.occupant == Occupant::kStaleFile ? kStale : "", ReadHost(host));
        } else {
          EXPECT_FALSE(Exists(host));
        }
        EXPECT_EQ(err, "");
        continue;
      }

      if (said) {
        EXPECT_FALSE(*said);
      }
      std::string reason;
      switch (c.occupant) {
        case Occupant::kLinkToFileOutside:
        case Occupant::kLinkToFileInside:
        case Occupant::kDanglingLink:
          EXPECT_TRUE(IsLink(host));
          EXPECT_EQ(LinkTarget(host), linkBefore);
          EXPECT_FALSE(Exists(target) && c.occupant == Occupant::kDanglingLink);
          if (c.occupant == Occupant::kLinkToFileInside) {
            EXPECT_EQ(ReadHost(inside), outsideBytes);
          }
          reason = "a symbolic link";
          break;
        case Occupant::kFolderLink:
          EXPECT_TRUE(IsLink(data.Host(relative.substr(0, slash))));
          if (w.creates) {
            EXPECT_TRUE(fs::is_empty(outside.Host("folder")));
          }
          reason = "a folder of it is a symbolic link";
          break;
        case Occupant::kFolder:
          EXPECT_EQ(ReadHost(host + "/inner"), "inner");
          reason = "not a regular file";
          break;
        case Occupant::kFifo:
          EXPECT_TRUE(IsFifo(host));
          reason = "not a regular file";
          break;
        default:
          break;
      }
      // A delete names only a link in the folders on the way: whatever else is at the name
      // is simply not a file it may remove.
      if (w.creates || c.occupant == Occupant::kFolderLink) {
        EXPECT_NE(err.find(RefusedLine(w.gamePath, reason)), std::string::npos) << err;
      } else {
        EXPECT_EQ(err, "");
      }
    }
  }
  SetLogEnabled(0);
  kit::ResetKitForTests();
  SetDataRoot(root_.c_str());
}

TEST_F(KitFilesTest, CreatingNewRemovesAStaleFileInsteadOfWritingIntoIt) {
  // A second name for the stale file shows whether it was emptied in place or replaced.
  WriteFile("system/work.tmp", {'s', 't', 'a', 'l', 'e'});
  ASSERT_EQ(link(HostPath("system/work.tmp").c_str(), HostPath("system/keep").c_str()), 0);
  FILE* f = CreateNewGameFile("system\\work.tmp");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(ReadHost(HostPath("system/work.tmp")), "new");
  EXPECT_EQ(ReadHost(HostPath("system/keep")), "stale");
}

TEST_F(KitFilesTest, TheModesSayWhetherAWriteEmptiesOrAppends) {
  const struct {
    const char* mode;
    const char* after;
  } cases[] = {{"w", ""}, {"wb", ""}, {"a", "0123456789"}, {"ab", "0123456789"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    WriteFile("save/data.bin", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
    FILE* f = OpenGameFileToWrite("save\\data.bin", c.mode);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(ReadHost(HostPath("save/data.bin")), c.after);
  }
  for (const char* mode : {"r", "rb", "r+b", ""}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(OpenGameFileToWrite("save\\data.bin", mode), nullptr);
  }
  EXPECT_EQ(ReadHost(HostPath("save/data.bin")), "0123456789");
  EXPECT_EQ(OpenGameFileToWrite("nowhere\\data.bin", "w"), nullptr) << "no folder is made";
  EXPECT_FALSE(Exists(HostPath("nowhere")));
}

}  // namespace
