/*
 * Searches a CPT or HCPCS alphabetic index: a word list of postings (byte offsets into the index
 * text file) picks the entries holding every query word, and each entry is then read as a
 * tab-indented tree and trimmed to the paths on which all words occur. The word list is parsed
 * once per object; the text file is opened on each search. FoundFlags records which level of the
 * current path found each word, so leaving a branch forgets just that branch's words.
 */
#include "search/proc_index.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "search/data_reader.h"
#include "search/result_line.h"
#include "search/text_fold.h"
#include "search/word_index.h"
#include "search/word_normalize.h"
#include "settings/message_sink.h"

namespace kes::search {
namespace {

constexpr size_t kWordMax = 256;
constexpr size_t kLineMax = 1023;

struct ResultLine {
  std::string text;
  int level;
};

// Marks of the query words: row 0 along the current path, row L at level L.
class FoundFlags {
 public:
  explicit FoundFlags(size_t words) : words_(words) {}
  void clear() { rows_.assign(2, std::vector<bool>(words_, false)); }
  // Rows grow on demand to any tab depth.
  std::vector<bool>& row(size_t level) {
    if (rows_.size() <= level) rows_.resize(level + 1, std::vector<bool>(words_, false));
    return rows_[level];
  }
  bool all() { return std::all_of(row(0).begin(), row(0).end(), [](bool b) { return b; }); }
  // Clears the rows of levels from..to and their marks in row 0.
  void clearLevels(size_t from, size_t to) {
    // Each word is marked at one level per path (mark() skips words already in row 0), so this
    // keeps words found higher up.
    for (size_t l = from; l <= to; ++l) {
      std::vector<bool>& r = row(l);
      for (size_t w = 0; w < words_; ++w)
        if (r[w]) row(0)[w] = false;
      std::fill(r.begin(), r.end(), false);
    }
  }

