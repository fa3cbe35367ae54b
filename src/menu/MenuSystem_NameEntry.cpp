// Name entry at the start of a new game (states 80 and 81, layout 13): the four characters
// are named in turn from three character sets, then the game starts on the field.
#include <cstring>

#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

// The full-width space is "\x81\x40"; the set-2 marks are written as bytes because two of them
// are over-marks that only the glyph converter gives a meaning.
#define SP "\x81\x40"
// Three sets of kNameRows rows by kNameColumns columns, stored row-major and read through Index().
// Each line below is one grid row, and SP cells are skipped by the random pick.
const char* const MenuSystem::kNameTable[kNameTableSize] = {
    // hiragana
    "あ", "い", "う", "え", "お", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ",
    "か", "き", "く", "け", "こ", "が", "ぎ", "ぐ", "げ", "ご",
    "さ", "し", "す", "せ", "そ", "ざ", "じ", "ず", "ぜ", "ぞ",
    "た", "ち", "つ", "て", "と", "だ", "ぢ", "づ", "で", "ど",
    "な", "に", "ぬ", "ね", "の", "ば", "び", "ぶ", "べ", "ぼ",
    "は", "ひ", "ふ", "へ", "ほ", "ぱ", "ぴ", "ぷ", "ぺ", "ぽ",
    "ま", "み", "む", "め", "も", "ゃ", "ゅ", "ょ", "っ", "\x81\x5B",
    "や", "ゆ", "よ", "わ", "を", "ん", "\x81\x45", "\x81\x41", "\x81\x42", "\x81\x60",
    "ら", "り", "る", "れ", "ろ", SP, SP, SP, SP, SP,
    // katakana
    "ア", "イ", "ウ", "エ", "オ", "ァ", "ィ", "ゥ", "ェ", "ォ",
    "カ", "キ", "ク", "ケ", "コ", "ガ", "ギ", "グ", "ゲ", "ゴ",
    "サ", "シ", "ス", "セ", "ソ", "ザ", "ジ", "ズ", "ゼ", "ゾ",
    "タ", "チ", "ツ", "テ", "ト", "ダ", "ヂ", "ヅ", "デ", "ド",
    "ナ", "ニ", "ヌ", "ネ", "ノ", "バ", "ビ", "ブ", "ベ", "ボ",
    "ハ", "ヒ", "フ", "ヘ", "ホ", "パ", "ピ", "プ", "ペ", "ポ",
    "マ", "ミ", "ム", "メ", "モ", "ャ", "ュ", "ョ", "ッ", "\x81\x5B",
    "ヤ", "ユ", "ヨ", "ワ", "ヲ", "ン", "\x81\x45", "\x81\x41", "\x81\x42", "\x81\x60",
    "ラ", "リ", "ル", "レ", "ロ", "ヴ", SP, SP, SP, SP,
    // letters, digits and signs
    "A", "B", "C", "D", "E", "1", "2", "3", "4", "5",
    "F", "G", "H", "I", "J", "6", "7", "8", "9", "0",
    "K", "L", "M", "N", "O", "+", "-", "*", "/", "=",
    "P", "Q", "R", "S", "T", "<", ">", "[", "]", "\x87\x56",
    "U", "V", "W", "X", "Y", "!", "?", ",", ".", "\x92\x98",
    "Z", SP, SP, SP, SP, ":", ";", "#", "&", "\x81\x45",
    "\x88\xAD" "A", "\x88\xAD" "E", "\x88\xAD" "I", "\x88\xAD" "O", "\x88\xAD" "U",
    "\x8C\x95", "\x8F\x82", "\x8C\x43", "\x96\x82", "\x81\x63",
    "\x94\x5E" "A", "\x94\x5E" "E", "\x94\x5E" "I", "\x94\x5E" "O", "\x94\x5E" "U",
    "\x81\x9B", "\x81\xA2", "\x81\xA0", "\x81\x7E", "\x81\x60",
    "\"", SP, SP, SP, SP, SP, SP, SP, SP, "\x8F\x49",
};
#undef SP

namespace {

// Rows with a null label are neither drawn nor acted on by ○, though their empty help is still
// shown.
struct Command {
  const char* label;  // nullptr: an empty row
  const char* help;
};
// One entry per grid row of the command column, indexed by nameRow. Rows 2 to 4 choose sets 0 to 2
// in that order.
const Command kCommands[MenuSystem::kNameRows] = {
    {"けってい", "なまえを＿けっていします"},
    {nullptr, ""},
    {"ひらがな", "ひらがなに＿きりかえます"},
    {"カタカナ", "カタカナに＿きりかえます"},
    {"えいすう", "せいようもじと＿アラビアすうじと＿きごうに＿きりかえます"},
    {nullptr, ""},
    {"ランダム", "てきとうに＿ひともじ＿にゅうりょくされます"},
    {nullptr, ""},
    {"もどる", "まえの＿じんぶつに＿もどります"},
};
constexpr int kConfirmRow = 0, kRandomRow = 6, kBackRow = 8;
constexpr int kLastCell = MenuSystem::kNameCells - 1;
// Where the field starts once every member is named.
constexpr int kStartMap = 33, kStartX = 115, kStartY = 132;

// Row-major offset into kNameTable: with 10 columns and 9 rows, set 1, row 2, column 3 gives 90 +
// 20 + 3 = 113.
int Index(int set, int row, int column) {
  return set * MenuSystem::kNameRows * MenuSystem::kNameColumns + row * MenuSystem::kNameColumns +
         column;
}

// An extra 8 pixels after every five columns: column 4 is at 124 and column 5 at 148. Rows are 16
// pixels apart from 73.
int GridX(int column) { return 60 + 16 * column + 8 * (column / 5); }
int GridY(int row) { return 73 + 16 * row; }

}  // namespace

