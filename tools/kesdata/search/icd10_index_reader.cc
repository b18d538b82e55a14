#include "icd10_index_reader.h"

#include <pugixml.hpp>

#include <cstring>

#include "text_util.h"

namespace kesdata::search {

namespace {

// Mixed content (a title with its nonessential modifiers) read as one line.
void collectText(const pugi::xml_node& node, std::string& out) {
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out += child.value();
    } else if (child.type() == pugi::node_element) {
      if (!out.empty() && out.back() != ' ') out += ' ';
      collectText(child, out);
      out += ' ';
    }
  }
}

std::string textOf(const pugi::xml_node& node) {
  std::string raw;
  collectText(node, raw);
  std::string squeezed;
  for (char c : raw) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
    squeezed += c;
  }
  return trim(squeezed);
}

void readTerm(const pugi::xml_node& node, int level, AlphaIndex& into) {
  IndexTerm term;
  term.level = level;
  term.title = textOf(node.child("title"));
  term.code = textOf(node.child("code"));
  std::string manif = textOf(node.child("manif"));
  if (!manif.empty()) term.code += (term.code.empty() ? "[" : " [") + manif + "]";
  term.see = textOf(node.child("see"));
  if (term.see.empty() && node.child("seecat")) term.see = "category " + textOf(node.child("seecat"));
  term.seeAlso = textOf(node.child("seeAlso"));
  if (!into.columns.empty()) {
    term.cells.assign(into.columns.size(), std::string());
    for (const pugi::xml_node& cell : node.children("cell")) {
      int col = cell.attribute("col").as_int();
      std::string code = textOf(cell);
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
