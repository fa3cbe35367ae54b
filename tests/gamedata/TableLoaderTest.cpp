/*
 * Tests the game-data loader end to end. Most tests write table files into a temporary data tree
 * through the fixture's WriteCoded, WritePlain and WriteFile, call Load, and check the fields of
 * the resulting GameData. ItemLine, EnemyLine and PartyLine build one text row in the column
 * counts the loader reads, and SummaryRecord builds one binary save-summary record byte by byte.
 * CreationWatch uses inotify to show that loading makes no entry in the tree, even briefly.
 * RunWithoutWriteAccess forks a child that loads from a folder it cannot write and reports each
 * failed check as one bit of its exit code.
 */
#include <grp.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameDataFixture.h"
#include "platform/KitState.h"
#include "platform/TextConv.h"

namespace {

// One item row of the stored text: number, name, description, int 0, then ints 1-63.
std::string ItemLine(int number, const std::string& name, const std::string& description,
                     int32_t int0, int32_t price = 0) {
  // The price goes into int 1, right after int 0, which UsesWhenAcquiredBecomePpOrUnlimitedMarks
  // reads back as the uses field.
  std::string line = std::to_string(number) + " " + name + " " + description + " " +
                     std::to_string(int0) + " " + std::to_string(price);
  // Ints 2-62 are zero and int 63 is 6300 plus the row number, so a test can tell whether a row's
  // last int stayed with its row: row 9 ends in 6309.
  for (int i = 2; i < 64; ++i) line += " " + std::to_string(i == 63 ? 6300 + number : 0);
  return line + "\n";
}

// Missing ints are written as 0, so a row always carries exactly 64 ints after its id and name.
std::string EnemyLine(int id, const std::string& name, const std::vector<int32_t>& ints) {
  std::string line = std::to_string(id) + " " + name;
  for (int i = 0; i < 64; ++i)
    line += " " + std::to_string(i < static_cast<int>(ints.size()) ? ints[i] : 0);
  return line + "\n";
}

// A party row is its map number followed by exactly 24 ids, padded with zeros.
std::string PartyLine(int map, const std::vector<int32_t>& ids) {
  std::string line = std::to_string(map);
  for (int i = 0; i < 24; ++i)
    line += " " + std::to_string(i < static_cast<int>(ids.size()) ? ids[i] : 0);
  return line + "\n";
}

class TableLoaderTest : public GameDataTest {
 protected:
  // The tests require that loading never leaves this file behind.
  bool TemporaryFileExists() const {
    return std::filesystem::exists(HostPath("system/dllhost.out"));
  }
};

// One slot summary record as save\pelto.sav stores it: slot 3, HP 70 of 80, PP -5 of 40,
// 123456 seconds, a place name filling its field, faces 34 35 -1 300, leader "LEADER".
std::string SummaryRecord() {
  // The fields are little-endian, 162 bytes in all: 2 for the slot, 20 for five int32s, 64 for the
  // place name, 36 for the line, 8 for four int16 faces and 32 for the leader name.
  // SlotSummariesAreReadFieldByField asserts this size.
  std::string record;
  auto put16 = [&](int v) {
    record += static_cast<char>(v & 0xFF);
    record += static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) record += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put16(3);
  for (int32_t v : {70, 80, -5, 40, 123456}) put32(v);
  // The place name fills its 64 bytes with no terminator, so the loader must keep 63 of them and
  // end the text itself.
  record += std::string(64, 'P');
  // The 36 bytes of 5 fill the line field; the test expects the last byte to read back as 0.
  record += std::string(36, '\x05');
  // -1 is stored as 0xFFFF and 300 as 0x012C. The loader brings them into the sprite range 0-63 as
  // 0 and 63.
  for (int f : {34, 35, -1, 300}) put16(f);
  record += "LEADER" + std::string(26, '\0');
  return record;
}

// Every entry below a folder, by relative name.
std::vector<std::string> Entries(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    names.push_back(std::filesystem::relative(e.path(), root).string());
  // Sorting lets two listings taken before and after a load compare equal whatever order the
  // iterator yields.
  std::sort(names.begin(), names.end());
  return names;
}

// Records every entry made in the folders of a data tree while it watches, even one removed
// again at once.
class CreationWatch {
 public:
  // The descriptor is non-blocking, so Made stops once the event queue is empty instead of waiting
  // for more.
  explicit CreationWatch(const std::string& root) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    Watch(root);
    // inotify watches are not recursive, so each folder that exists now is watched on its own. A
    // folder created later is not watched.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.is_directory()) Watch(e.path().string());
  }
  ~CreationWatch() {
    if (fd_ >= 0) close(fd_);
  }
  CreationWatch(const CreationWatch&) = delete;
  CreationWatch& operator=(const CreationWatch&) = delete;

