// Stage "word-search": the word index with its scores, the root families, the synonyms,
// the spelling dictionary and the CPT/HCPCS code ranges. Runs after "search-indexes",
// whose index lines it uses.
#include <chrono>

#include "curated_terms.h"
#include "io/zip_reader.h"
#include "model/code_model.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "ranges_writer.h"
#include "byte_buffer.h"
#include "search/code_catalog.h"
#include "search/code_ranges.h"
#include "search/search_file.h"
#include "search/search_file_maker.h"
#include "search_corpus.h"
#include "sources/icd10cm/tabular_xml.h"
#include "text_files_writer.h"
#include "text_util.h"
#include "word_families.h"
#include "word_list_writer.h"
#include "word_scoring.h"
#include "writers/file_output.h"

namespace kesdata::search {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxSynonymRecords = 32767;  // the synonyms' record numbers are read signed
constexpr size_t kMaxRootRecords = 65535;
constexpr size_t kMaxSynonyms = 20;

// Adds the ICD-10-CM inclusion terms from the first tabular XML member of the source zip. A read
// or parse failure is only noted, and the word index is then built without them.
void addTabular(const fs::path& sources, SearchCorpus& corpus, Report& report) {
  fs::path zip = sources / "icd10cm" / "ICD10CM_FY2017_Full_XML.zip";
  for (const std::string& member : listZipEntries(zip)) {
    if (member.find("_tabular_") == std::string::npos || !member.ends_with(".xml")) continue;
    ZipEntry entry = readZipEntry(zip, member);
    TabularXml tabular;
    std::string error;
    if (entry.ok && parseTabularXml(entry.data, &tabular, &error)) corpus.addIcd10Tabular(tabular);
    else report.note("word index without ICD-10-CM inclusion terms: " + (entry.ok ? error : entry.error));
    // Only the first matching member is read, whether or not it parsed; with no match nothing is
    // added and nothing is noted.
    return;
  }
}

// Gives the text of the section's last header line, with leading control and non-ASCII bytes
// skipped and the rest trimmed, or empty when the section has no header lines.
std::string sectionHeading(const kes::store::Section& s) {
  if (s.headerLines.empty()) return {};
  std::string_view t = s.headerLines.back().text;  // the nearest heading
  size_t b = 0;
  while (b < t.size() && (static_cast<unsigned char>(t[b]) < 0x20 || static_cast<unsigned char>(t[b]) >= 0x80)) ++b;
  return trim(t.substr(b));
}

// One range per CPT section, then one per HCPCS section; a section lacking its first or last code
// gives none.
std::vector<CodeRange> codeRanges(const CodeModel& model) {
  std::vector<CodeRange> ranges;
  for (const kes::store::TabularSet* set : {&model.tabular.cpt, &model.tabular.hcpcs}) {
    for (const kes::store::Section& s : set->sections) {
      if (s.firstCode.empty() || s.lastCode.empty()) continue;
      ranges.push_back({s.firstCode, s.lastCode, s.lowSeq, s.highSeq, sectionHeading(s)});
    }
  }
  return ranges;
}

// data/wordsearch.dat: every hit of every index word and every code's result line.
bool writeSearchFile(const std::vector<IndexedWord>& words, const fs::path& out, Report& report, std::string& error) {
  // Kept as a string with a trailing slash because file names are appended to it below.
  const std::string dir = out.string() + "/";
  // Copies each word's hits into the search file's record type, keeping the order of `words` and
  // of each word's hits.
  std::vector<std::vector<kes::search::HitRecord>> wordHits(words.size());
  for (size_t w = 0; w < words.size(); ++w)
    for (const WordHit& h : words[w].hits) wordHits[w].push_back({h.code, h.primary, h.secondary, h.tertiary, h.bonus});
  const std::unique_ptr<kes::search::CodeCatalog> catalog = kes::search::folderCatalog(dir);
  kes::search::CodeRanges ranges;
  // Reads the range files from the output folder, which runWordSearch fills through writeRanges
  // before calling this.
  ranges.load(dir + "ch_ranges.idx", dir + "ch_ranges.dat");
  kes::search::SearchFileStats stats;
  const std::string file =
      kes::search::makeSearchFile(wordHits, kes::search::termsOfFolder(dir), *catalog, ranges,
                                  kes::search::searchFileBinding(dir), &stats);
  // An empty result from makeSearchFile is the only sign of failure here, and nothing is written
  // then.
  if (file.empty()) {
    error = std::string(kes::search::kSearchFileName) + ": more codes or higher scores than it holds";
    return false;
  }
  report.wrote("wordsearch hits", stats.hits);
  report.wrote("wordsearch codes", stats.codes);
  // A nonzero count is only noted; the file is still written.
  if (stats.unplaced) report.note(std::to_string(stats.unplaced) + " codes grouped by the general result tree");
  return writeFileAtomically(out / std::string(kes::search::kSearchFileName), file, &error);
}

bool fail(Report& report, const std::string& error) {
  report.error(error);
  return false;
}

// Builds the corpus from the model, the tabular inclusion terms and each alphabetic index. It
// scores and merges the words once and derives root families, synonyms and spelling keys from
// those same words. It then writes each file, stopping at the first failure with the error
// reported.
bool runWordSearch(CompileContext& ctx, CodeModel& model) {
  Report& report = *ctx.report;
  auto start = std::chrono::steady_clock::now();
  SearchCorpus corpus(model);
  addTabular(ctx.sources, corpus, report);
  for (const AlphaIndex& index : model.indexes) {
    size_t found = corpus.addIndex(index, index.codeType);
    report.read("index lines with a code (" + index.name + ")", found);
  }

  // Merged before any use, so every later file sees the same upper-cased, cut words in index
  // order.
  const std::vector<IndexedWord> words = mergeIndexWords(scoreWords(corpus.docs(), curatedAliases()));
  std::map<std::string, std::vector<std::string>> families = rootFamilies(words);
  std::map<std::string, std::vector<std::string>> synonyms =
      synonymLists(curatedSynonyms(), corpus.seeSynonyms(), words);
  std::vector<std::pair<std::string, std::string>> spelling = spellingKeys(corpus.docs(), words);

  std::string error;
  WordIndexStats stats;
  // writeWordIndex takes its own copy of `words`, which the search file still needs below.
  if (!writeWordIndex(words, ctx.outDir, stats, error)) return fail(report, error);
  report.wrote("searchresults words", stats.words);
  report.wrote("searchresults hits", stats.hits);

  // `written` and `error` are shared by both list writes; each call sets `written` before writing
  // its files.
  size_t written = 0;
  const fs::path& out = ctx.outDir;
  if (!writeWordLists(families, {out / "roots_actual.idx", out / "roots_actual.dat", out / "roots_family.dat"},
                      {kMaxRootRecords, kMaxFamily}, written, error)) {
    return fail(report, error);
  }
  report.wrote("roots_actual words", written);
  if (!writeWordLists(synonyms, {out / "synonyms.sdx", out / "synonyms.idx", out / "synonyms.dat"},
                      {kMaxSynonymRecords, kMaxSynonyms}, written, error)) {
    return fail(report, error);
  }
  report.wrote("synonyms words", written);
  if (!writeSpelling(spelling, out / "spelling.dat", error)) return fail(report, error);
  report.wrote("spelling words", spelling.size());

  std::vector<CodeRange> ranges = codeRanges(model);
  if (!writeRanges(ranges, out, error)) return fail(report, error);
  report.wrote("ch_ranges ranges", ranges.size());

  // Bound to the files written above and by the store stage, so written last.
  if (!writeSearchFile(words, out, report, error)) return fail(report, error);
  // Time since `start`, covering corpus building and every write.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report.note("word-search: " + std::to_string(seconds) + " s");
  return true;
}

// Registers runWordSearch when this namespace-scope object is constructed, under the order value
// one past kWriteSearch.
StageRegistrar registrar("word-search", kWriteSearch + 1, runWordSearch);

}  // namespace

}  // namespace kesdata::search
