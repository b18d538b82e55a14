/*
 * Builds a tabular listing for one code from four data files: a fixed-record section (range) file,
 * a heading file, a line index and a text file. selectCode first loads the range and heading
 * directories, once, then finds the code's section. It reads that section's header lines from the
 * text file, then finds a heading and walks the line index from that heading's offset, reading
 * each listed line's text. Sets with key length 5 place CPT codes by sequence numbers from
 * g_codeSeq; other codes are compared as text. nextRange, previousRange and enclosingHeading use
 * the same directories.
 */
#include "store/tabular_file_set.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "codes/code_seq.h"
#include "codes/packed_code.h"
#include "settings/data_file.h"

namespace {

// Record sizes follow the field offsets read below: range 8 + 9 + 3 × 4 = 29, heading 8 + 4 + 4 =
// 16, line index 8 + 1 + 4 + 4 = 17.
constexpr size_t kRangeRecordSize = 29;
constexpr size_t kHeadingRecordSize = 16;
constexpr size_t kLineRecordSize = 17;
constexpr size_t kMaxTextLine = 1999;
constexpr size_t kMaxCurrentCode = 11;
// Any header line after the first whose first byte is below this ends the section's header.
constexpr uint8_t kContinuation = 0xC0;
constexpr uint8_t kIncludesBit = 0x10;
constexpr uint8_t kExcludesBit = 0x20;
constexpr char kNoInformation[] = "No additional information available";

// Little-endian; the bytes are combined unsigned, then cast to signed.
int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

// A NUL-terminated text inside a fixed field.
std::string fieldText(const uint8_t* p, size_t width) {
  // A field with no NUL is used whole, so a full 8-byte code keeps all 8 characters.
  const void* nul = std::memchr(p, 0, width);
  size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : width;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// strncmp over texts that end at their size (a shorter text compares as NUL-padded).
int compareN(std::string_view a, std::string_view b, size_t n) {
  // Example: compareN("E84", "E840", 4) reaches index 3, where the end of the first text counts as
  // 0 against '0', so it returns -1.
  for (size_t i = 0; i < n; ++i) {
    unsigned ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

char letterOf(std::string_view code) { return PackedCode::FromText(code).Letter(); }

bool isCptText(std::string_view code) { return PackedCode::FromText(code).CodeType() == CT_CPT; }

}  // namespace

// Text records read from one open text file. The position is tracked so that records that
// follow each other need no seek (a seek costs a system call).
class TabularFileSet::TextReader {
 public:
  // Does not own the FILE; the caller keeps it open for the reader's lifetime.
  explicit TextReader(std::FILE* f) : f_(f) {}

  // The record at `offset`: the line header, then the text through its line feed (at most
  // 1999 characters), without the line feed and a carriage return before it.
  bool readAt(int32_t offset, LineHeader* header, std::string* text) {
    // position_ of -1 means the position is unknown, so the first read after that always seeks.
    if (offset < 0) return false;
    if (offset != position_ && std::fseek(f_, offset, SEEK_SET) != 0) {
      position_ = -1;
      return false;
    }
    position_ = offset;
    return readNext(header, text);
  }

  bool readNext(LineHeader* header, std::string* text) {
    uint8_t h[8];
    // An incomplete 8-byte header fails the read and forgets the position.
    size_t got = std::fread(h, 1, 8, f_);
    if (got != 8) {
      position_ = -1;
      return false;
    }
    header->w1 = static_cast<uint32_t>(le32(h));
    header->w2 = static_cast<uint32_t>(le32(h + 4));
    text->clear();
    int c = 0;
    // At most 1999 characters are taken per line.
    while (text->size() < kMaxTextLine && (c = getc_unlocked(f_)) != EOF) {
      if (c == '\n') break;
      text->push_back(static_cast<char>(c));
    }
    if (c == EOF) position_ = -1;
    else if (position_ >= 0) position_ += 8 + static_cast<int64_t>(text->size()) + (c == '\n' ? 1 : 0);
    // A header followed only by end of file fails, but a header followed by an empty line succeeds
    // with empty text.
    if (text->empty() && c == EOF) return false;
    if (!text->empty() && text->back() == '\r') text->pop_back();
    return true;
  }

 private:
  std::FILE* f_;
  int64_t position_ = -1;
};

namespace {

bool seekTo(std::FILE* f, int32_t offset) { return offset >= 0 && std::fseek(f, offset, SEEK_SET) == 0; }

// Returns 0 past the end, so a short or empty line reads as flag 0.
uint8_t byteAt(const std::string& s, size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0; }

std::string headingLine(const char* word) { return std::string(1, static_cast<char>(TabularFileSet::kHeadingLineByte)) + word; }

// Kinds 5-7 are shown only when bracketed; the second form also gets its second byte fixed.
bool showSideNote(uint8_t kind, std::string* text) {
  // Kind 5 with '[' at byte 1 is shown unchanged. The other forms need '[' at byte 0 or 2 and a
  // ']' somewhere; the caller guarantees at least 3 bytes.
  if (kind == 5 && byteAt(*text, 1) == '[') return true;
  bool bracketed = (byteAt(*text, 0) == '[' || byteAt(*text, 2) == '[') && text->find(']') != std::string::npos;
  if (!bracketed) return false;
  (*text)[1] = (*text)[0];
  return true;
}

}  // namespace

// Truncates to 11 characters. Codes shorter than 3, or with a dot at index 2, get a leading '/'. A
// code still shorter than 5 with no dot gets a trailing '.'. So "45.13" becomes "/45.13" and "250"
// becomes "250.". The result is cut to 11 again after the insertions.
std::string normaliseTabularCode(std::string_view code) {
  std::string out(code.substr(0, kMaxCurrentCode));
  if (out.empty()) return out;
  if (out.size() < 3 || out[2] == '.') out.insert(out.begin(), '/');
  if (out.size() < 5 && out.find('.') == std::string::npos) out.push_back('.');
  return out.substr(0, kMaxCurrentCode);
}

TabularFileSet::TabularFileSet(std::string headingPath, std::string rangePath, std::string linePath,
                               std::string textPath, int keyLength)
    : headingPath_(std::move(headingPath)),
      rangePath_(std::move(rangePath)),
      linePath_(std::move(linePath)),
      textPath_(std::move(textPath)),
      keyLength_(keyLength) {}

// Out-of-range indices give null rather than failing.
const std::string* TabularFileSet::lineAt(int i) const {
  return i >= 0 && i < lineCount() ? &lines_[static_cast<size_t>(i)] : nullptr;
}

const LineHeader* TabularFileSet::lineHeader(int i) const {
  return i >= 0 && i < lineCount() ? &headers_[static_cast<size_t>(i)] : nullptr;
}

const std::string* TabularFileSet::headerLineAt(int i) const {
  return i >= 0 && i < headerLineCount() ? &headerLines_[static_cast<size_t>(i)] : nullptr;
}

// loaded_ is set before reading, so an empty or unreadable file is not retried on later
// selections. Trailing partial records are ignored. Heading letters are computed only for key
// length 5; otherwise they stay 0.
void TabularFileSet::loadDirectories() {
  if (loaded_) return;
  loaded_ = true;
  std::string bytes = readDataFile(rangePath_);
  for (size_t at = 0; at + kRangeRecordSize <= bytes.size(); at += kRangeRecordSize) {
    const auto* r = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    Range range{fieldText(r, 8), fieldText(r + 8, 9), le32(r + 17), le32(r + 21), le32(r + 25), 0};
    range.letter = letterOf(range.first);
    ranges_.push_back(std::move(range));
  }
  bytes = readDataFile(headingPath_);
  for (size_t at = 0; at + kHeadingRecordSize <= bytes.size(); at += kHeadingRecordSize) {
    const auto* r = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    HeadingRecord heading{fieldText(r, 8), le32(r + 8), le32(r + 12), 0};
    if (keyLength_ == 5) heading.letter = letterOf(heading.key);
    headings_.push_back(std::move(heading));
  }
}

// A section holding the code wins; a code in the gap between two sections belongs to the later
// one; a code before the first section has none. Looking for a holding section first keeps a
// book order that is not the byte order (ICD-9-CM V codes before E codes) working.
//
// A code is compared with a section key over as many characters as the key has, at least the
// key length: ICD-9-CM E-code sections are keyed by four characters (E840-E845, E846-E848),
// and comparing three would put E846 in the section before it.
//
// A CPT code without a sequence number (not in the book) is in no section: sequence 0 would
// match the HCPCS sections, which carry none.
int TabularFileSet::findSection(std::string_view code) const {
  // An empty code has no section.
  if (code.empty()) return -1;
  if (keyLength_ == 5 && isCptText(code)) {
    // Without g_codeSeq, every CPT code has sequence 0 and so no section.
    int64_t seq = g_codeSeq ? g_codeSeq->GetSequence(code) : 0;
    if (seq == 0) return -1;
    char letter = letterOf(code);
    for (size_t i = 0; i < ranges_.size(); ++i) {
      const Range& r = ranges_[i];
      if (seq >= r.lowSeq && seq <= r.highSeq && r.letter == letter) return static_cast<int>(i);
    }
    return -1;
  }
  auto compare = [&](const std::string& key) {
    return compareN(key, code, std::max(static_cast<size_t>(keyLength_), key.size()));
  };
  // The first section holding the code wins, in file order.
  for (size_t i = 0; i < ranges_.size(); ++i)
    if (compare(ranges_[i].first) <= 0 && compare(ranges_[i].last) >= 0) return static_cast<int>(i);
  for (size_t i = 1; i < ranges_.size(); ++i)
    if (compare(ranges_[i - 1].last) < 0 && compare(ranges_[i].first) > 0) return static_cast<int>(i);
  return -1;
}

void TabularFileSet::selectCode(std::string_view code) {
  loadDirectories();
  // Clearing first means a code with no section or text leaves no lines from the previous
  // selection.
  headerLines_.clear();
  lines_.clear();
  headers_.clear();
  current_ = normaliseTabularCode(code);
  currentIsCpt_ = keyLength_ == 5 && isCptText(code);
  // Key length 5 searches with the raw code, for its sequence; other sets search with the
  // normalised form, such as "/45.13".
  int section = findSection(keyLength_ == 5 ? code : std::string_view(current_));
  const Range* range = section >= 0 ? &ranges_[static_cast<size_t>(section)] : nullptr;

  FilePtr file = openDataFile(textPath_, "rb");
  std::optional<TextReader> text;
  if (file) text.emplace(file.get());
  if (text && range) readHeaderLines(*text, *range);
  // A code whose section has no header lines still gets one placeholder line.
  if (headerLines_.empty() && !current_.empty()) headerLines_.push_back(kNoInformation);
  // A CPT/HCPCS listing needs the section's bounds, so without a section only the header is kept.
  if (keyLength_ == 5 && !range) return;
  if (text) readListingLines(*text, range);
}

// The section's first text record is always taken. Further records are taken while their first
// byte is at least 0xC0. A line with both the includes and excludes bits is not shown; its second
// byte, with 255 read as 0, becomes the remembered flags. "Includes:" and "Excludes:" headings are
// added only when a bit is set that the previous line lacked.
void TabularFileSet::readHeaderLines(TextReader& text, const Range& range) {
  uint8_t remembered = 0;
  LineHeader header;
  std::string line;
  bool more = text.readAt(range.textOffset, &header, &line);
  for (bool first = true; more; first = false, more = text.readNext(&header, &line)) {
    uint8_t flags = byteAt(line, 0);
    if (!first && flags < kContinuation) break;
    if ((flags & (kIncludesBit | kExcludesBit)) == (kIncludesBit | kExcludesBit)) {
      uint8_t second = byteAt(line, 1);
      remembered = second == 255 ? 0 : second;
      continue;
    }
    auto add = [this](std::string s) {
      if (headerLineCount() < kMaxHeaderLines) headerLines_.push_back(std::move(s));
    };
    if ((flags & kIncludesBit) && !(remembered & kIncludesBit)) add(headingLine("Includes:"));
    if ((flags & kExcludesBit) && !(remembered & kExcludesBit)) add(headingLine("Excludes:"));
    // In key-length-5 sets, byte 1 of each header line is overwritten with byte 0.
    if (keyLength_ == 5 && line.size() >= 2) line[1] = line[0];
    add(line);
    remembered = flags;
  }
}

// Key length 5 takes the first heading whose first five characters match the section's first code.
// Procedure codes (leading '/') compare 3 characters after the slash against procedure headings
// only: "/45.13" matches "/45.". Other codes compare 4 characters.
int TabularFileSet::findHeading(const Range* range) const {
  if (keyLength_ == 5) {
    for (size_t i = 0; i < headings_.size(); ++i)
      if (compareN(headings_[i].key, range->first, 5) == 0) return static_cast<int>(i);
    return -1;
  }
  // ICD: the category itself, else the first heading not before it.
  bool procedure = !current_.empty() && current_[0] == '/';
  auto compare = [&](const std::string& key) {
    return procedure ? compareN(std::string_view(key).substr(1), std::string_view(current_).substr(1), 3)
                     : compareN(key, current_, 4);
  };
  int notBefore = -1;
  for (size_t i = 0; i < headings_.size(); ++i) {
    const std::string& key = headings_[i].key;
    if (procedure && (key.empty() || key[0] != '/')) continue;
    int c = compare(key);
    if (c == 0) return static_cast<int>(i);
    if (c > 0 && notBefore < 0) notBefore = static_cast<int>(i);
  }
  return notBefore;
}

// Both vectors grow together, so a line index always has a matching header. Lines beyond kMaxLines
// are dropped.
void TabularFileSet::addLine(const LineHeader& header, std::string text) {
  if (lineCount() >= kMaxLines) return;
  lines_.push_back(std::move(text));
  headers_.push_back(header);
}

// Reads 17-byte line records from the heading's offset. The first record's code becomes the anchor
// the stopping tests use.
void TabularFileSet::readListingLines(TextReader& text, const Range* range) {
  if (current_.empty()) return;
  int h = findHeading(range);
  if (h < 0) return;
  FilePtr index = openDataFile(linePath_, "rb");
  if (!index || !seekTo(index.get(), headings_[static_cast<size_t>(h)].lineOffset)) return;

  std::string anchor;
  bool haveAnchor = false;
  bool anchorIsCpt = false;
  char anchorLetter = 0;
  int previousKind = -1;
  uint8_t r[kLineRecordSize];
  LineHeader header;
  std::string line;
  while (lineCount() < kMaxLines && std::fread(r, 1, kLineRecordSize, index.get()) == kLineRecordSize) {
    std::string code = fieldText(r, 8);
    uint8_t kind = r[8];
    int32_t textOffset = le32(r + 9);
    int32_t sequence = le32(r + 13);
    if (!haveAnchor) {
      haveAnchor = true;
      anchor = code;
      anchorIsCpt = keyLength_ == 5 && isCptText(anchor);
      anchorLetter = letterOf(anchor);
    }
    if (keyLength_ == 3) {
      // Key length 3 stops at the first code whose first three characters differ from the
      // anchor's, and skips codes where neither code is a prefix of the other.
      if (compareN(code, anchor, 3) != 0) break;
      if (!anchor.starts_with(code) && !code.starts_with(anchor)) continue;
    } else if (currentIsCpt_) {
      // CPT listings stop at sequence 0 or at a sequence outside the section's bounds; other
      // key-length-5 listings stop at a code outside first..last.
      if (sequence == 0 || sequence < range->lowSeq || sequence > range->highSeq) break;
    } else if (code.compare(range->first) < 0 || code.compare(range->last) > 0) {
      break;
    }
    // The kind is recorded even when the text read fails, so an Includes or Excludes heading opens
    // each run of kind 2 or 3.
    int kindBefore = previousKind;
    previousKind = kind;
    if (!text.readAt(textOffset, &header, &line)) continue;
    uint8_t flags = byteAt(line, 0);
    switch (kind) {
      case 2:
      case 3:
        if (kindBefore != kind) addLine(header, headingLine(kind == 2 ? "Includes:" : "Excludes:"));
        addLine(header, line);
        break;
      case 1:
      case 4:
        if (keyLength_ == 3 && (flags & (kIncludesBit | kExcludesBit)) && line.size() >= 2) line[1] = line[0];
        // Under a CPT anchor, kind-1 lines are dropped when the code in characters 2 to 6 of the
        // text has a different letter than the anchor.
        if (keyLength_ == 5 && kind == 1 && anchorIsCpt && letterOf(line.substr(std::min<size_t>(2, line.size()), 5)) != anchorLetter)
          continue;
        addLine(header, line);
        break;
      case 5:
      case 6:
      case 7:
        if (line.size() >= 3 && showSideNote(kind, &line)) addLine(header, line);
        break;
      default:
        break;
    }
  }
}

// Steps are clamped at either end, so the first or last section returns itself with true. If the
// code has no section, the result is false and the outputs are not touched.
bool TabularFileSet::neighbourRange(std::string_view code, int step, std::string* first, std::string* last) {
  loadDirectories();
  int i = findSection(code);
  if (i < 0) return false;
  int j = std::clamp(i + step, 0, static_cast<int>(ranges_.size()) - 1);
  const Range& r = ranges_[static_cast<size_t>(j)];
  // Stepping across the CPT/HCPCS boundary keeps the current code.
  if (PackedCode::FromText(r.first).CodeType() != PackedCode::FromText(code).CodeType()) {
    *first = std::string(code);
    *last = std::string(code);
  } else {
    *first = r.first;
    *last = r.last;
  }
  return true;
}

bool TabularFileSet::nextRange(std::string_view code, std::string* first, std::string* last) {
  return neighbourRange(code, 1, first, last);
}

bool TabularFileSet::previousRange(std::string_view code, std::string* first, std::string* last) {
  return neighbourRange(code, -1, first, last);
}

bool TabularFileSet::enclosingHeading(std::string_view code, std::string* key) {
  const bool cpt = keyLength_ == 5 && isCptText(code);
  // A sequence is looked up only for CPT codes in key-length-5 sets, and only when g_codeSeq
  // exists; otherwise 0 selects the text comparison.
  return enclosingHeading(code, key, cpt && g_codeSeq ? g_codeSeq->GetSequence(code) : 0);
}

bool TabularFileSet::enclosingHeading(std::string_view code, std::string* key, uint32_t sequence) {
  loadDirectories();
  bool cpt = isCptText(code);
  char letter = letterOf(code);
  if (cpt && sequence != 0) {
    // A code the sequence list lacks has the sequence of the code after it: only a heading's
    // own code shares its sequence.
    const HeadingRecord* found = nullptr;
    // The result is the same-letter heading with the largest sequence below the code's. A heading
    // with the same sequence and the same first five characters is the code itself, so the answer
    // is false.
    for (const HeadingRecord& h : headings_) {
      if (h.sequence <= 0 || h.letter != letter) continue;
      const auto at = static_cast<uint32_t>(h.sequence);
      if (at == sequence && compareN(h.key, code, 5) == 0) return false;
      if (at < sequence && (!found || h.sequence >= found->sequence)) found = &h;
    }
    if (!found) return false;
    *key = found->key.substr(0, 5);
    return true;
  }
  size_t i = 0;
  // Walks the headings in file order while they compare below the code, stopping at a letter
  // change for CPT codes. The heading before the stopping point is the result: with headings
  // "99201" and "99211", code "99213" gives "99211". An exact match, or no heading before the
  // code, gives false.
  while (i < headings_.size() && compareN(headings_[i].key, code, 5) < 0) {
    if (cpt && headings_[i].letter != letter) break;
    ++i;
  }
  if (i < headings_.size() && compareN(headings_[i].key, code, 5) == 0) return false;
  if (i == 0) return false;
  *key = headings_[i - 1].key.substr(0, 5);
  return true;
}
