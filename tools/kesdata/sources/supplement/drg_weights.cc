/*
 * Parses the tab-separated weights table into DrgRow values keyed by DRG number, and packs one row
 * into a fixed 144-byte little-endian record. A malformed line adds a ParseIssue and is skipped,
 * so the parse never stops early.
 */
#include "sources/supplement/drg_weights.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "io/text.h"

namespace kesdata {
namespace {

// The whole trimmed field must be an integer. Trailing characters make it fail.
bool toInt(std::string_view s, int* out) {
  s = trim(s);
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool toFloat(std::string_view s, float* out) {
  // strtof needs a NUL-terminated string, so the field is copied. An empty field is refused before
  // strtof could accept it.
  std::string text(trim(s));
  if (text.empty()) return false;
  char* end = nullptr;
  *out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// Writes the low byte first: 0x0102 over 2 bytes gives 02 01.
void putLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void putFloat(uint8_t* at, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  putLe(at, bits, 4);
}

}  // namespace

std::map<int, DrgRow> parseDrgWeights(std::string_view text, ParseIssues* issues) {
  std::map<int, DrgRow> rows;
  forEachLine(text, [&](std::string_view line, size_t number) {
    if (trim(line).empty() || (number == 1 && line.rfind("DRG", 0) == 0)) return true;
    auto f = split(line, '\t');
    DrgRow row;
    if (f.size() != 6 || !toInt(f[0], &row.drg) || !toInt(f[1], &row.mdc) ||
        !toFloat(f[4], &row.weight) || !toFloat(f[5], &row.gmlos) || row.drg <= 0) {
      issues->push_back({number, "not DRG, MDC, type, title, weight, GMLOS"});
      return true;
    }
    if (row.mdc == 98) row.mdc = -1;
    if (row.mdc == 99) row.mdc = -2;
    row.title = std::string(trim(f[3]));
    // A repeated DRG number overwrites the earlier row.
    rows[row.drg] = row;
    return true;
  });
  return rows;
}

std::array<uint8_t, 144> drgRecord(const DrgRow& row) {
  std::array<uint8_t, 144> r{};
  putLe(&r[0], static_cast<uint16_t>(row.drg), 2);
  // Bytes 2-129 hold the title, copied up to 127 bytes. Byte 129 always stays zero from the
  // zero-initialised array.
  std::memcpy(&r[2], row.title.data(), std::min<size_t>(row.title.size(), 127));
  putFloat(&r[130], row.weight);
  putFloat(&r[134], row.gmlos);
  putFloat(&r[138], row.amlos);
  // An MDC of -1 is stored as 0xFFFF through the int16 cast.
  putLe(&r[142], static_cast<uint16_t>(static_cast<int16_t>(row.mdc)), 2);
  return r;
}

}  // namespace kesdata
