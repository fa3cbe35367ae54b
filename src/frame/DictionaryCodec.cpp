#include "frame/DictionaryCodec.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/Kit.h"

namespace DictionaryCodec {

namespace {

// One instance: the game never runs two conversions at once.
State S;

// Buffered reading from a file or from memory. A read error counts as the end of the input.
class ByteSource {
 public:
  ByteSource(const uint8_t* data, size_t size) : pos_(data), end_(data + size) {}
  explicit ByteSource(FILE* file) : file_(file) {}

  // The next byte, or -1 at the end.
  int Get() {
    if (pos_ == end_ && !Refill()) return -1;
    return *pos_++;
  }

 private:
  bool Refill() {
    if (!file_) return false;
    const size_t n = std::fread(buffer_, 1, sizeof buffer_, file_);
    pos_ = buffer_;
    end_ = buffer_ + n;
    return n > 0;
  }

  FILE* file_ = nullptr;
  const uint8_t* pos_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint8_t buffer_[16384];
};

// Buffered writing to a file or to memory. A short write is remembered, not retried; the
// coding goes on and the conversion reports it at the end.
class ByteSink {
 public:
  explicit ByteSink(std::vector<uint8_t>* out) : out_(out) {}
  explicit ByteSink(FILE* file) : file_(file) {}

  void Put(uint8_t b) {
    if (used_ == sizeof buffer_) Flush();
    buffer_[used_++] = b;
  }
  void Write(const uint8_t* bytes, size_t n) {
    if (n > sizeof buffer_ - used_) Flush();
    if (n > sizeof buffer_) {
      for (size_t i = 0; i < n; ++i) Put(bytes[i]);
      return;
    }
    std::memcpy(buffer_ + used_, bytes, n);
    used_ += n;
  }
  void Flush() {
    if (used_ == 0) return;
    if (file_) {
      if (std::fwrite(buffer_, 1, used_, file_) != used_) failed_ = true;
    } else {
      out_->insert(out_->end(), buffer_, buffer_ + used_);
    }
    used_ = 0;
  }
  // Flushes through to the operating system, where a full disk shows.
  void Finish() {
    Flush();
    if (file_ && std::fflush(file_) != 0) failed_ = true;
  }
  bool Failed() const { return failed_; }

