// What the search engines need to know about codes beyond their packed form: descriptions,
// presence in the master store, CPT headings and the CPT book sequence. The program uses
// the store-backed catalog; tests give a small one of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "codes/packed_code.h"

namespace kes::search {

class CodeCatalog {
 public:
  virtual ~CodeCatalog() = default;
  // The code's description record (its forms separated by tabs), or nothing.
  virtual std::optional<std::string> descriptionRecord(const PackedCode& code) const = 0;
  // True when the master store has an entry for the code.
  virtual bool contains(const PackedCode& code) const = 0;
  // The five-character heading code under which a CPT code is listed; nothing when the code
  // is itself a heading or precedes all headings.
  virtual std::optional<std::string> enclosingHeading(std::string_view cptCode) const = 0;
  // The CPT book sequence number of a code text; 0 when unknown.
  virtual uint32_t cptSequence(std::string_view codeText) const = 0;
};

// A catalog that knows no code: for ranking alone, where no result line is read.
class NoCatalog final : public CodeCatalog {
 public:
  std::optional<std::string> descriptionRecord(const PackedCode&) const override { return std::nullopt; }
  bool contains(const PackedCode&) const override { return true; }
  std::optional<std::string> enclosingHeading(std::string_view) const override { return std::nullopt; }
  uint32_t cptSequence(std::string_view) const override { return 0; }
};

// The catalog over the process-wide master store, tabular sets and CPT sequence list
// (g_index, g_codeSeq); answers "nothing" while they are not open.
CodeCatalog& storeCatalog();

// A catalog over the master store, CPT headings and CPT sequences of a data folder (ending in
// "/"; the compiler's staging folder, which is not the program's).
std::unique_ptr<CodeCatalog> folderCatalog(const std::string& dataDir);

}  // namespace kes::search
