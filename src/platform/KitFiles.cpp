// Game files: what may be opened, how much may be read, and where writes may land.
//
// Reads open with O_NONBLOCK so that a FIFO is opened without waiting for a writer; the file
// is then measured with fstat before any byte is read, so a FIFO, device or folder is refused
// rather than blocking the game or feeding it without end. Writes walk from the data root
// one folder at a time with O_NOFOLLOW, so a link planted at the file or at one of its
// folders can neither redirect nor truncate anything.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Kit.h"
#include "KitState.h"
#include "PathResolver.h"
#include "TextConv.h"

namespace {
// Set while a problem is being logged, so that a refused AppLog.txt does not report itself
// without end.
bool reporting = false;
}  // namespace

void LogFileProblem(const char* path, const char* problem) {
  const std::string line = kit::Cp932ToUtf8(path ? path : "") + ": " + problem;
  std::fprintf(stderr, "pelto: %s\n", line.c_str());
  if (reporting) return;
  reporting = true;
  kit::AppLog(line);
  reporting = false;
}

namespace kit {

namespace {

void ReportRefused(const char* gamePath, const std::string& reason) {
  LogFileProblem(gamePath, ("refused: " + reason).c_str());
}

void ReportTooLarge(const char* gamePath, long maxBytes) {
  ReportRefused(gamePath, "larger than " + std::to_string(maxBytes) + " bytes");
}

bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens a game file for reading and checks it is a regular file of at most maxBytes. The
// descriptor, blocking again, or -1; size gets the file's size.
int OpenForReading(const char* path, long maxBytes, off_t& size) {
  if (!path) return -1;
  const std::string host = Paths().Resolve(path);
  if (host.empty()) return -1;
  // Some devices act on being opened, so what is plainly no regular file is not opened at
  // all; the check on the open file below still catches a swap in between.
  struct stat st {};
  if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    ReportRefused(path, "not a regular file");
    return -1;
  }
  Fd fd(open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    if (!IsMissing(errno)) ReportRefused(path, std::strerror(errno));
    return -1;
  }
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    ReportRefused(path, "not a regular file");
    return -1;
  }
  if (st.st_size > maxBytes) {
    ReportTooLarge(path, maxBytes);
    return -1;
  }
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
  size = st.st_size;
  return fd.release();
}

// The folder that holds a game file, opened without following a link at any step below the
// data root, and the file's own name in it. -1 when the path is refused or a folder is
// missing; a link in the way is reported.
int OpenParentFolder(const char* path, std::string& name) {
  if (!path) return -1;
  const std::string relative = Paths().ResolveRelative(path);
  if (relative.empty()) return -1;
  Fd dir(open(Paths().Root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return -1;
  size_t start = 0;
  for (size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string folder = relative.substr(start, slash - start);
    const int next = openat(dir.get(), folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      // O_PATH | O_NOFOLLOW opens a link itself, so only a link's own error is ENOTDIR.
      struct stat st {};
      if (fstatat(dir.get(), folder.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        ReportRefused(path, "a folder of it is a symbolic link");
      return -1;
    }
    dir.reset(next);
  }
  name = relative.substr(start);
  return dir.release();
}

// Finishes a file opened for writing: refuses anything but a regular file, empties it when
// asked, and wraps it for stdio.
FILE* FinishWritable(const char* path, Fd& fd, bool empty, const char* mode) {
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    ReportRefused(path, "not a regular file");
    return nullptr;
  }
  if (empty && ftruncate(fd.get(), 0) != 0) return nullptr;
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return nullptr;
  FILE* f = fdopen(fd.get(), mode);
  if (f) fd.release();
  return f;
}

// Names what kept a file from being opened for writing when it is anything but a regular
// file: a link (ELOOP), a folder (EISDIR) or a FIFO nobody reads (ENXIO) fail the open itself.
void ReportIfNotRegular(const char* path, int dir, const std::string& name) {
  struct stat st {};
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(st.st_mode)) return;
  ReportRefused(path, S_ISLNK(st.st_mode) ? "a symbolic link" : "not a regular file");
}

}  // namespace

}  // namespace kit

using kit::Fd;

bool ReadWholeGameFile(const char* path, std::vector<uint8_t>& bytes, long maxBytes) {
  bytes.clear();
  off_t size = 0;
  Fd fd(kit::OpenForReading(path, maxBytes, size));
  if (fd.get() < 0) return false;
  // One byte more than measured tells a file that grew since it was measured.
  bytes.resize(static_cast<size_t>(size) + 1);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > static_cast<size_t>(maxBytes)) {
    kit::ReportTooLarge(path, maxBytes);
    bytes.clear();
    return false;
  }
  bytes.resize(got);
  return true;
}

void SetDataRoot(const char* hostPath) { kit::Paths().SetRoot(hostPath ? hostPath : "."); }

FILE* OpenGameFileToRead(const char* path, long maxBytes) {
  off_t size = 0;
  Fd fd(kit::OpenForReading(path, maxBytes, size));
  if (fd.get() < 0) return nullptr;
  FILE* f = fdopen(fd.get(), "rb");
  if (f) fd.release();
  return f;
}

FILE* OpenGameFileToWrite(const char* path, const char* mode) {
  if (!mode || (mode[0] != 'w' && mode[0] != 'a')) return nullptr;
  const bool append = mode[0] == 'a';
  std::string name;
  Fd dir(kit::OpenParentFolder(path, name));
  if (dir.get() < 0) return nullptr;
  // Not O_TRUNC: whatever is there is checked to be a regular file before it is emptied.
  // O_NONBLOCK makes a FIFO without a reader fail at once instead of waiting for one.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                    (append ? O_APPEND : 0);
  Fd fd(openat(dir.get(), name.c_str(), flags, 0644));
  if (fd.get() < 0) {
    kit::ReportIfNotRegular(path, dir.get(), name);
    return nullptr;
  }
  return kit::FinishWritable(path, fd, !append, append ? "ab" : "wb");
}

FILE* CreateNewGameFile(const char* path) {
  std::string name;
  Fd dir(kit::OpenParentFolder(path, name));
  if (dir.get() < 0) return nullptr;
  struct stat st {};
  if (fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(st.st_mode)) {
      kit::ReportRefused(path, S_ISLNK(st.st_mode) ? "a symbolic link" : "not a regular file");
      return nullptr;
    }
    if (unlinkat(dir.get(), name.c_str(), 0) != 0) return nullptr;
  }
  Fd fd(openat(dir.get(), name.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644));
  if (fd.get() < 0) return nullptr;
  return kit::FinishWritable(path, fd, false, "wb");
}

int DeleteGameFile(const char* path) {
  std::string name;
  Fd dir(kit::OpenParentFolder(path, name));
  if (dir.get() < 0) return -1;
  struct stat st {};
  if (fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
    return -1;
  return unlinkat(dir.get(), name.c_str(), 0) == 0 ? 0 : -1;
}

bool GameFileExists(const char* path) {
  if (!path) return false;
  const std::string host = kit::Paths().Resolve(path);
  struct stat st {};
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
