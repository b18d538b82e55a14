/*
 * Reads a book-style code index and answers word queries with result lines. Directory and tree
 * blocks are parsed by parseIndexBlock, and entry texts are cleaned by expanding column-heading
 * bytes into labels. IcdIndex loads lazily on first use: the abbreviation list, the chain of top
 * words, and each top word's main terms. A search upper-cases the words and takes as candidates
 * the main terms that begin with one of them. It extends each candidate's path through the tree in
 * passes by the words it still misses, then filters by volume and prints each path followed by its
 * subtree.
 */
#include "search/icd_index.h"

#include <algorithm>
#include <cctype>

#include "search/result_line.h"
#include "search/text_fold.h"
#include "search/word_index.h"
#include "search/word_normalize.h"
#include "settings/message_sink.h"

namespace kes::search {
namespace {

// Caps the text cleanIndexText builds while expanding labels, before the final cut to kEntryMax.
constexpr size_t kCleanBuffer = 2 * kEntryMax;  // room for the expanded labels
constexpr int kMaxPasses = 64;                  // entry trees are only a few levels deep
constexpr int kMaxChainBlocks = 4096;           // guards chains that loop in a damaged file
// listSubtree recurses only while the level is at most 7, so the deepest listed level is 8.
constexpr int kMaxDepth = 7;
// Lines past this count are not read, so their abbreviations are never found.
constexpr size_t kMaxAbbreviationLines = 800;
// Main-term blocks read per top word: at most 7 for the first top word and 6 for each other.
constexpr int kMaxFirstTermBlocks = 7, kMaxTermBlocks = 6;
// prepareWords cuts each query word to this many characters.
constexpr int kWordSlot = 24;

// Indexed by column byte minus 171: bytes 171 through 182 map to these 12 labels in order.
constexpr std::string_view kCleanLabels[] = {
    "Primary Malignant", "Secondary Malignant", "Ca in Situ Malignant", "Benign", "Uncertain Behavior",
    "Unspecified", "Poisoning (See also E-codes index)", "Accident", "Theraputic Use or Adverse Effect",
    "Suicide Attempt", "Assault", "Undetermined"};
// Used when listing lines, where the leading space keeps a label apart from the text before it.
constexpr std::string_view kListingLabels[] = {
    " Primary Malignant", " Secondary Malignant", " Ca in Situ Malignant", " Benign", " Uncertain Behavior",
    " Unspecified", " Poisoning (See also E-codes index) ", " Accident", " Theraputic Use",
    " Suicide Attempt", " Assault", " Undetermined"};

bool isColumnByte(unsigned char c) { return c >= 171 && c <= 182; }
// In a tree block, such an entry is joined with the pieces that follow it.
bool continues(const std::string& text) { return !text.empty() && static_cast<unsigned char>(text[0]) > 0x80; }

// A null list means faults are dropped silently.
void addError(std::vector<std::string>* errors, std::string_view message) {
  if (errors) errors->emplace_back(message);
}

// The search resumes where a mark was cut, so "a**b**" becomes "ab" and "****" becomes empty.
void removeAll(std::string& text, std::string_view mark) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.erase(at, mark.size());
}

// Cuts an assembled text into its path lines (a "~" right after a line feed is skipped).
std::vector<std::string> pathLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // A trailing line feed adds no empty last line, and an empty text gives no lines.
    start = end + 1;
    if (start < text.size() && text[start] == '~') ++start;
  }
  return lines;
}

}  // namespace

