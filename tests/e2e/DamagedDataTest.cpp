// The whole program on a damaged or hostile copy of the demo data folder, run by the headless
// runner as a separate process under a watchdog: one file at a time is emptied, cut in half,
// replaced by random bytes, by a FIFO, by a folder, by a 200 MB file or by a link to /dev/zero,
// and links are planted at the files the game writes. Every run must end by itself, exit 0
// after the frames of its script, leave every file that was there before as it was, and create
// nothing but regular files inside the data folder: its working folder, TMPDIR and HOME are
// empty folders of their own that must stay empty.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../TempDataFolder.h"
#include "RunnerHarness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Boots, presses O for the driving-test song (song list, song, wave table and drums are read
// then), lets it play, takes a screenshot with End and leaves with Escape.
constexpr char kScript[] = "o\n4\nend\nesc\n";
constexpr int kFrameBudget = 40;
// Far beyond a run's time, also under the sanitizers: only a hang reaches it.
constexpr int kWatchdogSeconds = 60;
constexpr long kHugeBytes = 200L << 20;

// Files the game opens at start-up when they are there; the demo has none of them, so no run
// on the demo shows them being opened.
const char* const kLookedForButAbsent[] = {"keycast.ini", "save/pelto.sav", "system/package16.grp"};

std::string GamePath(const std::string& relative) {
  std::string p = relative;
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

// ---- what a folder holds ----------------------------------------------------------------------

struct Entry {
  char type = '?';  // f regular, d folder, l link, p FIFO, ? other
  uint32_t mode = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtimeNs = 0;  // not compared for folders: creating a file in one changes it
  uint64_t hash = 0;
  std::string linkTarget;

  bool operator==(const Entry& o) const {
    return type == o.type && mode == o.mode && inode == o.inode && size == o.size &&
           (type == 'd' || mtimeNs == o.mtimeNs) && hash == o.hash && linkTarget == o.linkTarget;
  }
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << e.type << " mode " << std::oct << e.mode << std::dec << " inode " << e.inode
             << " size " << e.size << " mtime " << e.mtimeNs << " hash " << e.hash
             << (e.linkTarget.empty() ? "" : " -> " + e.linkTarget);
}

// The contents of a regular file, hashed extent by extent so that a sparse 200 MB file costs
// only its data; false when it cannot be read.
bool HashContents(const std::string& path, int64_t size, uint64_t& hash) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> buffer(1 << 16);
  uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(size);
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull + (h >> 29); };
  bool ok = true;
  for (off_t at = 0; ok && at < size;) {
    off_t data = lseek(fd, at, SEEK_DATA);
    if (data < 0) break;  // only a hole is left
    off_t hole = lseek(fd, data, SEEK_HOLE);
    if (hole < 0) hole = size;
    for (off_t pos = data; pos < hole;) {
      const size_t want = static_cast<size_t>(std::min<off_t>(hole - pos, buffer.size()));
      const ssize_t n = pread(fd, buffer.data(), want, pos);
      if (n <= 0) {
        ok = false;
        break;
      }
      mix(static_cast<uint64_t>(pos));
      mix(std::hash<std::string_view>{}(std::string_view(buffer.data(), static_cast<size_t>(n))));
      pos += n;
    }
    at = hole;
  }
  close(fd);
  hash = h;
  return ok;
}

// Every entry under root by its path relative to root; links are recorded, never followed,
// and FIFOs never opened.
using Tree = std::map<std::string, Entry>;

