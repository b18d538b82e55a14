/*
 * Builds the records of an index entry from two byte views. index_ holds slots at fixed offsets
 * from each entry and chains of offsets; data_ holds the texts, compressed streams and code lists
 * that those offsets point to. kRules gives each record type its family, the code types that may
 * hold it, its slot offset and its result for an empty slot. size and fetch share run, which
 * passes a null Out when only the size is wanted and a bounded Out when writing. Every family
 * reads and checks all its pieces before its first write, every read is bounds-checked through the
 * views, and damage gives STORE_NO_RECORD.
 */
#include "store/record_reader.h"

#include <zlib.h>

#include <climits>
#include <cstring>

#include "codes/code_types.h"
#include "store/medicare_record.h"
#include "store/record_types.h"

namespace kes::store {

namespace {

// Both ICD-9-CM volumes, so ICD-9 rules match either code type.
constexpr uint32_t kIcd9 = CT_ICD9_VOL12 | CT_ICD9_VOL3;
constexpr int kCodeSize = 6;
// DRG texts longer than this are cut before they are copied into a DRG block.
constexpr int kMaxDrgText = 599;
// Written between the inflated pieces of a compressed chain as four bytes, without its NUL.
constexpr char kPieceSeparator[] = "\r\n\r\n";

enum class Family {
  CompressedChain,
  CompressedList,
  ShortTextChain,
  ReferenceChain,
  StringListChain,
  CptCrosscodes,
  HcpcsCrosscodes,
  DrgChain,
  Text,
  PrefixedText,
  CompressedText,
  Medicare,
  CodeList,
  Icd9Map,
};

struct TypeRule {
  uint32_t type;
  Family family;
  // A bit mask; run gives no record unless it shares a bit with the entry's code type.
  uint32_t codeTypes;  // code types whose entries hold this record type
  int slot;
  // Passed on only to the ShortTextChain family.
  int whenAbsent;      // result when the slot holds no record
};

// Modifiers use slot 44 for CPT and slot 12 for the other code types, except ICD-9-CM, whose
// slot 12 holds the procedure crosscodes.
constexpr TypeRule kRules[] = {
    {BT_CPT_GUIDELINE, Family::CompressedChain, CT_CPT, 4, STORE_NO_RECORD},
    {BT_CPT_LAY, Family::CompressedChain, CT_CPT, 12, STORE_NO_RECORD},
    {BT_CPT_PARENTHETICAL, Family::CompressedChain, CT_CPT, 20, STORE_NO_RECORD},
    {BT_CPT_DESC, Family::PrefixedText, CT_CPT, 0, STORE_NO_RECORD},
    {BT_MEDICARE, Family::Medicare, CT_CPT | CT_HCPCS, 52, STORE_NO_RECORD},
    {BT_CPT_XCODES, Family::CptCrosscodes, CT_CPT, 28, STORE_NO_RECORD},
    {BT_CPT_ASSIST, Family::ReferenceChain, CT_CPT, 60, STORE_NO_RECORD},
    {BT_HCPCS_ANNOTATION, Family::CompressedText, CT_HCPCS, 4, STORE_NO_RECORD},
    {BT_HCPCS_POLICY, Family::CompressedList, CT_HCPCS, 8, STORE_NO_RECORD},
    {BT_HCPCS_DESC, Family::PrefixedText, CT_HCPCS, 0, STORE_NO_RECORD},
    {BT_HCPCS_SECTION_NOTE, Family::ShortTextChain, CT_HCPCS, 20, STORE_NO_RECORD},
    {BT_MODIFIERS, Family::StringListChain, CT_CPT | CT_HCPCS | CT_ICD10CM, 12, STORE_NO_RECORD},
    {BT_DRG_XCODES, Family::DrgChain, kIcd9, 0, 0},
    {BT_ICD9_PROC_XCODES, Family::CodeList, kIcd9, 12, STORE_NO_RECORD},
    {BT_ICD9_AHA, Family::ReferenceChain, kIcd9, 16, STORE_NO_RECORD},
    {BT_ICD9_ANNOTATION, Family::Text, kIcd9, 24, STORE_NO_RECORD},
    {BT_ICD9_DESC, Family::Text, kIcd9, 28, STORE_NO_RECORD},
    {BT_CPT_POLICY, Family::CompressedList, CT_CPT, 68, STORE_NO_RECORD},
    {BT_ICD9_SECTION_NOTE, Family::ShortTextChain, kIcd9, 32, 0},
    {BT_ICD10_I9_MAP, Family::Icd9Map, CT_ICD10CM, 28, 4},
    {BT_HCPCS_XCODES, Family::HcpcsCrosscodes, CT_HCPCS, 28, STORE_NO_RECORD},
    {BT_CPT_EM_EXAMPLE, Family::PrefixedText, CT_CPT, 72, STORE_NO_RECORD},
    {BT_ICD10_DESC, Family::Text, CT_ICD10CM, 24, STORE_NO_RECORD},
    {BT_ICD10_SECTION_NOTE, Family::ShortTextChain, CT_ICD10CM, 32, 0},
    {BT_ICD10_CHAPTER_NOTE, Family::ShortTextChain, CT_ICD10CM, 48, 0},
    {BT_ICD10_CATEGORY_NOTE, Family::ShortTextChain, CT_ICD10CM, 40, 0},
    {BT_ICD10_DATE, Family::Text, CT_ICD10CM, 56, STORE_NO_RECORD},
};

// A linear scan that returns the first rule with this type; null means an unknown type, which run
// reports as STORE_BAD_TYPE.
const TypeRule* ruleFor(uint32_t type) {
  for (const TypeRule& rule : kRules)
    if (rule.type == type) return &rule;
  return nullptr;
}

// Sizes are summed in 64 bits; anything beyond an int is damage.
int checkedSize(int64_t size) { return size < 0 || size > INT_MAX ? STORE_NO_RECORD : static_cast<int>(size); }

}  // namespace

bool isRecordType(uint32_t type) { return ruleFor(type) != nullptr; }

// The caller's buffer; every write is checked against the capacity.
class RecordReader::Out {
 public:
  // A negative capacity counts as zero, so every write then fails.
  Out(uint8_t* buffer, int capacity) : buf_(buffer), cap_(capacity < 0 ? 0 : capacity) {}

