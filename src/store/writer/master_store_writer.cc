/*
 * Serialises the records of every code into three store files: a B-tree of keys, a fixed-size
 * index entry per code with linked chains, and a data file of texts and code lists.
 * writeMasterStore checks, sorts and de-duplicates the codes, then passes each one to a single
 * EntryBuilder. The builder appends an entry to the index buffer, fills its slots by code type and
 * sets a presence bit for every record it writes. Offsets in slots and chain nodes point into the
 * data or index buffer and are narrowed to int32. The builder's short-text and compressed-text
 * caches last for the whole run, so one text is written once for all codes that share it.
 */
#include "store/writer/master_store_writer.h"

#include <zlib.h>

#include <algorithm>
#include <set>
#include <unordered_map>

#include "store/record_types.h"
#include "store/writer/btree_writer.h"
#include "store/writer/byte_buffer.h"

namespace kes::store {

namespace {

constexpr size_t kMaxShortText = INT16_MAX;
constexpr size_t kMaxDrgText = 599;

// Size of the index entry of each code type: its last slot plus four.
int entrySize(uint32_t codeType) {
  // For example, the highest CPT slot written is 72 (the E/M example), so its entry is 76 bytes,
  // or 19 slots of -1 before filling.
  switch (codeType) {
    case CT_CPT: return 76;
    case CT_HCPCS: return 56;
    case CT_ICD10CM: return 60;
    default: return 40;  // ICD-9-CM, both volumes
  }
}

// Builds the records of one code at a time into the index and data files.
class EntryBuilder {
 public:
  // Both buffers are only referenced, so they must outlive the builder; every method appends to
  // their ends.
  EntryBuilder(ByteBuffer& index, ByteBuffer& data) : index_(index), data_(data) {}

  // Writes the entry and records of `c`; returns false with `error_` set on bad input.
  bool build(const CodeRecords& c, BTreeKey* key);
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why) {
    error_ = std::string(code_.Text()) + ": " + why;
    return false;
  }
  // `at` is a byte offset within the current entry, and the value is stored as int32.
  void slot(int at, int64_t value) { index_.set32(entry_ + at, static_cast<int32_t>(value)); }

  bool shortText(std::string_view text, int64_t* at);
  bool prefixedText(std::string_view text, int64_t* at);
  bool compressedText(std::string_view text, int64_t* at);
  bool codes(const std::vector<PackedCode>& list, int64_t* at);
  bool codeGroups(const std::vector<const std::vector<PackedCode>*>& groups, int64_t* at);
  bool reference(const Reference& ref, int64_t* at);
  bool stringList(const std::vector<std::string>& strings, int64_t* at);
  bool offsetList(const std::vector<std::string>& texts, int64_t* at);
  // Head in `at`, next node in `at` + 4, then nodes of the index file.
  void chain(int at, const std::vector<int64_t>& pieces);
  bool drgChain(const std::vector<DrgNode>& nodes);

  // Every piece is written before any node is linked, so a failing piece leaves the head slot at
  // -1 and the bit clear. An empty list writes nothing.
  template <typename T, typename F>
  bool chainOf(int at, uint32_t bit, const std::vector<T>& items, F writePiece) {
    if (items.empty()) return true;
    std::vector<int64_t> pieces;
    for (const T& item : items) {
      int64_t piece = 0;
      if (!writePiece(item, &piece)) return false;
      pieces.push_back(piece);
    }
    chain(at, pieces);
    flags_ |= bit;
    return true;
  }
  // With `prefixed`, the text gets the extra leading int32 of prefixedText. Otherwise it goes
  // through the shared short-text cache.
  bool optionalText(int at, uint32_t bit, const std::optional<std::string>& text, bool prefixed) {
    if (!text) return true;
    int64_t offset = 0;
    if (!(prefixed ? prefixedText(*text, &offset) : shortText(*text, &offset))) return false;
    slot(at, offset);
    flags_ |= bit;
    return true;
  }

