/*
 * Turns the help folder's plain-text topic table and contents outline into lookups, strips HTML
 * pages down to their visible text for a word index, and loads all of it into one HelpBook.
 * HelpTopics::parse and parseContents both walk the text through forEachLine and split each line
 * at its first blank or tab. HelpIndex::add keeps each page's words sorted, so search finds every
 * word that begins with a query term as one contiguous run. loadHelpBook reads the table and the
 * contents first, because only the pages the contents name are read and indexed, each page once.
 */
#include "help/help_topics.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kes::help {

namespace {

// ASCII-only case folding: bytes outside A to Z, including UTF-8 bytes, pass through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Only ASCII letters and digits make words, so "icd-10" splits into "icd" and "10", and a
// non-ASCII letter ends a word.
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Strips blanks and tabs at both ends, and also a trailing '\r', so a file with CRLF line ends
// parses the same as one with LF ends.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Calls each with every line of text, without its '\n'. A last line with no newline is still
// passed, and a trailing newline adds no empty line, but blank lines inside the text are passed as
// empty views.
template <typename F>
void forEachLine(std::string_view text, F&& each) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    each(text.substr(0, end));
    // When no '\n' remains, the whole rest is consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

// Lowercases and splits at every non-word character, so "Bookmarks keep codes." gives bookmarks,
// keep, codes. Repeats are kept because search scores pages by count.
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (isWordChar(c)) {
      word += lower(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string is in an unspecified state, so it is cleared before the next word is
      // built in it.
      word.clear();
    }
  }
  // Flushes a word that runs to the very end of the text.
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// Binary mode keeps '\r' bytes, which trim removes per line. Returns nullopt only when the file
// cannot be opened, so an existing empty file gives an empty string.
std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Splits at the first '#': "bookmarks.html#edit" gives page "bookmarks.html" and section "edit".
// Without '#' the section is empty, and "a#b#c" gives section "b#c".
HelpTarget parseTarget(std::string_view text) {
  size_t hash = text.find('#');
  if (hash == std::string_view::npos) return {std::string(text), ""};
  return {std::string(text.substr(0, hash)), std::string(text.substr(hash + 1))};
}

// Each line is trimmed, skipped when empty or starting with ';', and otherwise split at its first
// blank or tab into the key and the trimmed rest as the target. A line with no gap, such as
// "lonely", is dropped, and a repeated key keeps the later line's target.
HelpTopics HelpTopics::parse(std::string_view text) {
  HelpTopics topics;
  forEachLine(text, [&](std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == ';') return;
    size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) return;
    topics.entries_[std::string(line.substr(0, gap))] = parseTarget(trim(line.substr(gap)));
  });
  return topics;
}

// Numbers are looked up as their decimal text, so topic 117 finds the key "117".
std::optional<HelpTarget> HelpTopics::find(int topic) const { return find(std::to_string(topic)); }

std::optional<HelpTarget> HelpTopics::find(std::string_view name) const {
  // The std::less<> comparator lets the string_view be looked up without building a std::string.
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

// Depth is the count of leading spaces divided by two, rounded down: two spaces give 1, four give
// 2, three give 1, and tabs do not count. The target is the first word after the indent and the
// title is the trimmed rest. A line with a target but no title is dropped.
std::vector<ContentsEntry> parseContents(std::string_view text) {
  std::vector<ContentsEntry> entries;
  forEachLine(text, [&](std::string_view line) {
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || line[indent] == ';') return;
    std::string_view rest = trim(line.substr(indent));
    size_t gap = rest.find_first_of(" \t");
    if (gap == std::string_view::npos) return;
    entries.push_back({static_cast<int>(indent / 2), parseTarget(rest.substr(0, gap)),
                       std::string(trim(rest.substr(gap)))});
  });
  return entries;
}