  // The names made since the watch began.
  std::vector<std::string> Made() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[8192];
    // On a non-blocking descriptor with no events left, read returns -1, which ends the loop.
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // An event with len 0 concerns the watched folder itself and names no new entry.
        if (e->len > 0) names.emplace_back(e->name);
        // Each event is a fixed header followed by len bytes of zero-padded name, so the next
        // event starts right after both.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return names;
  }

 private:
  void Watch(const std::string& folder) {
    // IN_CREATE catches new files and folders. IN_MOVED_TO catches a file written elsewhere and
    // renamed into the tree.
    EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0) << folder;
  }
  int fd_;
};

// Exit codes of a child that could not be made a reader without write access.
constexpr int kCannotDropRoot = 100;
// Each body returns a bit set no larger than 63, so 100-102 cannot be taken for a body's result.
constexpr int kFolderStillWritable = 101;
constexpr int kFolderUnreachable = 102;
// An unprivileged user and group for a test running as root.
constexpr uid_t kNobody = 65534;

// The root and every folder below it get `folders`, and every other entry gets `files`.
void SetModes(const std::string& root, mode_t folders, mode_t files) {
  chmod(root.c_str(), folders);
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    chmod(e.path().c_str(), e.is_directory() ? folders : files);
}

// Runs `body` in a child process that can read the data folder but not write it, and returns
// the child's exit code (body's result). Root ignores permission bits, so as root the child
// becomes an unprivileged user and the folder is made readable by others; otherwise the
// folder loses its write bits for the child's run. The child never returns into the test.
int RunWithoutWriteAccess(const std::string& root, const std::function<int()>& body) {
  const bool asRoot = geteuid() == 0;
  if (asRoot)
    SetModes(root, 0755, 0644);
  else
    SetModes(root, 0555, 0444);
  // Stdio buffers are emptied before fork. Otherwise the child's fflush before _exit would write
  // the parent's pending output a second time.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Groups are dropped and the gid is set before the uid, because a process that has given up
    // root can no longer change its groups or gid.
    if (asRoot && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(kCannotDropRoot);
    // access checks against the real ids, which setuid has just set to the unprivileged user, so
    // these checks see what the body will see.
    if (access(root.c_str(), R_OK | X_OK) != 0) _exit(kFolderUnreachable);
    // If the child can still write the folder, a successful load would prove nothing, so the run
    // stops with its own code.
    if (access(root.c_str(), W_OK) == 0) _exit(kFolderStillWritable);
    const int result = body();
    std::fflush(nullptr);
    // _exit skips exit handlers and the test framework's teardown, so the fixture's cleanup runs
    // only in the parent.
    _exit(result);
  }
  int status = 0;
  // A failed fork (pid -1) and a failed waitpid both leave waited false.
  const bool waited = pid > 0 && waitpid(pid, &status, 0) == pid;
  // The modes are restored before any return so the fixture can still remove the tree afterwards.
  SetModes(root, 0755, 0644);
  if (!waited) {
    ADD_FAILURE() << "cannot run the child: " << std::strerror(errno);
    return -1;
  }
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "the child ended without an exit code, status " << status;
    return -1;
  }
  return WEXITSTATUS(status);
}

// Why a child could not be run without write access, or empty when it ran.
std::string WhyNoReaderWithoutWriteAccess(int code) {
  // Only the two codes that mean this machine cannot host the check get a reason, and the caller
  // skips the test on them. kFolderStillWritable returns empty, so that case fails instead.
  if (code == kCannotDropRoot)
    return "running as root, and switching to the unprivileged uid/gid 65534 is not permitted here";
  if (code == kFolderUnreachable)
    return "uid 65534 cannot reach the temporary folder (a parent folder is closed to others)";
  return "";
}