bool MenuSystem::IsFullWidthSpace(const char* s) { return std::strcmp(s, "\x81\x40") == 0; }

void MenuSystem::EnterNameCharacter(int index) {
  // A bad index or cell changes nothing.
  if (index < 0 || index >= kNameTableSize || nameCell < 0 || nameCell > kLastCell) return;
  // strncpy leaves a full copy unended, hence the explicit end byte.
  std::strncpy(nameCells[nameCell], kNameTable[index], kNameCellBytes - 1);
  nameCells[nameCell][kNameCellBytes - 1] = '\0';
  // At the last cell the cursor stays, so further characters overwrite that cell.
  if (nameCell < kLastCell) ++nameCell;
}

void MenuSystem::ConfirmName() {
  if (nameMember >= 0 && nameMember < kMembers) {
    char* name = gameData.memberNames[nameMember];
    // The name is zeroed first and the copy stops one byte short, so it always ends. Cells are
    // joined in order, and empty cells add nothing.
    std::memset(name, 0, GameData::kNameBytes);
    size_t n = 0;
    for (int k = 0; k < kNameCells; ++k)
      for (const char* c = nameCells[k]; *c && n + 1 < GameData::kNameBytes; ++c) name[n++] = *c;
  }
  ClearNameBuffer();
  // The next member is taken even when the index was out of range.
  ++nameMember;
  nameCell = 0;
  nameColumn = 0;
  if (nameMember >= kMembers) {
    screenTransition.RunWipe();
    SceneId = kSceneField;
    // The second reset keeps what the title's reset before the prologue kept, so a restarted
    // game does not lose its clear count and seen items here.
    gameData.NewGameReset(titleScreen.restartLabel);
    // The field opens at the fixed start position, with play time started from 0 after the reset.
    fieldMap.Warp(kStartMap, kStartX, kStartY, 0, 0);
    playTimeClock.Start(0);
  }
  soundEffectBank.Play(kConfirmSound);
}

void MenuSystem::UpdateNameEntry() {
  // All moves apply first and every cursor wraps afterwards, so a one-step overshoot is corrected
  // before any lookup.
  if (Repeated(kDown)) ++nameRow;
  if (Repeated(kUp)) --nameRow;
  if (Repeated(kRight)) ++nameColumn;
  if (Repeated(kLeft)) --nameColumn;
  // R and △ both step the set forward; L steps it back.
  if (Pressed(kR)) {
    ++nameSet;
    soundEffectBank.Play(kConfirmSound);
  }
  if (Pressed(kTriangle)) {
    ++nameSet;
    soundEffectBank.Play(kConfirmSound);
  }
  if (Pressed(kL)) {
    --nameSet;
    soundEffectBank.Play(kConfirmSound);
  }
  // □ jumps to the first command row.
  if (Pressed(kSquare)) {
    nameColumn = kCommandColumn;
    nameRow = 0;
  }
  // The command column follows the last character column when wrapping: left from column 0 lands
  // on it, and right from it returns to 0.
  if (nameColumn < 0) nameColumn = kCommandColumn;
  if (nameColumn > kCommandColumn) nameColumn = 0;
  if (nameRow < 0) nameRow = kNameRows - 1;
  if (nameRow > kNameRows - 1) nameRow = 0;
  if (nameSet < 0) nameSet = kNameSets - 1;
  if (nameSet > kNameSets - 1) nameSet = 0;
  if (nameCell < 0 || nameCell > kLastCell) nameCell = 0;

  // ✕ clears the current cell and, unless at the start, the one before, then moves onto it. With
  // cells 0 to 2 filled and the cursor on 3, cells 3 and 2 are cleared and the cursor ends on 2.
  if (Pressed(kCross)) {
    nameCells[nameCell][0] = '\0';
    soundEffectBank.Play(kBackSound);
    if (nameCell > 0) {
      --nameCell;
      nameCells[nameCell][0] = '\0';
    }
    return;
  }
  if (!Pressed(kCircle)) return;
  if (nameColumn < kCommandColumn) {
    soundEffectBank.Play(kConfirmSound);
    // Any grid cell, a space included, is entered as it is shown.
    EnterNameCharacter(Index(nameSet, nameRow, nameColumn));
    return;
  }
  switch (nameRow) {
    case kConfirmRow: ConfirmName(); break;
    case 2: case 3: case 4:
      nameSet = static_cast<int16_t>(nameRow - 2);
      soundEffectBank.Play(kConfirmSound);
      break;
    case kRandomRow: {
      int r;
      do {
        r = RandomUpTo(kNameTableSize - 1);
        // A draw above 180 is replaced by a draw from 0 to 179 unless the second draw reaches 80
        // or more, which favours the first 180 entries. The loop repeats until the result is not a
        // space.
        if (r > 180) {
          const int keep = RandomUpTo(99);
          if (keep < 80) r = RandomUpTo(179);
        }
      } while (IsFullWidthSpace(kNameTable[r]));
      EnterNameCharacter(r);
      soundEffectBank.Play(kConfirmSound);
      break;
    }
    case kBackRow:
      // Going back discards the current entry, and going back before the first member returns to
      // the title.
      ClearNameBuffer();
      --nameMember;
      nameCell = 0;
      if (nameMember < 0) titleScreen.Enter(0);
      soundEffectBank.Play(kConfirmSound);
      break;
    default: break;
  }
}

