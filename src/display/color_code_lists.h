// Colour-code lists: for one code book, every code that has a given colour code (new,
// revised, add-on, age, sex, coverage ...), collected from one scan of the book's tabular
// text file. The "... Color Codes" sheets show one page per non-empty list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::display {

enum class ColorBook { Cpt, Hcpcs, Icd9Vol1, Icd9Vol3, Icd10 };

struct ColorBookInfo {
  std::string_view sheetTitle;     // "CPT Color Codes" ...
  std::string_view noCodesMessage;  // shown instead of an empty sheet
  std::string_view activePageKey;  // ACTIVEPAGES key
  uint32_t codeType;
  int findLength;  // most characters the find box takes
  int helpContext;
};
const ColorBookInfo& colorBookInfo(ColorBook book);

// The second column of a list page, or none.
enum class SecondColumn { None, Type, Coverage, Age, Sex, Date };
std::string_view secondColumnTitle(SecondColumn column);

struct ColorListEntry {
  std::string code;
  int value = 0;  // the second column's value
};

struct ColorList {
  std::string_view title;  // the page title ("New", "Revised", ...)
  SecondColumn column = SecondColumn::None;
  // Which Medicare coverage table applies (HCPCS and ICD-9-CM differ).
  ColorBook book = ColorBook::Cpt;
  std::vector<ColorListEntry> entries;  // in file order
};

// The lists of a book in page order (empty lists included), from the bytes of its tabular
// text file: data/ch_tabular.dat for CPT and HCPCS, i9_tabular.dat, i10_tabular.dat.
std::vector<ColorList> buildColorCodeLists(ColorBook book, std::string_view tabularText);
// The same from the program's data folder; empty lists when the file cannot be read.
std::vector<ColorList> loadColorCodeLists(ColorBook book);

// The text of an entry's second column ("AMA", "Not Covered", "UNKNOWN" for a value outside
// the table). The Date column reads the code's date from the master store.
std::string secondColumnText(const ColorList& list, const ColorListEntry& entry);

// The code text a pick sends to the lookup window: an ICD-10-CM code that begins with V and
// has at most 6 characters gets "#" so that it is read as ICD-10-CM.
std::string pickedCodeText(ColorBook book, std::string_view code);

}  // namespace kes::display
