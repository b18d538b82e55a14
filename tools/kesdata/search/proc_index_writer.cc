/*
 * Writes the CPT/HCPCS index pair. writeProcIndex walks each entry's tree depth-first through
 * appendLines, which appends every line to the .dat text with one leading tab per depth and
 * gathers the line's words from procIndexWords. Each word is posted, in a sorted map, against the
 * .dat offset of the entry's top line, at most once per entry. The .idx word list is then built
 * from the map in word order, with the word and posting counts capped to fit their i16 fields. The
 * .dat is written before the .idx.
 */
#include "proc_index_writer.h"

#include <algorithm>
#include <map>

#include "byte_buffer.h"
#include "text_util.h"
#include "writers/file_output.h"

namespace kesdata::search {

namespace {

// Longer lines are cut to this many characters before they are stored or scanned for words, so the
// words of a cut tail are not indexed.
constexpr size_t kMaxLineChars = 1000;  // the reader takes lines of up to 1023 characters
// Only the first 256 characters of a word form its key, so two long words that share those
// characters post into one list.
constexpr size_t kMaxWordChars = 256;
// The word count and each posting count are written as i16, so both are capped at 32767, the
// largest i16.
constexpr size_t kMaxWords = 32767;
constexpr size_t kMaxPostings = 32767;

// Only ASCII letters and digits form words; every other byte, including bytes above 127, separates
// them.
bool isWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The cut comes first, then tabs and line breaks become blanks. A kept tab would read as one more
// level of depth, and a kept line break would start a new line.
std::string oneLine(std::string_view text) {
  std::string t(text.substr(0, kMaxLineChars));
  for (char& c : t) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return t;
}

void appendLines(const ProcIndexLine& line, int depth, std::string& dat, std::vector<std::string>& words) {
  dat.append(static_cast<size_t>(depth), '\t');
  std::string t = oneLine(line.text);
  dat += t;
  dat += '\n';
  for (std::string& w : procIndexWords(t)) words.push_back(std::move(w));
  for (const ProcIndexLine& c : line.children) appendLines(c, depth + 1, dat, words);
}

}  // namespace

// Example, "holder/binder, A4462": at 'h' the run ends before '/'. Since 'b' follows the '/', end
// runs on to the end of "binder", so HOLDER/BINDER and then HOLDER are pushed. Scanning resumes at
// the '/', which is skipped, and BINDER comes next, then A4462. Repeated words are kept.
std::vector<std::string> procIndexWords(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (!isWordChar(line[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    size_t runEnd = i;
    while (runEnd < line.size() && isWordChar(line[runEnd])) ++runEnd;
    // A joined form such as X-RAY or HOLDER/BINDER is a word as well as its parts.
    size_t end = runEnd;
    // A joiner counts only when a word character follows it, so in "X- RAY" the '-' is not joined
    // and only X is taken there.
    while (end + 1 < line.size() && (line[end] == '-' || line[end] == '/') && isWordChar(line[end + 1])) {
      ++end;
      while (end < line.size() && isWordChar(line[end])) ++end;
    }
    // The joined form is pushed only when at least one joiner was taken, before the plain run.
    if (end != runEnd) words.push_back(upper(line.substr(start, end - start)));
    words.push_back(upper(line.substr(start, runEnd - start)));
    // Resuming at the run's end, not at the joined form's end, also gives each part after a joiner
    // as a word of its own.
    i = runEnd;
  }
  return words;
}

bool writeProcIndex(const std::vector<ProcIndexLine>& entries, const std::filesystem::path& stem,
                    ProcIndexStats& stats, std::string& error) {
  stats = {};
  std::string dat;
  std::map<std::string, std::vector<int32_t>> postings;
  for (const ProcIndexLine& entry : entries) {
    // A blank entry writes no lines, gets no postings and is not counted in stats.entries.
    if (trim(entry.text).empty()) continue;
    // The posting offset is the byte position of the entry's top line, so a word found only in a
    // subterm still posts the whole entry.
    int32_t at = static_cast<int32_t>(dat.size());
    std::vector<std::string> words;
    appendLines(entry, 0, dat, words);
    for (const std::string& w : words) {
      std::vector<int32_t>& list = postings[w.substr(0, kMaxWordChars)];
      // One entry's words are posted one after another with the same offset, so checking only the
      // last element removes repeats. Offsets only grow, so each list stays ascending.
      if (list.empty() || list.back() != at) list.push_back(at);
    }
    ++stats.entries;
  }
  ByteBuffer idx;
  // The map iterates in byte order of the words. Past 32767 words, the later words in that order
  // are left out, and stats.words reports only those written.
  size_t count = std::min(postings.size(), kMaxWords);
  idx.i16(static_cast<int16_t>(count));
  size_t n = 0;
  for (const auto& [word, list] : postings) {
    if (n++ == count) break;
    // Per word: its characters, a blank as the terminator (words never contain a blank), an i16
    // posting count, then the i32 offsets.
    idx.raw(word);
    idx.u8(' ');
    size_t m = std::min(list.size(), kMaxPostings);
    idx.i16(static_cast<int16_t>(m));
    for (size_t i = 0; i < m; ++i) idx.i32(list[i]);
  }
  stats.words = count;
  std::filesystem::path idxPath = stem, datPath = stem;
  idxPath += ".idx";
  datPath += ".dat";
  // The && stops after a failed .dat write, so no .idx is written then, and error holds the first
  // failure's message.
  return writeFileAtomically(datPath, dat, &error) && writeFileAtomically(idxPath, idx.bytes(), &error);
}

}  // namespace kesdata::search