// Walks the HTML once. Each tag becomes one blank, head, style and script elements are dropped
// together with their content, the listed entities are decoded, and any other '&' is kept as text.
std::string pageText(std::string_view html) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&nbsp;", ' '}, {"&#39;", '\''}};
  std::string out;
  bool blank = true;
  // put writes every kind of blank as ' ' and drops it when the previous output was a blank.
  // Because blank starts true, a leading blank is dropped too.
  auto put = [&](char c) {
    bool isBlank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (isBlank && blank) return;
    out += isBlank ? ' ' : c;
    blank = isBlank;
  };
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<') {
      // The head (title, style) is not page text.
      bool skippedBlock = false;
      // Compared in lower case, so "<HEAD>" is skipped as well. The block ends after the first
      // matching closing tag; when there is none, the rest of the page is dropped.
      for (std::string_view skipped : {"<head", "<style", "<script"}) {
        if (lowerCase(html.substr(i, skipped.size())) != skipped) continue;
        std::string close = "</" + std::string(skipped.substr(1)) + ">";
        size_t end = lowerCase(html.substr(i)).find(close);
        i = end == std::string::npos ? html.size() : i + end + close.size();
        skippedBlock = true;
        break;
      }
      if (skippedBlock) {
        put(' ');
        continue;
      }
      // An ordinary tag is dropped up to its '>' and stands as one blank, so "<p>One</p><p>Two"
      // reads "One Two". An unclosed '<' drops the rest of the page.
      size_t end = html.find('>', i);
      i = end == std::string_view::npos ? html.size() : end + 1;
      put(' ');
      continue;
    }
    if (html[i] == '&') {
      bool decoded = false;
      // Entities are matched case-sensitively, so "&AMP;" and numeric entities other than "&#39;"
      // stay as literal text.
      for (const auto& [entity, c] : kEntities) {
        if (html.substr(i, entity.size()) == entity) {
          put(c);
          i += entity.size();
          decoded = true;
          break;
        }
      }
      if (decoded) continue;
    }
    put(html[i++]);
  }
  // At most one trailing space can remain, because put never writes two blanks in a row.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The tags are searched in a lowered copy, which has the same length as html, so its offsets index
// the original; 7 is the length of "<title>". The title text goes through pageText, so "Sticky
// &amp; notes" becomes "Sticky & notes". Returns empty when either tag is missing.
std::string pageTitle(std::string_view html) {
  const std::string lowered = lowerCase(html);
  size_t open = lowered.find("<title>");
  if (open == std::string::npos) return {};
  size_t close = lowered.find("</title>", open);
  if (close == std::string::npos) return {};
  return pageText(html.substr(open + 7, close - open - 7));
}

// A plain, case-sensitive search anywhere in the page for name="..." or id="..." with double
// quotes; single-quoted or unquoted values are not found.
bool pageHasSection(std::string_view html, std::string_view section) {
  const std::string name(section);
  return html.find("name=\"" + name + "\"") != std::string_view::npos ||
         html.find("id=\"" + name + "\"") != std::string_view::npos;
}

// pageText drops a head, so appending the title's words is what indexes a title that sits inside
// <head>. A title outside a head is counted twice. Sorting puts all words that share a prefix next
// to each other.
void HelpIndex::add(std::string page, std::string_view html) {
  std::vector<std::string> words = wordsOf(pageText(html));
  std::vector<std::string> titleWords = wordsOf(pageTitle(html));
  words.insert(words.end(), titleWords.begin(), titleWords.end());
  std::sort(words.begin(), words.end());
  pages_.push_back({std::move(page), pageTitle(html), std::move(words)});
}

// A page is a hit only when every term begins at least one of its words. Its score sums, over the
// terms, how many words begin with each term. Worked from the test: "bookmark" scores a.html 4
// (bookmark, bookmarks twice in the text, bookmarks from the title) and b.html 1. A query with no
// words returns no hits.
std::vector<SearchHit> HelpIndex::search(std::string_view query) const {
  const std::vector<std::string> terms = wordsOf(query);
  std::vector<SearchHit> hits;
  if (terms.empty()) return hits;
  for (const Page& page : pages_) {
    int score = 0;
    bool all = true;
    for (const std::string& term : terms) {
      // Words beginning with the term form one run of the sorted list.
      auto first = std::lower_bound(page.words.begin(), page.words.end(), term);
      auto last = first;
      while (last != page.words.end() && last->compare(0, term.size(), term) == 0) ++last;
      if (first == last) {
        all = false;
        break;
      }
      score += static_cast<int>(last - first);
    }
    if (all) hits.push_back({page.name, page.title, score});
  }
  // Equal scores keep the order in which pages were added, which loadHelpBook makes the contents
  // order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const SearchHit& a, const SearchHit& b) { return a.score > b.score; });
  return hits;
}

// A missing topic table or contents file leaves that part empty instead of failing. A page named
// by several contents entries, for example with different sections, is indexed once, and a page
// that cannot be read is left out of the index.
HelpBook loadHelpBook(const std::string& folder) {
  HelpBook book;
  book.folder = folder;
  // Guarantees the trailing '/' that page names are appended to; an empty folder becomes "/".
  if (book.folder.empty() || book.folder.back() != '/') book.folder += '/';
  if (auto table = readWholeFile(book.folder + std::string(kTopicTableFile)))
    book.topics = HelpTopics::parse(*table);
  if (auto contents = readWholeFile(book.folder + std::string(kContentsFile)))
    book.contents = parseContents(*contents);
  std::vector<std::string> indexed;
  for (const ContentsEntry& entry : book.contents) {
    const std::string& page = entry.target.page;
    if (std::find(indexed.begin(), indexed.end(), page) != indexed.end()) continue;
    indexed.push_back(page);
    if (auto html = readWholeFile(book.folder + page)) book.index.add(page, *html);
  }
  return book;
}

}  // namespace kes::help
