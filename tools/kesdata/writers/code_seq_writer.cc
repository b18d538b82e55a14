/*
 * Writes the two CPT code-sequence files. Each CPT code with a nonzero sequence becomes a 12-byte
 * record: an 8-byte zero-padded code, then a little-endian 32-bit sequence. The records are sorted
 * by sequence and written to code_seq.idx, then re-sorted by code bytes and written to
 * code_seq_bycode.idx. Each file starts with a 16-bit record count.
 */
#include "writers/code_seq_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "writers/file_output.h"

namespace kesdata {
namespace {

struct SeqRecord {
  std::array<char, 8> code{};
  uint32_t sequence = 0;
};

// The count is copied in host byte order, while each sequence is written byte by byte, low byte
// first. For example, sequence 258 becomes 02 01 00 00.
std::string encode(const std::vector<SeqRecord>& records) {
  std::string out;
  int16_t count = static_cast<int16_t>(records.size());
  out.append(reinterpret_cast<const char*>(&count), 2);
  for (const SeqRecord& r : records) {
    out.append(r.code.data(), 8);
    for (int i = 0; i < 4; ++i) out += char((r.sequence >> (8 * i)) & 0xFF);
  }
  return out;
}

}  // namespace

bool writeCodeSeqFiles(const CodeBook& cpt, const std::filesystem::path& dir, std::string* error) {
  std::vector<SeqRecord> records;
  for (const Code& code : cpt.codes()) {
    // A sequence of 0 marks a code that has no place in the order, so it is left out of both
    // files.
    if (code.sequence == 0) continue;
    SeqRecord r;
    // At most 7 characters are copied, so the eighth byte stays zero and every code is
    // NUL-terminated. memcmp on all 8 bytes then orders by text, e.g. "0001F" before "99201".
    std::memcpy(r.code.data(), code.text.data(), std::min<size_t>(code.text.size(), 7));
    r.sequence = code.sequence;
    records.push_back(r);
  }
  // The count is a signed 16-bit field, so 32767 records is the most it can hold.
  if (records.size() > 32767) {
    *error = "more CPT codes than the code sequence files can count";
    return false;
  }
  std::sort(records.begin(), records.end(),
            [](const SeqRecord& a, const SeqRecord& b) { return a.sequence < b.sequence; });
  if (!writeFileAtomically(dir / "code_seq.idx", encode(records), error)) return false;
  std::sort(records.begin(), records.end(), [](const SeqRecord& a, const SeqRecord& b) {
    return std::memcmp(a.code.data(), b.code.data(), 8) < 0;
  });
  return writeFileAtomically(dir / "code_seq_bycode.idx", encode(records), error);
}

}  // namespace kesdata