  bool cpt(const CodeRecords& c);
  bool hcpcs(const CodeRecords& c);
  bool icd9(const CodeRecords& c);
  bool icd10(const CodeRecords& c);

  ByteBuffer& index_;
  ByteBuffer& data_;
  // Kept only to name the code in error messages.
  PackedCode code_;
  // Offset of the current entry in the index buffer; slot and chain add their offsets to it.
  int64_t entry_ = 0;
  uint32_t flags_ = 0;
  std::string error_;
  // Both caches map text to data offset and are never cleared, so a text can be shared across
  // codes as well as within one.
  std::unordered_map<std::string, int64_t> sharedShortTexts_;
  std::unordered_map<std::string, int64_t> sharedCompressedTexts_;
};

// Notes repeat across the codes of a category and chapter: each distinct text is stored once
// and shared by offset, which the read-only store allows.
bool EntryBuilder::shortText(std::string_view text, int64_t* at) {
  // The length is stored as an int16, so 32767 is the largest length that survives the cast.
  if (text.size() > kMaxShortText) return fail("text longer than 32767 characters");
  if (auto known = sharedShortTexts_.find(std::string(text)); known != sharedShortTexts_.end()) {
    *at = known->second;
    return true;
  }
  *at = data_.size();
  // Layout is an int16 length followed by the bytes; putText is not given a terminator here.
  data_.put16(static_cast<int16_t>(text.size()));
  data_.putText(text);
  sharedShortTexts_.emplace(text, *at);
  return true;
}

// The leading int32 of a prefixed text carries nothing for the store: always 0.
bool EntryBuilder::prefixedText(std::string_view text, int64_t* at) {
  // Prefixed texts are not entered in the cache, so equal prefixed texts are written once for each
  // use.
  if (text.size() > kMaxShortText) return fail("text longer than 32767 characters");
  *at = data_.size();
  data_.put32(0);
  data_.put16(static_cast<int16_t>(text.size()));
  data_.putText(text);
  return true;
}

bool EntryBuilder::compressedText(std::string_view text, int64_t* at) {
  if (auto known = sharedCompressedTexts_.find(std::string(text)); known != sharedCompressedTexts_.end()) {
    *at = known->second;
    return true;
  }
  // compressBound gives the worst-case output size; compress2 then lowers packedLength to the real
  // size.
  uLongf packedLength = compressBound(text.size());
  std::vector<uint8_t> packed(packedLength);
  if (text.size() > static_cast<size_t>(INT32_MAX) ||
      compress2(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(text.data()), text.size(),
                Z_BEST_COMPRESSION) != Z_OK)
    return fail("text cannot be compressed");
  *at = data_.size();
  // Layout is the uncompressed length, the compressed length, then the zlib stream, so a reader
  // can size its output buffer before inflating.
  data_.put32(static_cast<int32_t>(text.size()));
  data_.put32(static_cast<int32_t>(packedLength));
  data_.putBytes(packed.data(), packedLength);
  sharedCompressedTexts_.emplace(text, *at);
  return true;
}

bool EntryBuilder::codes(const std::vector<PackedCode>& list, int64_t* at) {
  // Layout is an int16 count, then six bytes for each code.
  if (list.size() > static_cast<size_t>(INT16_MAX)) return fail("code list longer than 32767");
  *at = data_.size();
  data_.put16(static_cast<int16_t>(list.size()));
  for (const PackedCode& c : list) data_.putBytes(c.data(), 6);
  return true;
}

bool EntryBuilder::codeGroups(const std::vector<const std::vector<PackedCode>*>& groups, int64_t* at) {
  *at = data_.size();
  for (const auto* g : groups) {
    if (g->size() > static_cast<size_t>(INT16_MAX)) return fail("code group longer than 32767");
    data_.put16(static_cast<int16_t>(g->size()));
  }
  for (const auto* g : groups)
    for (const PackedCode& c : *g) data_.putBytes(c.data(), 6);
  return true;
}

bool EntryBuilder::reference(const Reference& ref, int64_t* at) {
  if (ref.text.size() > kMaxShortText) return fail("reference longer than 32767 characters");
  *at = data_.size();
  // Layout is the int16 year, two issue bytes, an int16 length, then the text.
  data_.put16(ref.year);
  data_.putBytes(ref.issue, 2);
  data_.put16(static_cast<int16_t>(ref.text.size()));
  data_.putText(ref.text);
  return true;
}

bool EntryBuilder::stringList(const std::vector<std::string>& strings, int64_t* at) {
  if (strings.size() > static_cast<size_t>(INT16_MAX)) return fail("string list longer than 32767");
  // The texts are written, or found in the cache, before the list header. That keeps the count and
  // its offsets together, because data_ only grows at its end.
  std::vector<int64_t> offsets;
  for (const std::string& s : strings) {
    int64_t offset = 0;
    if (!shortText(s, &offset)) return false;
    offsets.push_back(offset);
  }
  *at = data_.size();
  data_.put16(static_cast<int16_t>(offsets.size()));
  for (int64_t offset : offsets) data_.put32(static_cast<int32_t>(offset));
  return true;
}

// The list itself lives in the index file; its texts in the data file.
bool EntryBuilder::offsetList(const std::vector<std::string>& texts, int64_t* at) {
  if (texts.size() > static_cast<size_t>(INT16_MAX)) return fail("text list longer than 32767");
  std::vector<int64_t> offsets;
  for (const std::string& t : texts) {
    int64_t offset = 0;
    if (!compressedText(t, &offset)) return false;
    offsets.push_back(offset);
  }
  *at = index_.size();
  index_.put16(static_cast<int16_t>(offsets.size()));
  for (int64_t offset : offsets) index_.put32(static_cast<int32_t>(offset));
  return true;
}

// Pieces [a, b, c] set the head slot to a. Node n1 = (b, -1) is added and the entry's next slot is
// pointed at it, then n2 = (c, -1) is linked from n1 + 4. The last next field stays -1, so a
// single piece leaves the entry's next slot at -1. pieces must not be empty.
void EntryBuilder::chain(int at, const std::vector<int64_t>& pieces) {
  slot(at, pieces[0]);
  int64_t nextField = entry_ + at + 4;
  for (size_t i = 1; i < pieces.size(); ++i) {
    int64_t node = index_.size();
    index_.put32(static_cast<int32_t>(pieces[i]));
    index_.put32(-1);
    index_.set32(nextField, static_cast<int32_t>(node));
    nextField = node + 4;
  }
}

// The first DRG node is the index entry itself (slots 0, 4, 8); the others are 12-byte nodes.
bool EntryBuilder::drgChain(const std::vector<DrgNode>& nodes) {
  if (nodes.empty()) return true;
  // Slot 8 is the first node's next field; each later node keeps its own next field at node + 8.
  int64_t nextField = entry_ + 8;
  for (size_t i = 0; i < nodes.size(); ++i) {
    int64_t record = data_.size();
    data_.putBytes(nodes[i].record.data(), nodes[i].record.size());
    int64_t text = -1;
    if (nodes[i].text) {
      // The 599 limit is checked before shortText's 32767 limit and is stricter.
      if (nodes[i].text->size() > kMaxDrgText) return fail("DRG text longer than 599 characters");
      if (!shortText(*nodes[i].text, &text)) return false;
    }
    if (i == 0) {
      slot(0, record);
      slot(4, text);
      continue;
    }
    int64_t node = index_.size();
    index_.put32(static_cast<int32_t>(record));
    index_.put32(static_cast<int32_t>(text));
    index_.put32(-1);
    index_.set32(nextField, static_cast<int32_t>(node));
    nextField = node + 8;
  }
  flags_ |= BT_DRG_XCODES;
  return true;
}

bool EntryBuilder::build(const CodeRecords& c, BTreeKey* key) {
  code_ = c.code;
  flags_ = 0;
  // The entry is reserved at the index end before any chain node is added, so nodes of this code
  // always follow its entry.
  entry_ = index_.size();
  int size = entrySize(c.code.CodeType());
  // -1 marks every slot and next field that nothing is written to; the flags record which slots
  // hold data.
  for (int i = 0; i < size; i += 4) index_.put32(-1);
  bool ok = false;
  switch (c.code.CodeType()) {
    case CT_CPT: ok = cpt(c); break;
    case CT_HCPCS: ok = hcpcs(c); break;
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: ok = icd9(c); break;
    case CT_ICD10CM: ok = icd10(c); break;
    default: return fail("not a code of the five code books");
  }
  if (!ok) return false;
  if (!index_.fitsOffsets() || !data_.fitsOffsets()) return fail("store files larger than 2 GB");
  *key = {c.code, flags_, static_cast<int32_t>(entry_)};
  return true;
}

bool EntryBuilder::cpt(const CodeRecords& c) {
  auto compressed = [this](const std::string& t, int64_t* at) { return compressedText(t, at); };
  // The order of these calls fixes the order of the records in the data file. The first failure
  // stops the rest.
  if (!optionalText(0, BT_CPT_DESC, c.description, true) || !chainOf(4, BT_CPT_GUIDELINE, c.guidelines, compressed) ||
      !chainOf(12, BT_CPT_LAY, c.lay, compressed) || !chainOf(20, BT_CPT_PARENTHETICAL, c.parentheticals, compressed))
    return false;
  // Each crosscode record is the six groups written by codeGroups. BT_CPT_XCODES is set by this
  // chain or by the extra group below, whichever exists.
  bool crossOk = chainOf(28, BT_CPT_XCODES, c.crosscodes, [this](const CrosscodeRecord& r, int64_t* at) {
    std::vector<const std::vector<PackedCode>*> groups;
    for (const auto& g : r.groups) groups.push_back(&g);
    return codeGroups(groups, at);
  });
  if (!crossOk) return false;
  if (!c.extraCrosscodes.empty()) {
    int64_t at = 0;
    if (!codes(c.extraCrosscodes, &at)) return false;
    slot(56, at);
    flags_ |= BT_CPT_XCODES;
  }
  // Each element of modifiers is a whole string list, and each one becomes one chain piece.
  if (!chainOf(44, BT_MODIFIERS, c.modifiers, [this](const auto& list, int64_t* at) { return stringList(list, at); }) ||
      !optionalText(52, BT_MEDICARE, c.medicare, false) ||
      !chainOf(60, BT_CPT_ASSIST, c.references, [this](const Reference& r, int64_t* at) { return reference(r, at); }))
    return false;
  if (!c.policies.empty()) {
    int64_t at = 0;
    if (!offsetList(c.policies, &at)) return false;
    slot(68, at);
    flags_ |= BT_CPT_POLICY;
  }
  return optionalText(72, BT_CPT_EM_EXAMPLE, c.emExample, true);
}

bool EntryBuilder::hcpcs(const CodeRecords& c) {
  if (!optionalText(0, BT_HCPCS_DESC, c.description, true)) return false;
  if (c.annotation) {
    int64_t at = 0;
    if (!compressedText(*c.annotation, &at)) return false;
    slot(4, at);
    flags_ |= BT_HCPCS_ANNOTATION;
  }
  if (!c.policies.empty()) {
    int64_t at = 0;
    if (!offsetList(c.policies, &at)) return false;
    slot(8, at);
    flags_ |= BT_HCPCS_POLICY;
  }
  // Only groups 0 to 2 are written, so content in groups 3 to 5 is rejected rather than silently
  // dropped.
  for (const CrosscodeRecord& r : c.crosscodes)
    if (!r.groups[3].empty() || !r.groups[4].empty() || !r.groups[5].empty())
      return fail("HCPCS crosscodes use groups 0 to 2 only");
  return chainOf(12, BT_MODIFIERS, c.modifiers, [this](const auto& list, int64_t* at) { return stringList(list, at); }) &&
         chainOf(20, BT_HCPCS_SECTION_NOTE, c.sectionNotes,
                 [this](const std::string& t, int64_t* at) { return shortText(t, at); }) &&
         chainOf(28, BT_HCPCS_XCODES, c.crosscodes,
                 [this](const CrosscodeRecord& r, int64_t* at) {
                   return codeGroups({&r.groups[0], &r.groups[1], &r.groups[2]}, at);
                 }) &&
         optionalText(52, BT_MEDICARE, c.medicare, false);
}

bool EntryBuilder::icd9(const CodeRecords& c) {
  // The DRG chain goes first because its first node occupies slots 0, 4 and 8 of the entry.
  if (!drgChain(c.drgs)) return false;
  if (!c.procCrosscodes.empty()) {
    int64_t at = 0;
    if (!codes(c.procCrosscodes, &at)) return false;
    slot(12, at);
    flags_ |= BT_ICD9_PROC_XCODES;
  }
  return chainOf(16, BT_ICD9_AHA, c.references, [this](const Reference& r, int64_t* at) { return reference(r, at); }) &&
         optionalText(24, BT_ICD9_ANNOTATION, c.annotation, false) &&
         optionalText(28, BT_ICD9_DESC, c.description, false) &&
         chainOf(32, BT_ICD9_SECTION_NOTE, c.sectionNotes,
                 [this](const std::string& t, int64_t* at) { return shortText(t, at); });
}

bool EntryBuilder::icd10(const CodeRecords& c) {
  auto text = [this](const std::string& t, int64_t* at) { return shortText(t, at); };
  if (!chainOf(12, BT_MODIFIERS, c.modifiers, [this](const auto& list, int64_t* at) { return stringList(list, at); }) ||
      !optionalText(24, BT_ICD10_DESC, c.description, false))
    return false;
  // The GEM codes and the maker's own codes are stored as two groups of one codeGroups record.
  if (c.icd9Map) {
    int64_t at = 0;
    if (!codeGroups({&c.icd9Map->first, &c.icd9Map->second}, &at)) return false;
    slot(28, at);
    flags_ |= BT_ICD10_I9_MAP;
  }
  return chainOf(32, BT_ICD10_SECTION_NOTE, c.sectionNotes, text) &&
         chainOf(40, BT_ICD10_CATEGORY_NOTE, c.categoryNotes, text) &&
         chainOf(48, BT_ICD10_CHAPTER_NOTE, c.chapterNotes, text) &&
         optionalText(56, BT_ICD10_DATE, c.date, false);
}

}  // namespace

