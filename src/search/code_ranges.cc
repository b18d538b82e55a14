/*
 * Loads the range index and its heading text into memory, then finds the range a code falls under:
 * CPT codes by their book sequence from the catalog, other codes by comparing their first five
 * characters with the range bounds.
 */
#include "search/code_ranges.h"

#include "search/data_reader.h"

namespace kes::search {
namespace {

constexpr size_t kRangeRecordSize = 24;
constexpr size_t kHeadingMax = 300;

int compare5(std::string_view a, std::string_view b) {
  return a.substr(0, 5).compare(b.substr(0, 5));
}

}  // namespace

void CodeRanges::load(const std::string& idxPath, const std::string& datPath) {
  ranges_.clear();
  std::string idx = readDataFile(idxPath);
  if (idx.size() < 4) return;
  std::string dat = readDataFile(datPath);
  int32_t count = readI32(idx.data());
  // The stored count is capped by the records the file really holds: a 52-byte file fits two
  // 24-byte records, so a count of 5 loads two and a negative count loads none.
  size_t fits = (idx.size() - 4) / kRangeRecordSize;
  size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), fits);
  ranges_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const char* p = idx.data() + 4 + i * kRangeRecordSize;
    Range r;
    r.firstCode = std::string(readField(p, 6));
    r.lastCode = std::string(readField(p + 6, 6));
    r.lowSequence = readI32(p + 12);
    r.highSequence = readI32(p + 16);
    int32_t offset = readI32(p + 20);
    if (offset >= 0 && static_cast<size_t>(offset) < dat.size()) {
      // The heading is read from at most 300 bytes at its offset and cut at the first newline, a
      // trailing carriage return and any NUL; an offset outside the data file leaves it empty.
      std::string_view line(dat.data() + offset, std::min(kHeadingMax, dat.size() - static_cast<size_t>(offset)));
      line = line.substr(0, line.find('\n'));
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      line = line.substr(0, line.find('\0'));
      r.heading = std::string(line);
    }
    ranges_.push_back(std::move(r));
  }
}

std::string CodeRanges::rangeOf(std::string_view codeText, const CodeCatalog& catalog) const {
  const bool cpt = PackedCode::FromText(codeText).CodeType() == CT_CPT;
  // Unknown CPT codes get sequence 0 and only match a range whose bounds include 0.
  const int64_t sequence = cpt ? catalog.cptSequence(codeText) : 0;
  const Range* found = nullptr;
  for (size_t i = 0; i < ranges_.size(); ++i) {
    const Range& r = ranges_[i];
    bool holds = cpt ? (sequence >= r.lowSequence && sequence <= r.highSequence)
                     : (compare5(codeText, r.firstCode) >= 0 && compare5(codeText, r.lastCode) <= 0);
    // A later matching range replaces an earlier one; once one has matched, the scan stops at the
    // first range whose first code sorts above the code.
    if (holds) found = &r;
    if (found && i + 1 < ranges_.size() && compare5(r.firstCode, codeText) > 0) break;
  }
  if (!found) return std::string(kUnspecifiedRange);
  return found->firstCode + "-" + found->lastCode + " " + found->heading;
}

}  // namespace kes::search
