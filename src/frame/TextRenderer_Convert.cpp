// Shift-JIS to glyph code.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "frame/TextRenderer.h"

namespace {

// Codes of the single bytes 0x00-0x7F; line feed and the letters are set below.
constexpr std::array<GlyphCode, 128> MakeAsciiTable() {
  std::array<GlyphCode, 128> t{};
  for (int b = 1; b < 128; ++b) t[b] = 1;
  t['\n'] = 5;
  t[' '] = 125;
  t['!'] = 62;
  t['"'] = 165;
  t['#'] = 168;
  t['&'] = 169;
  t['*'] = 166;
  t['+'] = 163;
  t[','] = 69;
  t['-'] = 164;
  t['.'] = 70;
  t['/'] = 73;
  for (int d = 0; d < 10; ++d) t['0' + d] = static_cast<GlyphCode>(48 + d);
  t[':'] = 67;
  t[';'] = 68;
  t['<'] = 71;
  t['='] = 167;
  t['>'] = 72;
  t['?'] = 63;
  t['@'] = 64;
  for (int l = 0; l < 26; ++l) {
    t['A' + l] = static_cast<GlyphCode>(74 + l);
    t['a' + l] = static_cast<GlyphCode>(74 + l);
  }
  t['['] = 171;
  t['{'] = 171;
  t[']'] = 172;
  t['}'] = 172;
  return t;
}
constexpr std::array<GlyphCode, 128> kAscii = MakeAsciiTable();

// A double-byte character and what it gives: an optional voicing mark, then a code. A code
// of 0 ends the converted text.
struct Pair {
  const char* ch;  // the character, as the game's own bytes
  GlyphCode mark;
  GlyphCode code;
};

constexpr GlyphCode V = 58, P = 59;

const Pair kKana[] = {
    {"ぁ", 0, 158}, {"あ", 0, 100}, {"ぃ", 0, 159}, {"い", 0, 101}, {"ぅ", 0, 160}, {"う", 0, 102},
    {"ぇ", 0, 161}, {"え", 0, 103}, {"ぉ", 0, 162}, {"お", 0, 104}, {"か", 0, 105}, {"が", V, 105},
    {"き", 0, 106}, {"ぎ", V, 106}, {"く", 0, 107}, {"ぐ", V, 107}, {"け", 0, 108}, {"げ", V, 108},
    {"こ", 0, 109}, {"ご", V, 109}, {"さ", 0, 110}, {"ざ", V, 110}, {"し", 0, 111}, {"じ", V, 111},
    {"す", 0, 112}, {"ず", V, 112}, {"せ", 0, 113}, {"ぜ", V, 113}, {"そ", 0, 114}, {"ぞ", V, 114},
    {"た", 0, 115}, {"だ", V, 115}, {"ち", 0, 116}, {"ぢ", V, 116}, {"っ", 0, 153}, {"つ", 0, 117},
    {"づ", V, 117}, {"て", 0, 118}, {"で", V, 118}, {"と", 0, 119}, {"ど", V, 119}, {"な", 0, 120},
    {"に", 0, 121}, {"ぬ", 0, 122}, {"ね", 0, 123}, {"の", 0, 124}, {"は", 0, 126}, {"ば", V, 126},
    {"ぱ", P, 126}, {"ひ", 0, 127}, {"び", V, 127}, {"ぴ", P, 127}, {"ふ", 0, 128}, {"ぶ", V, 128},
    {"ぷ", P, 128}, {"へ", 0, 129}, {"べ", V, 129}, {"ぺ", P, 129}, {"ほ", 0, 130}, {"ぼ", V, 130},
    {"ぽ", P, 130}, {"ま", 0, 131}, {"み", 0, 132}, {"む", 0, 133}, {"め", 0, 134}, {"も", 0, 135},
    {"ゃ", 0, 154}, {"や", 0, 136}, {"ゅ", 0, 155}, {"ゆ", 0, 138}, {"ょ", 0, 156}, {"よ", 0, 140},
    {"ら", 0, 141}, {"り", 0, 142}, {"る", 0, 143}, {"れ", 0, 144}, {"ろ", 0, 145}, {"ゎ", 0, 0},
    {"わ", 0, 146}, {"ゐ", 0, 0},   {"ゑ", 0, 0},   {"を", 0, 150}, {"ん", 0, 152},
    {"ァ", 0, 235}, {"ア", 0, 178}, {"ィ", 0, 236}, {"イ", 0, 179}, {"ゥ", 0, 237}, {"ウ", 0, 180},
    {"ェ", 0, 238}, {"エ", 0, 181}, {"ォ", 0, 239}, {"オ", 0, 182}, {"カ", 0, 183}, {"ガ", V, 183},
    {"キ", 0, 184}, {"ギ", V, 184}, {"ク", 0, 185}, {"グ", V, 185}, {"ケ", 0, 186}, {"ゲ", V, 186},
    {"コ", 0, 187}, {"ゴ", V, 187}, {"サ", 0, 188}, {"ザ", V, 188}, {"シ", 0, 189}, {"ジ", V, 189},
    {"ス", 0, 190}, {"ズ", V, 190}, {"セ", 0, 191}, {"ゼ", V, 191}, {"ソ", 0, 192}, {"ゾ", V, 192},
    {"タ", 0, 193}, {"ダ", V, 193}, {"チ", 0, 194}, {"ヂ", V, 194}, {"ッ", 0, 230}, {"ツ", 0, 195},
    {"ヅ", V, 195}, {"テ", 0, 196}, {"デ", V, 196}, {"ト", 0, 197}, {"ド", V, 197}, {"ナ", 0, 198},
    {"ニ", 0, 199}, {"ヌ", 0, 200}, {"ネ", 0, 201}, {"ノ", 0, 202}, {"ハ", 0, 204}, {"バ", V, 204},
    {"パ", P, 204}, {"ヒ", 0, 205}, {"ビ", V, 205}, {"ピ", P, 205}, {"フ", 0, 206}, {"ブ", V, 206},
    {"プ", P, 206}, {"ヘ", 0, 207}, {"ベ", V, 207}, {"ペ", P, 207}, {"ホ", 0, 208}, {"ボ", V, 208},
    {"ポ", P, 208}, {"マ", 0, 209}, {"ミ", 0, 210}, {"ム", 0, 211}, {"メ", 0, 212}, {"モ", 0, 213},
    {"ャ", 0, 231}, {"ヤ", 0, 214}, {"ュ", 0, 232}, {"ユ", 0, 216}, {"ョ", 0, 233}, {"ヨ", 0, 218},
    {"ラ", 0, 219}, {"リ", 0, 220}, {"ル", 0, 221}, {"レ", 0, 222}, {"ロ", 0, 223}, {"ヮ", 0, 0},
    {"ワ", 0, 224}, {"ヰ", 0, 0},   {"ヱ", 0, 0},   {"ヲ", 0, 228}, {"ン", 0, 229}, {"ヴ", V, 180},
    {"ヵ", 0, 183}, {"ヶ", 0, 186},
};

const Pair kOthers[] = {
    {"　", 0, 125}, {"＿", 0, 1},   {"￥", 0, 5},   {"、", 0, 60},  {"。", 0, 61},  {"「", 0, 66},
    {"！", 0, 62},  {"？", 0, 63},  {"・", 0, 176}, {"ー", 0, 157}, {"…", 0, 234}, {"～", 0, 175},
    {"○", 0, 137}, {"×", 0, 139}, {"□", 0, 215}, {"△", 0, 217}, {"Ⅲ", 0, 170}, {"著", 0, 64},
    {"終", 0, 65},  {"剣", 0, 147}, {"盾", 0, 148}, {"靴", 0, 149}, {"魔", 0, 151}, {"離", 0, 173},
    {"押", 0, 174}, {"体", 0, 240}, {"賽", 0, 241}, {"膿", 0, 242}, {"渥", 0, 243},
};

// What a double-byte character gives, by its two bytes.
struct PairTable {
  static constexpr int kNothing = -1;
  uint8_t mark[65536];
  int16_t code[65536];