  bool put(const void* bytes, size_t n) {
    // pos_ never passes cap_, so cap_ - pos_ is never negative. A write that does not fit writes
    // nothing and returns false.
    if (n > static_cast<size_t>(cap_ - pos_)) return false;
    if (n > 0) std::memcpy(buf_ + pos_, bytes, n);
    pos_ += static_cast<int>(n);
    return true;
  }
  bool put16(int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    uint8_t b[2] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
    return put(b, 2);
  }
  bool zeros(size_t n) {
    if (n > static_cast<size_t>(cap_ - pos_)) return false;
    std::memset(buf_ + pos_, 0, n);
    pos_ += static_cast<int>(n);
    return true;
  }
  bool nul() { return zeros(1); }
  // One-call inflation at the current position; the stream must give exactly its plain length.
  bool inflate(const Compressed& record) {
    // produced starts as the room left. zlib's uncompress fails when the output would need more
    // room, and a stream that inflates to other than plainLength is refused as well.
    uLongf produced = static_cast<uLongf>(cap_ - pos_);
    int rc = uncompress(buf_ + pos_, &produced, record.stream, static_cast<uLong>(record.streamLength));
    if (rc != Z_OK || produced != static_cast<uLongf>(record.plainLength)) return false;
    pos_ += static_cast<int>(produced);
    return true;
  }
  uint8_t* at(int offset) { return buf_ + offset; }
  int position() const { return pos_; }