StoreWriteResult writeMasterStore(const std::vector<CodeRecords>& codes, const std::filesystem::path& dir) {
  StoreWriteResult result;
  // Sorting pointers avoids copying the records; the input vector must stay alive until the keys
  // are built.
  std::vector<const CodeRecords*> sorted;
  for (const CodeRecords& c : codes) {
    if (!c.code.IsValid()) {
      result.error = "invalid code in the store input";
      return result;
    }
    sorted.push_back(&c);
  }
  std::sort(sorted.begin(), sorted.end(), [](const CodeRecords* a, const CodeRecords* b) { return a->code < b->code; });
  // Equal codes are adjacent after the sort, so one pass over neighbours finds every duplicate.
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i]->code == sorted[i - 1]->code) {
      result.error = std::string("duplicate code ") + sorted[i]->code.Text();
      return result;
    }
  }

  ByteBuffer index, data;
  EntryBuilder builder(index, data);
  // Keys are built in sorted order, so buildBTree receives them ascending.
  std::vector<BTreeKey> keys(sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (!builder.build(*sorted[i], &keys[i])) {
      result.error = builder.error();
      return result;
    }
  }
  std::vector<uint8_t> btree;
  if (!buildBTree(keys, &btree, &result.error)) return result;
  // The files are replaced one at a time, and the first failure stops the rest.
  if (!replaceFile(dir / "mdix_btree.idx", btree, &result.error) ||
      !replaceFile(dir / "mdix.idx", index.bytes(), &result.error) ||
      !replaceFile(dir / "mdix.dat", data.bytes(), &result.error))
    return result;
  result.ok = true;
  result.codes = sorted.size();
  return result;
}

}  // namespace kes::store
