/*
 * Writes the code ranges as ch_ranges.idx (an i32 count, then per range two 6-byte codes, two i32
 * sequences and the i32 .dat offset of its heading) and ch_ranges.dat (one heading per line), the
 * .dat first.
 */
#include "ranges_writer.h"

#include "byte_buffer.h"
#include "writers/file_output.h"

namespace kesdata::search {

bool writeRanges(const std::vector<CodeRange>& ranges, const std::filesystem::path& dir, std::string& error) {
  ByteBuffer idx;
  std::string dat;
  idx.i32(static_cast<int32_t>(ranges.size()));
  for (const CodeRange& r : ranges) {
    // Record size: 6 + 6 + 4 + 4 + 4 = 24 bytes, which is kRangeRecordSize.
    idx.padded(r.firstCode, 6);
    idx.padded(r.lastCode, 6);
    idx.i32(r.lowSequence);
    idx.i32(r.highSequence);
    idx.i32(static_cast<int32_t>(dat.size()));
    // Each heading is cut to 299 characters, and its line breaks become blanks, so it fills
    // exactly one .dat line.
    std::string heading = r.heading.substr(0, 299);
    for (char& c : heading) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    dat += heading;
    dat += '\n';
  }
  return writeFileAtomically(dir / "ch_ranges.dat", dat, &error) &&
         writeFileAtomically(dir / "ch_ranges.idx", idx.bytes(), &error);
}

}  // namespace kesdata::search
