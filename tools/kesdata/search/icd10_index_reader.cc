/*
 * Reads an ICD-10-CM index XML file with pugixml into an AlphaIndex, as a flat list of terms in
 * document order, each with its nesting level. readIcd10IndexXml first takes the column headings
 * of a table index, then walks the letter and mainTerm elements. readTerm records one term and
 * recurses into its term children at the next level, so a subterm always follows its parent in the
 * list. Every text goes through textOf, which flattens mixed content with collectText, converts it
 * to data text and squeezes white space.
 */
#include "icd10_index_reader.h"

#include <pugixml.hpp>

#include <cstring>

#include "io/text.h"
#include "text_util.h"

namespace kesdata::search {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "(s)", "(e)", "(es)", "(ism)": a nonessential modifier that ends the word before it
// ("Misadventure(s)", "Klein(e)-Levin"), printed without a blank.
bool isWordEnding(std::string_view modifier) {
  // Multi-letter endings that join the word before them; any single lower-case letter also counts.
  static constexpr std::string_view kEndings[] = {"es", "ies", "ism", "ous", "us", "ry", "ty", "ed", "ing"};
  size_t close = modifier.find(')');
  // Example: "(es)" gives inner "es", a word ending; "(ear)" is not one and stays a separate word.
  if (modifier.empty() || modifier[0] != '(' || close == std::string_view::npos) return false;
  std::string_view inner = modifier.substr(1, close - 1);
  if (inner.size() == 1) return inner[0] >= 'a' && inner[0] <= 'z';
  for (std::string_view ending : kEndings)
    if (inner == ending) return true;
  return false;
}

// Mixed content (a title with its nonessential modifiers) read as one line. The release
// writes no blank before a modifier and the book's own spacing after it ("(ear), congenital",
// "(super)infection").
void collectText(const pugi::xml_node& node, std::string& out) {
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out += child.value();
    } else if (child.type() == pugi::node_element) {
      std::string inner;
      collectText(child, inner);
      // An element's text is joined without a blank only after nothing, a blank, a hyphen or an
      // open bracket, or after a letter when it is a word ending. Example: "Misadventure" plus
      // "(s)" gives "Misadventure(s)".
      bool joined = out.empty() || out.back() == ' ' || out.back() == '-' || out.back() == '(' ||
                    (isLetter(out.back()) && isWordEnding(inner));
      if (!joined) out += ' ';
      out += inner;
      // A blank follows every element except nemod, whose following text brings its own spacing;
      // doubled blanks are squeezed out later by textOf.
      if (std::strcmp(child.name(), "nemod") != 0) out += ' ';
    }
  }
}

std::string textOf(const pugi::xml_node& node) {
  std::string raw;
  collectText(node, raw);
  std::string squeezed;
  // Line breaks and tabs become blanks, runs of blanks collapse to one, and leading blanks are
  // dropped; trim then removes a trailing blank.
  for (char c : utf8ToDataText(raw)) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
    squeezed += c;
  }
  return trim(squeezed);
}

void readTerm(const pugi::xml_node& node, int level, AlphaIndex& into) {
  IndexTerm term;
  term.level = level;
  // The title binds code-shaped words so they stay text; the code is kept as given.
  term.title = bindCodeShapedWords(textOf(node.child("title")));
  term.code = textOf(node.child("code"));
  std::string manif = textOf(node.child("manif"));
  // Example: code "E11.40" with manif "G99.0" gives "E11.40 [G99.0]"; with no code, just
  // "[G99.0]".
  if (!manif.empty()) term.code += (term.code.empty() ? "[" : " [") + manif + "]";
  term.see = textOf(node.child("see"));
  // seecat is used only when there is no see.
  if (term.see.empty() && node.child("seecat")) term.see = "category " + textOf(node.child("seecat"));
  term.seeAlso = textOf(node.child("seeAlso"));
  if (!into.columns.empty()) {
    // Cells are sized to the heading columns, and col 2 maps to cells[0]. A cell with col 1, or
    // with a missing col (as_int gives 0), or one past the last column is ignored.
    term.cells.assign(into.columns.size(), std::string());
    for (const pugi::xml_node& cell : node.children("cell")) {
      int col = cell.attribute("col").as_int();
      std::string code = textOf(cell);
      // A cell made only of hyphens, or an empty one, stores no code.
      if (code.find_first_not_of("-") == std::string::npos) code.clear();  // "--": no code
      if (col >= 2 && static_cast<size_t>(col - 2) < term.cells.size()) term.cells[col - 2] = code;
    }
  }
  into.terms.push_back(std::move(term));
  for (const pugi::xml_node& sub : node.children("term")) readTerm(sub, level + 1, into);
}

}  // namespace

bool readIcd10IndexXml(std::string_view xml, AlphaIndex& into, std::string& error) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    error = std::string("bad index XML: ") + parsed.description();
    return false;
  }
  pugi::xml_node root = doc.child("ICD10CM.index");
  if (!root) {
    error = "no ICD10CM.index element";
    return false;
  }
  into.codeType = CT_ICD10CM;
  // Heading col 1 is skipped so that columns line up with cells. into.terms is not cleared, so the
  // terms are added after any already there.
  into.columns.clear();
  for (const pugi::xml_node& head : root.child("indexHeading").children("head")) {
    if (head.attribute("col").as_int() >= 2) into.columns.push_back(textOf(head));
  }
  for (const pugi::xml_node& letter : root.children("letter")) {
    for (const pugi::xml_node& main : letter.children("mainTerm")) readTerm(main, 0, into);
  }
  return true;
}

}  // namespace kesdata::search
