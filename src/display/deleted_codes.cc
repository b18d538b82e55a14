/*
 * Parses the deleted-code file into DeletedCode_Data lines and answers lookups and the viewer's
 * page, row and pick requests from them. loadBytes splits lines on LF, dropping a trailing CR, and
 * splits fields on tabs, keeping each field as text. It also ORs each line's book number into a
 * code-type mask, with the ICD-10-CM book mapped to CT_ICD10CM. entryFor and find scan the entries
 * in file order and reparse the code texts on every call. deletedCodesPages filters the fixed page
 * table by that mask, and deletedCodesRows filters entries by a page's book bit.
 */
#include "display/deleted_codes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "codes/keslib.h"

namespace kes::display {
namespace {

// The next field of a line up to a tab (the tab consumed); the rest when there is no tab.
std::string takeField(std::string_view& line) {
  // With no tab, npos makes substr take the whole rest and the prefix removal empties the line, so
  // every later field of a short line comes out empty.
  size_t tab = line.find('\t');
  std::string field(line.substr(0, tab));
  line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  return field;
}

// An ICD-10-CM V code carries "#" in the file so that it reads as ICD-10-CM; users see the code.
std::string shownCode(std::string_view text) {
  // Only one trailing '#' is removed; a code without one is returned unchanged.
  if (!text.empty() && text.back() == '#') text.remove_suffix(1);
  return std::string(text);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The ICD-10-CM page is the only one whose book bit (kDeletedBookIcd10) differs from its code
// type, matching loadBytes, which counts that book number as CT_ICD10CM.
constexpr DeletedCodesPage kPages[] = {
    {"CPT", CT_CPT, CT_CPT},
    {"HCPCS", CT_HCPCS, CT_HCPCS},
    {"ICD-9 Vol. 1", CT_ICD9_VOL12, CT_ICD9_VOL12},
    {"ICD-9 Vol. 3", CT_ICD9_VOL3, CT_ICD9_VOL3},
    {"ICD-10-CM", kDeletedBookIcd10, CT_ICD10CM},
};

}  // namespace

uint32_t bookNumberOf(const DeletedCode_Data& entry) {
  uint32_t value = 0;
  for (char c : entry.bookNumber) {
    // Stops at the first non-digit, so "12x" gives 12 and "book" gives 0. The bound stops adding
    // digits before value * 10 could pass 32 bits.
    if (c < '0' || c > '9' || value > 100000000) break;
    value = value * 10 + uint32_t(c - '0');
  }
  return value;
}

int DeletedCodeList::load() {
  // Binary mode keeps CR bytes so loadBytes strips them itself; a file that cannot be opened
  // clears the list just as an empty file would.
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    entries_.clear();
    codeTypes_ = 0;
    return 0;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return loadBytes(bytes);
}

int DeletedCodeList::loadBytes(std::string_view bytes) {
  entries_.clear();
  codeTypes_ = 0;
  // A final line without LF is still read, and a trailing LF adds no entry. An empty line in the
  // middle becomes an entry with all fields empty and book 0.
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    DeletedCode_Data entry;
    entry.firstCode = takeField(line);
    entry.lastCode = takeField(line);
    entry.bookNumber = takeField(line);
    entry.deleted = takeField(line);
    entry.crossReference = std::string(line);
    uint32_t book = bookNumberOf(entry);
    // Book numbers are ORed in as bit masks, so a line of book 0 adds nothing to the code types.
    codeTypes_ |= book == kDeletedBookIcd10 ? uint32_t(CT_ICD10CM) : book;
    entries_.push_back(std::move(entry));
  }
  return static_cast<int>(entries_.size());
}

// A range entry covers the codes of its first code's type whose texts lie between its two
// texts in byte order, as the file's ranges are written.
bool DeletedCodeList::find(const PackedCode& code, std::string& text) const {
  const DeletedCode_Data* entry = entryFor(code);
  if (!entry) return false;
  const PackedCode first = PackedCode::FromText(entry->firstCode);
  const PackedCode last = PackedCode::FromText(entry->lastCode);
  // Only a range rewrites `text`, and it uses the reparsed texts, so a first field "10021-10022"
  // shows as its first code, giving "10021-10030".
  if (!(first == last)) text = first.ToText() + "-" + last.ToText();
  return true;
}

const DeletedCode_Data* DeletedCodeList::entryFor(const PackedCode& code) const {
  const std::string codeText = code.ToText();
  for (const auto& entry : entries_) {
    const PackedCode first = PackedCode::FromText(entry.firstCode);
    const PackedCode last = PackedCode::FromText(entry.lastCode);
    // A single-code entry matches by packed-code equality, so its code type must match too. Ranges
    // compare texts byte-wise and need the type check below, because an ICD-9-CM and an ICD-10-CM
    // code can share a text such as V15.
    if (first == last) {
      if (code == first) return &entry;
      continue;
    }
    if (first.CodeType() != code.CodeType()) continue;
    if (codeText >= first.ToText() && codeText <= last.ToText()) return &entry;
  }
  return nullptr;
}

std::vector<DeletedCodesPage> deletedCodesPages(uint32_t codeTypes) {
  std::vector<DeletedCodesPage> pages;
  // Pages keep the table order, whatever order the file lists its books in.
  for (const auto& page : kPages)
    if (codeTypes & page.codeType) pages.push_back(page);
  return pages;
}

int deletedCodesStartPage(const std::vector<DeletedCodesPage>& pages, const PackedCode& code) {
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].codeType == code.CodeType()) return static_cast<int>(i);
  return 0;
}

std::vector<DeletedCodesRow> deletedCodesRows(const DeletedCodeList& list, uint32_t bookBit) {
  std::vector<DeletedCodesRow> rows;
  for (const auto& entry : list.entries()) {
    // An entry shows on every page whose bit its book number holds; lines of book 0 show on none.
    if ((bookNumberOf(entry) & bookBit) == 0) continue;
    DeletedCodesRow row;
    row.code = shownCode(entry.firstCode);
    // A first field that already holds a hyphen is shown as it stands, with no last code appended.
    if (entry.firstCode != entry.lastCode && entry.firstCode.find('-') == std::string::npos)
      row.code += "-" + shownCode(entry.lastCode);
    row.deleted = entry.deleted;
    row.crossReference = entry.crossReference;
    rows.push_back(std::move(row));
  }
  return rows;
}

int deletedCodesRowToSelect(const std::vector<DeletedCodesRow>& rows, std::string_view text) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (equalsNoCase(rows[i].code, text)) return static_cast<int>(i);
  return -1;
}

PackedCode crossReferencePick(std::string_view crossReference, int k) {
  // Looks from the character before position k back to a space, hyphen or comma, then reads the
  // first code from there. In "See 10021-10022, or J1234" with k = 13, index 12 walks back to the
  // '-' at 9, giving 10022.
  int i = k - 1;
  if (i < 0 || crossReference.empty()) return {};
  // A k past the end is clamped to the last character, so the last word is picked.
  i = std::min(i, static_cast<int>(crossReference.size()) - 1);
  auto isBreak = [&](int at) {
    char c = crossReference[static_cast<size_t>(at)];
    return c == ' ' || c == '-' || c == ',';
  };
  while (i > 0 && !isBreak(i)) --i;
  PackedCode code = Keslib::findFirstCode(crossReference.substr(static_cast<size_t>(i)), false);
  // A code that findFirstCode returns but that is not valid becomes the default, invalid code.
  return code.IsValid() ? code : PackedCode();
}

}  // namespace kes::display
