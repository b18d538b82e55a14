/*
 * Keeps one table of reports in printing order, each with its report bit, dialog check box,
 * caption, group, box order, availability test and builder. reportOptions folds entries sharing a
 * check box into one dialog option. reportSources turns the chosen bits into builders deferred
 * until printing, and reportBitsOfCaption maps a caption back to bits. Every function takes a
 * PrintContext, and each builder relies on its availability test having passed: for example,
 * bookmarks dereferences c.bookmarks, which only hasBookmarks checks.
 */
#include "print/report_table.h"

#include <strings.h>

#include <algorithm>

#include "edits/cci.h"
#include "edits/viewer_availability.h"
#include "print/code_detail_report.h"
#include "print/code_edit_reports.h"
#include "print/reference_reports.h"
#include "print/search_reports.h"
#include "search/result_tree.h"
#include "settings/process_state.h"
#include "store/record_types.h"
#include "store/t_index.h"
#include "userdata/bookmark_store.h"
#include "userdata/sticky_note_files.h"
#include "userdata/sticky_note_pair.h"

namespace kes::print {
namespace {

// The name is copied from the data's title before the data is moved.
ReportContent printData(CPrintData data) {
  ReportContent content;
  content.name = data.title;
  content.data = std::move(data);
  return content;
}

// Code-specific reports that the lookup window offers need both a listing with lines and a valid
// code.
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
  // Available only when a short text exists for the code under the context's network setting.
  return codeListed(c) && c.notes && c.notes->shortTextOfCode(c.code, c.network).has_value();
}

ReportContent codeDetail(const PrintContext& c) { return printData(codeDetailReport(c.code)); }

// Dereferences resultTree, which is reached only after hasResultTree has checked it.
ReportContent tabularResults(const PrintContext& c) {
  return printData(tabularResultsReport(*c.resultTree, c.searchText));
}

ReportContent indexListing(const PrintContext& c) { return printData(indexListingReport(c.searchText)); }

ReportContent bookmarks(const PrintContext& c) {
  CPrintData data;
  // Personal bookmarks come first, then global ones, in one table.
  c.bookmarks->GetBkMrks(userdata::BM_PERSONAL, data);
  c.bookmarks->GetBkMrks(userdata::BM_GLOBAL, data);
  return printData(std::move(data));
}

// Notes keep their line breaks as character 31; on paper they break the text again.
ReportContent stickyNotes(const PrintContext& c, const std::optional<PackedCode>& code) {
  CPrintData data;
  userdata::stickyNotesReport(*c.notes, code, data);
  // Item 3 holds the note text; records with three or fewer items are left as they are.
  for (CPrintRecord& record : data.records)
    if (record.items.size() > 3) {
      std::string& text = record.items[3].text;
      text = userdata::fromStoredText(text);
    }
  return printData(std::move(data));
}
ReportContent stickyNoteOfCode(const PrintContext& c) { return stickyNotes(c, c.code); }
ReportContent allStickyNotes(const PrintContext& c) { return stickyNotes(c, std::nullopt); }

// The reports of the selected code's edits and reference records. Those the lookup window
// offers only for a listed code wait for one; CCI and modifiers go by their records alone.
bool hasRecord(const PrintContext& c, uint32_t type) {
  // Used directly by the modifiers report, so a valid code is enough there without a listing.
  return c.code.IsValid() && g_index && g_index->HasRecord(c.code, type);
}
bool hasNotes(const PrintContext& c) { return codeListed(c) && hasNotesToPrint(c.code, c.primaryProcedures); }
bool hasAnnotations(const PrintContext& c) { return codeListed(c) && edits::hasAnnotations(c.code); }
bool hasModifiers(const PrintContext& c) { return hasRecord(c, BT_MODIFIERS); }
// Like modifiers, CCI needs only a valid code, not a listing.
bool hasCci(const PrintContext& c) { return c.code.IsValid() && edits::hasUnbundles(c.cci, c.code); }
bool hasCrosscodes(const PrintContext& c) { return codeListed(c) && edits::hasCrosscodes(c.code); }
bool hasPolicies(const PrintContext& c) { return codeListed(c) && edits::hasPolicies(c.code); }
bool hasCptAssistant(const PrintContext& c) { return codeListed(c) && hasRecord(c, BT_CPT_ASSIST); }
bool hasCodingClinic(const PrintContext& c) { return codeListed(c) && hasRecord(c, BT_ICD9_AHA); }
bool hasDrgs(const PrintContext& c) { return codeListed(c) && edits::hasDrgCrosscodes(c.code); }

ReportContent cci(const PrintContext& c) {
  CPrintData data;
  c.cci->printCciReport(c.code, data);
  return printData(std::move(data));
}

constexpr int kNotesAndReferences = 338;  // one box asks for the notes and both references
// The three entries sharing this caption make reportBitsOfCaption return all three of their bits
// for it.
constexpr const char* kNotesCaption = "Guidelines, Notes, References";

// The row order is the printing order. boxOrder ranks boxes only within their group. The three
// rows sharing kNotesAndReferences form one box, so ticking it asks for RB_NOTES |
// RB_CPT_ASSISTANT | RB_AHA_REFERENCES, which is 512 | 65536 | 256 = 66304.
const std::vector<ReportEntry> kReports = {
    {RB_CODE_DETAIL, 332, "Code Detail", ReportGroup::General, 0, codeListed, codeDetail},
    {RB_INDEX_LISTING, 1129, "Index Listing", ReportGroup::General, 2,
     [](const PrintContext& c) { return c.hasIndexResults && !c.searchText.empty(); }, indexListing},
    {RB_TABULAR_RESULTS, 333, "Tabular Results", ReportGroup::General, 1, hasResultTree, tabularResults},
    {RB_BOOKMARKS, 334, "Bookmarks", ReportGroup::General, 3, hasBookmarks, bookmarks},
    {RB_STICKY_NOTE, 337, "Sticky Note", ReportGroup::CodeSpecific, 7, hasStickyNoteOfCode, stickyNoteOfCode},
    {RB_ALL_STICKY_NOTES, 1127, "Sticky Notes (All Codes)", ReportGroup::General, 4, hasAnyStickyNote,
     allStickyNotes},
    {RB_NOTES, kNotesAndReferences, kNotesCaption, ReportGroup::CodeSpecific, 0, hasNotes,
     [](const PrintContext& c) { return notesReport(c.code, c.primaryProcedures); }},
    {RB_ANNOTATIONS, 339, "Annotations or Lay Descriptions", ReportGroup::CodeSpecific, 1, hasAnnotations,
     [](const PrintContext& c) { return annotationsReport(c.code); }},
    {RB_MODIFIERS, 340, "Modifiers", ReportGroup::CodeSpecific, 2, hasModifiers,
     [](const PrintContext& c) { return printData(modifiersReport(c.code)); }},
    {RB_CCI, 341, "CCI Unbundle Edits", ReportGroup::CodeSpecific, 4, hasCci, cci},
    {RB_CROSSCODES, 342, "Crosscoder", ReportGroup::CodeSpecific, 3, hasCrosscodes,
     [](const PrintContext& c) { return crosscodesReport(c.code); }},
    {RB_CMS_REFERENCES, 1166, "CMS Pub-100 References", ReportGroup::CodeSpecific, 6, hasPolicies,
     [](const PrintContext& c) { return policiesReport(c.code); }},
    {RB_CPT_ASSISTANT, kNotesAndReferences, kNotesCaption, ReportGroup::CodeSpecific, 0, hasCptAssistant,
     [](const PrintContext& c) { return cptAssistantReport(c.code); }},
    {RB_AHA_REFERENCES, kNotesAndReferences, kNotesCaption, ReportGroup::CodeSpecific, 0, hasCodingClinic,
     [](const PrintContext& c) { return codingClinicReport(c.code); }},
    {RB_DRG, 345, "DRG Crosscoder", ReportGroup::CodeSpecific, 5, hasDrgs,
     [](const PrintContext& c) { return drgReport(c.code); }},
};

}  // namespace

std::string PrintContext::selectedCodeText() const {
  // Empty unless the listing has lines and the code is valid, the same condition as codeListed.
  if (!listingHasLines || !code.IsValid()) return "";
  return code.ToText();
}

const std::vector<ReportEntry>& reportTable() { return kReports; }

// The first entry of a control makes its box, taking that entry's caption, group and boxOrder.
// Later entries with the same control OR in their bit and enable the box if they are available.
// The stable sort puts General before CodeSpecific in enum order, then sorts by boxOrder, and ties
// keep table order.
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

// Availability is checked now, but each build runs only when its source is called. The lambdas
// hold references to the static table entry and to `context`, so the context must outlive the
// returned sources.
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
    if (strcasecmp(caption.c_str(), entry.caption) == 0) bits |= entry.bit;
  return bits;
}

}  // namespace kes::print