  PairTable() {
    for (int i = 0; i < 65536; ++i) {
      mark[i] = 0;
      code[i] = kNothing;
    }
    auto add = [this](const Pair& p) {
      const int key = (static_cast<unsigned char>(p.ch[0]) << 8) | static_cast<unsigned char>(p.ch[1]);
      mark[key] = p.mark;
      code[key] = p.code;
    };
    for (const Pair& p : kKana) add(p);
    // The unassigned places of both kana rows end the text like the unused kana.
    for (int b = 0xF2; b <= 0xFF; ++b) code[0x8200 | b] = 0;
    code[0x837F] = 0;
    for (int b = 0x97; b <= 0x9E; ++b) code[0x8300 | b] = 0;
    for (int d = 0; d < 10; ++d) code[0x824F + d] = 48 + d;
    for (int l = 0; l < 26; ++l) code[0x8260 + l] = 74 + l;
    for (const Pair& p : kOthers) add(p);
  }
};

const PairTable& Pairs() {
  static const PairTable table;
  return table;
}

// One Shift-JIS character for every code the conversion can give: the first character of the
// tables that gives it, digits and letters as ASCII, voiced kana by their mark.
struct ReverseTable {
  std::string plain[256];
  std::string voiced[2][256];  // after the mark V, after the mark P

