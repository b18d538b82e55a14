#include "sources/icd10cm/tabular_builder.h"

#include <algorithm>
#include <cstdint>

#include "model/line_flags.h"

namespace kesdata {
namespace {

using kes::store::Heading;
using kes::store::ListingLine;
using kes::store::Section;
using kes::store::TabularSet;
using kes::store::TextRecord;

// Header line flags bytes: the first line of a section is below 0xC0 so that it ends the
// previous section's block; continuation lines carry 0xC0 plus includes (0x10) or
// excludes (0x20); both bits together make a section note that resets the remembered flags.
constexpr char kFirstHeader = '\x80';
constexpr char kMoreHeader = '\xC0';
constexpr char kIncludesHeader = '\xD0';
constexpr char kExcludesHeader = '\xE0';
constexpr char kResetHeader = '\xF0';
constexpr char kNoSecondFlags = '\xFF';

TextRecord headerLine(char flags, std::string body, char second = kNoSecondFlags) {
  return {0, 0, std::string{flags, second} + body};
}

void addGroupHeaderLines(const std::vector<NoteGroup>& groups, std::vector<TextRecord>* out) {
  bool afterExcludes = false;
  for (const NoteGroup& group : groups) {
    bool excludes = isExcludes(group.kind);
    if (excludes && afterExcludes) out->push_back(headerLine(kResetHeader, "", '\0'));
    char flags = group.kind == "includes" ? kIncludesHeader : excludes ? kExcludesHeader : kMoreHeader;
    for (const PrintedNote& note : printedNotes(group))
      out->push_back(headerLine(flags, (note.item ? "      " : "   ") + note.text));
    afterExcludes = excludes;
  }
}

std::string indent(size_t depth) { return std::string(2 * depth, ' ') + "\t"; }

std::string undotted(const std::string& code) {
  std::string out;
  for (char c : code)
    if (c != '.') out += c;
  return out;
}

// The nearest ancestor of a code that exists in `exists`, by cutting characters off the end.
template <typename Exists>
std::string parentCode(const std::string& code, Exists exists) {
  std::string plain = undotted(code);
  while (plain.size() > 3) {
    plain.pop_back();
    std::string dotted = plain.size() > 3 ? plain.substr(0, 3) + "." + plain.substr(3) : plain;
    if (exists(dotted)) return dotted;
  }
  return {};
}

// With `seventhInFull` false the 7th-character table is named, not listed: the codes below
// a category carry their own 7th character in their descriptions, and the table stays in
// the listing, so repeating it on every such code would only bloat the store.
std::string notesPiece(const std::string& code, const std::string& desc,
                       const std::vector<NoteGroup>& groups,
                       const std::vector<std::pair<std::string, std::string>>& seventh,
                       bool seventhInFull = true) {
  std::string piece = code + " " + desc + "\r\n";
  for (const NoteGroup& group : groups) {
    if (isInstruction(group.kind)) {
      // As printed ("Use additional code to identify control using:"), a list's items under it.
      for (const PrintedNote& note : printedNotes(group))
        piece += (note.item ? "    " : "") + note.text + "\r\n";
      continue;
    }
    piece += noteGroupLabel(group.kind) + ":\r\n";
    for (const std::string& note : group.notes) piece += "    " + note + "\r\n";
  }
  if (!seventh.empty() && !seventhInFull) {
    piece += "7th characters: see " + code + " in the tabular list\r\n";
  } else if (!seventh.empty()) {
    piece += "7th characters:\r\n";
    for (const auto& [ch, meaning] : seventh) piece += "    " + ch + "  " + meaning + "\r\n";
  }
  return piece;
}

void addListingLines(const TabularDiag* diag, const Code& code, size_t depth,
                     std::vector<ListingLine>* lines) {
  auto add = [&](uint8_t kind, std::string text, uint32_t w2 = 0) {
    lines->push_back({code.text, kind, TextRecord{0, w2, std::move(text)}, 0});
  };
  add(1, indent(depth) + code.text + "\t" + code.longDescription);
  if (!diag) return;
  for (const NoteGroup& group : diag->groups) {
    bool excludes = isExcludes(group.kind);
    uint8_t kind = group.kind == "includes" ? 2 : excludes ? 3 : 4;
    // A kind-0 line between two excludes groups starts a new "Excludes:" run.
    if (excludes && !lines->empty() && lines->back().kind == 3) add(0, "");
    // Instructional notes are drawn in blue, the items of their lists too.
    uint32_t w2 = isInstruction(group.kind) ? icd10::kBlueLine : 0;
    for (const PrintedNote& note : printedNotes(group))
      add(kind, indent(depth + (note.item ? 2 : 1)) + note.text, w2);
  }
  for (const auto& [ch, meaning] : diag->seventh) add(4, indent(depth + 2) + ch + "  " + meaning);
}

std::vector<std::string> groupPieces(const std::string& title, const std::vector<NoteGroup>& groups) {
  if (groups.empty()) return {};
  return {notesPiece("", title, groups, {}).substr(1)};  // no code before the title
}

// Readers match a code against the range records by text, taking the first record that
// holds the code (or, in a gap, the next one). Categories such as C4A or M1A sort by text
// away from their book neighbours, so the records follow text order: one record per run of
// text-consecutive categories of one section, each with its section's header lines.
std::vector<Section> rangesInCodeOrder(const std::vector<Section>& bookSections,
                                       std::vector<std::pair<std::string, size_t>> categories) {
  std::sort(categories.begin(), categories.end());
  std::vector<Section> ranges;
  size_t current = SIZE_MAX;
  for (const auto& [category, section] : categories) {
    if (section != current) {
      ranges.push_back(bookSections[section]);
      ranges.back().firstCode = category;
      current = section;
    }
    ranges.back().lastCode = category;
  }
  return ranges;
}

}  // namespace

std::vector<std::string> categoryNotePieces(const TabularXml& xml, const CodeBook& book,
                                            const std::string& code) {
  std::vector<std::string> chain;
  auto exists = [&](const std::string& c) { return book.find(c) || xml.diags.count(c); };
  for (std::string c = code; !c.empty(); c = parentCode(c, exists)) {
    auto it = xml.diags.find(c);
    if (it == xml.diags.end() || (it->second.groups.empty() && it->second.seventh.empty()))
      continue;
    chain.push_back(notesPiece(c, it->second.desc, it->second.groups, it->second.seventh, c == code));
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

Icd10TabularStats buildIcd10Tabular(const TabularXml& xml, CodeBook& book, TabularSet* set) {
  Icd10TabularStats stats;
  *set = TabularSet{};

  // Sections: the chapter line, the lines of enclosing group sections and the section line,
  // each followed by its own notes.
  std::vector<Section> bookSections;
  std::vector<std::pair<std::string, size_t>> categories;  // category, index in bookSections
  for (const TabularChapter& chapter : xml.chapters) {
    std::vector<const TabularSection*> groupSections;
    for (const TabularSection& section : chapter.sections) {
      if (section.categories.empty()) {
        groupSections.push_back(&section);
        continue;
      }
      Section out;
      out.firstCode = section.categories.front();
      out.lastCode = section.categories.back();
      // Each heading with its own notes under it, as the book prints them.
      out.headerLines.push_back(headerLine(kFirstHeader, "\tChapter " + chapter.name + ": " + chapter.desc));
      addGroupHeaderLines(chapter.groups, &out.headerLines);
      std::string tabs = "\t\t";
      for (const TabularSection* group : groupSections) {
        auto dash = group->id.find('-');
        std::string first = group->id.substr(0, dash);
        std::string last = dash == std::string::npos ? first : group->id.substr(dash + 1);
        if (out.firstCode >= first && out.lastCode <= last) {
          out.headerLines.push_back(headerLine(kMoreHeader, tabs + group->desc));
          addGroupHeaderLines(group->groups, &out.headerLines);
          tabs += "\t";
        }
      }
      out.headerLines.push_back(headerLine(kMoreHeader, tabs + section.desc));
      addGroupHeaderLines(section.groups, &out.headerLines);
      for (const std::string& category : section.categories)
        categories.emplace_back(category, bookSections.size());
      bookSections.push_back(std::move(out));
    }
  }
  set->sections = rangesInCodeOrder(bookSections, categories);

  // Headings: one per category, the listing of every code of the category in book order.
  std::unordered_map<std::string, size_t> depthOf;
  auto exists = [&](const std::string& c) { return depthOf.count(c) > 0; };
  for (Code& code : book.codes()) {
    std::string category = code.text.substr(0, 3);
    if (set->headings.empty() || set->headings.back().key != category + ".") {
      set->headings.push_back(Heading{category + ".", 0, {}});
      if (!xml.sectionOf.count(category)) stats.codesWithoutSection.push_back(category);
    }
    std::string parent = parentCode(code.text, exists);
    size_t depth = parent.empty() ? 0 : depthOf[parent] + 1;
    depthOf[code.text] = depth;
    auto diag = xml.diags.find(code.text);
    addListingLines(diag == xml.diags.end() ? nullptr : &diag->second, code, depth,
                    &set->headings.back().lines);

    code.records.categoryNotes = categoryNotePieces(xml, book, code.text);
    if (code.text.size() == 3) {
      auto where = xml.sectionOf.find(code.text);
      if (where != xml.sectionOf.end()) {
        const TabularChapter& chapter = xml.chapters[where->second.first];
        const TabularSection& section = chapter.sections[where->second.second];
        code.records.chapterNotes =
            groupPieces("Chapter " + chapter.name + ": " + chapter.desc, chapter.groups);
        code.records.sectionNotes = groupPieces(section.desc, section.groups);
      }
    }
  }

  // Readers find a category's heading as the first key not before it, so the headings too
  // follow text order (C4A after C49), which differs from book order only for such categories.
  std::stable_sort(set->headings.begin(), set->headings.end(),
                   [](const Heading& a, const Heading& b) { return a.key < b.key; });

  stats.sections = set->sections.size();
  stats.headings = set->headings.size();
  for (const Heading& h : set->headings) stats.lines += h.lines.size();
  return stats;
}

}  // namespace kesdata