Tree Snapshot(const fs::path& root) {
  Tree tree;
  std::vector<fs::path> folders{root};
  while (!folders.empty()) {
    const fs::path folder = folders.back();
    folders.pop_back();
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
      const std::string path = item.path().string();
      struct stat st {};
      if (lstat(path.c_str(), &st) != 0) {
        ADD_FAILURE() << "cannot look at " << path << ": " << std::strerror(errno);
        continue;
      }
      Entry e;
      e.mode = st.st_mode & 07777;
      e.inode = st.st_ino;
      e.size = st.st_size;
      e.mtimeNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
      if (S_ISREG(st.st_mode)) {
        e.type = 'f';
        if (!HashContents(path, st.st_size, e.hash)) ADD_FAILURE() << "cannot read " << path;
      } else if (S_ISDIR(st.st_mode)) {
        e.type = 'd';
        e.size = 0;
        folders.push_back(item.path());
      } else if (S_ISLNK(st.st_mode)) {
        e.type = 'l';
        e.linkTarget = fs::read_symlink(item.path()).string();
      } else if (S_ISFIFO(st.st_mode)) {
        e.type = 'p';
      }
      // Lexically: a link must be recorded under its own name, not its target's.
      tree[item.path().lexically_relative(root).string()] = e;
    }
  }
  return tree;
}

// ---- running a program under a watchdog ------------------------------------------------------

struct Outcome {
  bool started = false;
  bool timedOut = false;
  int status = 0;  // as waitpid gives it
  bool ExitedWith(int code) const {
    return started && !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == code;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  if (!o.started) return out << "not started";
  if (o.timedOut) return out << "still running after " << kWatchdogSeconds << " s, killed";
  if (WIFSIGNALED(o.status)) return out << "killed by signal " << WTERMSIG(o.status);
  return out << "exit status " << WEXITSTATUS(o.status);
}

// Runs argv[0] with the environment env (the parent's when empty) in the folder cwd, with
// standard input from /dev/null and its output in the two files; kills it at the deadline.
Outcome RunWatched(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& cwd, const std::string& outPath, const std::string& errPath) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char** const childEnv = env.empty() ? environ : envp.data();

  // Spawned rather than forked: a fork of a sanitizer build copies its large page tables.
  // A process group of its own, so that the watchdog reaches whatever the program starts.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  Outcome outcome;
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), childEnv);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return outcome;
  outcome.started = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWatchdogSeconds);
  auto pause = std::chrono::microseconds(500);
  for (;;) {
    const pid_t r = waitpid(pid, &outcome.status, WNOHANG);
    if (r == pid) return outcome;
    if (r < 0 && errno != EINTR) {
      outcome.started = false;
      return outcome;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &outcome.status, 0);
      outcome.timedOut = true;
      return outcome;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, decltype(pause)(std::chrono::milliseconds(2)));
  }
}

// ---- one run of the game on a folder of its own ----------------------------------------------

// A run's folders: run/ holds the data folder, the runner's working folder, its TMPDIR, its
// HOME and the targets of planted links, all watched; harness/ holds the script, the report
// and the output, which are the test's own.
struct RunFolder {
  TempDataFolder root{"pelto-damage"};
  fs::path Run() const { return fs::path(root.Root()) / "run"; }
  fs::path Data() const { return Run() / "data"; }
  fs::path Outside() const { return Run() / "outside"; }
  fs::path Harness() const { return fs::path(root.Root()) / "harness"; }

  // Copies the demo in and makes the empty folders.
  void Prepare(const fs::path& demo) const {
    fs::create_directories(Run());
    fs::create_directories(Harness());
    fs::copy(demo, Data(), fs::copy_options::recursive);
    for (const char* name : {"cwd", "tmp", "home", "outside"}) fs::create_directories(Run() / name);
  }
};

struct RunResult {
  Outcome outcome;
  std::map<std::string, long> report;
  std::string errors;  // the runner's standard error
};

std::vector<std::string> ChildEnvironment(const RunFolder& folder) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    const bool replaced = v.rfind("HOME=", 0) == 0 || v.rfind("TMPDIR=", 0) == 0 ||
                          v.rfind("TMP=", 0) == 0 || v.rfind("TEMP=", 0) == 0 ||
                          v.rfind("PWD=", 0) == 0 || v.rfind("OLDPWD=", 0) == 0 ||
                          v.rfind("XDG_", 0) == 0;
    if (!replaced) env.emplace_back(v);
  }
  env.push_back("HOME=" + (folder.Run() / "home").string());
  env.push_back("TMPDIR=" + (folder.Run() / "tmp").string());
  env.push_back("PWD=" + (folder.Run() / "cwd").string());
  return env;
}