// Layout: byte 0 holds the entry count, byte 1 the level, and bytes 2–5 the next block's offset.
// From byte 8 come 2-byte entry lengths, then the entries. Each entry is its text followed by a
// 4-byte child offset, and the length counts those 4 bytes. Only a block shorter than 8 bytes
// returns false. Other faults are reported through `errors`, and the block keeps what was parsed.
bool parseIndexBlock(std::string_view bytes, bool treeBlock, IndexBlock& block, std::vector<std::string>* errors) {
  block = IndexBlock{};
  if (bytes.size() < 8) return false;
  const int n = static_cast<unsigned char>(bytes[0]);
  block.level = static_cast<unsigned char>(bytes[1]);
  block.next = readI32(bytes.data() + 2);
  // The block keeps its level and next link but no entries, so callers walk past it.
  if (treeBlock && n > kMaxTreeEntries) {
    addError(errors, "ERROR^Too many entries in index block");
    return true;
  }
  // Entries start after the length table; with n = 3 that is byte 14.
  size_t pos = 8 + 2 * static_cast<size_t>(n);
  if (pos > bytes.size()) {
    addError(errors, "ERROR^Entry table fault");
    return true;
  }
  std::vector<IndexEntry> raw;
  for (int k = 0; k < n; ++k) {
    const int length = readI16(bytes.data() + 8 + 2 * k);
    // Parsing stops at the first bad length; the entries before it are kept.
    if (length > static_cast<int>(kEntryMax) || length < 4 || pos + static_cast<size_t>(length) > bytes.size()) {
      addError(errors, "ERROR^Entry table fault");
      break;
    }
    raw.push_back({std::string(bytes.substr(pos, static_cast<size_t>(length) - 4)),
                   readI32(bytes.data() + pos + static_cast<size_t>(length) - 4)});
    pos += static_cast<size_t>(length);
  }
  // Directory blocks keep every piece as its own entry.
  if (!treeBlock) {
    block.entries = std::move(raw);
    return true;
  }
  for (size_t k = 0; k < raw.size(); ++k) {
    IndexEntry entry = std::move(raw[k]);
    if (continues(entry.text)) {
      if (entry.text.size() >= kEntryMax) addError(errors, "ERROR^Entry table fault 3");
      // The "~" marks the seam after the first piece only; later pieces are appended directly.
      entry.text += '~';
      // The pieces that follow continue it; the last piece's child is the entry's child.
      bool more = true;
      while (more && k + 1 < raw.size()) {
        IndexEntry& piece = raw[++k];
        if (piece.text.size() > kEntryMax) addError(errors, "ERROR^Entry table fault 4");
        more = continues(piece.text);
        entry.text += piece.text;
        entry.child = piece.child;
      }
    }
    block.entries.push_back(std::move(entry));
  }
  return true;
}

std::string cleanIndexText(std::string_view text, bool removePunctuation, std::vector<std::string>* errors) {
  // Accented letters are letters: a text that holds no other high byte is left as plain
  // text is, so "Brown-S\xC9quard" keeps its hyphen and a query typed with it finds it.
  if (std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 && !isLetter(b);
      }))
    return std::string(text);
  // Only texts holding a high byte that is no letter reach this point, so only they are cut,
  // expanded or stripped.
  if (text.size() > kEntryMax) {
    addError(errors, "ERROR^Length too long!");
    text = text.substr(0, kEntryMax);
  }
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (isColumnByte(c)) {
      std::string_view label = kCleanLabels[c - 171];
      // Expansion stops at the first label that would overflow, keeping what was built so far.
      if (out.size() + label.size() > kCleanBuffer) {
        addError(errors, "ERROR^Expansion exceeds memory limits");
        break;
      }
      out += label;
    } else if (c >= 0x80 && !isLetter(c)) {
      continue;  // accented letters stay: a query finds them with or without their accents
    } else if (removePunctuation && !isLetter(c) && !std::isdigit(c) && !std::isspace(c)) {
      continue;
    } else {
      out += ch;
    }
  }
  if (out.size() > kEntryMax) {
    addError(errors, "ERROR^Length exceeded at end!");
    out.resize(kEntryMax);
  }
  return out;
}

// Unlike cleanIndexText, this sets no length limit.
std::string expandColumnHeadings(std::string_view text) {
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (isColumnByte(c))
      out += kListingLabels[c - 171];
    else
      out += ch;
  }
  return out;
}

