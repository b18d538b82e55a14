#include "display/color_code_lists.h"

#include <algorithm>
#include <functional>

#include "codes/keslib.h"
#include "settings/data_file.h"
#include "settings/process_state.h"
#include "store/tabular_file_set.h"

namespace kes::display {
namespace {

constexpr size_t kMaxRecordText = 2047;

uint32_t bits(uint32_t word, int low, int high) { return (word >> low) & ((1u << (high - low + 1)) - 1); }
bool bit(uint32_t word, int n) { return ((word >> n) & 1u) != 0; }

// How a list takes a line: its second-column value (1 when the list has none), or 0.
using Membership = std::function<int(const LineHeader&)>;

struct ListSpec {
  std::string_view title;
  SecondColumn column;
  Membership member;
};

int changeIn(uint32_t change, uint32_t a, uint32_t b) { return change == a || change == b ? 1 : 0; }

const std::vector<ListSpec>& specsOf(ColorBook book) {
  static const std::vector<ListSpec> cpt = {
      {"New", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 0, 6), 1, 3); }},
      {"Revised", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 0, 6), 2, 4); }},
      {"Reinstated", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 0, 6), 5, 6); }},
      {"Resequenced", SecondColumn::None, [](const LineHeader& h) { return bit(h.w1, 25) ? 1 : 0; }},
      {"Add-on", SecondColumn::Type,
       [](const LineHeader& h) {
         uint32_t v = bits(h.w1, 10, 11);
         return v == 1 || v == 2 ? static_cast<int>(v) : 0;
       }},
      {"-51 Exempt", SecondColumn::None, [](const LineHeader& h) { return bit(h.w1, 9) ? 1 : 0; }},
  };
  static const std::vector<ListSpec> hcpcs = {
      {"New", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 0, 6), 1, 3); }},
      {"Revised", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 0, 6), 2, 4); }},
      {"Reinstated", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 0, 6), 5, 6); }},
      {"Quantity", SecondColumn::None, [](const LineHeader& h) { return bit(h.w1, 31) ? 1 : 0; }},
      {"Medicare", SecondColumn::Coverage,
       [](const LineHeader& h) {
         if (bit(h.w1, 26)) return 3;  // the policy bit takes precedence
         uint32_t v = bits(h.w1, 27, 30);
         return v == 1 || v == 2 || v == 4 ? static_cast<int>(v) : 0;
       }},
  };
  static const std::vector<ListSpec> icd9 = {
      {"New", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 3, 6), 1, 3); }},
      {"Revised", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 3, 6), 2, 4); }},
      {"CC", SecondColumn::None, [](const LineHeader& h) { return bit(h.w1, 12) ? 1 : 0; }},
      {"OR", SecondColumn::None, [](const LineHeader& h) { return bit(h.w1, 19) || bit(h.w1, 20) ? 1 : 0; }},
      {"Age", SecondColumn::Age,
       [](const LineHeader& h) {
         uint32_t v = bits(h.w1, 7, 9);
         return v >= 1 && v <= 4 ? static_cast<int>(v) : 0;
       }},
      {"Sex", SecondColumn::Sex,
       [](const LineHeader& h) {
         uint32_t v = bits(h.w1, 10, 11);
         return v == 1 || v == 2 ? static_cast<int>(v) : 0;
       }},
      {"Medicare", SecondColumn::Coverage,
       [](const LineHeader& h) {
         uint32_t v = bits(h.w1, 21, 22);
         return v == 1 || v == 2 ? static_cast<int>(v) : 0;
       }},
  };
  static const std::vector<ListSpec> icd10 = {
      {"New", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 0, 6), 1, 3); }},
      {"Revised", SecondColumn::None, [](const LineHeader& h) { return changeIn(bits(h.w1, 0, 6), 2, 4); }},
      {"CC", SecondColumn::None, [](const LineHeader& h) { return bit(h.w1, 21) ? 1 : 0; }},
      {"Age", SecondColumn::Age,
       [](const LineHeader& h) {
         uint32_t v = bits(h.w1, 15, 18);
         return v >= 1 && v <= 4 ? static_cast<int>(v) : 0;
       }},
      {"Sex", SecondColumn::Sex,
       [](const LineHeader& h) {
         uint32_t v = bits(h.w1, 19, 20);
         return v == 1 || v == 2 ? static_cast<int>(v) : 0;
       }},
      {"Manifestation", SecondColumn::Date,
       [](const LineHeader& h) {
         uint32_t v = bits(h.w1, 23, 24);
         return v == 1 || v == 2 ? static_cast<int>(v) : 0;
       }},
  };
  switch (book) {
    case ColorBook::Cpt: return cpt;
    case ColorBook::Hcpcs: return hcpcs;
    case ColorBook::Icd9Vol1:
    case ColorBook::Icd9Vol3: return icd9;
    case ColorBook::Icd10: break;
  }
  return icd10;
}