RunResult RunGame(const RunFolder& folder) {
  const fs::path script = folder.Harness() / "script.txt";
  const fs::path report = folder.Harness() / "report.txt";
  std::ofstream(script) << kScript;
  RunResult result;
  result.outcome = RunWatched(
      {PELTO_HEADLESS_RUNNER, folder.Data().string(), "--frames", std::to_string(kFrameBudget),
       "--script", script.string(), "--report", report.string()},
      ChildEnvironment(folder), (folder.Run() / "cwd").string(),
      (folder.Harness() / "stdout.txt").string(), (folder.Harness() / "stderr.txt").string());
  result.report = ReadReport(report);
  result.errors = ReadText(folder.Harness() / "stderr.txt");
  return result;
}

// The regular files the game opened in the data folder, seen through inotify. Only files
// that exist are seen.
class OpenWatch {
 public:
  explicit OpenWatch(const fs::path& data) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) return;
    Watch(data, "");
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(data))
      if (item.is_directory())
        Watch(item.path(), item.path().lexically_relative(data).string() + "/");
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool Works() const { return fd_ >= 0; }
  std::set<std::string> Opened() {
    std::set<std::string> opened;
    alignas(inotify_event) char buffer[1 << 16];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((ev->mask & IN_Q_OVERFLOW) != 0) overflowed_ = true;
        if ((ev->mask & IN_OPEN) != 0 && (ev->mask & IN_ISDIR) == 0 && ev->len > 0)
          opened.insert(folders_[ev->wd] + ev->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
    return opened;
  }
  bool Overflowed() const { return overflowed_; }

 private:
  void Watch(const fs::path& folder, const std::string& prefix) {
    const int wd = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    if (wd >= 0) folders_[wd] = prefix;
  }

  int fd_;
  std::map<int, std::string> folders_;
  bool overflowed_ = false;
};

// ---- the demo folder and what a plain run does with it, made once per test program ----------

struct Demo {
  TempDataFolder folder{"pelto-damage-demo"};
  fs::path path;
  std::string error;                     // why the demo could not be set up
  std::vector<std::string> readFiles;    // files of the demo the game opens in the run
  std::vector<std::string> unreadFiles;  // files of the demo it leaves alone
  std::map<std::string, long> report;    // of the run on the plain demo
  std::set<std::string> plainWrites;     // files the run on the plain demo creates
  std::set<std::string> cutSoundWrites;  // ... and the run with every WAV file it reads cut
  std::set<std::string> allowedWrites;   // the two together
};

std::set<std::string> Created(const Tree& before, const Tree& after) {
  std::set<std::string> created;
  for (const auto& [path, e] : after)
    if (!before.count(path) && e.type != 'd') created.insert(path);
  return created;
}

std::set<std::string> InData(const std::set<std::string>& paths) {
  std::set<std::string> inData;
  for (const std::string& p : paths)
    if (p.rfind("data/", 0) == 0) inData.insert(p.substr(5));
  return inData;
}

void CutInHalf(const fs::path& path) { fs::resize_file(path, fs::file_size(path) / 2); }

bool IsWav(const std::string& relative) {
  std::string ext = fs::path(relative).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".wav";
}

// Cuts every WAV file of the read set: a drum cut so makes the song player write its error
// file, so a run on this folder writes every file the game writes in a short run.
void CutEverySoundRead(const Demo& demo, const fs::path& data) {
  for (const std::string& f : demo.readFiles)
    if (IsWav(f)) CutInHalf(data / f);
}

std::string Describe(const std::map<std::string, long>& report) {
  std::ostringstream out;
  for (const auto& [k, v] : report) out << k << ' ' << v << "; ";
  return out.str();
}