// Each line is lowercased and its carriage return removed. firstLine_ keeps, per letter a–z, the
// index of the first line starting with it. expand relies on lines of one letter being
// consecutive.
void Abbreviations::loadBytes(std::string_view bytes) {
  lines_.clear();
  firstLine_.fill(-1);
  size_t pos = 0;
  while (pos < bytes.size() && lines_.size() < kMaxAbbreviationLines) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line = toLower(bytes.substr(pos, end - pos));
    // Moves past the line feed; a last line without one ends the loop.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() <= 4) line.clear();  // ignored, but keeps its line number
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z' && firstLine_[static_cast<size_t>(line[0] - 'a')] < 0)
      firstLine_[static_cast<size_t>(line[0] - 'a')] = static_cast<int>(lines_.size());
    lines_.push_back(std::move(line));
  }
}

// Matches only words starting with a lowercase letter, and compares them case-sensitively. The
// part of a line before its first byte at or below space is the key; the rest after that byte is
// the expansion. For "fx fracture", "fx" gives "fracture". A line that is only the key gives an
// empty string. The scan ends at the first non-empty line with another first letter.
std::string Abbreviations::expand(const std::string& word) const {
  if (word.empty() || word[0] < 'a' || word[0] > 'z') return word;
  int first = firstLine_[static_cast<size_t>(word[0] - 'a')];
  if (first < 0) return word;
  for (size_t i = static_cast<size_t>(first); i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    if (line.empty()) continue;
    if (line[0] != word[0]) break;
    size_t sep = 0;
    while (sep < line.size() && static_cast<unsigned char>(line[sep]) > ' ') ++sep;
    if (line.compare(0, sep, word) == 0 && sep == word.size()) return sep + 1 < line.size() ? line.substr(sep + 1) : "";
  }
  return word;
}

// Nothing is read here; ensureLoaded reads the files on first use.
IcdIndex::IcdIndex(std::string indexPath, std::string abbrevPath, bool icd10)
    : indexPath_(std::move(indexPath)), abbrevPath_(std::move(abbrevPath)), icd10_(icd10) {}

void IcdIndex::ensureLoaded() {
  if (loaded_) return;
  // Set before reading, so a failed or partial load is not retried.
  loaded_ = true;
  abbreviations_.loadBytes(readDataFile(abbrevPath_));
  DataReader file(indexPath_);
  std::string header;
  if (!file.readAt(0, 4, header)) return;

  // The top directory chain.
  std::vector<std::pair<std::string, int32_t>> top;
  // The first four bytes hold the offset of the first directory block.
  int32_t offset = readI32(header.data());
  // Marks where the last block read ended. It seeds the main-term chains when there are at most
  // two top words.
  int64_t position = 4;  // where the last read stopped
  for (int blocks = 0; offset > 0 && blocks < kMaxChainBlocks; ++blocks) {
    IndexBlock block;
    if (!parseIndexBlock(file.readUpTo(offset, kDirectoryBlockSize), false, block, nullptr)) break;
    position = static_cast<int64_t>(offset) + kDirectoryBlockSize;
    for (auto& e : block.entries) {
      // On overflow the load ends with top_ still empty, so every later search finds no
      // candidates.
      if (top.size() == kMaxTopWords) {
        kes::showMessage("Max entries exceeded.  Update MAX_TOPLEVEL_WORDS.\n  Program will terminate.");
        kes::messages().requestQuit(1);
        return;
      }
      top.emplace_back(std::move(e.text), e.child);
    }
    // A block linking to itself ends the chain instead of looping.
    if (block.next == offset) break;
    offset = block.next;
  }

  // Each top word's chain of main-term blocks.
  for (size_t t = 0; t < top.size(); ++t) {
    // Records the index of the top word's first main term. Search uses it to start its scan within
    // that word's section.
    top_.push_back({top[t].first, mainTerms_.size()});
    // With at most two top words their children are not used. The second word's chain continues
    // where the first one's last block ended.
    int64_t chain = top.size() > 2 ? top[t].second : position;
    const int maxBlocks = t == 0 ? kMaxFirstTermBlocks : kMaxTermBlocks;
    for (int blocks = 0; chain > 0 && blocks < maxBlocks; ++blocks) {
      IndexBlock block;
      if (!parseIndexBlock(file.readUpTo(chain, kDirectoryBlockSize), false, block, nullptr)) break;
      position = chain + static_cast<int64_t>(kDirectoryBlockSize);
      for (auto& e : block.entries)
        if (e.text.size() >= 2 && mainTerms_.size() < kMaxMainTerms) {
          // Remembered so search can find accented terms the alphabetical scan stops before.
          if (hasHighBytes(e.text)) accentedMainTerms_.push_back(mainTerms_.size());
          mainTerms_.push_back({std::move(e.text), e.child});
        }
      chain = block.next;
    }
  }
}

