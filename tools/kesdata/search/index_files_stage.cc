// Stage "search-indexes": reads the alphabetic indexes of the ICD books and of HCPCS (and
// the CPT index when the CPT reader supplied one), adds them to the model for the word
// index, and writes the index files of the index searches with their abbreviation lists.
#include <chrono>
#include <fstream>
#include <sstream>

#include "curated_terms.h"
#include "hcpcs_index_reader.h"
#include "icd10_index_reader.h"
#include "icd9_index_reader.h"
#include "icd_index_writer.h"
#include "index_tree_builder.h"
#include "io/zip_reader.h"
#include "model/code_model.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "proc_index_writer.h"
#include "sources/icd9cm/rtf_paragraphs.h"
#include "text_files_writer.h"

namespace kesdata::search {

namespace {

namespace fs = std::filesystem;

// Headings given to the ICD-9-CM disease index as index.columns, naming its table rows' cells in
// order.
const std::vector<std::string> kIcd9NeoplasmColumns = {"Malignant Primary", "Malignant Secondary", "Ca in situ",
                                                       "Benign", "Uncertain Behavior", "Unspecified"};
// Headings given to the ICD-9-CM Table of Drugs as index.columns.
const std::vector<std::string> kIcd9DrugColumns = {"Poisoning", "Accident", "Therapeutic Use", "Suicide Attempt",
                                                   "Assault", "Undetermined"};

// The member of the ICD-10-CM release whose name holds `tag` ("_index_", "_eindex_" ...).
bool readIcd10Index(const fs::path& zip, const std::string& tag, const std::string& name, CodeModel& model,
                    Report& report) {
  // Only the first member whose name holds tag and ends in .xml is read; any later match is
  // ignored.
  for (const std::string& member : listZipEntries(zip)) {
    if (member.find(tag) == std::string::npos || !member.ends_with(".xml")) continue;
    ZipEntry entry = readZipEntry(zip, member);
    AlphaIndex index;
    index.name = name;
    std::string error;
    // A zip read failure reports entry.error, a parse failure the reader's error.
    if (!entry.ok || !readIcd10IndexXml(entry.data, index, error)) {
      report.error(member + ": " + (entry.ok ? error : entry.error));
      return false;
    }
    report.read("ICD-10-CM index lines (" + name + ")", index.terms.size());
    model.indexes.push_back(std::move(index));
    return true;
  }
  // Reached only when no member matches.
  report.error(zip.string() + ": no member with " + tag);
  return false;
}

bool readIcd9Index(const fs::path& zip, const std::string& name, uint32_t codeType, int mainStyle,
                   const std::vector<std::string>& columns, CodeModel& model, Report& report) {
  std::string rtf = readZipMember(zip, ".rtf");
  // An empty result is taken to mean the zip has no RTF member.
  if (rtf.empty()) {
    report.error(zip.string() + ": no RTF member");
    return false;
  }
  AlphaIndex index;
  index.name = name;
  index.columns = columns;
  readIcd9IndexRtf(rtf, mainStyle, index);
  // Set after reading, replacing the value readIcd9IndexRtf sets, so the procedure index gets
  // CT_ICD9_VOL3.
  index.codeType = codeType;
  report.read("ICD-9-CM index lines (" + name + ")", index.terms.size());
  model.indexes.push_back(std::move(index));
  return true;
}

const AlphaIndex* findIndex(const CodeModel& model, const std::string& name) {
  for (const AlphaIndex& i : model.indexes) {
    // Returns the first index with this name, or nullptr when there is none.
    if (i.name == name) return &i;
  }
  return nullptr;
}

bool writeIcdBook(const std::vector<IndexLine>& mains, const fs::path& file, const std::string& what,
                  Report& report) {
  IcdIndexStats stats;
  std::string error;
  if (!writeIcdIndex(mains, file, stats, error)) {
    report.error(error);
    return false;
  }
  report.wrote(what + " main terms", stats.mainTerms);
  report.wrote(what + " lines", stats.lines);
  // A note is made only when some texts were cut.
  if (stats.cutTexts) report.note(what + ": " + std::to_string(stats.cutTexts) + " over-long lines cut");
  return true;
}

// CPT: the reader's index when it has one, else one entry per code from its description.
std::vector<ProcIndexLine> cptIndexEntries(const CodeModel& model) {
  std::vector<ProcIndexLine> entries;
  if (const AlphaIndex* cpt = findIndex(model, "cpt")) {
    // open holds the last line at each level. A term's level is capped at one deeper than the open
    // path, so a jump from level 0 to level 3 nests it at level 1.
    std::vector<ProcIndexLine*> open;
    for (const IndexTerm& t : cpt->terms) {
      // Example: title "Appendectomy" with code "44950" gives "Appendectomy, 44950"; a term
      // without a code is the title alone.
      std::string text = t.title + (t.code.empty() ? "" : ", " + t.code);
      size_t level = std::min(static_cast<size_t>(std::max(0, t.level)), open.size());
      open.resize(level);
      std::vector<ProcIndexLine>& siblings = level == 0 ? entries : open.back()->children;
      siblings.push_back({text, {}});
      open.push_back(&siblings.back());
    }
    return entries;
  }
  // Without a cpt index, each CPT code becomes one main line: its long description, then the code
  // text.
  for (const Code& c : model.cpt.codes()) entries.push_back({c.longDescription + ", " + c.text, {}});
  return entries;
}

fs::path hcpcsIndexFile(const fs::path& sources) {
  std::error_code ec;
  // With ec, a missing hcpcs folder yields no entries instead of throwing, and an empty path is
  // returned.
  for (const auto& e : fs::directory_iterator(sources / "hcpcs", ec)) {
    std::string n = e.path().filename().string();
    // The first match in directory order is used.
    if (n.ends_with("HCPCS-Index.txt")) return e.path();
  }
  return {};
}

std::string readFile(const fs::path& file) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool runIndexFiles(CompileContext& ctx, CodeModel& model) {
  Report& report = *ctx.report;
  auto start = std::chrono::steady_clock::now();
  fs::path i10zip = ctx.sources / "icd10cm" / "ICD10CM_FY2017_Full_XML.zip";
  fs::path i9 = ctx.sources / "icd9cm";
  // The indexes are read in this order and the stage stops at the first failure. Each successful
  // read adds to model.indexes, so the findIndex lookups below always find their index.
  if (!readIcd10Index(i10zip, "_index_", "icd10cm", model, report) ||
      !readIcd10Index(i10zip, "_eindex_", "icd10cm-eindex", model, report) ||
      !readIcd10Index(i10zip, "_neoplasm_", "icd10cm-neoplasm", model, report) ||
      !readIcd10Index(i10zip, "_drug_", "icd10cm-drugs", model, report) ||
      !readIcd9Index(i9 / "Dindex12.zip", "icd9cm", CT_ICD9_VOL12, 17, kIcd9NeoplasmColumns, model, report) ||
      !readIcd9Index(i9 / "Eindex12.zip", "icd9cm-eindex", CT_ICD9_VOL12, 17, {}, model, report) ||
      !readIcd9Index(i9 / "Ddrugs12.zip", "icd9cm-drugs", CT_ICD9_VOL12, 16, kIcd9DrugColumns, model, report) ||
      !readIcd9Index(i9 / "Pindex12.zip", "icd9cm-proc", CT_ICD9_VOL3, 17, {}, model, report)) {
    return false;
  }

  std::vector<IndexLine> i10;
  for (const char* name : {"icd10cm", "icd10cm-eindex", "icd10cm-neoplasm", "icd10cm-drugs"}) {
    // All four ICD-10-CM indexes are merged into one main-term list for i10_index.dat.
    mergeMainTerms(i10, buildIndexTree(*findIndex(model, name), ""), "");
  }
  std::vector<IndexLine> i9Lines;
  for (const char* name : {"icd9cm", "icd9cm-eindex", "icd9cm-drugs"}) {
    mergeMainTerms(i9Lines, buildIndexTree(*findIndex(model, name), ""), "");
  }
  // i9_index.dat takes the three volume 1-2 indexes and, with its own arguments, the procedure
  // index, merged last.
  mergeMainTerms(i9Lines, buildIndexTree(*findIndex(model, "icd9cm-proc"), "**"), "&&");
  if (!writeIcdBook(i10, ctx.outDir / "i10_index.dat", "i10_index", report) ||
      !writeIcdBook(i9Lines, ctx.outDir / "i9_index.dat", "i9_index", report)) {
    return false;
  }

  std::string error;
  std::vector<Abbreviation> abbreviations;
  for (const auto& [a, e] : curatedAbbreviations()) abbreviations.push_back({a, e});
  // The same curated list is written for both books; error holds the first failure.
  if (!writeAbbreviations(abbreviations, ctx.outDir / "i9_abbrev.dat", error) ||
      !writeAbbreviations(abbreviations, ctx.outDir / "i10_abbrev.dat", error)) {
    report.error(error);
    return false;
  }

  fs::path hcpcsFile = hcpcsIndexFile(ctx.sources);
  if (hcpcsFile.empty()) {
    report.error("no HCPCS index text in " + (ctx.sources / "hcpcs").string());
    return false;
  }
  // The index text is required, while the Table of Drugs is used only when the file exists.
  std::vector<ProcIndexLine> hcpcs = readHcpcsIndexText(readFile(hcpcsFile));
  fs::path drugs = hcpcsFile.parent_path() / "2019-Table-of-Drugs.txt";
  // The index shows one code a line, and the Table of Drugs with each drug's unit and routes.
  std::vector<ProcIndexLine> hcpcsLines = oneCodePerLine(hcpcs);
  if (fs::exists(drugs))
    for (ProcIndexLine& row : readHcpcsDrugIndex(readFile(drugs))) hcpcsLines.push_back(std::move(row));
  ProcIndexStats stats;
  // stats is reused below, so it later holds the cpt_index counts.
  if (!writeProcIndex(hcpcsLines, ctx.outDir / "hcpcs_index", stats, error)) {
    report.error(error);
    return false;
  }
  report.read("HCPCS index entries", stats.entries);
  report.wrote("hcpcs_index words", stats.words);
  // The HCPCS index also feeds the word index, as a plain index of the HCPCS book.
  AlphaIndex hcpcsIndex;
  hcpcsIndex.name = "hcpcs";
  hcpcsIndex.codeType = CT_HCPCS;
  // The word index gets the lines as printed, before the per-code split: each main line followed
  // by its subterms.
  for (const ProcIndexLine& e : hcpcs) {
    hcpcsIndex.terms.push_back({0, e.text, "", "", "", {}});
    for (const ProcIndexLine& c : e.children) hcpcsIndex.terms.push_back({1, c.text, "", "", "", {}});
  }
  // The Table of Drugs names each drug's routes: "injection" finds the injected drugs.
  if (fs::exists(drugs)) {
    std::vector<std::string> rows = readHcpcsDrugTable(readFile(drugs));
    for (std::string& row : rows) hcpcsIndex.terms.push_back({0, std::move(row), "", "", "", {}});
    // Reports the rows taken from the drug table.
    report.read("HCPCS Table of Drugs rows", rows.size());
  }
  model.indexes.push_back(std::move(hcpcsIndex));

  // cptIndexEntries reads the cpt index from model when one is there, and otherwise builds one
  // line per code.
  if (!writeProcIndex(cptIndexEntries(model), ctx.outDir / "cpt_index", stats, error)) {
    report.error(error);
    return false;
  }
  report.wrote("cpt_index entries", stats.entries);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The elapsed time since the stage began is reported in seconds.
  report.note("search-indexes: " + std::to_string(seconds) + " s");
  return true;
}

StageRegistrar registrar("search-indexes", kWriteSearch, runIndexFiles);

}  // namespace

}  // namespace kesdata::search