const Demo& TheDemo() {
  // Destroyed at exit, which removes the folder.
  static const std::unique_ptr<Demo> demo = [] {
    auto d = std::make_unique<Demo>();
    d->path = fs::path(d->folder.Root()) / "demo";
    const Outcome made =
        RunWatched({PELTO_DEMO_DATA, d->path.string()}, {}, d->folder.Root(),
                   d->folder.Root() + "/demo-out.txt", d->folder.Root() + "/demo-err.txt");
    if (!made.ExitedWith(0)) {
      d->error = "the demo-data generator failed: " + ReadText(d->folder.Root() + "/demo-err.txt");
      return d;
    }

    // The plain run: which files it opens, what it reports and what it writes.
    {
      RunFolder run;
      run.Prepare(d->path);
      const Tree before = Snapshot(run.Run());
      OpenWatch watch(run.Data());
      RunResult r = RunGame(run);
      if (!r.outcome.ExitedWith(0) || r.report["quit"] != 1) {
        std::ostringstream why;
        why << "the run on the plain demo failed: " << r.outcome << "; " << Describe(r.report)
            << r.errors;
        d->error = why.str();
        return d;
      }
      // Before the snapshot, which opens every file.
      const std::set<std::string> opened = watch.Opened();
      d->report = r.report;
      d->plainWrites = InData(Created(before, Snapshot(run.Run())));
      for (const fs::directory_entry& item : fs::recursive_directory_iterator(d->path)) {
        if (!item.is_regular_file()) continue;
        const std::string rel = item.path().lexically_relative(d->path).string();
        // Without inotify every file counts as read.
        const bool read = !watch.Works() || watch.Overflowed() || opened.count(rel) > 0;
        (read ? d->readFiles : d->unreadFiles).push_back(rel);
      }
      std::sort(d->readFiles.begin(), d->readFiles.end());
      std::sort(d->unreadFiles.begin(), d->unreadFiles.end());
      std::printf("The run reads %zu files of the demo; it leaves alone:", d->readFiles.size());
      for (const std::string& f : d->unreadFiles) std::printf(" %s", f.c_str());
      std::printf("\n");
    }

    {
      RunFolder run;
      run.Prepare(d->path);
      CutEverySoundRead(*d, run.Data());
      const Tree before = Snapshot(run.Run());
      const RunResult r = RunGame(run);
      if (!r.outcome.ExitedWith(0)) {
        std::ostringstream why;
        why << "the run with the sounds cut failed: " << r.outcome << "; " << r.errors;
        d->error = why.str();
        return d;
      }
      d->cutSoundWrites = InData(Created(before, Snapshot(run.Run())));
    }
    d->allowedWrites = d->plainWrites;
    d->allowedWrites.insert(d->cutSoundWrites.begin(), d->cutSoundWrites.end());
    return d;
  }();
  return *demo;
}

// ---- the checks every run must pass ----------------------------------------------------------

// The run ended by itself with exit status 0, after the same frames as on the plain demo, left
// every entry that was there as it was and created only regular files, inside the data folder,
// of the names the game writes; writes lists those created files.
void CheckRun(const Demo& demo, const Tree& before, const Tree& after, const RunResult& r,
              std::set<std::string>* writes = nullptr) {
  EXPECT_TRUE(r.outcome.ExitedWith(0)) << r.outcome << "\n" << r.errors;
  EXPECT_EQ(r.report.count("result") ? r.report.at("result") : -1, 0) << Describe(r.report);
  for (const char* key : {"frames", "presented", "quit", "scene"})
    EXPECT_EQ(r.report.count(key) ? r.report.at(key) : -1, demo.report.at(key))
        << key << ": " << Describe(r.report);

  for (const auto& [path, e] : before) {
    const auto it = after.find(path);
    if (it == after.end()) {
      ADD_FAILURE() << path << " is gone";
    } else {
      EXPECT_EQ(it->second, e) << path << " changed";
    }
  }
  std::set<std::string> created;
  for (const auto& [path, e] : after) {
    if (before.count(path)) continue;
    if (path.rfind("data/", 0) != 0) {
      ADD_FAILURE() << path << " was created outside the data folder";
      continue;
    }
    if (e.type == 'd') {
      ADD_FAILURE() << path << " was created as a folder";
      continue;
    }
    EXPECT_EQ(e.type, 'f') << path << " was created as something else than a regular file";
    created.insert(path.substr(5));
  }
  for (const std::string& path : created)
    EXPECT_TRUE(demo.allowedWrites.count(path)) << path << " is no file the game writes";
  if (writes) *writes = created;
}

