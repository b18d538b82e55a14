// The help pages: which page (and section) each help topic shows, the contents, and a word
// search over the pages. The pages live in the program directory's "help/" folder; the topic
// table ("topics.txt") and the contents ("contents.txt") beside them are plain text so that a
// writer of help pages changes no code.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kes::help {

inline constexpr std::string_view kTopicTableFile = "topics.txt";
inline constexpr std::string_view kContentsFile = "contents.txt";
inline constexpr std::string_view kContentsPage = "index.html";

// A page and, after "#", the section to scroll to ("bookmarks.html#edit").
struct HelpTarget {
  std::string page;
  std::string section;  // empty: the top of the page
  friend bool operator==(const HelpTarget&, const HelpTarget&) = default;
};
HelpTarget parseTarget(std::string_view text);

// The topic table: one line a topic, its number (or the page name some windows ask for) and
// its target; blank lines and lines starting with ";" are comments.
class HelpTopics {
 public:
  static HelpTopics parse(std::string_view text);
  std::optional<HelpTarget> find(int topic) const;
  std::optional<HelpTarget> find(std::string_view name) const;
  const std::map<std::string, HelpTarget, std::less<>>& entries() const { return entries_; }

 private:
  std::map<std::string, HelpTarget, std::less<>> entries_;
};

// One line of the contents: its depth (two blanks of indent a level), target and title.
struct ContentsEntry {
  int depth = 0;
  HelpTarget target;
  std::string title;
};
std::vector<ContentsEntry> parseContents(std::string_view text);

// The text a reader sees on a page: tags removed, the common entities decoded, blanks merged.
std::string pageText(std::string_view html);
// The page's <title>, or empty.
std::string pageTitle(std::string_view html);
// True when the page defines the section (an <a name="..."> or an id="...").
bool pageHasSection(std::string_view html, std::string_view section);

struct SearchHit {
  std::string page;
  std::string title;
  int score = 0;  // occurrences of the query's words
};

// Word search over the pages: a page matches when every word of the query begins a word of the
// page (case ignored); better matches first, then contents order.
class HelpIndex {
 public:
  void add(std::string page, std::string_view html);
  std::vector<SearchHit> search(std::string_view query) const;

 private:
  struct Page {
    std::string name;
    std::string title;
    std::vector<std::string> words;  // sorted, with repeats
  };
  std::vector<Page> pages_;
};

// Everything of one help folder, read at once.
struct HelpBook {
  std::string folder;  // ends in "/"
  HelpTopics topics;
  std::vector<ContentsEntry> contents;
  HelpIndex index;
};
// Reads the topic table, the contents and every page the contents names.
HelpBook loadHelpBook(const std::string& folder);

}  // namespace kes::help