// Splits on spaces into at most kMaxIndexWords words, expands each abbreviation, then splits
// again, since an expansion can hold several words. Repeated words are then removed.
std::vector<std::string> IcdIndex::prepareWords(const std::string& rebuilt) {
  ensureLoaded();
  auto split = [](const std::string& text) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size() && static_cast<int>(words.size()) < kMaxIndexWords) {
      size_t end = text.find(' ', pos);
      if (end == std::string::npos) end = text.size();
      if (end > pos) words.push_back(text.substr(pos, std::min<size_t>(end - pos, kWordSlot)));
      pos = end + 1;
    }
    return words;
  };
  std::string expanded;
  for (const auto& w : split(rebuilt)) expanded += (expanded.empty() ? "" : " ") + abbreviations_.expand(w);
  std::vector<std::string> words = split(expanded);
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t j = i + 1; j < words.size();) {
      if (words[j] == words[i]) {
        words.erase(words.begin() + static_cast<long>(j));
        ++j;  // the word that moved into the freed place is not compared
      } else {
        ++j;
      }
    }
  return words;
}

// Level-1 blocks route the search: it descends to the child of the last key that the word does not
// sort before, or of the first key when it sorts before all. Other blocks are scanned entry by
// entry, following their next links. The last entry containing the word is kept. An entry equal to
// the word over its length returns at once.
IcdIndex::Find IcdIndex::treeSearch(DataReader& file, const std::string& word, int32_t offset,
                                    std::vector<std::string>* errors) const {
  Find find;
  for (int blocks = 0; offset > 0 && blocks < kMaxChainBlocks; ++blocks) {
    IndexBlock block;
    if (!parseIndexBlock(file.readUpTo(offset, kTreeBlockSize), true, block, errors)) break;
    if (block.level == 1) {
      // Descend before the first key that the word sorts before.
      size_t k = 0;
      while (k < block.entries.size() && compareNoCase(word, block.entries[k].text, word.size()) >= 0) ++k;
      // An empty routing block ends the search with nothing found.
      if (block.entries.empty()) break;
      offset = block.entries[k == 0 ? 0 : k - 1].child;
      continue;
    }
    for (const IndexEntry& e : block.entries) {
      if (!containsFolded(e.text, word)) continue;
      find = {e.child, cleanIndexText(e.text, false, errors), true};
      if (compareNoCase(e.text, word, word.size()) == 0) return find;
    }
    if (block.next == offset) break;
    offset = block.next;
  }
  return find;
}

// Lists a subtree depth-first, each entry followed by its children one level deeper, until `limit`
// lines are out. `budget` is shared by reference across the recursion, so it bounds the blocks
// read for the whole listing. A level-1 block ends the listing.
void IcdIndex::listSubtree(DataReader& file, int32_t offset, int level, uint32_t codeType, bool listingMode,
                           std::vector<std::string>& out, size_t limit, int& budget) const {
  int32_t previous = 0;
  // `previous` stops a block that links to itself.
  while (offset > 0 && offset != previous && out.size() < limit && budget-- > 0) {
    IndexBlock block;
    if (!parseIndexBlock(file.readUpTo(offset, kTreeBlockSize), false, block, nullptr) || block.level == 1) return;
    for (const IndexEntry& e : block.entries) {
      if (out.size() >= limit) return;
      // The last byte of each entry's text is never shown.
      std::string text = e.text.substr(0, e.text.empty() ? 0 : e.text.size() - 1);
      const bool procedure = text.find("**") != std::string::npos;
      // Vol 3 lists only entries marked "**": their last two bytes are cut, the other marks
      // removed, and the first tab becomes a space. Other code types skip those entries.
      if (codeType == CT_ICD9_VOL3) {
        if (!procedure) continue;
        text.resize(text.size() - 2);
        removeAll(text, "**");
        size_t tab = text.find('\t');
        if (tab != std::string::npos) text[tab] = ' ';
      } else if (procedure) {
        continue;
      }
      removeAll(text, "&&");
      // Continued entries begin with a column byte, which is written out with the listing labels.
      if (!text.empty() && static_cast<unsigned char>(text[0]) > 0x80) text = expandColumnHeadings(text);
      out.push_back(formatResultLine(level, text, listingMode));
      if (e.child > 0 && level <= kMaxDepth)
        listSubtree(file, e.child, level + 1, codeType, listingMode, out, limit, budget);
    }
    previous = offset;
    offset = block.next;
  }
}

