// What a page of the Sticky Notes window shows and what its buttons do.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codes/code_types.h"
#include "codes/packed_code.h"
#include "userdata/sticky_note_pair.h"
#include "userdata/sticky_note_store.h"

namespace kes::userdata {

constexpr std::string_view kShowAllNotes = "SHOW ALL";

struct StickyNoteButtons {
  bool goTo = false;
  bool remove = false;
  bool viewNote = false;
};

class StickyNotePage {
 public:
  // `current`: the code text whose row is selected, or "SHOW ALL" to select the first row.
  StickyNotePage(StickyNoteStore& store, std::string_view current);

  std::string caption() const { return store_.isGlobal() ? "Global" : "Personal"; }
  bool editable() const { return !store_.isGlobal(); }

  // The rows leave their descriptions empty: description() gives a row's when it is shown.
  const std::vector<StickyNoteRow>& rows() const { return rows_; }
  std::string description(size_t row) const;
  uint32_t filter() const { return filter_; }
  // Refills the rows with the notes of the ticked code types.
  void setFilter(uint32_t codeTypes);

  std::optional<size_t> selected() const { return selected_; }
  void select(std::optional<size_t> row);
  StickyNoteButtons buttons() const;

  // Delete: on an editable page queues the row's assignment for removal and removes the row.
  bool remove();
  // Go to Code: the selected row's code, for the lookup dialog to show.
  std::optional<PackedCode> goTo() const;
  // View Note: code text + "^" + identifier + "^" + "1" (global) or "0" (personal).
  std::optional<std::string> viewNoteRequest() const;

  // OK of the window: the queued assignments are removed and the files written; false when
  // they could not be (the removals stay applied in the store).
  bool ok();

 private:
  void fill();

  StickyNoteStore& store_;
  uint32_t filter_ = CT_ALL;
  std::vector<StickyNoteRow> all_;
  std::vector<StickyNoteRow> rows_;
  std::optional<size_t> selected_;
  std::vector<std::pair<std::string, std::string>> removals_;  // (map key, identifier)
};

// The Sticky Notes window: the personal page and, in a network installation, the global page.
class StickyNoteSheet {
 public:
  // `page`: 0 the personal page, 1 the global page (negative: 0); a page that does not exist
  // shows the personal page. `current`: the code text to select, or "SHOW ALL".
  StickyNoteSheet(StickyNotePair& notes, bool network, int page, std::string_view current);

  std::vector<std::unique_ptr<StickyNotePage>>& pages() { return pages_; }
  int activePage() const { return active_; }
  void setActivePage(int page);
  // OK applies the pages' queued removals; false when a page's files could not be written.
  bool ok();
  void cancel();

 private:
  std::vector<std::unique_ptr<StickyNotePage>> pages_;
  int active_ = 0;
};

}  // namespace kes::userdata
