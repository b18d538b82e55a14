/*
 * Builds a tabular set from four buffers: section ranges, heading records, line records, and a
 * text file of flagged lines. Section header texts are all written first, then each heading's
 * lines. Section and line records point into the text buffer by offset, and headings point into
 * the line buffer. writeTabularSet runs the build and only writes files when it succeeds.
 */
#include "store/writer/tabular_writer.h"

#include "store/writer/byte_buffer.h"

namespace kes::store {

namespace {

constexpr size_t kMaxTextLine = 1999;

class SetBuilder {
 public:
  bool build(const TabularSet& set);
  std::string error;
  size_t lineCount = 0;
  ByteBuffer ranges, headings, lines, texts;

 private:
  bool field(const std::string& text, size_t maxLength, const char* what) {
    // Texts longer than `maxLength` or containing a NUL are rejected. The caller then writes the
    // text into a field one byte wider than that limit (8 for a 7-character first code), or
    // exactly that wide for last codes, heading keys and line codes.
    if (text.size() <= maxLength && text.find('\0') == std::string::npos) return true;
    error = std::string(what) + " too long: " + text;
    return false;
  }
  bool textRecord(const TextRecord& record, int64_t* at);
};

bool SetBuilder::textRecord(const TextRecord& record, int64_t* at) {
  // Each text record ends with a line feed, so a line feed inside the text would split the record.
  // The error message quotes at most 60 characters.
  const char* fault = record.text.find('\n') != std::string::npos ? "holds a line feed"
                      : record.text.size() > kMaxTextLine             ? "is longer than 1999 characters"
                                                                      : nullptr;
  if (fault != nullptr) {
    error = std::string("text line ") + fault + ": " + record.text.substr(0, 60);
    return false;
  }
  *at = texts.size();
  texts.put32(static_cast<int32_t>(record.w1));
  texts.put32(static_cast<int32_t>(record.w2));
  texts.putText(record.text);
  texts.put8('\n');
  return true;
}

// Text records: the header lines of every section, then the lines of every heading.
bool SetBuilder::build(const TabularSet& set) {
  for (const Section& s : set.sections) {
    if (!field(s.firstCode, 7, "first code") || !field(s.lastCode, 8, "last code")) return false;
    int64_t first = -1;
    for (const TextRecord& r : s.headerLines) {
      int64_t at = 0;
      if (!textRecord(r, &at)) return false;
      if (first < 0) first = at;
    }
    ranges.putField(s.firstCode, 8);
    ranges.putField(s.lastCode, 9);
    // first is the offset of the section's first header line, or -1 when it has none.
    ranges.put32(static_cast<int32_t>(first));
    ranges.put32(s.lowSeq);
    ranges.put32(s.highSeq);
  }
  for (const Heading& h : set.headings) {
    if (!field(h.key, 8, "heading key")) return false;
    headings.putField(h.key, 8);
    // The current size of the line buffer is where this heading's line records begin.
    headings.put32(static_cast<int32_t>(lines.size()));
    headings.put32(h.sequence);
    for (const ListingLine& line : h.lines) {
      int64_t at = 0;
      if (!field(line.code, 8, "line code") || !textRecord(line.text, &at)) return false;
      lines.putField(line.code, 8);
      lines.put8(line.kind);
      lines.put32(static_cast<int32_t>(at));
      lines.put32(line.sequence);
      ++lineCount;
    }
  }
  // Only texts and lines are checked because only their offsets are stored in other files.
  if (!texts.fitsOffsets() || !lines.fitsOffsets()) {
    error = "tabular files larger than 2 GB";
    return false;
  }
  return true;
}

}  // namespace

StoreWriteResult writeTabularSet(const TabularSet& set, const std::filesystem::path& prefix) {
  StoreWriteResult result;
  SetBuilder builder;
  if (!builder.build(set)) {
    result.error = builder.error;
    return result;
  }
  auto named = [&prefix](const char* suffix) {
    // += appends the suffix to the last name, so "i10_tabular" becomes "i10_tabular.sdx" and not a
    // child path.
    std::filesystem::path p = prefix;
    p += suffix;
    return p;
  };
  if (!replaceFile(named(".sdx"), builder.headings.bytes(), &result.error) ||
      !replaceFile(named("_range.idx"), builder.ranges.bytes(), &result.error) ||
      !replaceFile(named(".idx"), builder.lines.bytes(), &result.error) ||
      !replaceFile(named(".dat"), builder.texts.bytes(), &result.error))
    return result;
  result.ok = true;
  result.codes = builder.lineCount;
  return result;
}

}  // namespace kes::store