// Returns the number of page lines, or 0 when no candidate path was built. With countOnly, nothing
// is written and no faults are collected.
int IcdIndex::search(std::vector<std::string>& words, uint32_t codeType, bool countOnly,
                     std::vector<std::string>& out, std::vector<std::string>& errors, bool listingMode) {
  ensureLoaded();
  struct Candidate {
    std::string text;
    int32_t offset;
    std::vector<bool> missing;
  };
  const size_t nWords = words.size();
  std::vector<Candidate> candidates;

  // Candidates: main terms that begin with one of the words.
  for (auto& w : words) w = toUpper(w);
  for (const std::string& word : words) {
    if (top_.empty() || candidates.size() >= kMaxCandidates) break;
    size_t t = 0;
    while (t < top_.size() && compareNoCase(word, top_[t].text, word.size()) > 0) ++t;
    // A word that the first top word already begins with starts at the first top word.
    size_t from = top_[t == 0 ? 0 : t - 1].firstMainTerm;
    std::vector<size_t> found;
    // The scan stops at the first cleaned main term the word sorts before, or right after one
    // starting with "z".
    for (size_t m = from; m < mainTerms_.size() && found.size() < kMaxCandidates; ++m) {
      std::string clean = cleanIndexText(mainTerms_[m].text, true, nullptr);
      if (compareNoCase(word, clean, word.size()) < 0) break;
      if (compareNoCase(clean, word, word.size()) == 0) found.push_back(m);
      if (!clean.empty() && (clean[0] == 'z' || clean[0] == 'Z')) break;
    }
    // Accented main terms the scan stopped before ("SJ\xD6GREN" after "SJS-TEN"), in book order.
    const size_t scanned = found.size();
    for (size_t m : accentedMainTerms_)
      if (compareNoCase(cleanIndexText(mainTerms_[m].text, true, nullptr), word, word.size()) == 0 &&
          std::find(found.begin(), found.begin() + static_cast<long>(scanned), m) == found.begin() + static_cast<long>(scanned))
        found.push_back(m);
    // Appended accented terms are moved among the scanned ones, in index order.
    std::sort(found.begin(), found.end());
    for (size_t m : found) {
      if (candidates.size() >= kMaxCandidates) break;
      // A candidate starts missing every word except those its cleaned main term already contains.
      Candidate c{mainTerms_[m].text, mainTerms_[m].offset, std::vector<bool>(nWords, true)};
      std::string upper = toUpper(cleanIndexText(mainTerms_[m].text, true, nullptr));
      for (size_t k = 0; k < nWords; ++k)
        if (containsFolded(upper, words[k])) c.missing[k] = false;
      candidates.push_back(std::move(c));
    }
  }

  DataReader file(indexPath_);
  // A count-only search collects no faults.
  std::vector<std::string>* faults = countOnly ? nullptr : &errors;

  // Passes: extend the candidates' paths by the words they still miss.
  bool extended = true;
  // Passes repeat, at most 64 of them, until one extends nothing.
  for (int pass = 0; extended && pass < kMaxPasses; ++pass) {
    extended = false;
    const size_t count = candidates.size();
    // Only candidates present when the pass began are worked on; copies added during the pass wait
    // for the next one.
    for (size_t c = 0; c < count; ++c) {
      // A copy, because push_back can move the vector, and because each extra branch must start
      // from the candidate as it stood before this pass extended it.
      const Candidate noted = candidates[c];
      bool extendedThis = false;
      for (size_t k = 0; k < nWords; ++k) {
        // A negative offset marks a candidate whose path ended; it stays on the page but is not
        // extended.
        if (!noted.missing[k] || candidates[c].offset < 0) continue;
        if (std::none_of(candidates[c].missing.begin(), candidates[c].missing.end(), [](bool m) { return m; })) break;
        Find f = treeSearch(file, words[k], noted.offset, faults);
        if (!f.found) {
          if (!extended) candidates[c].offset = -1;
          continue;
        }
        Candidate* target = nullptr;
        // The first word found extends the candidate itself. Each further word found adds a copy
        // extended by that word instead, while room remains.
        if (!extendedThis) {
          target = &candidates[c];
          extendedThis = true;
        } else if (candidates.size() < kMaxCandidates - 1) {
          candidates.push_back(noted);
          target = &candidates.back();
        }
        if (!target) continue;
        target->text += f.text;
        target->offset = f.child;
        // A found text can hold several query words; each of them stops being missing.
        for (size_t q = 0; q < nWords; ++q)
          if (containsFolded(f.text, words[q])) target->missing[q] = false;
        extended = true;
      }
    }
  }

  // Volume filter and path lines.
  struct PageLine {
    std::string text;
    int32_t offset;
    bool lastOfCandidate;
  };
  // The first line is never printed; the output starts at the hint line.
  std::vector<PageLine> page = {{"", -1, false}, {"Click on [+] for subterms", -1, false}};
  for (Candidate& c : candidates) {
    std::string text = c.text;
    // ICD-9 only: "**" paths go to Vol 3, "&&" paths to both volumes, and the rest to Vol 1-2.
    if (!icd10_) {
      const bool procedure = text.find("**") != std::string::npos;
      const bool both = !procedure && text.find("&&") != std::string::npos;
      if (procedure ? codeType != CT_ICD9_VOL3 : (!both && codeType != CT_ICD9_VOL12)) continue;
    }
    removeAll(text, "**");
    removeAll(text, "&&");
    std::vector<std::string> lines = pathLines(text);
    for (size_t i = 0; i < lines.size() && page.size() < kPageLines; ++i) {
      std::string line = i == 0 ? lines[i] : "|" + lines[i];
      std::replace(line.begin(), line.end(), '\t', ' ');
      // Only a candidate's last path line carries the mark, so its subtree is printed after the
      // whole path.
      page.push_back({std::move(line), c.offset, i + 1 == lines.size()});
    }
  }
  // The hint line counts too: one candidate with three path lines gives a page of 5 and a count of
  // 4.
  const int count = page.size() == 2 ? 0 : static_cast<int>(page.size() - 1);
  if (countOnly) return count;

  // The limit counts only lines added now: 400 for ICD-10 and 250 for ICD-9.
  const size_t limit = out.size() + (icd10_ ? 400 : 250);
  out.push_back(formatResultLine(kHeadingLevel,
                                 icd10_ ? "ICD-10-CM Results"
                                        : (codeType == CT_ICD9_VOL3 ? "ICD9 Vol 3 Results" : "ICD9 Vol 1-2 Results"),
                                 listingMode));
  int budget = kMaxChainBlocks;
  // Without results only the heading is shown.
  for (size_t i = 1; count > 0 && i < page.size() && out.size() < limit; ++i) {
    std::string line = page[i].text;
    // Continuation lines lose their "|" marker; only lines without it are cut to 255 bytes.
    if (!line.empty() && line[0] == '|')
      line[0] = ' ';
    else if (line.size() > 255)
      line.resize(255);
    out.push_back(formatResultLine(0, line, listingMode));
    if (page[i].lastOfCandidate)
      listSubtree(file, page[i].offset, 1, codeType, listingMode, out, limit, budget);
  }
  return count;
}

}  // namespace kes::search
