/*
 * Loads two lists of codes with sequence numbers and answers the sequence number of a code. Both
 * files share one layout, read by readSequenceFile. load also caches the letter of each by-code
 * record. GetSequence first looks for a five-character match in the by-sequence list. Otherwise it
 * takes the first by-code record at or after the code that has the same letter. g_codeSeq is the
 * process-wide pointer, null until something sets it.
 */
#include "codes/code_seq.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "codes/packed_code.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"

CodeSeq* g_codeSeq = nullptr;

namespace {

constexpr size_t kRecordSize = 12;
// Only the first five characters are compared, so longer codes match on that prefix.
constexpr size_t kCompared = 5;

// The records of one file: int16 count, then count records of 8 code bytes and a uint32.
// A count of 0 or less, a missing file or a count beyond the file's end gives no records.
std::vector<CodeSeq::Record> readSequenceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // The count is a signed little-endian 16-bit value, so FF FF reads as -1 and gives no records.
  int count = int16_t(uint16_t(p[0] | p[1] << 8));
  // The whole records that fit are the bytes after the count divided by 12. A 26-byte file fits
  // (26 - 2) / 12 = 2.
  if (count <= 0 || size_t(count) > (bytes.size() - 2) / kRecordSize) return {};
  std::vector<CodeSeq::Record> records(static_cast<size_t>(count));
  for (size_t i = 0; i < records.size(); ++i) {
    const uint8_t* r = p + 2 + i * kRecordSize;
    std::memcpy(records[i].code, r, 8);
    records[i].sequence = uint32_t(r[8]) | uint32_t(r[9]) << 8 | uint32_t(r[10]) << 16 |
                          uint32_t(r[11]) << 24;
  }
  return records;
}

// strncmp over the first five characters of a NUL-padded record code and of `text`.
int compareCode(const char (&code)[8], const char (&text)[kCompared + 1]) {
  return std::strncmp(code, text, kCompared);
}

char letterOf(const char (&code)[8]) {
  // strnlen stops at the first NUL or at 8, so a code that fills all 8 bytes needs no terminator.
  return PackedCode::FromText(std::string_view(code, strnlen(code, sizeof code))).Letter();
}

}  // namespace

CodeSeq::CodeSeq() {
  load(kes::programPath("data/code_seq.idx"), kes::programPath("data/code_seq_bycode.idx"));
}

CodeSeq::CodeSeq(const std::string& bySequencePath, const std::string& byCodePath) {
  load(bySequencePath, byCodePath);
}

void CodeSeq::load(const std::string& bySequencePath, const std::string& byCodePath) {
  bySeq_ = readSequenceFile(bySequencePath);
  if (bySeq_.empty())
    kes::showMessage("No Code-Sequence list (by Seq_Id) to load ; CodeSeq::CodeSeq()");
  byCode_ = readSequenceFile(byCodePath);
  if (byCode_.empty())
    kes::showMessage("No Code-Sequence list (by Code) to load ; CodeSeq::CodeSeq()");
  // byCodeLetters_ is rebuilt so it stays index-aligned with byCode_.
  byCodeLetters_.clear();
  for (const Record& r : byCode_) byCodeLetters_.push_back(letterOf(r.code));
}

uint32_t CodeSeq::GetSequence(std::string_view codeText) const {
  char text[kCompared + 1] = {};
  // At most five characters are copied, stopping at a NUL. The rest stays zero, so strncmp sees a
  // shorter code end there.
  for (size_t i = 0; i < kCompared && i < codeText.size() && codeText[i]; ++i) text[i] = codeText[i];

  for (const Record& r : bySeq_) {
    if (compareCode(r.code, text) == 0) {
      // Only the first match is considered. If its sequence is 0, the search falls through to the
      // by-code list.
      if (r.sequence != 0) return r.sequence;
      break;
    }
  }
  const char letter = PackedCode::FromText(codeText).Letter();
  // The first record in file order that compares at or above the text and shares its letter wins.
  // For "0002F", the record 0001F is below it and 0003F has the letter F, giving 11.
  for (size_t i = 0; i < byCode_.size(); ++i)
    if (compareCode(byCode_[i].code, text) >= 0 && byCodeLetters_[i] == letter)
      return byCode_[i].sequence;
  return 0;
}