 private:
  std::vector<uint8_t>* out_ = nullptr;
  FILE* file_ = nullptr;
  size_t used_ = 0;
  bool failed_ = false;
  uint8_t buffer_[16384];
};

void Reset() {
  std::memset(&S, 0, sizeof S);
  S.nodeCount = kRoots;
  S.recentHead = kNone;
  S.recentTail = kNone;
  S.width = 1;
  S.widthLimit = 2;
  S.outFree = 8;
}

void MakeRoots() {
  for (int32_t r = 0; r < kRoots; ++r) {
    S.byte[r] = static_cast<uint8_t>(r);
    S.parent[r] = kNone;
    S.firstChild[r] = kNone;
    S.prevSibling[r] = kNone;
    S.nextSibling[r] = kNone;
  }
}

// ---- the tree ----

int32_t FindChild(int32_t parent, uint8_t b) {
  for (int32_t c = S.firstChild[parent]; c != kNone; c = S.nextSibling[c])
    if (S.byte[c] == b) return c;
  return kNone;
}

void AddChild(int32_t node, int32_t parent, uint8_t b) {
  const int32_t first = S.firstChild[parent];
  S.byte[node] = b;
  S.parent[node] = parent;
  S.firstChild[node] = kNone;
  S.prevSibling[node] = kNone;
  S.nextSibling[node] = first;
  if (first != kNone) S.prevSibling[first] = node;
  S.firstChild[parent] = node;
}

void UnlinkFromParent(int32_t node) {
  const int32_t prev = S.prevSibling[node];
  const int32_t next = S.nextSibling[node];
  if (prev != kNone)
    S.nextSibling[prev] = next;
  else
    S.firstChild[S.parent[node]] = next;
  if (next != kNone) S.prevSibling[next] = prev;
}

// ---- the recency list ----

void ListInsertAfter(int32_t node, int32_t at) {
  const int32_t next = S.recentNext[at];
  S.recentPrev[node] = at;
  S.recentNext[node] = next;
  S.recentNext[at] = node;
  if (next != kNone)
    S.recentPrev[next] = node;
  else
    S.recentTail = node;
}

// Takes the least recently used node, a leaf, off the list and out of the tree.
void RecycleTail() {
  const int32_t node = S.recentTail;
  const int32_t prev = S.recentPrev[node];
  S.recentTail = prev;
  if (prev != kNone)
    S.recentNext[prev] = kNone;
  else
    S.recentHead = kNone;
  UnlinkFromParent(node);
}

// Takes the run first..last, linked among themselves, out of the list.
void ListUnlinkRun(int32_t first, int32_t last) {
  const int32_t prev = S.recentPrev[first];
  const int32_t next = S.recentNext[last];
  if (prev != kNone)
    S.recentNext[prev] = next;
  else
    S.recentHead = next;
  if (next != kNone)
    S.recentPrev[next] = prev;
  else
    S.recentTail = prev;
}

// Puts the run first..last, linked among themselves, in front of `at`; at the tail when `at`
// is none.
void ListInsertRunBefore(int32_t first, int32_t last, int32_t at) {
  const int32_t prev = at != kNone ? S.recentPrev[at] : S.recentTail;
  S.recentPrev[first] = prev;
  S.recentNext[last] = at;
  if (at != kNone)
    S.recentPrev[at] = last;
  else
    S.recentTail = last;
  if (prev != kNone)
    S.recentNext[prev] = first;
  else
    S.recentHead = first;
}

// Moves the non-root nodes of a path (given from the bottom up) to the head of the recency
// list in path order; the rest of the list keeps its order. Path nodes already standing one
// behind the other move as one run, which is where phrases built by one update stand.
void TouchPath(const int32_t* bottomUp, int32_t count) {
  int32_t place = S.recentHead;
  int32_t i = count - 1;
  while (i >= 0) {
    const int32_t first = bottomUp[i];
    int32_t last = first;
    while (i > 0 && S.recentNext[last] == bottomUp[i - 1]) last = bottomUp[--i];
    --i;
    if (first == place) {
      place = S.recentNext[last];
    } else {
      ListUnlinkRun(first, last);
      ListInsertRunBefore(first, last, place);
    }
  }
}

// ---- dictionary growth, shared by both directions ----

// Extends the previous phrase by every prefix of the current one, up to the length cap.
void UpdateDictionary(const uint8_t* phrase, int32_t length, int32_t prevNode, int32_t prevLength) {
  if (prevNode == kNone) return;
  int32_t p = prevNode;
  const int32_t last = length < kMaxPhrase - prevLength ? length : kMaxPhrase - prevLength;
  int32_t k = 0;
  // Down the extensions that already exist.
  for (; k < last; ++k) {
    const int32_t child = FindChild(p, phrase[k]);
    if (child == kNone) break;
    p = child;
  }
  // The rest hangs as a chain of new nodes below p; a node just made has no children, so
  // there is nothing to look up on the way.
  for (; k < last; ++k) {
    int32_t node;
    if (S.nodeCount < kNodeLimit) {
      node = S.nodeCount++;
    } else {
      node = S.recentTail;
      // The tail is never empty once all nodes are out; the check only keeps a broken
      // invariant from indexing with the none mark.
      if (node == p || node == kNone) return;
      RecycleTail();
    }
    AddChild(node, p, phrase[k]);
    if (p < kRoots)
      ListInsertRunBefore(node, node, S.recentHead);
    else
      ListInsertAfter(node, p);
    p = node;
  }
}

// ---- bits ----

// Writes the low count bits of value (count at most 24), a byte's worth at a time.
void PutBits(ByteSink& sink, uint32_t value, int32_t count) {
  while (count > 0) {
    const int32_t take = count < S.outFree ? count : S.outFree;
    count -= take;
    S.outFree -= take;
    const uint32_t bits = (value >> count) & ((1u << take) - 1u);
    S.outByte = static_cast<uint8_t>(S.outByte | (bits << S.outFree));
    if (S.outFree == 0) {
      sink.Put(S.outByte);
      S.outByte = 0;
      S.outFree = 8;
    }
  }
}

// The next count bits (at most 24), or -1 when the input ends first.
int32_t GetBits(ByteSource& source, int32_t count) {
  int32_t value = 0;
  while (count > 0) {
    if (S.inLeft == 0) {
      const int b = source.Get();
      if (b < 0) return -1;
      S.inByte = static_cast<uint8_t>(b);
      S.inLeft = 8;
    }
    const int32_t take = count < S.inLeft ? count : S.inLeft;
    count -= take;
    S.inLeft -= take;
    value = (value << take) | ((S.inByte >> S.inLeft) & ((1 << take) - 1));
  }
  return value;
}

void WidenForNodeCount() {
  while (S.widthLimit <= static_cast<uint32_t>(S.nodeCount - kRoots)) {
    S.widthLimit <<= 1;
    ++S.width;
  }
}

// ---- the two directions ----

void Encode(ByteSource& source, ByteSink& sink) {
  int32_t prevNode = kNone;
  int32_t prevLength = 0;
  int next = source.Get();
  while (next >= 0) {
    int32_t node = next;
    int32_t length = 1;
    S.phrase[0] = static_cast<uint8_t>(next);
    // Moves the path to the head of the recency list in path order while it is followed;
    // nodes already standing in that order stay where they are.
    int32_t place = S.recentHead;
    for (;;) {
      next = source.Get();
      if (next < 0 || length == kMaxPhrase) break;
      const int32_t child = FindChild(node, static_cast<uint8_t>(next));
      if (child == kNone) break;
      node = child;
      S.phrase[length++] = static_cast<uint8_t>(next);
      if (node == place) {
        place = S.recentNext[place];
      } else {
        ListUnlinkRun(node, node);
        ListInsertRunBefore(node, node, place);
      }
    }

    if (node < kRoots) {
      PutBits(sink, 0, 1);
      PutBits(sink, static_cast<uint32_t>(node), 8);
    } else {
      WidenForNodeCount();
      PutBits(sink, 1, 1);
      PutBits(sink, static_cast<uint32_t>(node - kRoots), S.width);
    }

    UpdateDictionary(S.phrase, length, prevNode, prevLength);
    prevNode = node;
    prevLength = length;
  }
  if (S.outFree < 8) {
    sink.Put(S.outByte);
    S.outByte = 0;
    S.outFree = 8;
  }
  for (int32_t i = 0; i < kTrailingZeros; ++i) sink.Put(0);
}

// Decodes until `length` bytes are out; the padding and trailing zeros are never read. Every
// code costs at least two bits of input, so a length header larger than the stream ends in
// kTruncated after a bounded amount of output.
int32_t Decode(uint32_t length, ByteSource& source, ByteSink& sink) {
  int32_t prevNode = kNone;
  int32_t prevLength = 0;
  uint64_t written = 0;
  while (written < length) {
    WidenForNodeCount();
    const int32_t flag = GetBits(source, 1);
    if (flag < 0) return kTruncated;
    int32_t node;
    if (flag == 0) {
      node = GetBits(source, 8);
      if (node < 0) return kTruncated;
    } else {
      const int32_t offset = GetBits(source, S.width);
      if (offset < 0) return kTruncated;
      node = kRoots + offset;
      if (node >= S.nodeCount) return kBadNode;
    }

    // Walks up to the root, filling the phrase buffer from its end.
    int32_t path[kMaxPhrase];
    int32_t depth = 0, pathLength = 0;
    for (int32_t n = node; n != kNone;) {
      // Depth never exceeds the cap; the check keeps the buffers safe should it ever.
      if (depth == kMaxPhrase) return kBadNode;
      S.phrase[kMaxPhrase - 1 - depth] = S.byte[n];
      ++depth;
      if (n >= kRoots) path[pathLength++] = n;
      n = S.parent[n];
    }
    TouchPath(path, pathLength);
    const uint8_t* phrase = S.phrase + (kMaxPhrase - depth);
    sink.Write(phrase, static_cast<size_t>(depth));

    UpdateDictionary(phrase, depth, prevNode, prevLength);
    prevNode = node;
    prevLength = depth;
    written += static_cast<uint64_t>(depth);
  }
  return kDone;
}

void PutHeader(ByteSink& sink, uint32_t length) {
  for (int i = 0; i < kHeaderBytes; ++i) sink.Put(static_cast<uint8_t>(length >> (8 * i)));
}

// Runs one direction on a fresh state; the result stays in the state.
int32_t RunEncode(ByteSource& source, uint32_t length, ByteSink& sink) {
  Reset();
  MakeRoots();
  PutHeader(sink, length);
  Encode(source, sink);
  sink.Finish();
  if (sink.Failed()) S.result = kWriteFailed;
  return S.result;
}

int32_t RunDecode(ByteSource& source, ByteSink& sink, uint32_t maxLength = UINT32_MAX) {
  Reset();
  MakeRoots();
  uint32_t length = 0;
  int32_t stop = kDone;
  for (int i = 0; i < kHeaderBytes && stop == kDone; ++i) {
    const int b = source.Get();
    if (b < 0)
      stop = kTruncated;
    else
      length |= static_cast<uint32_t>(b) << (8 * i);
  }
  if (stop == kDone && length > maxLength) stop = kTooLong;
  if (stop == kDone) stop = Decode(length, source, sink);
  sink.Finish();
  // A stop ends the conversion, so it outranks a write error noticed only at the flush.
  S.result = stop != kDone ? stop : sink.Failed() ? kWriteFailed : kDone;
  return S.result;
}

// Whether the target names the file already open as the source, by any spelling.
bool IsSameFile(FILE* source, const char* targetPath) {
  // Only its identity is wanted, never its contents, so no size is too large here.
  FILE* target = OpenGameFileToRead(targetPath, LONG_MAX);
  if (!target) return false;
  struct stat a {}, b {};
  const bool same = fstat(fileno(source), &a) == 0 && fstat(fileno(target), &b) == 0 &&
                    a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  std::fclose(target);
  return same;
}

}  // namespace

int32_t ConvertFile(const char* sourcePath, const char* targetPath, bool decode) {
  S.result = kDone;
  FILE* source = OpenGameFileToRead(sourcePath, kMaxCodedFileBytes);
  // Opening the target for writing would empty the source before it is read.
  if (source && IsSameFile(source, targetPath)) {
    std::fclose(source);
    S.result = kCannotOpen;
    return S.result;
  }
  FILE* target = OpenGameFileToWrite(targetPath, "wb");
  if (!source || !target) {
    if (source) std::fclose(source);
    if (target) std::fclose(target);
    S.result = kCannotOpen;
    return S.result;
  }

  int32_t result;
  {
    ByteSink sink(target);
    ByteSource in(source);
    if (decode) {
      result = RunDecode(in, sink);
    } else {
      // The header holds 32 bits; a source that cannot be measured or does not fit is
      // refused rather than given a wrong length.
      long size = -1;
      if (std::fseek(source, 0, SEEK_END) == 0) size = std::ftell(source);
      if (size < 0 || static_cast<unsigned long>(size) > 0xFFFFFFFFul ||
          std::fseek(source, 0, SEEK_SET) != 0) {
        result = kCannotOpen;
      } else {
        result = RunEncode(in, static_cast<uint32_t>(size), sink);
      }
    }
  }
  std::fclose(source);
  if (std::fclose(target) != 0 && result == kDone) result = kWriteFailed;
  S.result = result;
  return result;
}

std::vector<uint8_t> EncodeBuffer(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  ByteSource source(data, size);
  ByteSink sink(&out);
  RunEncode(source, static_cast<uint32_t>(size), sink);
  return out;
}

int32_t DecodeBuffer(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                     uint32_t maxLength) {
  ByteSource source(data, size);
  ByteSink sink(&out);
  return RunDecode(source, sink, maxLength);
}

const State& LastState() { return S; }

}  // namespace DictionaryCodec