// Rows numbered 5, 9 and 11 land at indices 0, 1 and 2. Glyph codes 74-76 are the names A, B and
// C, and indices 5 and 9 stay empty.
TEST_F(TableLoaderTest, ItemRowsFollowTheFileOrderNotTheirNumbers) {
  // The column names before the "---" line are skipped along with it.
  WriteCoded("system/joker.orz", "id name desc ints\n---\n" + ItemLine(5, "A", "first", 1, 10) +
                                     ItemLine(9, "B", "second", 1, 20) +
                                     ItemLine(11, "C", "third", 1, 30));
  auto d = Load();
  const GlyphCode letters[] = {74, 75, 76};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Codes(d->items[row].name, 16), std::vector<GlyphCode>{letters[row]});
    EXPECT_EQ(d->items[row].ints[ItemRecord::kPrice], 10 * (row + 1));
  }
  // Index 1 holds the row numbered 9, whose int 63 ItemLine set to 6309.
  EXPECT_EQ(d->items[1].ints[63], 6309) << "the last int of a row is its own";
  EXPECT_EQ(Codes(d->items[1].description, 48), Glyphs("second"));
  EXPECT_EQ(d->items[0].description[0], 0) << "row 0 never has a description";
  EXPECT_EQ(d->items[5].name[0], 0);
  EXPECT_EQ(d->items[9].ints[ItemRecord::kPrice], 0);
  EXPECT_FALSE(TemporaryFileExists());
}

TEST_F(TableLoaderTest, UsesWhenAcquiredBecomePpOrUnlimitedMarks) {
  const struct {
    int32_t stored, loaded;
  } cases[] = {
      {-5, -64},  {-1, -64},  {INT32_MIN, -64}, {0, 0},           {1, 1},
      {998, 998}, {999, -32}, {1000, -32},      {INT32_MAX, -32},
  };
  // A dummy row fills index 0, so case i lands at index i + 1.
  std::string text = "---\n" + ItemLine(0, "-", "-", 0);
  for (size_t i = 0; i < std::size(cases); ++i)
    text += ItemLine(static_cast<int>(i + 1), "x", "y", cases[i].stored);
  WriteCoded("system/joker.orz", text);
  auto d = Load();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(d->items[i + 1].ints[ItemRecord::kUses], cases[i].loaded) << cases[i].stored;
}

TEST_F(TableLoaderTest, ItemTableEndsAfterRow779) {
  std::string text = "---\n";
  // The price is the row number plus one, so index 779 holds 780. Only row 780 is named Z.
  for (int i = 0; i < 781; ++i) text += ItemLine(i, i == 780 ? "Z" : "A", "d", 5, i + 1);
  // The 781st row's tokens stay unread, so they cannot shift into any row.
  text += "junk junk\n";
  WriteCoded("system/joker.orz", text);
  auto d = Load();
  EXPECT_EQ(d->items[779].ints[ItemRecord::kPrice], 780);
  EXPECT_EQ(d->items[779].ints[63], 6300 + 779);
  // Every index holds A, so the unread row 780 (Z) never replaced any row.
  for (int i = 0; i < GameData::kItems; ++i) ASSERT_EQ(d->items[i].name[0], 74) << i;
}

// Without a "---" line the item, enemy and party tables read nothing. The map and recipe files
// have no header and are not part of this check.
TEST_F(TableLoaderTest, TablesWithoutTheHeaderLineStayEmpty) {
  WriteCoded("system/joker.orz",
             "id name\n" + ItemLine(0, "A", "a", 5, 10) + ItemLine(1, "B", "b", 5, 10));
  WriteCoded("system/spread.orz", EnemyLine(1, "E", {1, 2, 3}));
  WritePlain("ene/party.txt", PartyLine(0, {1, 2}));
  auto d = Load();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(d->items[i].name[0], 0);
    EXPECT_EQ(d->items[i].ints[ItemRecord::kPrice], 0);
  }
  EXPECT_EQ(d->enemies[1].name[0], 0);
  EXPECT_EQ(d->enemies[1].ints[0], 0);
  EXPECT_EQ(d->enemyParties[0].ids[0], 0);
}

