// The ICD-10-CM Tabular List XML: chapters, sections, the diag tree and its notes.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kesdata {

// One group of instructional notes: the XML element name ("inclusionTerm", "includes",
// "excludes1", "excludes2", "notes", "codeFirst", "useAdditionalCode", "codeAlso",
// "sevenChrNote") and its notes in order. Texts are data text (io/text.h), blanks collapsed.
struct NoteGroup {
  std::string kind;
  std::vector<std::string> notes;
};

struct TabularDiag {
  std::string code;  // with its dot
  std::string desc;
  std::string parent;  // the enclosing diag's code; empty for a category
  std::vector<NoteGroup> groups;
  std::vector<std::pair<std::string, std::string>> seventh;  // sevenChrDef: character, meaning
};

struct TabularSection {
  std::string id;    // "A00-A09"
  std::string desc;  // "Intestinal infectious diseases (A00-A09)"
  std::vector<NoteGroup> groups;
  std::vector<std::string> categories;  // in book order; empty for a section that only groups others
};

struct TabularChapter {
  std::string name;  // "1"
  std::string desc;
  std::vector<NoteGroup> groups;
  std::vector<TabularSection> sections;
};

struct TabularXml {
  std::string version;
  std::vector<TabularChapter> chapters;
  std::unordered_map<std::string, TabularDiag> diags;  // by code
  // Category code -> (chapter index, section index).
  std::unordered_map<std::string, std::pair<size_t, size_t>> sectionOf;
};

// False, with `error` set, when the text is not the tabular XML.
bool parseTabularXml(std::string_view xml, TabularXml* out, std::string* error);

// How a group is labelled in note texts: "Includes", "Excludes1", "Code first" ...
std::string noteGroupLabel(std::string_view kind);
// "codeFirst", "useAdditionalCode", "codeAlso": the instructions a coder follows.
bool isInstruction(std::string_view kind);
bool isExcludes(std::string_view kind);

// A note as the book prints it under a code. An instruction reads as one sentence with its
// words ("Use additional code to identify control using:"); when its first note ends with
// ":" the notes after it are the items of that list, printed under it without the words.
// The first note of an Excludes1 or Excludes2 group carries the book's label
// ("Excludes1: diabetes mellitus due to underlying condition (E08.-)"): the two mean opposite
// things to a coder. The first of a group of notes reads "Note: ...", so that it does not
// read as an item of the Includes or Excludes block before it.
struct PrintedNote {
  std::string text;
  bool item = false;  // an item of the list its group's first note opens
};
std::vector<PrintedNote> printedNotes(const NoteGroup& group);

}  // namespace kesdata
