/*
 * Decodes the reference records fetched for a code and turns each one into a row of year, issue
 * name and pages. decodeReferences walks records of a 6-byte header followed by text. Two
 * formatters turn the issue bytes into quarter or season names, or into month names.
 * referencesPage fetches the record for the requested type, chooses the intro and the Pages
 * column, and decodes the rows.
 */
#include "edits/references.h"

#include "edits/record_fetch.h"
#include "store/byte_view.h"
#include "store/record_types.h"

namespace kes::edits {
namespace {

// The header holds a 2-byte year, two issue bytes and a 2-byte text length.
constexpr int kHeaderSize = 6;

const char* quarterName(uint8_t quarter, bool seasons) {
  static const char* const kSeasons[] = {"Winter", "Spring", "Summer", "Fall"};
  static const char* const kQuarters[] = {"First Quarter", "Second Quarter", "Third Quarter",
                                          "Fourth Quarter"};
  // issue2 is an ASCII digit. '3' gives index 2, which is "Summer" or "Third Quarter".
  if (quarter < '1' || quarter > '4') return seasons ? "Unknown Season" : "Unknown Quarter";
  return (seasons ? kSeasons : kQuarters)[quarter - '1'];
}

}  // namespace

const char* monthName(int index) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return index >= 0 && index < 12 ? kMonths[index] : "";
}

std::vector<Reference> decodeReferences(std::string_view bytes) {
  store::ByteView view{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  std::vector<Reference> out;
  int64_t at = 0;
  while (view.has(at, kHeaderSize)) {
    int16_t year = 0, length = 0;
    view.readI16(at, &year);
    view.readI16(at + 4, &length);
    // A negative length from damaged bytes, or text that runs past the end, stops the walk. The
    // records already read are kept.
    if (length < 0 || !view.has(at + kHeaderSize, length)) break;
    Reference r;
    r.year = year;
    r.issue1 = *view.at(at + 2);
    r.issue2 = *view.at(at + 3);
    r.pages.assign(reinterpret_cast<const char*>(view.at(at + kHeaderSize)), static_cast<size_t>(length));
    out.push_back(std::move(r));
    // For example, a record whose length is 2 places the next record 8 bytes further on.
    at += kHeaderSize + length;
  }
  return out;
}

std::string cptAssistantIssue(const Reference& r) {
  if (r.issue1 == 'Q') return quarterName(r.issue2, true);
  // CPT Assistant names only the month in issue1. issue2 is ignored unless issue1 is 'Q'.
  return monthName(r.issue1);
}

std::string codingClinicIssue(const Reference& r) {
  if (r.issue1 == 'Q') return quarterName(r.issue2, false);
  // Both months are always formatted, so an index out of range leaves its side empty: {12, 0}
  // gives "-Jan".
  return std::string(monthName(r.issue1)) + "-" + monthName(r.issue2);
}

ReferencesContent referencesPage(const PackedCode& code, uint32_t type) {
  ReferencesContent page;
  // Any type other than BT_CPT_ASSIST is treated as Coding Clinic.
  const bool cpt = type == BT_CPT_ASSIST;
  page.showPages = cpt;
  page.intro = cpt ? "CPT Assistant is a quarterly publication of the American Medical Association.  "
                     "Editions that discuss the selected CPT code are referenced here:"
                   : "Coding Clinic is the official publication for ICD-9-CM coding guidelines.  "
                     "Editions of Coding Clinic that discuss the selected ICD-9 code are referenced here:";
  std::optional<std::string> bytes =
      fetchRecord(code, type, cpt ? "Unable to load BT_CPT_ASSIST data in MNotesExternalPP::OnInitDialog()"
                                  : "Unable to load BT_ICD9_AHA data in MNotesExternalPP::OnInitDialog()");
  // When the fetch fails, the page keeps its intro and has no rows.
  if (!bytes) return page;
  for (const Reference& r : decodeReferences(*bytes))
    page.rows.push_back({std::to_string(r.year), cpt ? cptAssistantIssue(r) : codingClinicIssue(r), r.pages});
  return page;
}

}  // namespace kes::edits
