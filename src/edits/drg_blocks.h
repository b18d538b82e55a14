// DRG crosscodes of an ICD-9-CM code (record type 0x8000): 744-byte blocks, each a 144-byte DRG
// record (int16 number, 128-byte title, IEEE single weight, GMLOS, AMLOS, int16 MDC with -1 for
// "PRE" and -2 for "ALL") and a 600-byte NUL-terminated footnote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::edits {

struct DrgBlock {
  int number = 0;
  std::string title;
  float relativeWeight = 0, geometricMeanStay = 0, arithmeticMeanStay = 0;
  int mdc = 0;
  std::string footnote;
};

// Every whole block of the record, in stored order.
std::vector<DrgBlock> decodeDrgBlocks(std::string_view bytes);

// "PRE" for -1, "ALL" for -2, else the number.
std::string mdcText(int mdc);

// What one page of the DRG sheet shows.
struct DrgPageContent {
  std::string caption;   // the DRG number
  std::string heading;   // "DRG 638 - Medical" (Vol 1-2) or " - Surgical" (Vol 3)
  std::string mdc;       // "MDC 10", "MDC PRE"
  std::string title;
  std::string geometricMeanStay;   // "%5.1f"
  std::string arithmeticMeanStay;  // "%5.1f"
  std::string relativeWeight;      // "%8.4f"
  std::string footnote;
};

DrgPageContent drgPage(const DrgBlock& block, uint32_t shownCodeType);

// The pages of the DRG sheet of `code`; none without the record; a failed fetch shows its message.
std::vector<DrgPageContent> drgPages(const PackedCode& code);

}  // namespace kes::edits
