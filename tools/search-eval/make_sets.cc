// search-eval-sets: draws the evaluation sets of search-eval from the public sources, by the
// rules of eval_sets.h. Run once to make descriptions.tsv and index_phrasings.tsv; the sets
// are kept as drawn.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "eval_sets.h"
#include "codes/code_page.h"
#include "io/zip_reader.h"
#include "model/code_model.h"
#include "search/icd10_index_reader.h"
#include "search/icd9_index_reader.h"
#include "sources/icd10cm/order_file.h"
#include "sources/icd9cm/cms_descriptions.h"

namespace {

namespace fs = std::filesystem;
using searcheval::drawHash;

// A code is drawn when its hash modulo this number is zero, about one code in 300 or in 100.
constexpr uint32_t kIcd10Descriptions = 300, kIcd9Descriptions = 100;  // one code in so many
// Eponym paths are drawn with modulus 30 instead of 400, so the small eponym subset still gets
// enough queries.
constexpr uint32_t kIndexPaths = 400, kEponymPaths = 30;                // one path in so many
// Paths giving more words than this are skipped, as are paths giving none.
constexpr size_t kMostPathWords = 6;

// Source texts in the engines' code page (the drawing rules read its letters): the XML is
// UTF-8, the ICD-9-CM release ISO-8859-1, whose bytes pass through as they stand.
std::string codePage(std::string_view text) { return kes::utf8ToCp1252(text); }

struct Line {
  std::string mode, query, expected, tag;
};

// Queries are kept in the code page while drawing and converted back to UTF-8 only when written.
// The tag column appears only for tagged lines.
void write(const fs::path& file, const std::string& header, const std::vector<Line>& lines) {
  std::ofstream out(file, std::ios::binary);
  out << header;
  for (const Line& l : lines)
    out << l.mode << '\t' << kes::cp1252ToUtf8(l.query) << '\t' << l.expected << (l.tag.empty() ? "" : "\t" + l.tag)
        << '\n';
}

// Two filters apply in turn: the hash must draw the code, then the description must yield at least
// four distinct words.
void descriptionLines(const std::string& mode, const std::string& code, const std::string& description, uint32_t every,
                      std::vector<Line>& out) {
  if (drawHash(code) % every != 0) return;
  if (auto query = searcheval::descriptionQuery(code, description)) out.push_back({mode, *query, code, ""});
}

// Every path of the index down to a line with a code, drawn by its hash.
void indexLines(const std::string& mode, const kesdata::AlphaIndex& index, std::vector<Line>& out) {
  std::vector<std::string> path;
  std::set<std::string> seen;
  for (const kesdata::IndexTerm& term : index.terms) {
    // A term's level says how many ancestors it has. The path is cut to that many titles before
    // the term's own is pushed: a level-1 term after a three-title path keeps one title and
    // becomes the second. A negative level is treated as 0, which starts a new main term.
    const auto level = static_cast<size_t>(std::max(0, term.level));
    path.resize(std::min(level, path.size()));
    path.push_back(codePage(term.title));
    const std::string category = searcheval::categoryOf(term.code);
    // A title without a code yields no query, but it stays in the path as the ancestor of its
    // subterms.
    if (category.empty()) continue;
    const std::vector<std::string> words = searcheval::pathWords(path);
    if (words.empty() || words.size() > kMostPathWords) continue;
    std::string query;
    for (const auto& w : words) query += (query.empty() ? "" : " ") + w;
    const bool person = searcheval::namesPerson(path);
    // Eponym paths use the denser modulus. Because of short-circuiting, a query is recorded in
    // `seen` only once drawn. Identical texts share a hash, so a repeat from another path is
    // always drawn too and is dropped here.
    if (drawHash(query) % (person ? kEponymPaths : kIndexPaths) != 0 || !seen.insert(query).second) continue;
    out.push_back({mode, query, category, person ? "eponym" : ""});
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the evaluation sets of search-eval from the public sources"};
  std::string sources, outDir;
  app.add_option("--sources", sources, "the public releases (shared/data-sources)")->required()->check(CLI::ExistingDirectory);
  app.add_option("--out", outDir, "folder for descriptions.tsv and index_phrasings.tsv")->required();
  CLI11_PARSE(app, argc, argv);
  const fs::path src(sources), out(outDir);

  std::vector<Line> descriptions;
  // Only billable codes of the order file give description queries.
  const std::string order = kesdata::readZipEntry(src / "icd10cm" / "cms_2017_dx.zip", "icd10cm_order_2017.txt").data;
  for (const kesdata::OrderEntry& e : kesdata::parseOrderFile(order, nullptr))
    if (e.billable) descriptionLines("icd10", e.code, codePage(e.longText), kIcd10Descriptions, descriptions);
  const std::string icd9 = kesdata::readZipEntry(src / "icd9cm" / "cms_v32.zip", "LONG_DX.txt").data;
  const kesdata::Icd9Descriptions dx =
      kesdata::parseIcd9Descriptions(icd9, kesdata::Icd9Volume::kDiagnoses, "CMS32_DESC_LONG_DX.txt", nullptr);
  // Codes are visited in the release's order, so the draw and the file order stay the same from
  // run to run.
  for (const std::string& code : dx.order)
    descriptionLines("icd9", code, codePage(dx.text.at(code)), kIcd9Descriptions, descriptions);

  std::vector<Line> phrasings;
  kesdata::AlphaIndex i10;
  std::string error;
  const std::string xml = kesdata::readZipEntry(src / "icd10cm" / "ICD10CM_FY2017_Full_XML.zip", "icd10cm_index_2017.xml").data;
  // An unreadable ICD-10-CM index ends the run before anything is written.
  if (!kesdata::search::readIcd10IndexXml(xml, i10, error)) {
    std::cerr << "ICD-10-CM index: " << error << "\n";
    return 1;
  }
  indexLines("icd10", i10, phrasings);
  kesdata::AlphaIndex i9;
  kesdata::search::readIcd9IndexRtf(kesdata::readZipEntry(src / "icd9cm" / "Dindex12.zip", ".rtf").data, 17, i9);
  indexLines("icd9", i9, phrasings);
  // Neither file is written when either set came out empty.
  if (descriptions.empty() || phrasings.empty()) {
    std::cerr << "search-eval-sets: the sources gave no queries\n";
    return 1;
  }

  fs::create_directories(out);
  write(out / "descriptions.tsv",
        "# Four to six words of a code's own long description (ICD-10-CM FY2017 order file, ICD-9-CM v32),\n"
        "# drawn by search-eval-sets (rules in eval_sets.h); the expected code is the code itself.\n",
        descriptions);
  write(out / "index_phrasings.tsv",
        "# Index paths as a coder reads them (ICD-10-CM FY2017 index, ICD-9-CM 2012 index), drawn by\n"
        "# search-eval-sets (rules in eval_sets.h); expected: the code's category. Tag \"eponym\": the path holds a proper name (mostly eponyms).\n",
        phrasings);
  std::cout << descriptions.size() << " description queries, " << phrasings.size() << " index phrasings\n";
  return 0;
}
