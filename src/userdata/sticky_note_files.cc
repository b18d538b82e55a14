/*
 * Reads and writes the two sticky-note files. The master file holds one line per note with four
 * fields separated by "^". The map file holds one "key=identifiers" line per code, the identifiers
 * as a comma list. Texts are stored with each line break replaced by kStoredLineBreak and each "^"
 * replaced by a blank, so no stored field can hold a separator.
 */
#include "userdata/sticky_note_files.h"

#include <algorithm>

namespace kes::userdata {

namespace {

// Calls `each` for every line of `bytes`, without its line feed and a carriage return before
// it; a last line without a line feed counts, an empty rest after the last line feed does not.
template <typename F>
void forEachLine(std::string_view bytes, F&& each) {
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!each(line)) return;
  }
}

// A CR LF pair, a lone CR and a lone LF each become one `lineBreak`, so "a\r\nb\rc" holds two
// breaks.
std::string storedForm(std::string_view text, char lineBreak) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += lineBreak;
    } else if (c == '\n') {
      out += lineBreak;
    } else {
      out += c == '^' ? ' ' : c;
    }
  }
  return out;
}

}  // namespace

std::vector<StickyNote> decodeNoteMaster(std::string_view bytes) {
  std::vector<StickyNote> notes;
  forEachLine(bytes, [&](std::string_view line) {
    StickyNote note;
    // A line without exactly three "^" still gives a note, with empty fields; the note's text is
    // the rest after the third "^".
    if (std::count(line.begin(), line.end(), '^') == 3) {
      size_t a = line.find('^'), b = line.find('^', a + 1), c = line.find('^', b + 1);
      note.identifier = line.substr(0, a);
      note.date = line.substr(a + 1, b - a - 1);
      note.name = line.substr(b + 1, c - b - 1);
      note.text = line.substr(c + 1);
    }
    notes.push_back(std::move(note));
    return true;
  });
  return notes;
}

std::string encodeNoteMaster(const std::vector<StickyNote>& notes) {
  std::string out;
  for (const auto& note : notes) {
    // Notes whose identifier is kRemovedNote are left out when writing.
    if (note.identifier == kRemovedNote) continue;
    out.append(note.identifier).append("^").append(note.date).append("^");
    out.append(note.name).append("^").append(note.text).append("\r\n");
  }
  return out;
}

NoteMapRead decodeNoteMap(std::string_view bytes) {
  NoteMapRead read;
  forEachLine(bytes, [&](std::string_view line) {
    size_t eq = line.find('=');
    // The first line without "=" sets corrupted and stops reading; entries read before it are
    // kept.
    if (eq == std::string_view::npos) {
      read.corrupted = true;
      return false;
    }
    // Split at the first "=", so the identifier list keeps any later "=".
    read.entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    return true;
  });
  return read;
}

std::string encodeNoteMap(const NoteCodeMap& map) {
  std::string out;
  for (const auto& [code, identifiers] : map)
    out.append(code).append("=").append(identifiers).append("\r\n");
  return out;
}

std::string toStoredText(std::string_view text) { return storedForm(text, kStoredLineBreak); }
// A name's line breaks become blanks, so a name always stays on one line.
std::string toStoredName(std::string_view name) { return storedForm(name, ' '); }

std::string fromStoredText(std::string_view stored) {
  std::string out(stored);
  // Only kStoredLineBreak is turned back into a line feed; CR LF pairs were folded into one break
  // when stored.
  std::replace(out.begin(), out.end(), kStoredLineBreak, '\n');
  return out;
}

// "1,2" gives "1" and "2", "" gives one empty piece, and "1," gives "1" and "".
std::vector<std::string_view> splitIdentifiers(std::string_view list) {
  std::vector<std::string_view> out;
  for (;;) {
    size_t comma = list.find(',');
    out.push_back(list.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace kes::userdata
