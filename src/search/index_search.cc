/*
 * Turns a free-text query into index search words and sends them to the index for the requested
 * code type. ICD-9 and ICD-10-CM queries go through IcdIndex word preparation and search, while
 * CPT and HCPCS queries go to their own indexes. search() writes the words it actually searched
 * back into the caller's text and returns the result count. When given a line list, it appends
 * PROCEED and then, unless countOnly is set, the fault lines followed by the result lines.
 */
#include "search/index_search.h"

#include "search/word_index.h"
#include "search/word_normalize.h"
#include "settings/process_state.h"

namespace kes::search {
namespace {

std::string join(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

}  // namespace

std::vector<std::string> indexQueryTokens(const std::string& text) {
  // Only the first 99 characters are read, so a word cut at that point is searched as cut.
  const std::string query = text.substr(0, 99);
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (pos < query.size()) {
    size_t end = query.find(' ', pos);
    if (end == std::string::npos) end = query.size();
    std::string token = query.substr(pos, end - pos);
    pos = end + 1;
    // A leading + or - is dropped before the stop-word test, so a stop word with a sign is still
    // skipped.
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) token.erase(0, 1);
    if (token.empty() || isStopWord(token)) continue;
    if (compareNoCase(token, "x-ray") == 0) token = "XRAY";
    if (compareNoCase(token, "x-rays") == 0) token = "XRAYS";
    tokens.push_back(std::move(token));
  }
  return tokens;
}

CIFSearch::CIFSearch(const std::string& dir)
    : icd9_(dir + "i9_index.dat", dir + "i9_abbrev.dat", false),
      icd10_(dir + "i10_index.dat", dir + "i10_abbrev.dat", true),
      cpt_(dir + "cpt_index.idx", dir + "cpt_index.dat", "CPT Results"),
      hcpcs_(dir + "hcpcs_index.idx", dir + "hcpcs_index.dat", "HCPCS Results") {}

CIFSearch::CIFSearch() : CIFSearch(kes::programPath("data/")) {}

void CIFSearch::loadIcdIndexes() {
  icd9_.ensureLoaded();
  icd10_.ensureLoaded();
}

int CIFSearch::search(std::string& text, uint32_t codeType, bool countOnly, std::vector<std::string>* lines,
                      bool listingMode) {
  const std::vector<std::string> tokens = indexQueryTokens(text);
  // With no usable words the text is emptied, PROCEED goes at the front of the lines, and the
  // count is 0.
  if (tokens.empty()) {
    text.clear();
    if (lines) lines->insert(lines->begin(), "PROCEED");
    return 0;
  }
  const std::string rebuilt = join(tokens);
  std::vector<std::string> out, errors, searched;
  int count = 0;
  switch (codeType) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3:
    case CT_ICD10CM: {
      // Both ICD-9 code types share the ICD-9 index and pass codeType on to its search.
      IcdIndex& index = codeType == CT_ICD10CM ? icd10_ : icd9_;
      searched = index.prepareWords(rebuilt);
      count = index.search(searched, codeType, countOnly, out, errors, listingMode);
      break;
    }
    case CT_CPT:
    case CT_HCPCS:
      count = (codeType == CT_CPT ? cpt_ : hcpcs_).search(rebuilt, countOnly, out, listingMode, searched);
      break;
    default:
      // An unknown code type leaves text unchanged and puts kNoSearchMode at the front of the
      // lines.
      if (lines) lines->insert(lines->begin(), std::string(kNoSearchMode));
      return 0;
  }
  // For ICD this holds the prepared words, with abbreviations expanded and repeats removed.
  text = join(searched);
  if (lines) {
    lines->push_back("PROCEED");
    if (!countOnly) {
      lines->insert(lines->end(), errors.begin(), errors.end());
      lines->insert(lines->end(), out.begin(), out.end());
    }
  }
  return count;
}

}  // namespace kes::search
