// The two sticky-note files of a user directory.
//   "stickynotesmaster.dat": one note a line, identifier "^" date "^" name "^" text, lines
//   ending in carriage return + line feed; the text's line breaks are kept as character 31.
//   "stickynotesmap.dat": one line a code, code text "=" identifier { "," identifier }.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kes::userdata {

constexpr std::string_view kNoteMasterFile = "stickynotesmaster.dat";
constexpr std::string_view kNoteMapFile = "stickynotesmap.dat";
constexpr std::string_view kRemovedNote = "NONE";  // identifier of a removed note
constexpr char kStoredLineBreak = 31;

struct StickyNote {
  std::string identifier;
  std::string date;  // "%m/%d/%Y"
  std::string name;
  std::string text;  // stored form

  friend bool operator==(const StickyNote&, const StickyNote&) = default;
};

// Code text -> identifiers, comma-separated in the order they were assigned.
using NoteCodeMap = std::map<std::string, std::string, std::less<>>;

// A line that does not hold exactly three "^" becomes a note of empty fields, in its place.
std::vector<StickyNote> decodeNoteMaster(std::string_view bytes);
// Notes whose identifier is "NONE" are left out.
std::string encodeNoteMaster(const std::vector<StickyNote>& notes);

struct NoteMapRead {
  std::vector<std::pair<std::string, std::string>> entries;  // in file order
  bool corrupted = false;  // a line without "=" ended the reading
};
NoteMapRead decodeNoteMap(std::string_view bytes);
std::string encodeNoteMap(const NoteCodeMap& map);

// A note's text as stored: every line break (CR LF, or a lone LF or CR) becomes character 31,
// and "^", which the line format cannot hold, becomes a blank. The name is stored the same way
// but with its line breaks as blanks.
std::string toStoredText(std::string_view text);
std::string toStoredName(std::string_view name);
// The text as the note dialog shows it: character 31 back to line feeds.
std::string fromStoredText(std::string_view stored);

// The identifiers of a map entry, split at the commas.
std::vector<std::string_view> splitIdentifiers(std::string_view list);

}  // namespace kes::userdata
