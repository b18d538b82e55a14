/*
 * Keeps the recently looked-up codes, newest first, in one process-wide MCodeHistory. Adding a
 * code removes any earlier entry with the same code text, ignoring case, and puts the new one at
 * the front.
 */
#include "lookup/code_history.h"

#include <algorithm>
#include <cctype>

namespace kes::lookup {
namespace {

// The unsigned char cast keeps bytes above 127 valid input for toupper.
bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

// An empty description is stored as kNoDescription.
void MCodeHistory::add(const PackedCode& code, std::string_view codeText, std::string_view description) {
  std::erase_if(entries_, [&](const HistoryEntry& e) { return sameText(e.codeText, codeText); });
  entries_.insert(entries_.begin(), {std::string(codeText),
                                     std::string(description.empty() ? kNoDescription : description), code});
}

std::string MCodeHistory::listText(const HistoryEntry& entry) { return entry.codeText + "   " + entry.description; }

MCodeHistory& codeHistory() {
  static MCodeHistory history;
  return history;
}

}  // namespace kes::lookup
