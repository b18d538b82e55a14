#include "print/report_table.h"

#include <algorithm>

#include "print/code_detail_report.h"
#include "print/search_reports.h"
#include "search/result_tree.h"
#include "userdata/bookmark_store.h"
#include "userdata/sticky_note_files.h"
#include "userdata/sticky_note_pair.h"

namespace kes::print {
namespace {

ReportContent printData(CPrintData data) {
  ReportContent content;
  content.name = data.title;
  content.data = std::move(data);
  return content;
}

bool codeListed(const PrintContext& c) { return c.listingHasLines && c.code.IsValid(); }

bool hasResultTree(const PrintContext& c) { return c.resultTree && !c.resultTree->items.empty(); }

bool hasBookmarks(const PrintContext& c) {
  return c.bookmarks && c.bookmarks->GetCount(userdata::BM_PERSONAL | userdata::BM_GLOBAL) > 0;
}

bool hasAnyStickyNote(const PrintContext& c) {
  if (!c.notes) return false;
  if (!c.notes->personal().notesOfCode("").empty()) return true;
  return c.notes->global() && !c.notes->global()->notesOfCode("").empty();
}

bool hasStickyNoteOfCode(const PrintContext& c) {
  return codeListed(c) && c.notes && c.notes->shortTextOfCode(c.code, c.network).has_value();
}

ReportContent codeDetail(const PrintContext& c) { return printData(codeDetailReport(c.code)); }

ReportContent tabularResults(const PrintContext& c) {
  return printData(tabularResultsReport(*c.resultTree, c.searchText));
}

ReportContent indexListing(const PrintContext& c) { return printData(indexListingReport(c.searchText)); }

ReportContent bookmarks(const PrintContext& c) {
  CPrintData data;
  c.bookmarks->GetBkMrks(userdata::BM_PERSONAL, data);
  c.bookmarks->GetBkMrks(userdata::BM_GLOBAL, data);
  return printData(std::move(data));
}

// Notes keep their line breaks as character 31; on paper they break the text again.
ReportContent stickyNotes(const PrintContext& c, const std::optional<PackedCode>& code) {
  CPrintData data;
  userdata::stickyNotesReport(*c.notes, code, data);
  for (CPrintRecord& record : data.records)
    if (record.items.size() > 3) {
      std::string& text = record.items[3].text;
      text = userdata::fromStoredText(text);
    }
  return printData(std::move(data));
}
ReportContent stickyNoteOfCode(const PrintContext& c) { return stickyNotes(c, c.code); }
ReportContent allStickyNotes(const PrintContext& c) { return stickyNotes(c, std::nullopt); }

// The reports whose content comes from the coding-edit and reference readers (CCI, modifiers,
// notes, references, annotations, crosscodes, DRG crosscodes, CMS Pub-100) join this table
// once those readers fill it.
const std::vector<ReportEntry> kReports = {
    {RB_CODE_DETAIL, 332, "Code Detail", ReportGroup::General, 0, codeListed, codeDetail},
    {RB_INDEX_LISTING, 1129, "Index Listing", ReportGroup::General, 2,
     [](const PrintContext& c) { return c.hasIndexResults && !c.searchText.empty(); }, indexListing},
    {RB_TABULAR_RESULTS, 333, "Tabular Results", ReportGroup::General, 1, hasResultTree, tabularResults},
    {RB_BOOKMARKS, 334, "Bookmarks", ReportGroup::General, 3, hasBookmarks, bookmarks},
    {RB_STICKY_NOTE, 337, "Sticky Note", ReportGroup::CodeSpecific, 7, hasStickyNoteOfCode, stickyNoteOfCode},
    {RB_ALL_STICKY_NOTES, 1127, "Sticky Notes (All Codes)", ReportGroup::General, 4, hasAnyStickyNote,
     allStickyNotes},
};

}  // namespace

std::string PrintContext::selectedCodeText() const {
  if (!listingHasLines || !code.IsValid()) return "";
  return code.ToText();
}

const std::vector<ReportEntry>& reportTable() { return kReports; }

std::vector<ReportOption> reportOptions(const PrintContext& context) {
  std::vector<std::pair<int, ReportOption>> boxes;  // (box order, box)
  for (const ReportEntry& entry : kReports) {
    const bool available = entry.available(context);
    auto same = std::find_if(boxes.begin(), boxes.end(),
                             [&](const auto& box) { return box.second.control == entry.control; });
    if (same != boxes.end()) {
      same->second.bits |= entry.bit;
      same->second.enabled = same->second.enabled || available;
      continue;
    }
    boxes.push_back({entry.boxOrder, {entry.control, entry.caption, entry.group, entry.bit, available}});
  }
  std::stable_sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) {
    if (a.second.group != b.second.group) return a.second.group < b.second.group;
    return a.first < b.first;
  });
  std::vector<ReportOption> options;
  for (auto& box : boxes) options.push_back(std::move(box.second));
  return options;
}

std::vector<ReportSource> reportSources(int bits, const PrintContext& context) {
  std::vector<ReportSource> sources;
  for (const ReportEntry& entry : kReports) {
    // A report of the option that has nothing to print gives no pages (an option may ask for
    // several reports, of which only some apply to the code).
    if ((bits & entry.bit) == 0 || !entry.available(context)) continue;
    sources.push_back([&entry, &context] { return entry.build(context); });
  }
  return sources;
}

int reportBitsOfCaption(const std::string& caption) {
  int bits = 0;
  for (const ReportEntry& entry : kReports)
    if (caption == entry.caption) bits |= entry.bit;
  return bits;
}

}  // namespace kes::print