 private:
  uint8_t* buf_;
  int cap_;
  int pos_ = 0;
};

int RecordReader::size(uint32_t codeType, int32_t entry, uint32_t type) const {
  // A null Out makes every family return its size without writing anything.
  return run(codeType, entry, type, nullptr);
}

int RecordReader::fetch(uint32_t codeType, int32_t entry, uint32_t type, uint8_t* buffer,
                        int capacity) const {
  Out out(buffer, capacity);
  return run(codeType, entry, type, &out);
}

int RecordReader::run(uint32_t codeType, int32_t entry, uint32_t type, Out* out) const {
  const TypeRule* rule = ruleFor(type);
  if (rule == nullptr) return STORE_BAD_TYPE;
  if ((rule->codeTypes & codeType) == 0 || entry < 0) return STORE_NO_RECORD;
  // For example, BT_MODIFIERS of an HCPCS or ICD-10-CM code reads slot 12, but of a CPT code slot
  // 44.
  int slotOffset = type == BT_MODIFIERS && codeType == CT_CPT ? 44 : rule->slot;
  switch (rule->family) {
    case Family::CompressedChain: return chainOfCompressed(entry, slotOffset, out);
    case Family::CompressedList: return listOfCompressed(entry, slotOffset, out);
    case Family::ShortTextChain: return chainOfShortTexts(entry, slotOffset, rule->whenAbsent, out);
    case Family::ReferenceChain: return chainOfReferences(entry, slotOffset, out);
    case Family::StringListChain: return chainOfStringLists(entry, slotOffset, out);
    // Both crosscode families ignore slotOffset: crosscodes always reads the chain in slot 28.
    case Family::CptCrosscodes: return crosscodes(entry, 6, out);
    case Family::HcpcsCrosscodes: return crosscodes(entry, 3, out);
    case Family::DrgChain: return drgBlocks(entry, out);
    case Family::Text: return text(entry, slotOffset, false, out);
    case Family::PrefixedText: return text(entry, slotOffset, true, out);
    case Family::CompressedText: return compressedText(entry, slotOffset, out);
    case Family::Medicare: return medicare(entry, out);
    case Family::CodeList: return codeList(entry, slotOffset, out);
    case Family::Icd9Map: return icd9Map(entry, out);
  }
  return STORE_BAD_TYPE;
}

// ---- reading the files ----

bool RecordReader::slot(int32_t entry, int offset, int32_t* value) const {
  // entry is a byte offset into the index file. The sum is taken in 64 bits so an entry near
  // INT32_MAX cannot overflow.
  return index_.readI32(static_cast<int64_t>(entry) + offset, value);
}

// The entry slot holds the first piece and the link to the next node, and each further node is 8
// bytes: piece, then next. A negative head means an empty chain, which succeeds with no pieces; a
// negative next ends the walk.
bool RecordReader::chain(int32_t entry, int offset, std::vector<int32_t>* pieces) const {
  pieces->clear();
  int32_t head = 0, next = 0;
  if (!slot(entry, offset, &head)) return false;
  if (head < 0) return true;
  if (!slot(entry, offset + 4, &next)) return false;
  pieces->push_back(head);
  // Every node is 8 bytes of the index file, so a longer walk can only be a loop.
  size_t limit = index_.size / 8 + 1;
  while (next >= 0) {
    int32_t piece = 0;
    // A negative piece after the head is damage, unlike a negative head.
    if (pieces->size() > limit || !index_.readI32(next, &piece) || !index_.readI32(int64_t{next} + 4, &next) ||
        piece < 0)
      return false;
    pieces->push_back(piece);
  }
  return true;
}

// DRG nodes are 12 bytes: record, text and next. A node with a negative record is skipped, but the
// chain continues past it.
bool RecordReader::drgNodes(int32_t entry, std::vector<DrgNodeRef>* nodes) const {
  nodes->clear();
  DrgNodeRef node{};
  int32_t next = 0;
  if (!slot(entry, 0, &node.record) || !slot(entry, 4, &node.text) || !slot(entry, 8, &next)) return false;
  if (node.record >= 0) nodes->push_back(node);
  size_t limit = index_.size / 12 + 1;
  for (size_t steps = 0; next >= 0; ++steps) {
    int64_t at = next;
    if (steps > limit || !index_.readI32(at, &node.record) || !index_.readI32(at + 4, &node.text) ||
        !index_.readI32(at + 8, &next))
      return false;
    if (node.record >= 0) nodes->push_back(node);
  }
  return true;
}

bool RecordReader::offsetList(int32_t offset, std::vector<int32_t>* offsets) const {
  offsets->clear();
  int16_t n = 0;
  // The 16-bit count is followed by n 4-byte offsets. The whole list is checked first, so the
  // reads in the loop cannot fail and their results are not tested.
  if (!index_.readI16(offset, &n) || n < 0 || !index_.has(int64_t{offset} + 2, int64_t{n} * 4)) return false;
  for (int i = 0; i < n; ++i) {
    int32_t v = 0;
    index_.readI32(int64_t{offset} + 2 + 4 * i, &v);
    // Negative offsets are skipped, so the list may come out shorter than n.
    if (v >= 0) offsets->push_back(v);
  }
  return true;
}

// The layout is the plain length, the packed length, and then the packed bytes. Only the packed
// bytes are checked to lie inside the file.
bool RecordReader::compressed(int32_t offset, Compressed* record) const {
  int32_t plain = 0, packed = 0;
  if (!data_.readI32(offset, &plain) || !data_.readI32(int64_t{offset} + 4, &packed) || plain < 0 ||
      packed < 0 || !data_.has(int64_t{offset} + 8, packed))
    return false;
  *record = {plain, data_.at(int64_t{offset} + 8), packed};
  return true;
}

bool RecordReader::shortText(int32_t offset, std::string_view* text) const {
  int16_t length = 0;
  if (!data_.readI16(offset, &length) || length < 0 || !data_.has(int64_t{offset} + 2, length)) return false;
  *text = {reinterpret_cast<const char*>(data_.at(int64_t{offset} + 2)), static_cast<size_t>(length)};
  return true;
}

bool RecordReader::prefixedText(int32_t offset, std::string_view* text) const {
  // The first four bytes at offset are skipped, and the short text follows them.
  return offset >= 0 && data_.has(offset, 4) && shortText(offset + 4, text);
}

// Strings are appended without clearing the vector, so chainOfStringLists collects all pieces into
// one list.
bool RecordReader::stringList(int32_t offset, std::vector<std::string_view>* strings) const {
  int16_t n = 0;
  if (!data_.readI16(offset, &n) || n < 0 || !data_.has(int64_t{offset} + 2, int64_t{n} * 4)) return false;
  for (int i = 0; i < n; ++i) {
    int32_t at = 0;
    data_.readI32(int64_t{offset} + 2 + 4 * i, &at);
    if (at < 0) continue;
    std::string_view s;
    if (!shortText(at, &s)) return false;
    strings->push_back(s);
  }
  return true;
}

bool RecordReader::groups(int32_t offset, int groupCount, Groups* record) const {
  record->total = 0;
  for (int g = 0; g < groupCount; ++g) {
    // Layout: groupCount 16-bit counts, then the codes of all groups together, 6 bytes each.
    if (!data_.readI16(int64_t{offset} + 2 * g, &record->counts[g]) || record->counts[g] < 0) return false;
    record->total += record->counts[g];
  }
  int64_t codesAt = int64_t{offset} + 2 * groupCount;
  if (!data_.has(codesAt, int64_t{record->total} * kCodeSize)) return false;
  record->codes = data_.at(codesAt);
  return true;
}

// ---- record families ----

int RecordReader::chainOfCompressed(int32_t entry, int offset, Out* out) const {
  std::vector<int32_t> pieces;
  // An empty chain counts as no record for this family.
  if (!chain(entry, offset, &pieces) || pieces.empty()) return STORE_NO_RECORD;
  std::vector<Compressed> records(pieces.size());
  // The size starts at 1 for the final NUL, and each piece after the first adds 4 for the
  // separator. For example, pieces of 10 and 20 plain bytes give 1 + 10 + 4 + 20 = 35.
  int64_t size = 1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!compressed(pieces[i], &records[i])) return STORE_NO_RECORD;
    size += records[i].plainLength + (i > 0 ? 4 : 0);
  }
  // Sizing does not inflate anything; only fetch finds out whether a stream really decodes to
  // plainLength.
  if (out == nullptr) return checkedSize(size);
  for (size_t i = 0; i < records.size(); ++i) {
    if (i > 0 && !out->put(kPieceSeparator, 4)) return STORE_NO_RECORD;
    if (!out->inflate(records[i])) return STORE_NO_RECORD;
  }
  return out->nul() ? checkedSize(size) : STORE_NO_RECORD;
}

