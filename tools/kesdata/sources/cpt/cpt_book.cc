#include "sources/cpt/cpt_book.h"

namespace kesdata {
namespace {

using kes::store::Heading;
using kes::store::ListingLine;
using kes::store::Section;
using kes::store::TextRecord;

// Header lines: the first of a range below 0xC0 so that it ends the previous block, the
// others 0xC0 (continuation). In the ch set the second byte repeats the first.
TextRecord headerLine(bool first, const CptHeadingLine& heading) {
  char flags = first ? '\x80' : '\xC0';
  return {0, 0, std::string{flags, flags} + std::string(heading.level, '\t') + heading.title};
}

}  // namespace

bool addCptBook(const CptFile& file, CodeModel& model, std::string* error) {
  kes::store::TabularSet& set = model.tabular.cpt;
  uint32_t sequence = 0;
  for (const CptRange& range : file.ranges) {
    Section section;
    section.firstCode = range.codes.front().code;
    section.lastCode = range.codes.back().code;
    for (size_t i = 0; i < range.headings.size(); ++i)
      section.headerLines.push_back(headerLine(i == 0, range.headings[i]));
    section.lowSeq = static_cast<int32_t>(sequence + 1);
    for (size_t i = 0; i < range.codes.size(); ++i) {
      const CptCodeLine& line = range.codes[i];
      Code code;
      code.text = line.code;
      code.longDescription = line.longText;
      code.shortDescription = line.shortText;
      code.flags1 = line.flags1;
      code.sequence = ++sequence;
      if (!model.cpt.add(std::move(code))) {
        *error = "cannot add CPT code " + line.code;
        return false;
      }
      int32_t seq = static_cast<int32_t>(sequence);
      if (i == 0 || line.heading) set.headings.push_back(Heading{line.code, seq, {}});
      // A ch code line: flags byte, tab, the five-character code, tab, description.
      set.headings.back().lines.push_back(
          ListingLine{line.code, 1, TextRecord{0, 0, "\x80\t" + line.code + "\t" + line.longText}, seq});
    }
    section.highSeq = static_cast<int32_t>(sequence);
    set.sections.push_back(std::move(section));
  }
  return true;
}

}  // namespace kesdata
