// Byte-exact writers of small search data files for tests, and a code catalog held in maps.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codes/packed_code.h"
#include "search/code_catalog.h"
#include "search/hit.h"

namespace kes::search::testing {

inline void putI16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void putI32(std::string& out, int64_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// A NUL-padded field of `width` bytes.
inline void putField(std::string& out, const std::string& text, size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, '\0');
  out += f;
}

// Ranked codes as text and weight, for comparing whole results.
inline std::vector<std::pair<std::string, int>> codesAndWeights(const std::vector<Hit>& hits) {
  std::vector<std::pair<std::string, int>> out;
  for (const Hit& h : hits) out.emplace_back(h.code.ToText(), h.weight);
  return out;
}

struct HitSpec {
  std::string code;  // read with PackedCode::FromText (ICD-10-CM codes: FromTextAs 16)
  int primary = 0, secondary = 0, tertiary = 0, bonus = 0;
  bool icd10 = false;
};

inline PackedCode codeOf(const HitSpec& h) {
  return h.icd10 ? PackedCode::FromTextAs(h.code, 16) : PackedCode::FromText(h.code);
}

// searchresults.idx and searchresults.dat for words in sorted order.
inline std::pair<std::string, std::string> wordIndexFiles(const std::map<std::string, std::vector<HitSpec>>& words) {
  std::string idx, dat;
  for (const auto& [word, hits] : words) {
    putField(idx, word, 26);
    putI16(idx, static_cast<int>(hits.size()));
    putI32(idx, hits.empty() ? -1 : static_cast<int64_t>(dat.size()));
    for (const auto& h : hits) {
      auto bytes = codeOf(h).bytes();
      dat.append(reinterpret_cast<const char*>(bytes.data()), 6);
      putI16(dat, h.primary);
      putI16(dat, h.secondary);
      putI16(dat, h.tertiary);
      putI16(dat, h.bonus);
    }
  }
  return {idx, dat};
}

// A block index, its 29-byte word records and their 23-byte word lists (synonyms.sdx/.idx/.dat
// or roots_actual.idx/.dat and roots_family.dat), for words in sorted order.
struct BlockFiles {
  std::string blockIndex, records, lists;
};
inline BlockFiles blockFiles(const std::map<std::string, std::vector<std::string>>& words) {
  BlockFiles f;
  putI16(f.blockIndex, static_cast<int>(words.size()));
  int n = 0;
  for (const auto& [word, list] : words) {
    if (n % 110 == 0) {
      putField(f.blockIndex, word, 23);
      putI16(f.blockIndex, n);
    }
    putField(f.records, word, 24);
    f.records.push_back(static_cast<char>(list.size()));
    putI32(f.records, static_cast<int64_t>(f.lists.size()));
    for (const auto& w : list) putField(f.lists, w, 23);
    ++n;
  }
  return f;
}

class FakeCatalog final : public CodeCatalog {
 public:
  std::map<std::string, std::string> descriptions;  // code text -> description record
  std::set<std::string> absent;                     // codes the store lacks (all others exist)
  std::map<std::string, std::string> headings;      // CPT code -> enclosing heading
  std::map<std::string, uint32_t> sequences;        // CPT code -> book sequence

  std::optional<std::string> descriptionRecord(const PackedCode& code) const override {
    auto it = descriptions.find(code.ToText());
    if (it == descriptions.end()) return std::nullopt;
    return it->second;
  }
  bool contains(const PackedCode& code) const override { return !absent.count(code.ToText()); }
  std::optional<std::string> enclosingHeading(std::string_view cptCode) const override {
    auto it = headings.find(std::string(cptCode));
    if (it == headings.end()) return std::nullopt;
    return it->second;
  }
  uint32_t cptSequence(std::string_view codeText) const override {
    auto it = sequences.find(std::string(codeText));
    return it == sequences.end() ? 0 : it->second;
  }
};

struct RangeSpec {
  std::string first, last;
  int low = 0, high = 0;
  std::string heading;
};
// ch_ranges.idx and ch_ranges.dat.
inline std::pair<std::string, std::string> rangeFiles(const std::vector<RangeSpec>& ranges) {
  std::string idx, dat;
  putI32(idx, static_cast<int64_t>(ranges.size()));
  for (const auto& r : ranges) {
    putField(idx, r.first, 6);
    putField(idx, r.last, 6);
    putI32(idx, r.low);
    putI32(idx, r.high);
    putI32(idx, static_cast<int64_t>(dat.size()));
    dat += r.heading + "\n";
  }
  return {idx, dat};
}

}  // namespace kes::search::testing