TEST_F(TableLoaderTest, NamesAreCutToTheirFieldsWithoutALoneVoicingMark) {
  // The name field holds 16 codes and the description 48, each keeping one for the terminator.
  // That leaves at most 15 and 47 codes of text.
  const std::string fifteen = U8(u8"アイウエオカキクケコサシスセソ");
  const std::string fourteen = U8(u8"アイウエオカキクケコサシスセ");
  const std::string thirteen = U8(u8"アイウエオカキクケコサシス");
  const std::string plain46(46, 'a');
  const struct {
    const char* what;
    std::string name, description;
    size_t nameCodes, descriptionCodes;
  } cases[] = {
      {"fits", fifteen, std::string(47, 'a'), 15, 47},
      {"one over", fifteen + U8(u8"タ"), std::string(60, 'a'), 15, 47},
      {"voiced kana cut", fourteen + U8(u8"ガ"), plain46 + U8(u8"ガ"), 14, 46},
      {"voiced kana fits", thirteen + U8(u8"ガ"), std::string(45, 'a') + U8(u8"ガ"), 15, 47},
      {"over-mark cut", fourteen + U8(u8"膿か"), plain46 + U8(u8"渥か"), 14, 46},
      {"long word", std::string(400, 'b'), std::string(400, 'c'), 15, 47},
  };
  std::string items = "---\n" + ItemLine(0, "-", "-", 0);
  std::string enemies = "---\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    items += ItemLine(static_cast<int>(i + 1), cases[i].name, cases[i].description, 0, 77);
    // Each case also goes into the enemy table, whose name field is the same 16 codes wide.
    enemies += EnemyLine(static_cast<int>(i + 1), cases[i].name, {5});
  }
  WriteCoded("system/joker.orz", items);
  WriteCoded("system/spread.orz", enemies);
  auto d = Load();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const ItemRecord& item = d->items[i + 1];
    const EnemyRecord& enemy = d->enemies[i + 1];
    // The expected codes are the converted text's glyphs cut to the count each case allows.
    const std::string cp932Name = kit::Utf8ToCp932(cases[i].name);
    std::vector<GlyphCode> name = Glyphs(cp932Name.c_str());
    name.resize(cases[i].nameCodes);
    std::vector<GlyphCode> description = Glyphs(kit::Utf8ToCp932(cases[i].description).c_str());
    description.resize(cases[i].descriptionCodes);
    EXPECT_EQ(Codes(item.name, 16), name);
    EXPECT_EQ(Codes(item.description, 48), description);
    EXPECT_EQ(Codes(enemy.name, 16), name);
    // Every code after the kept text is 0, and no part of a cut character is left behind.
    for (size_t k = cases[i].nameCodes; k < 16; ++k) ASSERT_EQ(item.name[k], 0) << k;
    // The fields after the texts are untouched by a long text.
    EXPECT_EQ(item.ints[ItemRecord::kPrice], 77);
    EXPECT_EQ(enemy.ints[0], 5);
  }
  // A voiced kana is the mark then the kana.
  EXPECT_EQ(Glyphs(kit::Utf8ToCp932(U8(u8"ガ")).c_str()), (std::vector<GlyphCode>{58, 183}));
}

// Rows 600 and -1 lie outside the list and are dropped. The 50-byte name is cut to 47 so it ends
// inside its 48-byte field.
TEST_F(TableLoaderTest, MapFileNamesArePlacedByTheirNumber) {
  WriteCoded("system/filter.orz",
             U8(u8"7 town.map まち\n600 far.map とおく\n-1 neg.map まいなす\n2 two.map に\n") +
                 "3 " + std::string(50, 'n') + " x\n4 " + std::string(46, 'k') + U8(u8"ア") +
                 " x\n");
  auto d = Load();
  EXPECT_STREQ(d->mapFileNames[7], "town.map");
  EXPECT_STREQ(d->mapFileNames[2], "two.map");
  EXPECT_EQ(std::string(d->mapFileNames[3]), std::string(47, 'n'));
  EXPECT_EQ(std::string(d->mapFileNames[4]), std::string(46, 'k')) << "no half of a character";
  for (int k : {0, 1, 5, 6, 8, 511}) EXPECT_EQ(d->mapFileNames[k][0], 0) << k;
}

TEST_F(TableLoaderTest, MapFileNamesStopAfter512Rows) {
  std::string text;
  // The 512 out-of-range rows use up the row limit even though they are skipped, so the row
  // numbered 5 is never read.
  for (int i = 0; i < 512; ++i) text += "600 skipped.map x\n";
  text += "5 late.map x\n";
  WriteCoded("system/filter.orz", text);
  auto d = Load();
  EXPECT_EQ(d->mapFileNames[5][0], 0);
}

TEST_F(TableLoaderTest, EnemiesArePlacedByNumberAndEndAtRow800) {
  // The fifth int, 50, is the HP. Row -1 is skipped, and row 800 ends the table, so the row
  // numbered 5 after it is not read.
  WriteCoded("system/spread.orz", "id name ints\n---\n" + EnemyLine(3, "E", {11, 12, 13, 14, 50}) +
                                      EnemyLine(799, "L", {1, 2}) + EnemyLine(-1, "N", {9}) +
                                      EnemyLine(800, "O", {9}) + EnemyLine(5, "F", {9}));
  auto d = Load();
  EXPECT_EQ(Codes(d->enemies[3].name, 16), Glyphs("E"));
  EXPECT_EQ(d->enemies[3].ints[EnemyRecord::kHp], 50);
  EXPECT_EQ(d->enemies[799].ints[1], 2);
  EXPECT_EQ(d->enemies[5].ints[0], 0) << "after row 800 nothing is read";
  // Row 0 is never written, so it stays zero.
  EXPECT_EQ(d->enemies[0].ints[0], 0);
}

