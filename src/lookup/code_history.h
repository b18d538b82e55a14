// The code history: every code selected in a lookup of this process, newest first, each
// code once. It outlives the lookup dialogs; its window is "Hi&story".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::lookup {

struct HistoryEntry {
  std::string codeText;
  std::string description;
  PackedCode code;  // read as the listing read it (an ICD-10-CM V code stays ICD-10-CM)
};

class MCodeHistory {
 public:
  static constexpr std::string_view kNoDescription = "No description found";

  // Puts the code at the top; an entry of the same code text (any case) is removed first.
  void add(const PackedCode& code, std::string_view codeText, std::string_view description);
  const std::vector<HistoryEntry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }
  // An entry as the history window lists it: code, three blanks, description.
  static std::string listText(const HistoryEntry& entry);

 private:
  std::vector<HistoryEntry> entries_;
};

// The history of the process.
MCodeHistory& codeHistory();

}  // namespace kes::lookup
