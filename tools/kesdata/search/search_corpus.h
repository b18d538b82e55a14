// What the word index knows of each code: its own description, the texts that lead to it
// (inclusion terms, index entries, cross-references) and its headings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/code_model.h"

namespace kesdata {
struct TabularXml;
}

namespace kesdata::search {

struct CodeDoc {
  PackedCode code;
  uint32_t codeType = CT_NONE;
  bool billable = true;
  std::string description;
  std::vector<std::string> entries;   // inclusion terms and index paths that lead to the code
  std::vector<std::string> broadEntries;  // index lines that name a whole range of codes
  std::vector<std::string> headings;  // enclosing codes, section and chapter; nearest first
};

class SearchCorpus {
 public:
  // One document per code of every book, with its enclosing codes' descriptions as headings
  // and, for CPT and HCPCS, the tabular section it lies in.
  explicit SearchCorpus(const CodeModel& model);

  // ICD-10-CM inclusion terms, and sections and chapters as further headings.
  void addIcd10Tabular(const TabularXml& tabular);
  // Index paths ("Fracture femur neck") for the codes the index leads to; a cross-reference
  // ("Attack, heart - see Infarct, myocardium") gives its path to the target's code. Returns
  // how many index lines found their code. `codeType` picks the book the codes are read in.
  size_t addIndex(const AlphaIndex& index, uint32_t codeType);

  // Single-word main terms that only refer to another single word ("Abactio - see Abortion").
  const std::vector<std::pair<std::string, std::string>>& seeSynonyms() const { return seeSynonyms_; }

  std::vector<CodeDoc>& docs() { return docs_; }
  const std::vector<CodeDoc>& docs() const { return docs_; }
  // The document of an index's code text ("S72.00-", "250.6", "T51.3X1"): the code itself,
  // else its nearest enclosing code in the book. Nullptr when none.
  CodeDoc* findDoc(uint32_t codeType, std::string_view codeText);

 private:
  const CodeModel& model_;
  std::vector<CodeDoc> docs_;
  std::unordered_map<uint64_t, size_t> byCode_;
  std::vector<std::pair<std::string, std::string>> seeSynonyms_;
};

}  // namespace kesdata::search