// Text records of a tabular text file: an 8-byte line header, then the text to its line feed.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
  bool next(LineHeader& header, std::string_view& text) {
    if (bytes_.size() < 8) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
    header.w1 = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    header.w2 = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    bytes_.remove_prefix(8);
    size_t end = bytes_.find('\n');
    text = bytes_.substr(0, std::min(end, kMaxRecordText));
    bytes_.remove_prefix(end == std::string_view::npos ? bytes_.size() : end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return true;
  }
  // Skips whole lines (headers not taken apart) through the first one holding `c`.
  void skipLinesThrough(char c) {
    while (!bytes_.empty()) {
      size_t end = bytes_.find('\n');
      std::string_view line = bytes_.substr(0, end);
      bytes_.remove_prefix(end == std::string_view::npos ? bytes_.size() : end + 1);
      if (line.find(c) != std::string_view::npos) return;
    }
  }

 private:
  std::string_view bytes_;
};

PackedCode readBookCode(ColorBook book, std::string_view text) {
  if (text.empty() || text.size() > 9) return {};
  return book == ColorBook::Icd10 ? PackedCode::FromTextAs(text, 16) : PackedCode::FromText(text);
}

}  // namespace

const ColorBookInfo& colorBookInfo(ColorBook book) {
  static const ColorBookInfo kInfo[] = {
      {"CPT Color Codes", "There were no codes with CPT Color Codes", "CPTCOLORCODES", CT_CPT, 5, 196},
      {"HCPCS Color Codes", "There were no codes with HCPCS Color Codes", "HCPCSCOLORCODES", CT_HCPCS, 5, 201},
      {"ICD-9 Vol. 1 Color Codes", "There were no codes with ICD-9 Color Codes", "I9V1COLORCODES",
       CT_ICD9_VOL12, 6, 198},
      {"ICD-9 Vol. 3 Color Codes", "There were no codes with ICD-9 Color Codes", "I9V3COLORCODES",
       CT_ICD9_VOL3, 6, 199},
      {"ICD-10-CM Color Codes", "There were no codes with ICD-10 Color Codes", "ICD10CMCOLORCODES",
       CT_ICD10CM, 8, 351},
  };
  return kInfo[static_cast<int>(book)];
}

std::string_view secondColumnTitle(SecondColumn column) {
  switch (column) {
    case SecondColumn::Type: return "Type";
    case SecondColumn::Coverage: return "Coverage";
    case SecondColumn::Age: return "Age";
    case SecondColumn::Sex: return "Sex";
    case SecondColumn::Date: return "Date";
    case SecondColumn::None: break;
  }
  return "";
}

std::vector<ColorList> buildColorCodeLists(ColorBook book, std::string_view tabularText) {
  const auto& specs = specsOf(book);
  std::vector<ColorList> lists;
  for (const auto& spec : specs) lists.push_back({spec.title, spec.column, book, {}});

  RecordReader reader(tabularText);
  if (book == ColorBook::Hcpcs) reader.skipLinesThrough('|');  // the CPT part comes first
  const uint32_t codeType = colorBookInfo(book).codeType;
  LineHeader header;
  std::string_view text;
  while (reader.next(header, text)) {
    const bool lastCptRecord = book == ColorBook::Cpt && text.find('|') != std::string_view::npos;
    const size_t tab = text.find('\t');
    if (tab != std::string_view::npos) {
      std::string_view code = text.substr(tab + 1);
      code = code.substr(0, code.find('\t'));
      const PackedCode packed = readBookCode(book, code);
      if (packed.IsValid() && packed.CodeType() == codeType) {
        for (size_t i = 0; i < specs.size(); ++i)
          if (int value = specs[i].member(header)) lists[i].entries.push_back({std::string(code), value});
      }
    }
    if (lastCptRecord) break;
  }
  return lists;
}

std::vector<ColorList> loadColorCodeLists(ColorBook book) {
  const char* file = book == ColorBook::Cpt || book == ColorBook::Hcpcs ? "data/ch_tabular.dat"
                     : book == ColorBook::Icd10                      ? "data/i10_tabular.dat"
                                                                      : "data/i9_tabular.dat";
  return buildColorCodeLists(book, readDataFile(programPath(file)));
}

std::string secondColumnText(const ColorList& list, const ColorListEntry& entry) {
  auto pick = [&](std::initializer_list<const char*> names) -> std::string {
    if (entry.value < 1 || size_t(entry.value) > names.size()) return "UNKNOWN";
    return *(names.begin() + (entry.value - 1));
  };
  switch (list.column) {
    case SecondColumn::Type: return pick({"AMA", "Velmo"});
    case SecondColumn::Coverage:
      if (list.book == ColorBook::Hcpcs)
        return pick({"Carrier Discretion", "Not Covered", "Special Instructions", "Special Coverage Instr."});
      return pick({"Not Covered", "Limited Coverage"});
    case SecondColumn::Age: return pick({"Adult", "Newborn", "Pediatric", "Maternal"});
    case SecondColumn::Sex: return pick({"Male", "Female"});
    case SecondColumn::Date: {
      std::string date = GetCodeDate(PackedCode::FromTextAs(entry.code, 16));
      return !date.empty() && date.size() < 20 ? date : "No Date found";
    }
    case SecondColumn::None: break;
  }
  return "";
}

std::string pickedCodeText(ColorBook book, std::string_view code) {
  std::string text(code);
  if (book == ColorBook::Icd10 && !text.empty() && text[0] == 'V' && text.size() <= 6) text += '#';
  return text;
}

}  // namespace kes::display