int RecordReader::listOfCompressed(int32_t entry, int offset, Out* out) const {
  int32_t listAt = 0;
  std::vector<int32_t> offsets;
  if (!slot(entry, offset, &listAt) || listAt < 0 || !offsetList(listAt, &offsets)) return STORE_NO_RECORD;
  std::vector<Compressed> records(offsets.size());
  int64_t size = 1;
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (!compressed(offsets[i], &records[i])) return STORE_NO_RECORD;
    size += records[i].plainLength + 2;
  }
  if (out == nullptr) return checkedSize(size);
  // Each inflated record is followed by its own NUL, and one more NUL then closes the list.
  for (const Compressed& record : records)
    if (!out->inflate(record) || !out->nul()) return STORE_NO_RECORD;
  return out->nul() ? checkedSize(size) : STORE_NO_RECORD;
}

int RecordReader::chainOfShortTexts(int32_t entry, int offset, int whenAbsent, Out* out) const {
  std::vector<int32_t> pieces;
  if (!chain(entry, offset, &pieces)) return STORE_NO_RECORD;
  // An empty chain gives the rule's own value: 0 for the ICD-9 and ICD-10 notes, STORE_NO_RECORD
  // for HCPCS section notes.
  if (pieces.empty()) return whenAbsent;
  std::vector<std::string_view> texts(pieces.size());
  int64_t size = 1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!shortText(pieces[i], &texts[i])) return STORE_NO_RECORD;
    size += static_cast<int64_t>(texts[i].size()) + (i > 0 ? 4 : 0);
  }
  if (out == nullptr) return checkedSize(size);
  for (std::string_view t : texts)
    if (!out->put(t.data(), t.size())) return STORE_NO_RECORD;
  return out->nul() ? checkedSize(size) : STORE_NO_RECORD;
}