 private:
  size_t words_;
  std::vector<std::vector<bool>> rows_;
};

bool readLine(std::FILE* f, std::string& line) {
  char buffer[kLineMax + 1];
  if (!std::fgets(buffer, sizeof buffer, f)) return false;
  line = buffer;
  return true;
}

}  // namespace

ProcIndex::ProcIndex(std::string idxPath, std::string datPath, std::string heading)
    : idxPath_(std::move(idxPath)), datPath_(std::move(datPath)), heading_(std::move(heading)) {}

void ProcIndex::ensureLoaded() {
  // Set first, so a missing or damaged word list is not read again.
  if (loaded_) return;
  loaded_ = true;
  loadBytes(readDataFile(idxPath_));
}

// An int16 word count, then per word its text up to a blank, an int16 posting count and int32
// offsets. Parsing stops at the first malformed or truncated word, keeping the words before it.
void ProcIndex::loadBytes(std::string_view bytes) {
  words_.clear();
  if (bytes.size() < 2) return;
  const int count = readI16(bytes.data());
  size_t pos = 2;
  for (int i = 0; i < count && pos < bytes.size(); ++i) {
    size_t blank = bytes.find(' ', pos);
    if (blank == std::string_view::npos || blank - pos > kWordMax) return;
    Word word{std::string(bytes.substr(pos, blank - pos)), {}};
    pos = blank + 1;
    if (pos + 2 > bytes.size()) return;
    const int postings = readI16(bytes.data() + pos);
    pos += 2;
    if (postings < 0 || static_cast<size_t>(postings) * 4 > bytes.size() - pos) return;
    for (int p = 0; p < postings; ++p, pos += 4) word.postings.push_back(readI32(bytes.data() + pos));
    words_.push_back(std::move(word));
  }
}

int ProcIndex::search(const std::string& query, bool countOnly, std::vector<std::string>& out, bool listingMode,
                      std::vector<std::string>& searched) {
  ensureLoaded();
  searched.clear();
  FilePtr dat(std::fopen(datPath_.c_str(), "rb"));
  // Without the text file the message is shown and out is left untouched.
  if (!dat) {
    char message[1200];
    std::snprintf(message, sizeof message, "Unable to open %s", datPath_.c_str());
    kes::showMessage(message);
    return 0;
  }

  // Every word goes to searched, even beyond kProcMaxWords; repeated blanks make no empty words.
  std::string upper = toUpper(query);
  upper.erase(std::remove(upper.begin(), upper.end(), '"'), upper.end());
  for (size_t pos = 0; pos < upper.size();) {
    size_t end = upper.find(' ', pos);
    if (end == std::string::npos) end = upper.size();
    if (end > pos) searched.push_back(upper.substr(pos, end - pos));
    pos = end + 1;
  }
  const size_t nWords = searched.size();

  // One posting list per word (the first five), from every word-list word beginning with it.
  std::vector<std::vector<int32_t>> lists(std::min<size_t>(nWords, kProcMaxWords));
  for (size_t i = 0; i < lists.size(); ++i) {
    // Prefix match on at most kProcWordCompare letters, case-insensitive: OPEN takes the postings
    // of both OPEN and OPENING.
    const size_t n = std::min(searched[i].size(), kProcWordCompare);
    for (const Word& w : words_)
      if (w.text.size() >= n && compareNoCase(w.text, searched[i], n) == 0)
        lists[i].insert(lists[i].end(), w.postings.begin(), w.postings.end());
  }
  std::vector<int32_t> candidates;
  // More than kProcMaxWords words give no candidates. A posting listed twice for the first word is
  // walked twice, and its lines are listed twice.
  if (nWords >= 1 && nWords <= static_cast<size_t>(kProcMaxWords)) {
    for (int32_t posting : lists[0]) {
      size_t in = 0;
      for (size_t j = 1; j < lists.size(); ++j)
        if (std::find(lists[j].begin(), lists[j].end(), posting) != lists[j].end()) ++in;
      if (in == nWords - 1) candidates.push_back(posting);
    }
  }

  std::vector<ResultLine> results;
  size_t confirmed = 0;
  FoundFlags flags(nWords);
  auto mark = [&](const std::string& line, size_t level, bool onlyNew) {
    const std::string u = toUpper(line);
    for (size_t w = 0; w < nWords; ++w) {
      if (onlyNew && flags.row(0)[w]) continue;
      if (containsFolded(u, searched[w])) {
        flags.row(0)[w] = true;
        flags.row(level)[w] = true;
      }
    }
  };
  for (int32_t posting : candidates) {
    if (results.size() >= kProcMaxResultLines) break;
    // Drops the previous entry's lines past its last confirmation.
    results.resize(confirmed);  // unconfirmed lines of the previous entry
    flags.clear();
    std::string line;
    if (posting < 0 || std::fseek(dat.get(), posting, SEEK_SET) != 0 || !readLine(dat.get(), line)) continue;
    mark(line, 1, false);
    results.push_back({line, 1});
    if (flags.all()) confirmed = results.size();
    // Count-only returns at the first confirmation, e.g. 2 for "fracture femur" (Fracture, Femur).
    if (countOnly && confirmed > 0) return static_cast<int>(confirmed);

    int previous = 1;
    do {
      if (!readLine(dat.get(), line)) break;
      size_t tabs = line.find_first_not_of('\t');
      if (tabs == std::string::npos) tabs = line.size();
      // A line without leading tabs is the next main term.
      const int level = 1 + static_cast<int>(tabs);
      if (level == 1) break;
      // For OPEN: Open Treatment (level 3) confirms 3 lines; Closed Treatment is pushed; Radius
      // (level 2) pops it and clears levels 2..3; its Open Treatment then confirms 5.
      if (previous >= level) {
        while (results.size() > confirmed && results.back().level >= level) results.pop_back();
        flags.clearLevels(static_cast<size_t>(level), static_cast<size_t>(previous));
      }
      std::string text = line.substr(tabs);
      mark(text, static_cast<size_t>(level), true);
      results.push_back({std::move(text), level});
      if (flags.all()) confirmed = results.size();
      if (countOnly && confirmed > 0) return static_cast<int>(confirmed);
      previous = level;
    } while (results.size() < kProcEntryLineLimit && results.size() < kProcMaxResultLines);
  }
  results.resize(confirmed);
  if (countOnly) return static_cast<int>(confirmed);

  if (results.empty()) {
    out.emplace_back(kNoIndexTerms);
    return 0;
  }
  // The returned count excludes this heading; level 1 becomes depth 0.
  out.push_back(formatResultLine(kHeadingLevel, heading_, listingMode));
  for (const ResultLine& r : results) {
    std::string text = r.text.substr(0, r.text.find_first_of("\r\n"));
    std::replace(text.begin(), text.end(), '\t', ' ');
    out.push_back(formatResultLine(r.level - 1, text, listingMode));
  }
  return static_cast<int>(results.size());
}

}  // namespace kes::search
