/*
 * Parses the Tabular List XML with pugixml into a TabularXml and shapes its note groups into
 * printed note lines. parseTabularXml walks chapters, sections and diags in document order, using
 * readGroups for the notes at every level and readDiag to recurse through nested diags. readDiag
 * fills the diags map and each section's category list. printedNotes then uses noteGroupLabel,
 * isInstruction and isExcludes to word each note as it reads under a code.
 */
#include "sources/icd10cm/tabular_xml.h"

#include <pugixml.hpp>

#include <cstring>

#include "io/text.h"

namespace kesdata {
namespace {

// Element names read as note groups; readGroups ignores a child element with any other name.
const char* const kNoteKinds[] = {"inclusionTerm", "includes",  "excludes1",
                                  "excludes2",     "notes",     "codeFirst",
                                  "useAdditionalCode", "codeAlso", "sevenChrNote"};

std::string textOf(const pugi::xml_node& node) {
  return utf8ToDataText(collapseSpaces(node.child_value()));
}

// Groups come out in the order of the parent's children, not of kNoteKinds; notes with empty text
// are dropped, and so is a group left with no notes.
std::vector<NoteGroup> readGroups(const pugi::xml_node& parent) {
  std::vector<NoteGroup> groups;
  for (pugi::xml_node child : parent.children()) {
    for (const char* kind : kNoteKinds) {
      if (std::strcmp(child.name(), kind) != 0) continue;
      NoteGroup group{kind, {}};
      for (pugi::xml_node note : child.children("note")) {
        std::string text = textOf(note);
        if (!text.empty()) group.notes.push_back(std::move(text));
      }
      if (!group.notes.empty()) groups.push_back(std::move(group));
    }
  }
  return groups;
}

void readDiag(const pugi::xml_node& node, const std::string& parent, TabularXml* out,
              std::vector<std::string>* categories) {
  TabularDiag diag;
  diag.code = textOf(node.child("name"));
  diag.desc = textOf(node.child("desc"));
  diag.parent = parent;
  diag.groups = readGroups(node);
  for (pugi::xml_node ext : node.child("sevenChrDef").children("extension"))
    diag.seventh.emplace_back(utf8ToDataText(ext.attribute("char").value()), textOf(ext));
  // A diag without a name is skipped together with every diag nested in it.
  if (diag.code.empty()) return;
  if (parent.empty()) categories->push_back(diag.code);
  // The code is copied first because diag is moved into the map; emplace leaves an existing entry
  // for the same code in place.
  std::string code = diag.code;
  out->diags.emplace(code, std::move(diag));
  for (pugi::xml_node child : node.children("diag")) readDiag(child, code, out, categories);
}

}  // namespace

bool parseTabularXml(std::string_view xml, TabularXml* out, std::string* error) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    *error = std::string("XML error: ") + parsed.description() + " at byte " +
             std::to_string(parsed.offset);
    return false;
  }
  pugi::xml_node root = doc.child("ICD10CM.tabular");
  if (!root) {
    *error = "no ICD10CM.tabular element";
    return false;
  }
  out->version = textOf(root.child("version"));
  for (pugi::xml_node ch : root.children("chapter")) {
    TabularChapter chapter;
    chapter.name = textOf(ch.child("name"));
    chapter.desc = textOf(ch.child("desc"));
    chapter.groups = readGroups(ch);
    for (pugi::xml_node sec : ch.children("section")) {
      TabularSection section;
      section.id = utf8ToDataText(sec.attribute("id").value());
      section.desc = textOf(sec.child("desc"));
      section.groups = readGroups(sec);
      for (pugi::xml_node d : sec.children("diag")) readDiag(d, "", out, &section.categories);
      // The indices are taken before the pushes below, so they are the positions this section and
      // chapter will take: the first category of the first section maps to (0, 0).
      for (const std::string& category : section.categories)
        out->sectionOf[category] = {out->chapters.size(), chapter.sections.size()};
      chapter.sections.push_back(std::move(section));
    }
    out->chapters.push_back(std::move(chapter));
  }
  // A document with the right root but no chapter elements still fails.
  if (out->chapters.empty()) {
    *error = "no chapters";
    return false;
  }
  return true;
}

std::string noteGroupLabel(std::string_view kind) {
  if (kind == "inclusionTerm") return "Inclusion terms";
  if (kind == "includes") return "Includes";
  if (kind == "excludes1") return "Excludes1";
  if (kind == "excludes2") return "Excludes2";
  if (kind == "codeFirst") return "Code first";
  if (kind == "useAdditionalCode") return "Use additional code";
  if (kind == "codeAlso") return "Code also";
  if (kind == "sevenChrNote") return "7th character";
  // "notes" and any kind not listed above read as "Note".
  return "Note";
}

bool isInstruction(std::string_view kind) {
  return kind == "codeFirst" || kind == "useAdditionalCode" || kind == "codeAlso";
}

bool isExcludes(std::string_view kind) { return kind == "excludes1" || kind == "excludes2"; }

std::vector<PrintedNote> printedNotes(const NoteGroup& group) {
  std::vector<PrintedNote> out;
  const bool instruction = isInstruction(group.kind);
  // The release leaves "Use additional" out of the note: "code to identify ...".
  const std::string words = group.kind == "useAdditionalCode" ? "Use additional" : noteGroupLabel(group.kind);
  // Example: a codeFirst group {"underlying condition, such as:", "diabetes"} prints "Code first
  // underlying condition, such as:" and then "diabetes" as an item; without the colon, each note
  // would get its own "Code first".
  const bool list = instruction && !group.notes.empty() && group.notes.front().ends_with(':');
  for (size_t i = 0; i < group.notes.size(); ++i) {
    const std::string& note = group.notes[i];
    if (list && i > 0) {
      out.push_back({note, true});
    } else if (instruction) {
      // ", for adverse effects, ..." follows "Code first" without a blank.
      bool punctuation = !note.empty() && (note[0] == ',' || note[0] == ';' || note[0] == '.');
      out.push_back({words + (punctuation ? "" : " ") + note, false});
    } else if ((isExcludes(group.kind) || group.kind == "notes") && i == 0) {
      out.push_back({noteGroupLabel(group.kind) + ": " + note, false});
    } else {
      out.push_back({note, false});
    }
  }
  return out;
}

}  // namespace kesdata