int RecordReader::chainOfReferences(int32_t entry, int offset, Out* out) const {
  std::vector<int32_t> pieces;
  if (!chain(entry, offset, &pieces) || pieces.empty()) return STORE_NO_RECORD;
  int64_t size = 0;
  for (int32_t at : pieces) {
    int16_t length = 0;
    // Each piece is 4 bytes, a 16-bit length, and then that many bytes. It is copied whole, with
    // no NUL, so for example a length of 10 adds 16 bytes.
    if (!data_.readI16(int64_t{at} + 4, &length) || length < 0 || !data_.has(at, 6 + int64_t{length}))
      return STORE_NO_RECORD;
    size += 6 + length;
  }
  if (out == nullptr) return checkedSize(size);
  for (int32_t at : pieces) {
    int16_t length = 0;
    data_.readI16(int64_t{at} + 4, &length);
    if (!out->put(data_.at(at), 6 + static_cast<size_t>(length))) return STORE_NO_RECORD;
  }
  return checkedSize(size);
}

int RecordReader::chainOfStringLists(int32_t entry, int offset, Out* out) const {
  std::vector<int32_t> pieces;
  if (!chain(entry, offset, &pieces) || pieces.empty()) return STORE_NO_RECORD;
  std::vector<std::string_view> strings;
  for (int32_t at : pieces)
    if (!stringList(at, &strings)) return STORE_NO_RECORD;
  int64_t size = 1;
  // Every string gets its own NUL and one more ends the list. For example, "ab" and "c" give 1 + 3
  // + 2 = 6.
  for (std::string_view s : strings) size += static_cast<int64_t>(s.size()) + 1;
  if (out == nullptr) return checkedSize(size);
  for (std::string_view s : strings)
    if (!out->put(s.data(), s.size()) || !out->nul()) return STORE_NO_RECORD;
  return out->nul() ? checkedSize(size) : STORE_NO_RECORD;
}