void MenuSystem::LinesNameEntryStart() {
  // Switches to state 81 so this reset runs once, then draws as that state does.
  state = 81;
  nameColumn = nameRow = nameCell = nameMember = nameSet = nameBlink = 0;
  ClearNameBuffer();
  LinesNameEntry();
}

void MenuSystem::LinesNameEntry() {
  SetLineText(0, "エントリー");
  if (nameColumn < kCommandColumn) {
    const int index = Index(nameSet, nameRow, nameColumn);
    // On a space cell the help line names the space.
    const bool space = index >= 0 && index < kNameTableSize && IsFullWidthSpace(kNameTable[index]);
    SetLineText(1, space ? "スペース" : "なまえを＿つけなさい");
    handCursor.Draw(GridX(nameColumn), GridY(nameRow), false, false);
  } else {
    // The row is clamped for the table lookup only.
    const int row = nameRow < 0 || nameRow >= kNameRows ? 0 : nameRow;
    const char* help = kCommands[row].help;
    // For the first member the back row leads to the title, so its help says so.
    if (row == kBackRow && nameMember <= 0) help = "タイトルに＿もどります";
    SetLineText(1, help);
    handCursor.Draw(232, GridY(nameRow), false, false);
  }
}

void MenuSystem::DrawNameLayout() {
  DrawMainFrame(0);
  if (nameMember >= 0 && nameMember < kMembers) {
    const int32_t sprite = gameData.members[nameMember].ints[PartyMember::kSprite];
    // The current member's sprite, with the same black half-alpha shadow that DrawMemberSprite
    // uses.
    const int image = CharacterImage(sprite, 0, animPhase % 4);
    SetColorModulation(0, 0, 0);
    SetBlendMode(kBlendAlpha, 128);
    DrawGraph(72, 30, image, 1);
    SetBlendMode(kBlendNone, 256);
    SetColorModulation(255, 255, 255);
    DrawGraph(70, 28, image, 1);
  }
  // The window holding the cursor is drawn last in style 1, over the other in style 0.
  if (nameColumn < kCommandColumn) {
    windowFrame.Draw(224, 64, 272, 215, 0);
    windowFrame.Draw(48, 64, 230, 215, 1);
  } else {
    windowFrame.Draw(48, 64, 272, 215, 0);
    windowFrame.Draw(224, 64, 272, 215, 1);
  }
  windowFrame.Draw(92, 32, 156, 57, 0);
  // nameBlink counts down from 18 once per draw. Alpha is 32 × blink − 100, clamped to 0 to 192: 0
  // for blinks 0 to 3, rising from 28 to 188 over blinks 4 to 9, and 192 from 10 on.
  if (--nameBlink < 0) nameBlink = 18;
  int alpha = 32 * nameBlink - 100;
  alpha = alpha < 0 ? 0 : alpha > 192 ? 192 : alpha;
  const int cell = nameCell < 0 || nameCell > kLastCell ? 0 : nameCell;
  SetBlendMode(kBlendAlpha, alpha);
  // An 8-pixel box behind the cell being entered, matching the 8-pixel spacing of the drawn cells.
  DrawRect(100 + 8 * cell, 41, 108 + 8 * cell, 49, MakeScreenColor(255, 255, 255), 1);
  SetBlendMode(kBlendNone, 256);
  for (int k = 0; k < kNameCells; ++k) textRenderer.DrawText(100 + 8 * k, 41, nameCells[k]);

  SetColorModulation(128, 255, 255);
  for (int row = 0; row < kNameRows; ++row)
    if (kCommands[row].label) textRenderer.DrawText(232, GridY(row), kCommands[row].label);
  SetColorModulation(255, 255, 255);

  // The set is clamped for drawing only.
  const int set = nameSet < 0 || nameSet >= kNameSets ? 0 : nameSet;
  for (int b = 0; b < kNameRows; ++b)
    for (int s = 0; s < kNameColumns; ++s)
      textRenderer.DrawText(GridX(s), GridY(b), kNameTable[Index(set, b, s)]);
}
