// The in-memory code model of the data compiler. Reader stages fill it in stage order
// (pipeline/stage.h); writer stages read it and write the data folder. Published to the
// other compiler stages: only add to it, never rename or remove.
//
// Who fills what:
//   ICD-10-CM (codes, i10 tabular, GEM map, addenda)  stage "icd10cm"  kReadIcd10cm
//   ICD-9-CM (codes, i9 tabular, both volumes)         sources/icd9cm   kReadIcd9cm
//   HCPCS (codes, tabular.hcpcs)                       sources/hcpcs    kReadHcpcs
//   CPT (codes, tabular.cpt, sequence numbers)         stage "cpt"      kReadCpt
//   licensed record types of any book                  stage "supplement" kReadSupplement
//   MCE and MS-DRG flags of ICD-10-CM AND of ICD-9-CM   stage "mce-drg"  kDeriveFlags
//     (the ICD-9-CM readers leave the MCE bits of flags1 at 0; this stage reads
//      MCE_Simple_Code_Edits_v32.txt and sets them after kReadIcd9cm)
//   alphabetic indexes and search files                search/          kWriteSearch (and any
//                                                      reader stage of its own)
//   store, tabular sets, V-code lists, code_seq files  stage "store"    kWriteStore
//   dataversions.ini                                   stage "versions" kWriteVersions
// The bit fields of the two line-header flag words per code type are in model/line_flags.h.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codes/code_types.h"
#include "codes/packed_code.h"
#include "store/writer/master_store_writer.h"
#include "store/writer/tabular_writer.h"

namespace kesdata {

// One code of a code book.
struct Code {
  std::string text;  // as printed in the book: "A00.0", "250.01", "45.13", "99213", "0001F", "J1234"
  PackedCode packed;
  uint32_t codeType = CT_NONE;  // one CT_* bit
  // The publisher's full text; the first field of the description record. Data text
  // (Windows-1252, io/text.h), no tabs or line feeds.
  std::string longDescription;
  // The publisher's abbreviated text (empty when there is none); the 35- and 48-character
  // forms of the description record are made from it (see model/description.h).
  std::string shortDescription;
  // false: a header code (category, subcategory) that needs further characters or digits.
  bool billable = true;
  // The two line-header flag words (colour codes) of this code's tabular lines. Readers and
  // the flag stage set bits here; the store stage ORs flags1/flags2 into the flag words of
  // every ListingLine whose `code` equals `text` in the code's tabular set, so readers need
  // not set them on the lines (a line may carry bits of its own, e.g. a blue note line).
  uint32_t flags1 = 0, flags2 = 0;
  // CPT only: the code's position in the CPT book (code_seq files, tabular sequence fields),
  // counting from 1. 0 for the other books.
  uint32_t sequence = 0;
  // The master store records. records.code is set by CodeBook::add. When
  // records.description is empty the store stage makes it from the two descriptions.
  kes::store::CodeRecords records;
};

// The codes of one code type in book order, with lookup by text.
class CodeBook {
 public:
  explicit CodeBook(uint32_t codeType) : codeType_(codeType) {}

  // Appends a code (packed from its text by packText when `packed` is invalid; code type
  // set to the book's). Returns nullptr, adding nothing, when the code is already in the
  // book or does not pack to a valid code of this book's type. References stay valid.
  Code* add(Code code);
  // Lookup by text (read with packText) or by packed code; nullptr when absent.
  Code* find(std::string_view text);
  const Code* find(std::string_view text) const;
  Code* find(const PackedCode& code);
  const Code* find(const PackedCode& code) const;
  // The book's own reading of a code text: ICD-10-CM texts in the ICD-10-CM form (so V00.01XA
  // and V10 stay ICD-10-CM), ICD-9-CM diagnoses in the diagnosis form, others automatically.
  PackedCode packText(std::string_view text) const;

  uint32_t codeType() const { return codeType_; }
  size_t size() const { return codes_.size(); }
  std::deque<Code>& codes() { return codes_; }
  const std::deque<Code>& codes() const { return codes_; }

 private:
  uint32_t codeType_;
  std::deque<Code> codes_;
  std::unordered_map<uint64_t, size_t> byPacked_;
};

// The tabular listings, one TabularSet each, every list in book order. The ch file set is
// assembled by the store stage: all of `cpt` (sections and headings) first, then all of
// `hcpcs`; a kind-0 listing line holding "|" is appended to the last CPT heading, marking
// the end of the CPT part of ch_tabular.dat. Texts of the ch set must not contain "|".
// ListingLine::sequence and Heading::sequence carry CPT sequence numbers (0 for HCPCS);
// Section::lowSeq/highSeq the lowest and highest sequence number of a CPT section.
struct TabularBooks {
  kes::store::TabularSet i10;    // ICD-10-CM
  kes::store::TabularSet i9;     // ICD-9-CM volumes 1-2 then volume 3
  kes::store::TabularSet cpt;    // CPT part of the ch set
  kes::store::TabularSet hcpcs;  // HCPCS part of the ch set
};

// One line of an alphabetic index (ICD books) or of an index table (neoplasms, drugs).
struct IndexTerm {
  int level = 0;                   // 0 main term, 1.. subterm depth
  std::string title;               // the term's text, nonessential modifiers as printed
  std::string code;                // the code the term leads to; empty when none
  std::string see, seeAlso;        // cross-references
  std::vector<std::string> cells;  // table rows: one code (or empty) per column
};

struct AlphaIndex {
  std::string name;                  // e.g. "icd10cm", "icd10cm-eindex", "icd10cm-neoplasm"
  uint32_t codeType = CT_NONE;
  std::vector<std::string> columns;  // table column headings; empty for plain indexes
  std::vector<IndexTerm> terms;      // in book order
};

// Search-data structures of the search/ stages, defined in tools/kesdata/search.
struct SearchData;

struct CodeModel {
  CodeBook icd9Dx{CT_ICD9_VOL12};
  CodeBook icd9Proc{CT_ICD9_VOL3};
  CodeBook cpt{CT_CPT};
  CodeBook hcpcs{CT_HCPCS};
  CodeBook icd10cm{CT_ICD10CM};

  TabularBooks tabular;

  // Alphabetic indexes for the search data; filled by whichever stage reads an index source.
  std::vector<AlphaIndex> indexes;
  // Owned and defined by the search/ stages (create with std::make_shared there).
  std::shared_ptr<SearchData> search;

  // Keys and values of dataversions.ini, section DATA_VERSIONS: "ICD9", "CPT", "HCPCS",
  // "ICD10CM", "ICD9-DRG", "CCI_0".."CCI_3", "SURGICAL", "MODIFIER", "FEE", "LMRP".
  // Each reader sets the key of its data set.
  std::map<std::string, std::string> versions;

  // The book of a code type (CT_* bit), or nullptr.
  CodeBook* book(uint32_t codeType);
  const CodeBook* book(uint32_t codeType) const;
  // The five books in the store's type order.
  std::vector<CodeBook*> books();
  std::vector<const CodeBook*> books() const;
  // The code with this packed value in the book of its type, or nullptr.
  Code* find(const PackedCode& code);
  const Code* find(const PackedCode& code) const;
};

}  // namespace kesdata