// ---- damaged start-up files ------------------------------------------------------------------

enum class Damage { kEmptied, kCut, kRandomBytes, kFifo, kFolder, kHuge, kDeviceLink };

std::string DamageName(Damage d) {
  switch (d) {
    case Damage::kEmptied: return "Emptied";
    case Damage::kCut: return "CutInHalf";
    case Damage::kRandomBytes: return "RandomBytes";
    case Damage::kFifo: return "Fifo";
    case Damage::kFolder: return "Folder";
    case Damage::kHuge: return "Sparse200MB";
    case Damage::kDeviceLink: return "LinkToDevZero";
  }
  return "?";
}

void PrintTo(Damage d, std::ostream* out) { *out << DamageName(d); }

// The kit refuses these before reading a byte, and names the file.
bool KitRefuses(Damage d) {
  return d != Damage::kEmptied && d != Damage::kCut && d != Damage::kRandomBytes;
}

uint32_t SeedOf(const std::string& relative) {
  uint32_t h = 2166136261u;
  for (unsigned char c : relative) h = (h ^ c) * 16777619u;
  return h;
}

// Puts the damage in the place of the file (which may be absent); false when it does not apply.
bool Inflict(Damage damage, const fs::path& data, const std::string& relative) {
  const fs::path path = data / relative;
  const bool present = fs::exists(fs::symlink_status(path));
  const uintmax_t size = present ? fs::file_size(path) : 256;
  if (damage == Damage::kCut) {
    if (!present) return false;
    CutInHalf(path);
    return true;
  }
  if (present) fs::remove(path);
  fs::create_directories(path.parent_path());
  switch (damage) {
    case Damage::kEmptied: std::ofstream(path, std::ios::binary).flush(); break;
    case Damage::kRandomBytes: {
      std::mt19937 random(SeedOf(relative));
      std::string bytes(size, '\0');
      for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
      std::ofstream(path, std::ios::binary) << bytes;
      break;
    }
    case Damage::kFifo: EXPECT_EQ(mkfifo(path.c_str(), 0644), 0) << std::strerror(errno); break;
    case Damage::kFolder: fs::create_directory(path); break;
    case Damage::kHuge: {
      // Sparse: the size is what the kit sees, and it costs neither disk nor time.
      std::ofstream(path, std::ios::binary).flush();
      fs::resize_file(path, static_cast<uintmax_t>(kHugeBytes));
      break;
    }
    // A device without end: read through, it would feed the game for ever.
    case Damage::kDeviceLink: fs::create_symlink("/dev/zero", path); break;
    case Damage::kCut: break;
  }
  return true;
}

class DamagedStartUpFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStartUpFile, RunEndsWellAndChangesNothingItDidNotCreate) {
  const Demo& demo = TheDemo();
  ASSERT_TRUE(demo.error.empty()) << demo.error;
  // The run reaches the files it is meant to damage: settings, tables, pictures, effects,
  // the song and its wave table.
  for (const char* needed :
       {"system/peconfig.inf", "system/joker.orz", "system/letter.bmp", "img/copyright.png",
        "wav/sound.csv", "Org/drive.org", "Org/Wave100.dat"})
    ASSERT_TRUE(std::count(demo.readFiles.begin(), demo.readFiles.end(), needed)) << needed;

