/*
 * StickyNotePair owns the personal store and, when it is given a global directory, a global store
 * built with the same describer. Its queries turn a PackedCode into key text with codeKeyText and
 * ask the personal store before the global one. The report functions fill a CPrintData with a
 * title and columns, then one heading record and one record per note for each store that has rows.
 */
#include "userdata/sticky_note_pair.h"

namespace kes::userdata {

StickyNotePair::StickyNotePair(const std::string& personalDirectory,
                               const std::string& globalDirectory, const DescribeCode& describe)
    : personal_(personalDirectory, false, describe) {
  // An empty directory leaves global_ null, so every use of the global store checks it first.
  if (!globalDirectory.empty())
    global_ = std::make_unique<StickyNoteStore>(globalDirectory, true, describe);
}

void StickyNotePair::load() {
  personal_.load();
  if (global_) global_->load();
}

std::optional<std::string> StickyNotePair::shortTextOfCode(const PackedCode& code,
                                                           bool network) const {
  const std::string key = codeKeyText(code);
  auto textOf = [&](const StickyNoteStore& store) -> std::optional<std::string> {
    std::optional<std::string> text = store.noteTextOfCode(key);
    // The several-notes message is returned without a store prefix.
    if (text && *text != kSeveralNotesText)
      text = (store.isGlobal() ? "GLOBAL: " : "PERSONAL: ") + *text;
    return text;
  };
  // A personal note hides the global one even in network mode: 99213, in both stores, gives
  // "PERSONAL: ...".
  if (std::optional<std::string> text = textOf(personal_)) return text;
  if (network && global_) return textOf(*global_);
  return std::nullopt;
}

int StickyNotePair::whichNotes(const PackedCode& code) const {
  const std::string key = codeKeyText(code);
  // The global store is consulted whenever it exists, with no network check. Several is tested
  // before one in each store; for example, a global "7,8" gives NOTES_OTHER_SEVERAL.
  if (personal_.hasSeveralNotes(key)) return NOTES_FIRST_SEVERAL;
  if (personal_.hasNotes(key)) return NOTES_FIRST_ONE;
  if (global_ && global_->hasSeveralNotes(key)) return NOTES_OTHER_SEVERAL;
  if (global_ && global_->hasNotes(key)) return NOTES_OTHER_ONE;
  return NOTES_NONE;
}

int stickyNotesReport(const StickyNoteStore& store, const std::optional<PackedCode>& code,
                      CPrintData& data) {
  data.title = "Sticky Notes";
  if (code) data.title += " - " + code->ToText();
  // The title is overwritten and the columns reset, but records are appended. The pair report
  // therefore rebuilds the same columns for the global store and keeps the personal records.
  data.columns.clear();
  data.addColumn("Code", 0.0);
  data.addColumn("Date Modified", 0.75);
  data.addColumn("Note Name", 2.0);
  data.addColumn("Sticky Note", 3.5);
  std::vector<StickyNoteRow> rows = store.notesOfCode(code ? codeKeyText(*code) : "");
  // A store without rows adds no heading and counts 0, but the title and columns are still set.
  if (rows.empty()) return 0;
  data.addRecord({store.isGlobal() ? "\nGlobal Sticky Notes" : "\nPersonal Sticky Notes"},
                 kPrintItemHeading);
  // The text stays in stored form; character 31 is not turned back into line breaks.
  for (const auto& row : rows) data.addRecord({row.code, row.date, row.name, row.text});
  return static_cast<int>(rows.size());
}

int stickyNotesReport(const StickyNotePair& pair, const std::optional<PackedCode>& code,
                      CPrintData& data) {
  int rows = stickyNotesReport(pair.personal(), code, data);
  if (pair.global()) rows += stickyNotesReport(*pair.global(), code, data);
  return rows;
}

}  // namespace kes::userdata