TEST_F(TableLoaderTest, EnemyPartiesArePlacedByMapAndEndAtRow512) {
  // Map -3 is skipped, map 512 ends the table, and the map 6 row after it stays unread. Missing
  // ids are padded to 0.
  WritePlain("ene/party.txt", "map ids\n---\n" + PartyLine(4, {1, 2, 3}) + PartyLine(511, {7}) +
                                  PartyLine(-3, {9}) + PartyLine(512, {9}) + PartyLine(6, {9}));
  auto d = Load();
  EXPECT_EQ(d->enemyParties[4].ids[2], 3);
  EXPECT_EQ(d->enemyParties[4].ids[3], 0);
  EXPECT_EQ(d->enemyParties[511].ids[0], 7);
  EXPECT_EQ(d->enemyParties[6].ids[0], 0);
  EXPECT_EQ(d->enemyParties[0].ids[0], 0);
}

TEST_F(TableLoaderTest, IdsIntoOtherTablesOutsideThemBecomeZero) {
  std::vector<int32_t> enemy(25, 0);
  // The actions start at int 10. Ids 780, -3 and 100000 lie outside the range these tests read
  // back, while 779, 1 and 12 lie inside.
  const int32_t actions[11] = {780, -3, 779, 1, 100000, 0, 0, 0, 0, 0, 12};
  for (int a = 0; a < 11; ++a) enemy[10 + a] = actions[a];
  enemy[21] = 5000;  // the pattern is no id
  // A common drop of 900 is cleared and a rare drop of 779 is kept. Money and pattern are no ids,
  // so even 999999 and 5000 pass unchanged.
  enemy[22] = 900;
  enemy[23] = 779;
  enemy[24] = 999999;
  WriteCoded("system/spread.orz", "---\n" + EnemyLine(1, "E", enemy));
  // Party ids 800 and -1 become 0, and 799 is kept.
  WritePlain("ene/party.txt", "---\n" + PartyLine(0, {1, 800, 799, -1, 5}));
  // Recipe results take the same bound: 780 and -1 become 0 and 779 is kept.
  WriteCoded("system/scare.orz", "780 1 2 3\n779 1 2 3\n-1 0 0 0\n");
  auto d = Load();
  const int32_t expected[11] = {0, 0, 779, 1, 0, 0, 0, 0, 0, 0, 12};
  for (int a = 0; a < 11; ++a)
    EXPECT_EQ(d->enemies[1].ints[EnemyRecord::kActions + a], expected[a]) << a;
  EXPECT_EQ(d->enemies[1].ints[EnemyRecord::kPattern], 5000);
  EXPECT_EQ(d->enemies[1].ints[EnemyRecord::kCommonDrop], 0);
  EXPECT_EQ(d->enemies[1].ints[EnemyRecord::kRareDrop], 779);
  EXPECT_EQ(d->enemies[1].ints[EnemyRecord::kMoney], 999999);
  const int32_t party[5] = {1, 0, 799, 0, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d->enemyParties[0].ids[i], party[i]) << i;
  EXPECT_EQ(d->recipeResults[0], 0);
  EXPECT_EQ(d->recipeResults[1], 779);
  EXPECT_EQ(d->recipeResults[2], 0);
}

TEST_F(TableLoaderTest, RecipesFillRowsInOrderWithSignedLowBytes) {
  // Each material keeps only its low byte, read as signed: 255 and 511 give -1, 256 gives 0, and
  // -129 (low byte 0x7F) gives 127.
  WriteCoded("system/scare.orz", "5 1 2 4\n7 255 256 -2\n9 511 -129 31\n");
  auto d = Load();
  const struct {
    int32_t result;
    int8_t materials[3];
  } rows[] = {{5, {1, 2, 4}}, {7, {-1, 0, -2}}, {9, {-1, 127, 31}}, {1, {-1, -1, -1}}};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(d->recipeResults[r], rows[r].result);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(d->recipeMaterials[r][m], rows[r].materials[m]) << m;
  }
  EXPECT_EQ(d->recipeResults[511], 1) << "rows the file does not fill keep their defaults";
}

TEST_F(TableLoaderTest, RecipesStopAfterRow511) {
  std::string text;
  // Rows 0-511 have result 2 and the 513th has result 3, which must never appear.
  for (int i = 0; i < 513; ++i) text += std::to_string(i < 512 ? 2 : 3) + " 0 1 2\n";
  WriteCoded("system/scare.orz", text);
  auto d = Load();
  for (int r = 0; r < GameData::kRecipes; ++r) ASSERT_EQ(d->recipeResults[r], 2) << r;
}

