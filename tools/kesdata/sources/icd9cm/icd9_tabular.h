// The ICD-9-CM tabular list (the 2012 RTF release) read into the i9 tabular structure:
// chapter and section headings, one heading per category with its listing lines, and the
// notes that stand above the categories of a section.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rtf_paragraphs.h"
#include "sources/icd9cm/cms_descriptions.h"
#include "store/writer/tabular_writer.h"

namespace kesdata {

// Line kinds of the listing.
enum Icd9LineKind : uint8_t {
  kCodeLine = 1,
  kIncludesLine = 2,
  kExcludesLine = 3,
  kOtherLine = 4,
  kValidDigitsNote = 5,    // "[0-6]" under a code
  kFourthDigitNote = 6,    // fourth-digit subdivision lists
  kFifthDigitNote = 7,     // fifth-digit subclassification lists
};

struct Icd9TabularCode {
  std::string code;         // dotted, as printed: "250.01", "45.13"
  std::string description;  // the tabular text
  int depth = 0;            // 0 category, 1 one digit after the point, 2 two digits
};

struct Icd9Tabular {
  kes::store::TabularSet set;          // sections and headings in book order
  std::vector<Icd9TabularCode> codes;  // every code line, in book order
  // Category code -> the notes of its chapter and section, one line each ("\r\n" ended).
  std::map<std::string, std::vector<std::string>> sectionNotes;
};

// The code of a listing record: procedure codes get a leading "/" ("/01.2"), so that a
// category's lines share their first three characters with its key.
std::string icd9LineCode(std::string_view code, Icd9Volume volume);
// The heading key of a category: "250.", "V10.", "E800.", "/01.".
std::string icd9CategoryKey(std::string_view category, Icd9Volume volume);

// `volume` tells the code shapes and the paragraph styles that hold inclusion terms.
Icd9Tabular parseIcd9Tabular(const std::vector<RtfParagraph>& paragraphs, Icd9Volume volume);

}  // namespace kesdata