// CPT: six groups per chain record plus the extra list of slot 56; HCPCS: three groups.
int RecordReader::crosscodes(int32_t entry, int groupCount, Out* out) const {
  std::vector<int32_t> pieces;
  if (!chain(entry, 28, &pieces)) return STORE_NO_RECORD;
  std::vector<Groups> records(pieces.size());
  // Totals are kept per group across all chain records and later written as 16-bit counts, so any
  // total above INT16_MAX is refused.
  int totals[6] = {0, 0, 0, 0, 0, 0};
  int64_t codes = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!groups(pieces[i], groupCount, &records[i])) return STORE_NO_RECORD;
    for (int g = 0; g < groupCount; ++g) totals[g] += records[i].counts[g];
    codes += records[i].total;
  }
  for (int total : totals)
    if (total > INT16_MAX) return STORE_NO_RECORD;
  bool cpt = groupCount == 6;
  int16_t extraCount = 0;
  const uint8_t* extraCodes = nullptr;
  int32_t extraAt = -1;
  // Only CPT reads the extra list in slot 56. For HCPCS, extraAt stays -1 and there are no extra
  // codes.
  if (cpt && !slot(entry, 56, &extraAt)) return STORE_NO_RECORD;
  if (extraAt >= 0) {
    if (!data_.readI16(extraAt, &extraCount) || extraCount < 0 ||
        !data_.has(int64_t{extraAt} + 2, int64_t{extraCount} * kCodeSize))
      return STORE_NO_RECORD;
    extraCodes = data_.at(int64_t{extraAt} + 2);
  }
  // The header holds six 16-bit totals plus the extra count for CPT (14 bytes), or three totals
  // for HCPCS (6 bytes). For example, a CPT entry with 2 chain codes and 1 extra code gives 3*6 +
  // 14 = 32.
  int header = cpt ? 14 : 6;
  int64_t size = (codes + extraCount) * kCodeSize + header;
  if (out == nullptr) return checkedSize(size);
  for (int g = 0; g < groupCount; ++g)
    if (!out->put16(static_cast<int16_t>(totals[g]))) return STORE_NO_RECORD;
  if (cpt && !out->put16(extraCount)) return STORE_NO_RECORD;
  // Codes are copied record by record in chain order, then the extra codes are added.
  for (const Groups& record : records)
    if (!out->put(record.codes, static_cast<size_t>(record.total) * kCodeSize)) return STORE_NO_RECORD;
  if (extraCount > 0 && !out->put(extraCodes, static_cast<size_t>(extraCount) * kCodeSize))
    return STORE_NO_RECORD;
  return checkedSize(size);
}

int RecordReader::drgBlocks(int32_t entry, Out* out) const {
  std::vector<DrgNodeRef> nodes;
  if (!drgNodes(entry, &nodes)) return STORE_NO_RECORD;
  std::vector<std::string_view> texts(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Each node's record must have kDrgRecordSize bytes inside the data file; its text is
    // optional.
    if (!data_.has(nodes[i].record, kDrgRecordSize)) return STORE_NO_RECORD;
    if (nodes[i].text >= 0 && !shortText(nodes[i].text, &texts[i])) return STORE_NO_RECORD;
    if (texts[i].size() > kMaxDrgText) texts[i] = texts[i].substr(0, kMaxDrgText);
  }
  int64_t size = static_cast<int64_t>(nodes.size()) * kDrgBlockSize;
  if (out == nullptr) return checkedSize(size);
  for (size_t i = 0; i < nodes.size(); ++i) {
    int start = out->position();
    // Each block is zero-filled first, so the space after the record and text stays zero.
    if (!out->zeros(kDrgBlockSize)) return STORE_NO_RECORD;
    std::memcpy(out->at(start), data_.at(nodes[i].record), kDrgRecordSize);
    if (!texts[i].empty()) std::memcpy(out->at(start + kDrgRecordSize), texts[i].data(), texts[i].size());
  }
  return checkedSize(size);
}