TEST_F(TableLoaderTest, ATableIsNeverReadFromAStaleTemporaryFile) {
  // What a crashed earlier run of a version that decoded through this file might have left,
  // in decoded form. It is neither read nor touched.
  WriteFile("system/dllhost.out", "7 stale.map x\n");
  auto d = Load();
  EXPECT_EQ(d->mapFileNames[7][0], 0);
  // The stale file keeps its exact contents.
  EXPECT_EQ(folder_.Read("system/dllhost.out"), "7 stale.map x\n");
  std::filesystem::remove(HostPath("system/dllhost.out"));

  // With the map list missing, the item table still in the temporary file is not read as one.
  WriteCoded("system/joker.orz", "---\n" + ItemLine(0, "A", "a", 0) + ItemLine(1, "B", "b", 0));
  // The kit is reset and pointed at the same root again before the test loads a second time.
  kit::ResetKitForTests();
  SetDataRoot(root_.c_str());
  d = Load();
  // Glyph code 75 is the name B, so the item table came from joker.orz.
  EXPECT_EQ(d->items[1].name[0], 75);
  for (int k = 0; k < GameData::kMapNames; ++k) ASSERT_EQ(d->mapFileNames[k][0], 0) << k;
  EXPECT_FALSE(TemporaryFileExists());
  bool printed = false;
  for (const std::string& line : kit::ScreenPrintHistory())
    printed = printed || line == "xSymbolizeエラー(1);";
  // This run is expected to print exactly this line on screen.
  EXPECT_TRUE(printed);
}

TEST_F(TableLoaderTest, LoadingResetsTheGameWithTheLoadedItems) {
  std::vector<encoders::ItemTableRow> rows(3);
  rows[0].id = 121;
  rows[0].name = "BAT";
  rows[0].description = "bat";
  rows[0].ints[ItemRecord::kUses] = 60;
  rows[0].ints[ItemRecord::kCategory] = 101;
  rows[0].ints[ItemRecord::kBonusAttack] = 4;
  rows[1].id = 211;
  rows[1].name = "VEST";
  rows[1].description = "vest";
  rows[1].ints[ItemRecord::kUses] = 999;
  rows[1].ints[ItemRecord::kCategory] = 203;
  rows[1].ints[ItemRecord::kBonusMaxHp] = 8;
  rows[2].id = 401;
  rows[2].name = "ESP";
  rows[2].description = "esp";
  rows[2].ints[ItemRecord::kUses] = -1;
  rows[2].ints[ItemRecord::kCategory] = 301;
  std::string text;
  ASSERT_TRUE(encoders::ItemTableText(rows, text));
  WriteCoded("system/joker.orz", text);
  auto d = Load();
  // Equipment slots 1-3 hold the three items in file order, with uses converted as in
  // UsesWhenAcquiredBecomePpOrUnlimitedMarks: 60 stays, -1 gives -64 and 999 gives -32.
  EXPECT_EQ(d->equipment[0][1].value, 60);
  EXPECT_EQ(d->equipment[0][2].value, -64);
  EXPECT_EQ(d->equipment[0][3].value, -32);
  EXPECT_EQ(d->members[0].ints[PartyMember::kMaxHp], 80);
  EXPECT_EQ(d->members[0].ints[PartyMember::kAttack], 10);
  EXPECT_EQ(Codes(d->items[0].name, 16), Glyphs("-")) << "row 0 keeps the name the file gave it";
  // The catalog holds the items that have a category, in name order: BAT, ESP, VEST.
  ASSERT_EQ(d->catalogLength, 3);
  EXPECT_EQ(d->catalog[0], 121);
  EXPECT_EQ(d->catalog[1], 401);
  EXPECT_EQ(d->catalog[2], 211);
}

TEST_F(TableLoaderTest, SlotSummariesAreReadFieldByField) {
  const std::string record = SummaryRecord();
  ASSERT_EQ(record.size(), 162u);
  // The second record has only 100 of its 162 bytes, so slot 1 must stay unread.
  WriteFile("save/pelto.sav", record + record.substr(0, 100));
  auto d = Load();
  const SlotSummary& s = d->slotSummaries[0];
  EXPECT_EQ(s.slotId, 3);
  EXPECT_EQ(s.hp, 70);
  EXPECT_EQ(s.maxHp, 80);
  EXPECT_EQ(s.pp, -5);
  EXPECT_EQ(s.maxPp, 40);
  EXPECT_EQ(s.playSeconds, 123456);
  EXPECT_EQ(std::strlen(s.placeName), 63u) << "a stored text always ends inside its field";
  EXPECT_EQ(s.line[0], 5);
  EXPECT_EQ(s.line[35], 0);
  // Stored 34, 35, -1 and 300: the load screen draws faces from sprites 0-63.
  const int16_t faces[4] = {34, 35, 0, 63};
  for (int f = 0; f < 4; ++f) EXPECT_EQ(s.faces[f], faces[f]) << "face " << f;
  EXPECT_STREQ(s.leaderName, "LEADER");
  EXPECT_EQ(d->slotSummaries[1].slotId, -1) << "a record the file does not hold whole";
}

