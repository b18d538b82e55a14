/*
 * Decodes stored crosscode records into groups of packed codes and turns the groups into captioned
 * pages of "code description" lines. A CPT or HCPCS block is a run of int16 group counts followed
 * by six-byte codes. The sort step then refiles every code into the group of its own type and
 * orders each group by text, ignoring case. Empty groups give no page. The ICD-9 Vol 3 list has no
 * counts and keeps its stored order.
 */
#include "edits/crosscodes.h"

#include <algorithm>

#include "edits/record_fetch.h"
#include "settings/log.h"
#include "settings/message_sink.h"
#include "store/byte_view.h"
#include "store/record_types.h"

namespace kes::edits {
namespace {

// Bytes per packed code; both decoders step by this.
constexpr int kCodeSize = 6;

// Reads `N` int16 counts, then the codes of each group in turn.
template <size_t N>
CodeGroups<N> decodeGroups(std::string_view bytes) {
  // The view does bounds-checked reads, so a short block fails a check instead of reading past its
  // end.
  store::ByteView view{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  CodeGroups<N> groups;
  std::array<int16_t, N> counts{};
  int64_t total = 0;
  for (size_t i = 0; i < N; ++i) {
    // Count i sits at byte 2*i; a failed read or a negative count discards the whole block.
    if (!view.readI16(static_cast<int64_t>(2 * i), &counts[i]) || counts[i] < 0) return {};
    total += counts[i];
  }
  int64_t at = 2 * static_cast<int64_t>(N);
  // One check covers all codes: seven CPT counts totalling 3 need 14 + 18 = 32 bytes from the
  // start.
  if (!view.has(at, total * kCodeSize)) return {};
  for (size_t i = 0; i < N; ++i)
    for (int k = 0; k < counts[i]; ++k, at += kCodeSize) groups[i].push_back(PackedCode::FromBytes(view.at(at)));
  return groups;
}

// Only ASCII A to Z is folded, and digits compare below letters, so "174.9" sorts before "V10.3".
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) < lower(y);
  });
}

// Equal texts keep their stored order.
void sortGroup(std::vector<PackedCode>& group) {
  // Each text is computed once per code and carried with it through the sort.
  std::vector<std::pair<std::string, PackedCode>> keyed;
  for (const PackedCode& c : group) keyed.emplace_back(c.ToText(), c);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return lessIgnoringCase(a.first, b.first); });
  for (size_t i = 0; i < group.size(); ++i) group[i] = keyed[i].second;
}

// Every code into the group `groupOf` names (negative: dropped), each group in text order.
template <size_t N, typename GroupOf>
CodeGroups<N> regroup(const CodeGroups<N>& stored, GroupOf groupOf) {
  // The stored group is ignored: a code goes wherever groupOf sends it, so a lab code filed with
  // the diagnoses moves to the lab group.
  CodeGroups<N> sorted;
  for (const auto& group : stored)
    for (const PackedCode& code : group)
      if (int g = groupOf(code); g >= 0) sorted[static_cast<size_t>(g)].push_back(code);
  for (auto& group : sorted) sortGroup(group);
  return sorted;
}

// Empty groups are skipped, so a page's index need not match its group's index.
template <size_t N>
std::vector<CrosscodePage> pagesOf(const CodeGroups<N>& groups, const char* const (&captions)[N]) {
  std::vector<CrosscodePage> pages;
  for (size_t i = 0; i < N; ++i)
    if (!groups[i].empty()) pages.push_back({captions[i], crosscodeLines(groups[i])});
  return pages;
}

}  // namespace

CodeGroups<kCptGroups> decodeCptCrosscodes(std::string_view bytes) {
  return decodeGroups<kCptGroups>(bytes);
}

CodeGroups<kHcpcsGroups> decodeHcpcsCrosscodes(std::string_view bytes) {
  return decodeGroups<kHcpcsGroups>(bytes);
}

std::vector<PackedCode> decodeCodeList(std::string_view bytes) {
  std::vector<PackedCode> codes;
  // A trailing partial code is ignored: 13 bytes give two codes.
  for (size_t at = 0; at + kCodeSize <= bytes.size(); at += kCodeSize)
    codes.push_back(PackedCode::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
  return codes;
}

CodeGroups<kCptGroups> sortCptCrosscodes(const CodeGroups<kCptGroups>& stored) {
  return regroup(stored, [](const PackedCode& code) {
    switch (code.CodeType()) {
      case CT_ICD9_VOL12: return 0;
      case CT_ICD9_VOL3: return 1;
      case CT_HCPCS: return 2;
      case CT_CPT:
        // CPT codes are split by their first character; codes starting with 1 through 6 are
        // dropped.
        switch (code.ToText()[0]) {
          case '7': return 3;
          case '8': return 4;
          case '9': return 5;
          case '0': return 6;
          default: return -1;  // surgery codes belong to no group
        }
      default:
        // Logged once per dropped code, with the code's text.
        logError("CptXCodesSheet::SortXCodes()", "Invalid code type specified for code - " + code.ToText());
        return -1;
    }
  });
}

CodeGroups<kHcpcsGroups> sortHcpcsCrosscodes(const CodeGroups<kHcpcsGroups>& stored) {
  return regroup(stored, [](const PackedCode& code) {
    switch (code.CodeType()) {
      case CT_ICD9_VOL12: return 0;
      case CT_ICD9_VOL3: return 1;
      case CT_CPT: return 2;
      default:
        // Shows one message per stranger code, so two strangers give two messages.
        showMessage("HcpcXCodeSheet::SortXCodes() - Invalid Code Type.", "", Icon::Warning);
        return -1;
    }
  });
}

std::vector<CrosscodeLine> crosscodeLines(const std::vector<PackedCode>& codes) {
  std::vector<CrosscodeLine> lines;
  lines.reserve(codes.size());
  for (const PackedCode& code : codes) lines.push_back({code, codeLine(code)});
  return lines;
}

std::vector<CrosscodePage> cptCrosscodePages(const PackedCode& code) {
  // Without a record there are no pages at all.
  auto bytes = fetchRecord(code, BT_CPT_XCODES, "Unable to load data in CptXCodesSheet::ShowCode()");
  if (!bytes) return {};
  return pagesOf(sortCptCrosscodes(decodeCptCrosscodes(*bytes)), kCptGroupCaptions);
}

std::vector<CrosscodePage> hcpcsCrosscodePages(const PackedCode& code) {
  auto bytes = fetchRecord(code, BT_HCPCS_XCODES, "Unable to load data in HcpcXCodeSheet::ShowCode()");
  if (!bytes) return {};
  return pagesOf(sortHcpcsCrosscodes(decodeHcpcsCrosscodes(*bytes)), kHcpcsGroupCaptions);
}

CrosscodePage icd9ProcCrosscodePage(const PackedCode& code) {
  CrosscodePage page{"CPT Codes", {}};
  // The page keeps its caption even when the fetch gives nothing, and then has no lines.
  auto bytes = fetchRecord(code, BT_ICD9_PROC_XCODES, "Unable to load data in MIcd9ProcXCodesDlg::ShowCode()");
  if (bytes) page.lines = crosscodeLines(decodeCodeList(*bytes));
  return page;
}

}  // namespace kes::edits
