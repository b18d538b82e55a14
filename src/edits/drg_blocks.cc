/*
 * Decodes the DRG crosscode record of a code into fixed-size blocks and turns each block into the
 * texts of one DRG sheet page. decodeDrgBlocks walks the record block by block through a ByteView.
 * drgPage formats one decoded block. drgPages fetches the record with fetchRecord and chains the
 * two, so it gives no pages when the store has no record or the fetch fails.
 */
#include "edits/drg_blocks.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "edits/record_fetch.h"
#include "store/byte_view.h"
#include "store/record_types.h"

namespace kes::edits {
namespace {

constexpr int kTitleOffset = 2, kTitleWidth = 128;
// The footnote fills the rest of each block after the DRG record part: it starts at kDrgRecordSize
// and runs to the block's end.
constexpr int kFootnoteOffset = kDrgRecordSize, kFootnoteWidth = kDrgBlockSize - kDrgRecordSize;

float readSingle(const store::ByteView& view, int64_t at) {
  int32_t bits = 0;
  view.readI32(at, &bits);
  // The four stored bytes are taken as the bit pattern of an IEEE single, not converted as an
  // integer; a failed read leaves bits at 0, which gives 0.0f.
  return std::bit_cast<float>(bits);
}

std::string field(const uint8_t* p, size_t width) {
  const char* text = reinterpret_cast<const char*>(p);
  // strnlen bounds the text by the field width, so a field without a NUL stops at its own end and
  // does not run into the next field.
  return std::string(text, strnlen(text, width));
}

std::string format(const char* pattern, double value) {
  char text[64];
  // snprintf cuts the result at 63 characters; for example "%8.4f" with 1.5 gives "  1.5000".
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

std::vector<DrgBlock> decodeDrgBlocks(std::string_view bytes) {
  store::ByteView view{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  std::vector<DrgBlock> blocks;
  // has() requires a whole block, so trailing bytes shorter than kDrgBlockSize are ignored.
  for (int64_t at = 0; view.has(at, kDrgBlockSize); at += kDrgBlockSize) {
    DrgBlock b;
    int16_t number = 0, mdc = 0;
    view.readI16(at, &number);
    // The MDC sits after the 128-byte title at offset 2 and the three singles at 130, 134 and 138.
    view.readI16(at + 142, &mdc);
    b.number = number;
    b.mdc = mdc;
    b.title = field(view.at(at + kTitleOffset), kTitleWidth);
    b.relativeWeight = readSingle(view, at + 130);
    b.geometricMeanStay = readSingle(view, at + 134);
    b.arithmeticMeanStay = readSingle(view, at + 138);
    b.footnote = field(view.at(at + kFootnoteOffset), kFootnoteWidth);
    blocks.push_back(std::move(b));
  }
  return blocks;
}

std::string mdcText(int mdc) {
  if (mdc == -1) return "PRE";
  if (mdc == -2) return "ALL";
  return std::to_string(mdc);
}

DrgPageContent drgPage(const DrgBlock& block, uint32_t shownCodeType) {
  DrgPageContent page;
  page.caption = std::to_string(block.number);
  page.heading = "DRG " + page.caption;
  // Code types other than the two ICD-9 volumes get no suffix, leaving just "DRG <number>".
  if (shownCodeType == CT_ICD9_VOL12) page.heading += " - Medical";
  else if (shownCodeType == CT_ICD9_VOL3) page.heading += " - Surgical";
  page.mdc = "MDC " + mdcText(block.mdc);
  page.title = block.title;
  page.geometricMeanStay = format("%5.1f", block.geometricMeanStay);
  page.arithmeticMeanStay = format("%5.1f", block.arithmeticMeanStay);
  page.relativeWeight = format("%8.4f", block.relativeWeight);
  page.footnote = block.footnote;
  return page;
}

std::vector<DrgPageContent> drgPages(const PackedCode& code) {
  std::vector<DrgPageContent> pages;
  auto bytes = fetchRecord(code, BT_DRG_XCODES, "Unable to load data in MIcd9DrgSheet::ShowCode()");
  if (!bytes) return pages;
  // The shown code's type is passed along so that each heading gets the Medical or Surgical suffix
  // of that code.
  for (const DrgBlock& block : decodeDrgBlocks(*bytes)) pages.push_back(drgPage(block, code.CodeType()));
  return pages;
}

}  // namespace kes::edits