TEST_F(TableLoaderTest, TableWritersRefuseRowsTheGameWouldNotReadBack) {
  std::string text, error;
  encoders::ItemTableRow item;
  item.id = 3;
  item.name = "A";
  item.description = "a";
  // The baseline row is valid, so each failure below comes from its one changed field.
  ASSERT_TRUE(encoders::ItemTableText({item}, text, &error)) << error;

  const struct {
    const char* what;
    encoders::ItemTableRow row;
  } badItems[] = {
      {"id 780", {780, "A", "a", {}}},
      {"negative id", {-1, "A", "a", {}}},
      {"blank in name", {1, "A B", "a", {}}},
      {"empty description", {1, "A", "", {}}},
      {"16 codes", {1, std::string(16, 'a'), "a", {}}},
      {"48 codes", {1, "A", std::string(48, 'a'), {}}},
  };
  for (const auto& c : badItems) {
    SCOPED_TRACE(c.what);
    error.clear();
    EXPECT_FALSE(encoders::ItemTableText({c.row}, text, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(encoders::ItemTableText({item, item}, text)) << "ids must rise";
  // Map numbers must be below 512 and names shorter than 48 bytes, and numbers may not repeat.
  EXPECT_FALSE(encoders::MapNameTableText({{512, "a.map", "x"}}, text));
  EXPECT_FALSE(encoders::MapNameTableText({{1, std::string(48, 'a'), "x"}}, text));
  EXPECT_FALSE(encoders::MapNameTableText({{1, "a.map", "x"}, {1, "b.map", "y"}}, text));
  EXPECT_FALSE(encoders::EnemyTableText({{800, "E", {}}}, text));
  // A party holds at most 24 ids, each below 800. Recipes allow at most 512 rows and results below
  // 780.
  EXPECT_FALSE(encoders::EnemyPartyTableText({{0, std::vector<int32_t>(25, 1)}}, text));
  EXPECT_FALSE(encoders::EnemyPartyTableText({{0, {800}}}, text));
  EXPECT_FALSE(encoders::RecipeTableText(std::vector<encoders::RecipeRow>(513), text));
  EXPECT_FALSE(encoders::RecipeTableText({{780, {0, 0, 0}}}, text));
}

// The five database tables, one known row each, and whether a loaded GameData holds it.
struct StoredTable {
  const char* gamePath;
  const char* hostPath;
  bool coded;
  std::string text;
  std::function<bool(const GameData&)> loaded;
};

// This order sets the bit numbers in TablesLoadFromAFolderTheProcessCannotWrite: bit 0 joker up to
// bit 4 scare.
std::vector<StoredTable> FiveTables() {
  return {
      {"system\\joker.orz", "system/joker.orz", true,
       "---\n" + ItemLine(0, "-", "-", 0) + ItemLine(1, "B", "b", 0, 20),
       [](const GameData& d) {
         return d.items[1].name[0] == 75 && d.items[1].ints[ItemRecord::kPrice] == 20;
       }},
      {"system\\filter.orz", "system/filter.orz", true, "7 town.map x\n",
       [](const GameData& d) { return std::string(d.mapFileNames[7]) == "town.map"; }},
      {"system\\spread.orz", "system/spread.orz", true,
       "---\n" + EnemyLine(3, "E", {11, 12, 13, 14, 50}),
       [](const GameData& d) { return d.enemies[3].ints[EnemyRecord::kHp] == 50; }},
      {"ene\\party.txt", "ene/party.txt", false, "---\n" + PartyLine(4, {1, 2, 3}),
       [](const GameData& d) { return d.enemyParties[4].ids[2] == 3; }},
      {"system\\scare.orz", "system/scare.orz", true, "5 1 2 4\n",
       [](const GameData& d) { return d.recipeResults[0] == 5; }},
  };
}

class ReadOnlyDataTest : public TableLoaderTest {
 protected:
  void WriteTables(const std::vector<StoredTable>& tables) const {
    for (const StoredTable& t : tables) {
      if (t.coded)
        WriteCoded(t.hostPath, t.text);
      else
        WritePlain(t.hostPath, t.text);
    }
  }
};

TEST_F(ReadOnlyDataTest, TablesLoadFromAFolderTheProcessCannotWrite) {
  const std::vector<StoredTable> tables = FiveTables();
  WriteTables(tables);
  const std::vector<std::string> before = Entries(root_);
  const int code = RunWithoutWriteAccess(root_, [&] {
    // The child builds its own GameData and calls LoadDatabase directly, so nothing it reads was
    // prepared by the fixture's Load.
    auto d = std::make_unique<GameData>();
    d->LoadDatabase();
    int result = 0;
    for (size_t i = 0; i < tables.size(); ++i)
      if (!tables[i].loaded(*d)) result |= 1 << i;
    // Bit 5 is one past the table bits and is set if the tree gained or lost any entry.
    if (Entries(root_) != before) result |= 1 << tables.size();
    return result;
  });
  const std::string skip = WhyNoReaderWithoutWriteAccess(code);
  // A skip reason means this machine cannot run the check at all. That is not a loader failure.
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_NE(code, kFolderStillWritable) << "the child could still write the data folder";
  EXPECT_EQ(code, 0) << "bits 0-4: a table that did not load, in the order joker, filter, "
                        "spread, party, scare; bit 5: the folder gained an entry";
}

TEST_F(ReadOnlyDataTest, ATableOverItsBoundIsNamedAndTheOthersStillLoad) {
  const std::vector<StoredTable> tables = FiveTables();
  for (size_t big = 0; big < tables.size(); ++big) {
    SCOPED_TRACE(tables[big].gamePath);
    // Rewriting all five tables on each pass also returns the table enlarged in the previous pass
    // to its normal text.
    WriteTables(tables);
    // Sparse: the table's own rows, then zeros up to one byte past the bound.
    ASSERT_EQ(truncate(HostPath(tables[big].hostPath).c_str(), kMaxTableFileBytes + 1), 0);
    // The watch starts after the files are written, so only entries made during Load are counted.
    CreationWatch watch(root_);
    testing::internal::CaptureStderr();
    auto d = Load();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string name = std::string("pelto: ") + tables[big].gamePath + ": ";
    // Both lines carry the table's backslashed game path, and the first gives the bound as 8388608
    // bytes.
    EXPECT_NE(err.find(name + "refused: larger than 8388608 bytes\n"), std::string::npos) << err;
    EXPECT_NE(err.find(name + "not read, its table stays as it was\n"), std::string::npos) << err;
    for (size_t i = 0; i < tables.size(); ++i)
      EXPECT_EQ(tables[i].loaded(*d), i != big) << tables[i].gamePath;
    // Not even for a moment: the tables are decoded in memory.
    EXPECT_EQ(watch.Made(), std::vector<std::string>());
    EXPECT_FALSE(TemporaryFileExists());
  }
}

TEST_F(ReadOnlyDataTest, SlotSummariesLoadFromASaveFileTheProcessCannotWrite) {
  WriteFile("save/pelto.sav", SummaryRecord());
  const std::string save = HostPath("save/pelto.sav");
  const int code = RunWithoutWriteAccess(root_, [&] {
    int result = 0;
    // Bit 0 means the save file could still be written, so a good read would prove nothing about
    // read-only access.
    if (access(save.c_str(), W_OK) == 0) result |= 1;
    auto d = std::make_unique<GameData>();
    d->LoadDatabase();
    const SlotSummary& s = d->slotSummaries[0];
    if (s.slotId != 3 || s.hp != 70 || s.playSeconds != 123456) result |= 2;
    if (std::strcmp(s.leaderName, "LEADER") != 0) result |= 4;
    return result;
  });
  const std::string skip = WhyNoReaderWithoutWriteAccess(code);
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_EQ(code, 0) << "bit 0: the save file was writable; bits 1-2: the summary was not read";
}

TEST_F(ReadOnlyDataTest, LoadingMakesNoSaveFileWhenThereIsNone) {
  // The save folder exists but holds no file, so nothing would stop the loader from creating one
  // there.
  std::filesystem::create_directories(HostPath("save"));
  CreationWatch watch(root_);
  auto d = Load();
  EXPECT_EQ(watch.Made(), std::vector<std::string>());
  EXPECT_FALSE(std::filesystem::exists(HostPath("save/pelto.sav")));
  // With no save file, slot 0 keeps the unread mark -1.
  EXPECT_EQ(d->slotSummaries[0].slotId, -1);
}

}  // namespace