  ReverseTable() {
    for (const Pair& p : kKana) {
      if (p.code == 0) continue;
      std::string& s = p.mark == 0 ? plain[p.code] : voiced[p.mark == P ? 1 : 0][p.code];
      if (s.empty()) s = p.ch;
    }
    for (const Pair& p : kOthers)
      if (plain[p.code].empty()) plain[p.code] = p.ch;
    for (int b = 32; b < 128; ++b)
      if (kAscii[b] != 1 && plain[kAscii[b]].empty()) plain[kAscii[b]] = std::string(1, static_cast<char>(b));
  }
};

}  // namespace

std::string TextRenderer::GlyphCodesToText(const GlyphCode* codes) {
  static const ReverseTable table;
  std::string text;
  for (size_t i = 0; codes && codes[i] != 0; ++i) {
    const GlyphCode c = codes[i];
    if ((c == V || c == P) && codes[i + 1] != 0 && !table.voiced[c == P][codes[i + 1]].empty()) {
      text += table.voiced[c == P][codes[++i]];
    } else if (!table.plain[c].empty()) {
      text += table.plain[c];
    } else {
      text += "〓";  // a code no character gives
    }
  }
  return text;
}

size_t TextRenderer::ConvertToGlyphCodes(const char* sjis, GlyphCode* out, size_t outSize) {
  if (!out || outSize == 0) return 0;
  size_t n = 0;
  const size_t room = outSize - 1;
  const auto put = [&](int code) -> bool {
    if (n >= room) return false;
    out[n++] = static_cast<GlyphCode>(code);
    return true;
  };
  const PairTable& pairs = Pairs();
  for (size_t i = 0; sjis && sjis[i] != '\0';) {
    const auto c = static_cast<unsigned char>(sjis[i]);
    if (c < 0x80) {
      if (!put(kAscii[c])) break;
      ++i;
      continue;
    }
    // A first byte just before the end mark ends the text.
    if (sjis[i + 1] == '\0') break;
    const int key = (c << 8) | static_cast<unsigned char>(sjis[i + 1]);
    i += 2;
    const int code = pairs.code[key];
    if (code == PairTable::kNothing) continue;
    if (code == 0) break;
    // A voiced kana is two codes; it goes in whole or not at all.
    if (n + (pairs.mark[key] ? 2 : 1) > room) break;
    if (pairs.mark[key]) put(pairs.mark[key]);
    put(code);
  }
  out[n] = 0;
  return n;
}
