/*
 * StickyNoteStore keeps one user directory's map (code key to a comma list of identifiers) and
 * note list in memory. load() reads both, and save() writes both back together. firstNote_ maps
 * each identifier to the first note carrying it, so it must be rebuilt whenever notes_ identifiers
 * change. next_ starts one past the largest numeric identifier seen at load. assign, unassign and
 * putNote change memory only, while addNoteToCode and dropIfOrphan also save.
 */
#include "userdata/sticky_note_store.h"

#include <algorithm>
#include <ctime>

#include "settings/message_sink.h"
#include "userdata/user_file_io.h"

namespace kes::userdata {

namespace {

// The identifier as a number the way the C library's atoi reads it: leading digits after an
// optional sign; text that is no number counts as 0.
long long identifierValue(std::string_view id) {
  size_t i = 0;
  while (i < id.size() && (id[i] == ' ' || id[i] == '\t')) ++i;
  bool negative = i < id.size() && id[i] == '-';
  if (i < id.size() && (id[i] == '-' || id[i] == '+')) ++i;
  long long value = 0;
  for (; i < id.size() && id[i] >= '0' && id[i] <= '9'; ++i)
    value = std::min(value * 10 + (id[i] - '0'), 1'000'000'000'000'000LL);
  // For example, "12" gives 12, "-3x" gives -3, and "NONE" gives 0.
  return negative ? -value : value;
}

bool listsIdentifier(std::string_view list, std::string_view identifier) {
  for (std::string_view id : splitIdentifiers(list))
    if (id == identifier) return true;
  return false;
}

}  // namespace

std::string todayNoteDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  // For example, "03/03/2011".
  std::strftime(text, sizeof text, "%m/%d/%Y", &local);
  return text;
}

StickyNoteStore::StickyNoteStore(std::string directory, bool global, DescribeCode describe)
    : directory_(std::move(directory)), global_(global), describe_(std::move(describe)) {
  // The directory always ends in "/" so that file names can be appended; an empty directory
  // becomes "/".
  if (directory_.empty() || directory_.back() != '/') directory_ += '/';
}

void StickyNoteStore::load() {
  map_.clear();
  notes_.clear();
  if (std::optional<std::string> bytes = readFileBytes(directory_ + std::string(kNoteMapFile))) {
    NoteMapRead read = decodeNoteMap(*bytes);
    // A code that appears twice keeps the later line's identifiers, because assignment overwrites.
    for (auto& [code, identifiers] : read.entries) map_[std::move(code)] = std::move(identifiers);
    // The entries read before the bad line are kept.
    if (read.corrupted) showMessage("this is corrupted");
  }
  if (std::optional<std::string> bytes = readFileBytes(directory_ + std::string(kNoteMasterFile)))
    notes_ = decodeNoteMaster(*bytes);
  long long largest = 0;
  // Notes 1, 2 and 12 give next_ 13. Non-numeric identifiers such as "NONE" count as 0, and with
  // no notes next_ is 1.
  for (const auto& note : notes_) largest = std::max(largest, identifierValue(note.identifier));
  next_ = largest + 1;
  indexNotes();
}

void StickyNoteStore::indexNotes() {
  firstNote_.clear();
  // emplace never replaces an existing key, so the first of duplicate identifiers wins; all
  // removed notes share "NONE", indexed at the first.
  for (size_t i = 0; i < notes_.size(); ++i) firstNote_.emplace(notes_[i].identifier, i);
}

bool StickyNoteStore::save() const {
  // Both files at once: a map that names a note the master lacks (or the reverse) would hide
  // or lose notes after the next load.
  const std::string master = encodeNoteMaster(notes_);
  const std::string map = encodeNoteMap(map_);
  ReplaceResult result = replaceFilesAsking({{directory_ + std::string(kNoteMasterFile), master},
                                             {directory_ + std::string(kNoteMapFile), map}});
  // A file that could not be created was already asked about.
  if (result == ReplaceResult::WriteFailed)
    messages().show(kNoteSaveFailedText, "", Buttons::Ok, Icon::Error);
  // Any result other than Ok, including a failure already asked about, returns false.
  return result == ReplaceResult::Ok;
}

void StickyNoteStore::assign(std::string_view code, std::string_view identifier) {
  auto it = map_.find(code);
  if (it == map_.end())
    map_.emplace(std::string(code), std::string(identifier));
  else
    it->second.append(",").append(identifier);
}

void StickyNoteStore::unassign(std::string_view code, std::string_view identifier) {
  auto it = map_.find(code);
  if (it == map_.end()) return;
  std::string kept;
  for (std::string_view id : splitIdentifiers(it->second)) {
    // Every occurrence is dropped: "1,2" minus "1" leaves "2", and "3" minus "3" leaves nothing,
    // which erases the entry.
    if (id == identifier) continue;
    if (!kept.empty()) kept += ',';
    kept.append(id);
  }
  if (kept.empty())
    map_.erase(it);
  else
    it->second = std::move(kept);
}

void StickyNoteStore::putNote(std::string_view name, std::string_view text, std::string_view date,
                              std::string_view identifier) {
  // A date of "NONE" stands for today.
  StickyNote note{std::string(identifier),
                  date == kRemovedNote ? todayNoteDate() : std::string(date),
                  toStoredName(name), toStoredText(text)};
  auto found = firstNote_.find(note.identifier);
  if (found != firstNote_.end()) {
    // Replacing an existing note always stamps today's date, whatever date was passed.
    note.date = todayNoteDate();
    notes_[found->second] = std::move(note);
    return;
  }
  // A new note goes at the end and is indexed at that position, which keeps firstNote_ valid
  // without a rebuild.
  firstNote_.emplace(note.identifier, notes_.size());
  notes_.push_back(std::move(note));
}

std::optional<std::string> StickyNoteStore::addNoteToCode(std::string_view code,
                                                          std::string_view name,
                                                          std::string_view text,
                                                          std::string_view identifier) {
  // "NONE" asks for a fresh identifier. A given identifier that already has a note makes putNote
  // replace that note.
  std::string id = identifier == kRemovedNote ? takeNextIdentifier() : std::string(identifier);
  assign(code, id);
  putNote(name, text, todayNoteDate(), id);
  // When saving fails, the assignment and the note stay in memory and next_ stays advanced; only
  // the identifier is withheld.
  if (!save()) return std::nullopt;
  return id;
}

std::vector<StickyNoteRow> StickyNoteStore::notesOfCode(std::string_view code,
                                                        bool describeCodes) const {
  std::vector<StickyNoteRow> rows;
  auto addRows = [&](const std::string& key, const std::string& identifiers) {
    std::string description;
    bool described = false;
    for (std::string_view id : splitIdentifiers(identifiers)) {
      const StickyNote* note = findNote(id);
      // An identifier the map lists but the master lacks produces no row.
      if (!note) continue;
      if (describeCodes && !described) {
        // The description is fetched once per code, and only if that code yields at least one row.
        description = describe(key);
        described = true;
      }
      // The code is shown without its mark, while the full key is kept for unassign and
      // readNoteKey.
      rows.push_back({note->identifier, note->date, note->name, note->text, withoutMark(key),
                      description, key});
    }
  };
  // An empty code means every map entry, in key order.
  if (code.empty()) {
    for (const auto& [key, identifiers] : map_) addRows(key, identifiers);
  } else if (auto it = map_.find(code); it != map_.end()) {
    addRows(it->first, it->second);
  }
  return rows;
}

bool StickyNoteStore::hasNotes(std::string_view code) const { return map_.find(code) != map_.end(); }

bool StickyNoteStore::hasSeveralNotes(std::string_view code) const {
  auto it = map_.find(code);
  // Any comma in the list counts as several.
  return it != map_.end() && it->second.find(',') != std::string::npos;
}

std::optional<std::string> StickyNoteStore::noteTextOfCode(std::string_view code) const {
  auto it = map_.find(code);
  if (it == map_.end()) return std::nullopt;
  if (it->second.find(',') != std::string::npos) return std::string(kSeveralNotesText);
  // With no comma, the whole list is one identifier.
  const StickyNote* note = findNote(it->second);
  if (!note) return std::nullopt;
  // For example, a 300-character text is cut to its first 255 characters.
  return note->text.substr(0, kShortTextLength);
}

bool StickyNoteStore::dropIfOrphan(std::string_view identifier) {
  // If the identifier is still assigned to any code, the function returns true without touching or
  // saving anything.
  for (const auto& entry : map_)
    if (listsIdentifier(entry.second, identifier)) return true;
  auto found = firstNote_.find(std::string(identifier));
  if (found != firstNote_.end()) {
    // The note is marked "NONE" rather than erased, so positions in notes_ stay valid while
    // encodeNoteMaster leaves it out at save. The index is rebuilt because an identifier changed.
    notes_[found->second].identifier = kRemovedNote;
    indexNotes();
  }
  // The files are saved even when no note carried the identifier.
  return save();
}

// The current value is returned and then advanced; it lasts only as long as the store is in
// memory, and load() recomputes it from the notes.
std::string StickyNoteStore::takeNextIdentifier() { return std::to_string(next_++); }

std::vector<std::string> StickyNoteStore::codesOfNote(std::string_view identifier) const {
  std::vector<std::string> codes;
  for (const auto& [key, identifiers] : map_)
    if (listsIdentifier(identifiers, identifier)) codes.push_back(key);
  return codes;
}

const StickyNote* StickyNoteStore::findNote(std::string_view identifier) const {
  auto found = firstNote_.find(std::string(identifier));
  // The pointer is into notes_ and stays valid only until notes_ changes.
  return found == firstNote_.end() ? nullptr : &notes_[found->second];
}

std::string StickyNoteStore::describe(std::string_view key) const {
  // Without a describer the description is empty.
  return describe_ ? describe_(readNoteKey(key)) : std::string();
}

}  // namespace kes::userdata
