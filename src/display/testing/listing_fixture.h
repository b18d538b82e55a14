// A small program directory for listing tests: a master store and the three tabular file sets
// with a few categories of every book (ICD-10-CM A00 ... Z99 with gaps between letters, ICD-9-CM
// at the wrap points of its book order, two CPT and two HCPCS sections), the CPT sequence files
// and a deleted-code list. Opens them as the process's store (g_index, g_codeSeq).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codes/code_seq.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "store/writer/master_store_writer.h"
#include "store/writer/tabular_writer.h"
#include "temp_dir.h"

namespace kes::display::testing {

using kes::store::Heading;
using kes::store::ListingLine;
using kes::store::Section;
using kes::store::TabularSet;
using kes::store::TextRecord;

// Kind 1 marks a code line; storeCodes takes only these into the master store.
inline ListingLine codeLine(const std::string& code, const std::string& text, uint32_t w1 = 0, uint32_t w2 = 0,
                            int32_t seq = 0) {
  return {code, 1, {w1, w2, text}, seq};
}
// A note line carries the code it belongs to. The ICD-10-CM test expects an "Excludes:" row before
// the kind-3 note, so 8 lines become 9 rows.
inline ListingLine noteLine(const std::string& code, uint8_t kind, const std::string& text, uint32_t w2 = 0) {
  return {code, kind, {0, w2, text}, 0};
}
// Header text is what follows its last tab; headings() returns that part.
inline TextRecord header(const std::string& text) { return {0, 0, text}; }

// ICD-10-CM flag words used below.
inline constexpr uint32_t kNewCode = 1;
inline constexpr uint32_t kSixthRequired = 6u << 7;
inline constexpr uint32_t kBlueNote = 0x20;

// ICD-10-CM categories A00, A09, E11, E89, F01, V00 and Z99, with no F categories past F01 and no
// B–D, test stepping over gaps and wrapping between A00 and Z99.
inline TabularSet icd10Set() {
  TabularSet set;
  set.sections = {
      {"A00", "A09", 0, 0, {header("\x40\xFF\tChapter 1: Certain infectious diseases"),
                            header("\xC0\xFF\t\tIntestinal infectious diseases (A00-A09)")}},
      {"E08", "E89", 0, 0, {header("\x40\xFF\tChapter 4: Endocrine, nutritional and metabolic diseases"),
                            header("\xC0\xFF\t\tDiabetes mellitus (E08-E13)")}},
      {"F01", "F09", 0, 0, {header("\x40\xFF\tChapter 5: Mental disorders")}},
      {"V00", "V09", 0, 0, {header("\x40\xFF\tChapter 20: External causes of morbidity")}},
      {"Z00", "Z99", 0, 0, {header("\x40\xFF\tChapter 21: Factors influencing health status")}},
  };
  // Headings are keyed by category plus "."; the blanks before each line's first tab give its
  // indentation.
  set.headings = {
      {"A00.", 0, {codeLine("A00", "\tA00\tCholera"), codeLine("A00.9", "  \tA00.9\tCholera, unspecified")}},
      {"A09.", 0, {codeLine("A09", "\tA09\tInfectious gastroenteritis and colitis, unspecified")}},
      {"E11.", 0,
       {codeLine("E11", "\tE11\tType 2 diabetes mellitus"),
        noteLine("E11", 3, "  \tgestational diabetes (O24.4-)"),
        noteLine("E11", 4, "  \tUse additional code to identify any insulin use (Z79.4)", kBlueNote),
        codeLine("E11.6", "  \tE11.6\tType 2 diabetes mellitus with other specified complications"),
        codeLine("E11.62", "    \tE11.62\tType 2 diabetes mellitus with skin complications", kSixthRequired),
        codeLine("E11.621", "      \tE11.621\tType 2 diabetes mellitus with foot ulcer", kNewCode),
        noteLine("E11.621", 4, "      \tUse additional code to identify site of ulcer (L97.4-, L97.5-)", kBlueNote),
        codeLine("E11.9", "  \tE11.9\tType 2 diabetes mellitus without complications")}},
      {"E89.", 0, {codeLine("E89", "\tE89\tPostprocedural endocrine and metabolic complications")}},
      {"F01.", 0, {codeLine("F01", "\tF01\tVascular dementia")}},
      {"V00.", 0,
       {codeLine("V00", "\tV00\tPedestrian conveyance accident"),
        codeLine("V00.01", "  \tV00.01\tPedestrian on foot injured in collision with roller-skater")}},
      {"Z99.", 0, {codeLine("Z99", "\tZ99\tDependence on enabling machines and devices")}},
  };
  return set;
}

// ICD-9-CM sections sit at the points where book order wraps: 999 to V01, V91 to E800, E999 to
// 001.
inline TabularSet icd9Set() {
  TabularSet set;
  set.sections = {
      {"001", "139", 0, 0, {header("\x80\xFF\tINFECTIOUS AND PARASITIC DISEASES")}},
      {"240", "279", 0, 0, {header("\x80\xFF\tENDOCRINE DISEASES")}},
      {"800", "999", 0, 0, {header("\x80\xFF\tINJURY AND POISONING")}},
      {"V01", "V91", 0, 0, {header("\x80\xFF\tSUPPLEMENTARY CLASSIFICATION (V CODES)")}},
      {"E800", "E999", 0, 0, {header("\x80\xFF\tEXTERNAL CAUSES (E CODES)")}},
      {"/00", "/99", 0, 0, {header("\x80\xFF\tPROCEDURES")}},
  };
  // Procedure keys carry a "/" (/45), while the line's shown code field is "45".
  set.headings = {
      {"001.", 0, {codeLine("001", "\t001\tCholera")}},
      {"250.", 0,
       {codeLine("250", "\t250\tDiabetes mellitus", 1),
        noteLine("250", 3, "\thistory of diabetes (V10.0)"),
        codeLine("250.0", "  \t250.0\tDiabetes mellitus without mention of complication", 2),
        codeLine("250.00", "    \t250.00\ttype II or unspecified type, not stated as uncontrolled")}},
      {"999.", 0, {codeLine("999", "\t999\tComplications of medical care, not elsewhere classified")}},
      {"V01.", 0, {codeLine("V01", "\tV01\tContact with or exposure to communicable diseases")}},
      {"V91.", 0, {codeLine("V91", "\tV91\tMultiple gestation placenta status")}},
      {"E800.", 0, {codeLine("E800", "\tE800\tRailway accident involving collision")}},
      {"E999.", 0, {codeLine("E999", "\tE999\tLate effect of injury due to war operations")}},
      {"/45.", 0,
       {codeLine("/45", "\t45\tIncision, excision, and anastomosis of intestine"),
        codeLine("/45.1", "  \t45.1\tDiagnostic procedures on small intestine")}},
  };
  return set;
}

// The two CPT sections carry the numbers that the sequence files in the constructor give their
// codes (1, 100, 112). The HCPCS sections carry 0.
inline TabularSet chSet() {
  TabularSet set;
  set.sections = {
      {"10021", "69990", 1, 50, {header("\x80\xFF\tSurgery")}},
      {"99201", "99499", 100, 200, {header("\x80\xFF\tEvaluation and Management")}},
      {"A0021", "A0999", 0, 0, {header("\x80\xFF\tTransportation Services Including Ambulance")}},
      {"J0120", "J9999", 0, 0, {header("\x80\xFF\tDrugs Administered Other Than Oral Method")}},
  };
  set.headings = {
      {"10021", 1, {codeLine("10021", "\x80\t10021\tFine needle aspiration; without imaging guidance", 0, 0, 1)}},
      {"99201", 100,
       {codeLine("99201", "\x80\t99201\tOffice or other outpatient visit, new patient", 1, 0, 100),
        codeLine("99213", "\x80\t99213\tOffice or other outpatient visit, established patient", 0, 0, 112),
        {"|", 0, {0, 0, "|"}, 0}}},
      {"A0021", 0, {codeLine("A0021", "\x80\tA0021\tAmbulance service, outside state per mile")}},
      {"J0120", 0, {codeLine("J0120", "\x80\tJ0120\tInjection, tetracycline, up to 250 mg", 1u << 31)}},
  };
  return set;
}

// Little-endian layout: a 2-byte record count, then per record the code zero-padded or cut to 8
// bytes and a 4-byte sequence number. Three records give 2 + 3 × 12 = 38 bytes.
inline std::string sequenceFile(const std::vector<std::pair<const char*, uint32_t>>& records) {
  auto le = [](int64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
  };
  std::string bytes = le(static_cast<int64_t>(records.size()), 2);
  for (const auto& [code, seq] : records) {
    std::string field(code);
    field.resize(8, '\0');
    bytes += field + le(seq, 4);
  }
  return bytes;
}

// Used for the ICD-10-CM set in storeCodes and by the tests. The other sets are packed with
// FromText.
inline PackedCode icd10(const char* text) { return PackedCode::FromTextAs(text, 16); }

// Every code line of the three sets in the master store, with its description.
inline std::vector<kes::store::CodeRecords> storeCodes() {
  // Reads the code between a line's first and second tab, and the description after the second.
  // For "  \tE11.9\tType 2 ..." the first tab is at 2, so the code is "E11.9".
  std::vector<kes::store::CodeRecords> codes;
  auto add = [&](const PackedCode& code, const std::string& description) {
    kes::store::CodeRecords r;
    r.code = code;
    r.description = description;
    codes.push_back(std::move(r));
  };
  const std::pair<TabularSet, bool> sets[] = {{icd10Set(), true}, {icd9Set(), false}, {chSet(), false}};
  for (const auto& [set, isIcd10] : sets) {
    for (const auto& heading : set.headings)
      for (const auto& line : heading.lines) {
        // Note and "|" lines are skipped, so only code lines reach the store.
        if (line.kind != 1) continue;
        const std::string& t = line.text.text;
        const size_t codeStart = t.find('\t') + 1, codeEnd = t.find('\t', codeStart);
        const std::string code = t.substr(codeStart, codeEnd - codeStart);
        add(isIcd10 ? icd10(code.c_str()) : PackedCode::FromText(code), t.substr(codeEnd + 1));
      }
  }
  return codes;
}

// The program directory with the store open; restores the previous store at the end.
class ListingFixture {
 public:
  // The process state is pointed at the temporary directory first, then every store file is
  // written. CodeSeq and TIndex are created only afterwards. Write failures are reported with
  // EXPECT, and construction goes on.
  ListingFixture() {
    namespace fs = std::filesystem;
    initProcessState(dir.path().string());
    fs::create_directories(dir / "data");
    EXPECT_TRUE(kes::store::writeMasterStore(storeCodes(), dir / "data").ok);
    EXPECT_TRUE(kes::store::writeTabularSet(icd10Set(), dir / "data/i10_tabular").ok);
    EXPECT_TRUE(kes::store::writeTabularSet(icd9Set(), dir / "data/i9_tabular").ok);
    EXPECT_TRUE(kes::store::writeTabularSet(chSet(), dir / "data/ch_tabular").ok);
    std::vector<std::pair<const char*, uint32_t>> seq = {{"10021", 1}, {"99201", 100}, {"99213", 112}};
    dir.write("data/code_seq.idx", sequenceFile(seq));
    dir.write("data/code_seq_bycode.idx", sequenceFile(seq));
    codeSeq = std::make_unique<CodeSeq>();
    index = std::make_unique<TIndex>();
    // The globals in place before are saved, so the destructor can put them back.
    previousSeq = g_codeSeq;
    previousIndex = g_index;
    g_codeSeq = codeSeq.get();
    g_index = index.get();
  }
  // The globals are restored before the members are destroyed, so they never point at a freed
  // CodeSeq or TIndex.
  ~ListingFixture() {
    g_index = previousIndex;
    g_codeSeq = previousSeq;
  }
  // A copy would restore the globals a second time and share the directory.
  ListingFixture(const ListingFixture&) = delete;
  ListingFixture& operator=(const ListingFixture&) = delete;

  // Declared first, so it is destroyed last, after the store objects that read from it.
  kes::test::TempDir dir;
  std::unique_ptr<CodeSeq> codeSeq;
  std::unique_ptr<TIndex> index;
  CodeSeq* previousSeq = nullptr;
  TIndex* previousIndex = nullptr;
};

}  // namespace kes::display::testing