int RecordReader::text(int32_t entry, int offset, bool prefixed, Out* out) const {
  int32_t at = 0;
  std::string_view t;
  if (!slot(entry, offset, &at) || at < 0) return STORE_NO_RECORD;
  if (!(prefixed ? prefixedText(at, &t) : shortText(at, &t))) return STORE_NO_RECORD;
  // One byte is added for the NUL that follows the text.
  int size = static_cast<int>(t.size()) + 1;
  if (out == nullptr) return size;
  return out->put(t.data(), t.size()) && out->nul() ? size : STORE_NO_RECORD;
}

int RecordReader::compressedText(int32_t entry, int offset, Out* out) const {
  int32_t at = 0;
  Compressed record{};
  if (!slot(entry, offset, &at) || at < 0 || !compressed(at, &record)) return STORE_NO_RECORD;
  // A plainLength of INT_MAX would overflow once the NUL is added, so checkedSize refuses it.
  int size = checkedSize(int64_t{record.plainLength} + 1);
  if (out == nullptr || size < 0) return size;
  return out->inflate(record) && out->nul() ? size : STORE_NO_RECORD;
}

int RecordReader::medicare(int32_t entry, Out* out) const {
  int32_t at = 0;
  std::string_view stored;
  if (!slot(entry, 52, &at) || at < 0 || !shortText(at, &stored)) return STORE_NO_RECORD;
  // The size is fixed whatever the stored text holds. The block is zeroed before parsing, as
  // parseMedicareRecord expects a cleared record.
  if (out == nullptr) return kMedicareRecordSize;
  if (!out->zeros(kMedicareRecordSize)) return STORE_NO_RECORD;
  parseMedicareRecord(stored, out->at(0));
  return kMedicareRecordSize;
}

int RecordReader::codeList(int32_t entry, int offset, Out* out) const {
  int32_t at = 0;
  int16_t n = 0;
  if (!slot(entry, offset, &at) || at < 0 || !data_.readI16(at, &n) || n < 0 ||
      !data_.has(int64_t{at} + 2, int64_t{n} * kCodeSize))
    return STORE_NO_RECORD;
  // The codes are copied without a NUL. n is at most 32767, so size fits an int.
  int size = n * kCodeSize;
  if (out == nullptr) return size;
  return out->put(data_.at(int64_t{at} + 2), static_cast<size_t>(size)) ? size : STORE_NO_RECORD;
}

int RecordReader::icd9Map(int32_t entry, Out* out) const {
  int32_t at = 0;
  if (!slot(entry, 28, &at)) return STORE_NO_RECORD;
  Groups record{};
  // An empty slot gives an empty map, two zero counts in 4 bytes, rather than no record.
  if (at >= 0 && !groups(at, 2, &record)) return STORE_NO_RECORD;
  if (at < 0) record = Groups{{0, 0}, 0, nullptr};
  // For example, three codes give 3*6 + 4 = 22 bytes.
  int size = record.total * kCodeSize + 4;
  if (out == nullptr) return size;
  if (!out->put16(record.counts[0]) || !out->put16(record.counts[1])) return STORE_NO_RECORD;
  if (record.total > 0 && !out->put(record.codes, static_cast<size_t>(record.total) * kCodeSize))
    return STORE_NO_RECORD;
  return size;
}

}  // namespace kes::store
