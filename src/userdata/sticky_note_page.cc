/*
 * The Sticky Notes window model. Each page copies the store's rows once, at construction, into
 * all_, filters them by code type into rows_, and keeps a selection index into rows_. Delete only
 * queues (map key, identifier) pairs and drops the row from both lists; the store changes only in
 * ok(), which unassigns each queued pair and saves. The sheet holds the personal page and, with
 * network set and a global store present, the global page. It writes the active page index on both
 * OK and cancel.
 */
#include "userdata/sticky_note_page.h"

#include <algorithm>

#include "settings/settings_keys.h"
#include "settings/window_state.h"
#include "userdata/code_text.h"

namespace kes::userdata {

StickyNotePage::StickyNotePage(StickyNoteStore& store, std::string_view current)
    : store_(store), all_(store.notesOfCode("", false)) {
  fill();
  auto match = std::find_if(rows_.begin(), rows_.end(),
                            [&](const StickyNoteRow& row) { return row.code == current; });
  // The match is against the code text without its mark, and the first match wins: for "99213",
  // which has two rows, the first row is selected. "SHOW ALL" only applies when no row carries
  // that text.
  if (match != rows_.end())
    selected_ = static_cast<size_t>(match - rows_.begin());
  else if (current == kShowAllNotes && !rows_.empty())
    selected_ = 0;
}

void StickyNotePage::fill() {
  rows_.clear();
  for (const auto& row : all_) {
    // A row is kept when its code type shares a bit with the filter; for example, CT_CPT |
    // CT_HCPCS keeps the 99213 and A0021 rows.
    if (readNoteKey(row.key).CodeType() & filter_) rows_.push_back(row);
  }
}

void StickyNotePage::setFilter(uint32_t codeTypes) {
  filter_ = codeTypes;
  fill();
  // The old index pointed into the previous rows_, so it no longer names the same row.
  selected_.reset();
}

void StickyNotePage::select(std::optional<size_t> row) {
  // An out-of-range row, such as 4 when there are four rows, clears the selection instead of
  // keeping an index that rows_[*selected_] could not use.
  selected_ = row && *row < rows_.size() ? row : std::nullopt;
}

std::string StickyNotePage::description(size_t row) const {
  return row < rows_.size() ? store_.describe(rows_[row].key) : std::string();
}

StickyNoteButtons StickyNotePage::buttons() const {
  bool any = !rows_.empty();
  // Go To and View Note are enabled whenever rows exist, even with no selection. Delete is enabled
  // only on the editable (personal) page.
  return {any, any && editable(), any};
}

bool StickyNotePage::remove() {
  if (!editable() || !selected_) return false;
  const StickyNoteRow& row = rows_[*selected_];
  removals_.emplace_back(row.key, row.identifier);
  // The row leaves the unfiltered list too, so a later filter change does not bring it back.
  auto same = std::find_if(all_.begin(), all_.end(), [&](const StickyNoteRow& r) {
    return r.key == row.key && r.identifier == row.identifier;
  });
  if (same != all_.end()) all_.erase(same);
  // `row` refers into rows_, so it is used up before this erase invalidates it.
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*selected_));
  if (rows_.empty())
    selected_.reset();
  else
    selected_ = std::min(*selected_, rows_.size() - 1);
  return true;
}

std::optional<PackedCode> StickyNotePage::goTo() const {
  if (!selected_) return std::nullopt;
  return readNoteKey(rows_[*selected_].key);
}

std::optional<std::string> StickyNotePage::viewNoteRequest() const {
  if (!selected_) return std::nullopt;
  const StickyNoteRow& row = rows_[*selected_];
  // For example, "V01.1^3^0" is the V code's row, identifier 3, on the personal page.
  return row.code + "^" + row.identifier + "^" + (store_.isGlobal() ? "1" : "0");
}

bool StickyNotePage::ok() {
  if (removals_.empty()) return true;
  for (const auto& [code, identifier] : removals_) store_.unassign(code, identifier);
  // When saving fails, removals_ is kept while the store keeps the unassignments already applied.
  if (!store_.save()) return false;
  removals_.clear();
  return true;
}

StickyNoteSheet::StickyNoteSheet(StickyNotePair& notes, bool network, int page,
                                 std::string_view current) {
  pages_.push_back(std::make_unique<StickyNotePage>(notes.personal(), current));
  if (network && notes.global())
    pages_.push_back(std::make_unique<StickyNotePage>(*notes.global(), current));
  // The caller's page is the one to remember; it is written when the window closes (writing
  // it now as well would only cost a synced write of the preference file at every opening).
  setActivePage(page < 0 ? 0 : page);
}

void StickyNoteSheet::setActivePage(int page) {
  // Any index outside the pages that exist falls back to the personal page.
  active_ = page >= 0 && page < static_cast<int>(pages_.size()) ? page : 0;
}

bool StickyNoteSheet::ok() {
  bool saved = true;
  // `page->ok()` comes first so that every page's removals run even after an earlier page failed
  // to save.
  for (auto& page : pages_) saved = page->ok() && saved;
  saveActivePage(keys::kSheetNetworkStickyNotes, active_);
  return saved;
}

void StickyNoteSheet::cancel() { saveActivePage(keys::kSheetNetworkStickyNotes, active_); }

}  // namespace kes::userdata
