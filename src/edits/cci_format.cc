/*
 * Reads and writes the CCI file layout described in the header, and converts list pairs to and
 * from caret-separated pair lines. decodeCciIndex and buildCciFiles are the two sides of the same
 * 16-byte index record. cciPairLine and parseCciPairLines are the two sides of one pair line, so
 * any change to a field's offset or order must be made on both sides. The reason and modifier
 * helpers turn a pair's numbers into the texts that the report and the sheet show.
 */
#include "edits/cci_format.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "edits/le_bytes.h"
#include "store/byte_view.h"

namespace kes::edits {
namespace {

// Reason codes index this table directly. Entry 0 is also the text for any code outside 0..13.
constexpr const char* kReasons[] = {
    "Unknown Reason",
    "Standard Preparation / Monitoring Services",
    "Anesthesia Included in Surgical Procedure",
    "Standards of Medical/Surgical Practice",
    "CPT/HCPCS Procedure Code Definition",
    "CPT/HCPCS Coding Manual Instruction/Guideline",
    "CPT/HCPCS Separate Procedure Definition",
    "Gender-Specific Procedures formerly Designation of Sex",
    "Most Extensive Procedures",
    "Sequential Procedures",
    "With versus Without Procedures",
    "Laboratory Panels",
    "Mutually Exclusive Procedures",
    "Inappropriate Interpretation of CPT Code Definition",
};

bool parseInt(std::string_view text, int* out) {
  // from_chars must consume the whole field, so an empty field, "x" or "12a" all fail.
  auto r = std::from_chars(text.data(), text.data() + text.size(), *out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

std::string cciIndexPath(int dataSet) { return "data/cciunbun_" + std::to_string(dataSet) + ".idx"; }
std::string cciDataPath(int dataSet) { return "data/cciunbun_" + std::to_string(dataSet) + ".dat"; }

std::vector<CciIndexRecord> decodeCciIndex(std::string_view bytes) {
  store::ByteView view{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  // Integer division drops a partial trailing record: 29 bytes give one record.
  std::vector<CciIndexRecord> records(bytes.size() / kCciIndexRecordSize);
  for (size_t i = 0; i < records.size(); ++i) {
    const int64_t at = static_cast<int64_t>(i) * kCciIndexRecordSize;
    records[i].code = PackedCode::FromBytes(view.at(at));
    // Bytes 6 and 7 are reserved and skipped; the two offsets sit at bytes 8 and 12.
    view.readI32(at + 8, &records[i].column1Offset);
    view.readI32(at + 12, &records[i].column2Offset);
  }
  return records;
}

std::string cciPairLine(const PackedCode& other, int reason, int modifier) {
  return other.ToText() + "^" + std::to_string(reason) + "^" + std::to_string(modifier);
}

std::vector<CciPair> parseCciPairLines(std::string_view lines) {
  std::vector<CciPair> pairs;
  while (!lines.empty()) {
    size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    // The last line may lack a line feed. A trailing line feed leaves an empty rest, which ends
    // the loop.
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    size_t a = line.find('^');
    size_t b = a == std::string_view::npos ? a : line.find('^', a + 1);
    // A line needs exactly two carets: "11004^3" has no second one and "1^2^3^4" has a third, so
    // both lines are skipped.
    if (b == std::string_view::npos || line.find('^', b + 1) != std::string_view::npos) continue;
    CciPair pair;
    pair.code = std::string(line.substr(0, a));
    if (!parseInt(line.substr(a + 1, b - a - 1), &pair.reason) ||
        !parseInt(line.substr(b + 1), &pair.modifier))
      continue;
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

const char* cciReasonText(int reason) {
  if (reason < 0 || reason >= static_cast<int>(std::size(kReasons))) return kReasons[0];
  return kReasons[reason];
}

const char* cciModifierText(int modifier) { return modifier == 1 ? "Allowed" : "Not Allowed"; }

CciFiles buildCciFiles(const std::vector<CciEdit>& edits) {
  struct Entry {
    PackedCode other;
    std::string text;
    int reason, modifier;
  };
  struct Lists {
    std::vector<Entry> column1, column2;
  };
  std::map<PackedCode, Lists> codes;
  for (const CciEdit& e : edits) {
    // Each edit goes into the entries of both codes: the column-1 code lists the column-2 code and
    // the other way round. So every code in any pair gets an index record.
    codes[e.column1].column1.push_back({e.column2, e.column2.ToText(), e.reason, e.modifier});
    codes[e.column2].column2.push_back({e.column1, e.column1.ToText(), e.reason, e.modifier});
  }
  CciFiles files;
  // Returns -1, the index's "no list" value, for an empty list. Otherwise it returns the byte
  // offset in the data file where the list's count is written.
  auto writeList = [&](std::vector<Entry>& list) -> int32_t {
    if (list.empty()) return -1;
    // Sorting by code text with stable_sort keeps duplicate codes in the order their edits
    // arrived.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.text < b.text; });
    if (list.size() > static_cast<size_t>(kCciMaxListLength)) {
      list.resize(kCciMaxListLength);
      // A list over 32767 pairs is cut so its count fits in an int16, and each cut list is counted
      // in cutLists.
      ++files.cutLists;
    }
    auto offset = static_cast<int32_t>(files.data.size());
    putI16(files.data, static_cast<int>(list.size()));
    for (const Entry& e : list) {
      putCode(files.data, e.other);
      putI16(files.data, e.reason);
      putI16(files.data, e.modifier);
    }
    return offset;
  };
  for (auto& [code, lists] : codes) {
    putCode(files.index, code);
    // The two reserved bytes are written as zero.
    putI16(files.index, 0);
    putI32(files.index, writeList(lists.column1));
    putI32(files.index, writeList(lists.column2));
  }
  return files;
}

}  // namespace kes::edits
