/*
 * Decodes the two user files of the earlier format into current records. Bookmarks: the header is
 * checked, then a loop reads fixed-width code, length and description records. It stops quietly at
 * the first cut or empty record, sets unknownFormat when a length runs past the end, and keeps
 * only the first record of each code. Sticky notes: the bytes are split into lines, which are
 * taken in pairs.
 */
#include "userdata/old_user_files.h"

#include <algorithm>
#include <cstdint>

#include "userdata/text_compare.h"

namespace kes::userdata {

namespace {

// Width of the zero-padded code field that starts each bookmark record.
constexpr size_t kOldCodeWidth = 10;

// Least significant byte first: bytes 01 02 00 00 give 0x0201 = 513, and values from 0x80000000 up
// come out negative.
int32_t readInt32(std::string_view four) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(four[static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

}  // namespace

OldBookmarks decodeOldBookmarks(std::string_view bytes) {
  OldBookmarks out;
  if (bytes.size() < 3 || !equalsIgnoringCase(bytes.substr(0, 3), "bm1")) return out;
  out.valid = true;
  bytes.remove_prefix(3);
  while (bytes.size() >= kOldCodeWidth) {
    std::string_view field = bytes.substr(0, kOldCodeWidth);
    // The code stops at its first zero byte; a 10-byte code with none keeps all 10.
    std::string code(field.substr(0, field.find('\0')));
    bytes.remove_prefix(kOldCodeWidth);
    // A record cut inside its length ends reading without setting unknownFormat.
    if (bytes.size() < 4) break;
    int32_t length = readInt32(bytes.substr(0, 4));
    bytes.remove_prefix(4);
    // A zero or negative length ends reading; only a length larger than the bytes left sets
    // unknownFormat.
    if (length <= 0) break;
    if (static_cast<uint32_t>(length) > bytes.size()) {
      out.unknownFormat = true;
      break;
    }
    std::string description(bytes.substr(0, static_cast<size_t>(length)));
    bytes.remove_prefix(static_cast<size_t>(length));
    // Raw line feeds are removed before decoding, so only the escape can produce line feeds.
    description.erase(std::remove(description.begin(), description.end(), '\n'),
                      description.end());
    description = decodeLineBreaks(description);
    // A description of line feeds only becomes empty here and ends reading like a zero length.
    if (description.empty()) break;
    // Linear scan over records already taken, so the first record of a code wins.
    bool known = std::any_of(out.bookmarks.begin(), out.bookmarks.end(),
                             [&](const BookMark_Data& mark) { return mark.code == code; });
    if (!known) out.bookmarks.push_back({std::move(code), std::move(description), ""});
  }
  return out;
}

std::vector<OldStickyNote> decodeOldStickyNotes(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  std::vector<OldStickyNote> notes;
  // A last code line with no note line after it is dropped.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    std::string text;
    std::string_view note = lines[i + 1];
    for (size_t k = 0; k < note.size(); ++k) {
      // "\x01" gives a carriage return, "\x01\x02" gives CR LF, and a "\x02" not right after
      // "\x01" is kept as it is.
      if (note[k] == '\x01') {
        text += '\r';
        if (k + 1 < note.size() && note[k + 1] == '\x02') {
          text += '\n';
          ++k;
        }
      } else {
        text += note[k];
      }
    }
    notes.push_back({std::string(lines[i]), std::move(text)});
  }
  return notes;
}

}  // namespace kes::userdata
