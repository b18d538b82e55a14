// The spelling dictionary, the check of a query and the suggestion distance.
#include "fuzz_support.h"
#include "search/double_metaphone.h"
#include "search/spelling.h"

using namespace kes::search;

// Part 0 serves as the query and also as one side of the distance. Part 1 serves as the dictionary
// bytes and as the other side.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::SilentSink sink;
  auto parts = fuzz::splitInput(data, size, 2);
  SpellingFile dictionary;
  dictionary.loadBytes(parts[1]);
  std::vector<std::string> report;
  // The session runs only for a query under 200 bytes that checkQuery accepts.
  if (parts[0].size() < 200 && checkQuery(dictionary, parts[0], report)) {
    SpellCheckSession session(parts[0], report);
    // Each pass ignores when there are no suggestions and otherwise takes the first one. The loop
    // ends only once done() becomes true.
    while (!session.done()) {
      if (session.suggestions().empty())
        session.ignore();
      else
        session.change(session.suggestions().front());
    }
  }
  doubleMetaphone(parts[0]);
  // Both sides are kept under 100 bytes to keep the distance computation small.
  if (parts[0].size() < 100 && parts[1].size() < 100) wordDistance(parts[0], parts[1]);
  return 0;
}