  std::vector<std::string> files = demo.readFiles;
  files.insert(files.end(), std::begin(kLookedForButAbsent), std::end(kLookedForButAbsent));
  for (const std::string& relative : files) {
    SCOPED_TRACE(relative + " " + DamageName(GetParam()));
    RunFolder run;
    run.Prepare(demo.path);
    if (!Inflict(GetParam(), run.Data(), relative)) continue;
    const Tree before = Snapshot(run.Run());
    const RunResult r = RunGame(run);
    CheckRun(demo, before, Snapshot(run.Run()), r);

    if (KitRefuses(GetParam())) {
      // Named with the reason on standard error and, the log being on, in AppLog.txt.
      const std::string named = GamePath(relative) + ": refused";
      EXPECT_NE(r.errors.find(named), std::string::npos) << "standard error:\n" << r.errors;
      const std::string log = ReadText(run.Data() / "AppLog.txt");
      EXPECT_NE(log.find(named), std::string::npos) << "AppLog.txt:\n" << log;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedStartUpFile,
                         ::testing::Values(Damage::kEmptied, Damage::kCut, Damage::kRandomBytes,
                                           Damage::kFifo, Damage::kFolder, Damage::kHuge,
                                           Damage::kDeviceLink),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           return DamageName(info.param);
                         });

// ---- links planted at the files the game writes ----------------------------------------------

TEST(PlantedLinks, WrittenFilesNeverReachOutsideTheDataFolder) {
  const Demo& demo = TheDemo();
  ASSERT_TRUE(demo.error.empty()) << demo.error;
  // The sounds cut, the run writes the kit's log, the song player's error file and a
  // screenshot, and nothing else (no temporary file left behind): links at those names show
  // each writer.
  const std::set<std::string>& writes = demo.cutSoundWrites;
  std::string shot;
  for (const std::string& w : writes)
    if (w.rfind("shot/", 0) == 0 && fs::path(w).extension() == ".bmp") shot = w;
  std::string all;
  for (const std::string& w : writes) all += " " + w;
  ASSERT_TRUE(writes.size() == 4 && writes.count("AppLog.txt") && writes.count("ORG_ERROR.TXT") &&
              writes.count("system/filecursor.sav") && !shot.empty())
      << "the run writes" << all;
  for (const std::string& w : demo.plainWrites) EXPECT_TRUE(writes.count(w)) << w;

  const struct {
    const char* name;
    bool dangling;    // links to names outside that do not exist
    bool shotFolder;  // shot\ itself a link to a folder outside
  } cases[] = {{"links to files outside", false, false},
               {"dangling links and a linked screenshot folder", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.Prepare(demo.path);
    CutEverySoundRead(demo, run.Data());
    // keycast.ini is only read: the game may follow that link, but must not change its target.
    std::vector<std::string> linked(writes.begin(), writes.end());
    linked.push_back("keycast.ini");
    if (c.shotFolder) {
      linked.erase(std::remove(linked.begin(), linked.end(), shot), linked.end());
      fs::create_directory(run.Outside() / "shot");
      fs::remove(run.Data() / "shot");
      fs::create_directory_symlink(run.Outside() / "shot", run.Data() / "shot");
    }
    for (const std::string& w : linked) {
      std::string flat = w;
      std::replace(flat.begin(), flat.end(), '/', '_');
      const fs::path target = run.Outside() / flat;
      if (!c.dangling) std::ofstream(target) << "outside the data folder: " << w << "\n";
      fs::create_symlink(target, run.Data() / w);
    }

    const Tree before = Snapshot(run.Run());
    const RunResult r = RunGame(run);
    std::set<std::string> created;
    CheckRun(demo, before, Snapshot(run.Run()), r, &created);
    for (const std::string& path : created)
      ADD_FAILURE() << "the game wrote " << path << " beside the links";
    // Each refused write is named on standard error.
    for (const std::string& w : writes) {
      const std::string name = fs::path(w).filename().string();
      EXPECT_NE(r.errors.find(name), std::string::npos) << name << " not named:\n" << r.errors;
    }
  }
}

}  // namespace
