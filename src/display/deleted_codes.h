// The deleted-code list (data/deletes.dat): codes and code ranges removed from a code book,
// when they went and what replaces them. A typed code is looked up here before it is shown,
// and the "Deleted Codes" viewer lists the entries one page per code book.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::display {

// Book numbers of the file's third field.
inline constexpr uint32_t kDeletedBookIcd10 = 16384;

// One line of the file: five tab-separated fields, kept as read.
struct DeletedCode_Data {
  std::string firstCode;
  std::string lastCode;
  std::string bookNumber;  // field 3 as read
  std::string deleted;     // the "Deleted" column
  std::string crossReference;  // everything after the fourth tab
};

// Field 3 as a number: decimal, 0 when it is not one.
uint32_t bookNumberOf(const DeletedCode_Data& entry);

class DeletedCodeList {
 public:
  explicit DeletedCodeList(std::string path) : path_(std::move(path)) {}

  // Reads the file anew; returns the number of entries. A missing file gives an empty list
  // and no message (no code is then ever found deleted).
  int load();
  // The same from the file's bytes (tests, fuzzing).
  int loadBytes(std::string_view bytes);

  // True when an entry covers `code`; the first entry in file order wins. For a range entry
  // `text` becomes "first-last"; a single-code entry leaves it as the caller gave it.
  bool find(const PackedCode& code, std::string& text) const;
  // The entry that covers `code` (the first in file order), or null.
  const DeletedCode_Data* entryFor(const PackedCode& code) const;

  const std::vector<DeletedCode_Data>& entries() const { return entries_; }
  // The code types present: OR of the book numbers, 16384 counted as 16 (ICD-10-CM).
  uint32_t codeTypes() const { return codeTypes_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<DeletedCode_Data> entries_;
  uint32_t codeTypes_ = 0;
};

// ---- The viewer's logic.

struct DeletedCodesPage {
  std::string_view caption;
  uint32_t bookBit;   // entries shown: book number AND this bit
  uint32_t codeType;  // the page is added when the list's code types hold it
};

// The pages the viewer adds for a list, in their fixed order (CPT, HCPCS, ICD-9 Vol. 1,
// ICD-9 Vol. 3, ICD-10-CM).
std::vector<DeletedCodesPage> deletedCodesPages(uint32_t codeTypes);
// The page to open on: the one of `code`'s code type, else 0.
int deletedCodesStartPage(const std::vector<DeletedCodesPage>& pages, const PackedCode& code);

struct DeletedCodesRow {
  std::string code;  // "first-last" for a range whose first text has no "-", else the first text
  std::string deleted;
  std::string crossReference;
};
std::vector<DeletedCodesRow> deletedCodesRows(const DeletedCodeList& list, uint32_t bookBit);
// The row whose code text equals `text` ignoring case; -1 when none.
int deletedCodesRowToSelect(const std::vector<DeletedCodesRow>& rows, std::string_view text);

// A double-click on a cross-reference at character position k: the code from the word under
// the pointer onward (the invalid code when there is none, or when k is 0).
PackedCode crossReferencePick(std::string_view crossReference, int k);

inline constexpr std::string_view kDeletedCodesCaption = "Deleted Codes";
inline constexpr int kDeletedCodesHelpTopic = 185;

}  // namespace kes::display
