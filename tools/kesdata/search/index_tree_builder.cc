#include "index_tree_builder.h"

#include <algorithm>
#include <unordered_map>

#include "text_util.h"

namespace kesdata::search {

namespace {

constexpr int kFirstNeoplasmByte = 171;
constexpr int kBenignByte = 174;
constexpr int kUnspecifiedByte = 176;
constexpr int kFirstIcd9DrugByte = 177;

int icd10DrugByte(const std::string& column) {
  std::string c = lower(column);
  if (c.find("accidental") != std::string::npos) return 178;
  if (c.find("self-harm") != std::string::npos) return 180;
  if (c.find("assault") != std::string::npos) return 181;
  if (c.find("undetermined") != std::string::npos) return 182;
  if (c.find("adverse") != std::string::npos) return 179;
  return 0;
}

std::string titleKey(const std::string& text) {
  size_t tab = text.find('\t');
  std::string t = text.substr(0, tab);
  while (t.size() >= 2 && (t.ends_with("**") || t.ends_with("&&"))) t.resize(t.size() - 2);
  return upper(t);
}

// The column lines of a table row go after its subterms: the index search reads an entry
// starting with a column byte as continued by the next entry, which must not be a subterm.
void columnsLast(std::vector<IndexLine>& lines, const std::vector<std::string>& columnHeads) {
  for (IndexLine& line : lines) {
    columnsLast(line.children, columnHeads);
    std::stable_partition(line.children.begin(), line.children.end(), [&](const IndexLine& child) {
      return std::none_of(columnHeads.begin(), columnHeads.end(),
                          [&](const std::string& head) { return child.text.starts_with(head + " "); });
    });
  }
}

}  // namespace

std::vector<int> columnBytes(const AlphaIndex& index) {
  std::vector<int> bytes;
  bool drugs = index.name.find("drug") != std::string::npos;
  for (size_t i = 0; i < index.columns.size(); ++i) {
    if (!drugs) bytes.push_back(i < 6 ? kFirstNeoplasmByte + static_cast<int>(i) : 0);
    else if (index.codeType == CT_ICD10CM) bytes.push_back(icd10DrugByte(index.columns[i]));
    else bytes.push_back(i < 6 ? kFirstIcd9DrugByte + static_cast<int>(i) : 0);
  }
  return bytes;
}

std::string indexLineText(const IndexTerm& term) {
  std::string text = term.title;
  if (!term.see.empty()) text += " - see " + term.see;
  if (!term.seeAlso.empty()) text += " - see also " + term.seeAlso;
  text = upper(text);
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  if (!term.code.empty()) text += "\t" + term.code;
  return text;
}

std::vector<IndexLine> buildIndexTree(const AlphaIndex& index, const std::string& mark) {
  std::vector<int> bytes = columnBytes(index);
  std::vector<std::string> heads;
  for (size_t c = 0; c < bytes.size(); ++c) {
    heads.push_back(bytes[c] ? std::string(1, static_cast<char>(bytes[c])) : upper(index.columns[c]));
  }
  // The hypertension table of the same index has three columns of its own (malignant,
  // benign, unspecified): only the last two have heading bytes of the same meaning.
  bool neoplasmColumns = !bytes.empty() && bytes[0] == kFirstNeoplasmByte;
  const std::vector<std::string> hypertensionHeads = {"MALIGNANT", std::string(1, static_cast<char>(kBenignByte)),
                                                      std::string(1, static_cast<char>(kUnspecifiedByte))};
  if (neoplasmColumns) heads.push_back(hypertensionHeads[0]);
  std::vector<IndexLine> mains;
  std::vector<IndexLine*> path;  // the open line of each level
  for (const IndexTerm& term : index.terms) {
    IndexLine line{indexLineText(term) + mark, {}};
    bool hypertensionRow = neoplasmColumns && term.cells.size() == hypertensionHeads.size();
    for (size_t c = 0; c < term.cells.size() && c < bytes.size(); ++c) {
      if (term.cells[c].empty()) continue;
      const std::string& head = hypertensionRow ? hypertensionHeads[c] : heads[c];
      line.children.push_back({head + " " + term.cells[c] + mark, {}});
    }
    size_t level = static_cast<size_t>(std::max(0, term.level));
    if (level > path.size()) level = path.size();  // a skipped level hangs on the deepest open line
    path.resize(level);
    std::vector<IndexLine>& siblings = level == 0 ? mains : path.back()->children;
    siblings.push_back(std::move(line));
    path.push_back(&siblings.back());
    // Pointers into `siblings` stay valid: only the deepest open line's children grow.
  }
  if (!heads.empty()) columnsLast(mains, heads);
  return mains;
}

void mergeMainTerms(std::vector<IndexLine>& into, std::vector<IndexLine> more, const std::string& bothMark) {
  std::unordered_map<std::string, size_t> byTitle;
  for (size_t i = 0; i < into.size(); ++i) byTitle.emplace(titleKey(into[i].text), i);
  for (IndexLine& m : more) {
    auto it = byTitle.find(titleKey(m.text));
    if (it == byTitle.end()) {
      into.push_back(std::move(m));
      continue;
    }
    IndexLine& target = into[it->second];
    if (!target.text.ends_with(bothMark)) target.text += bothMark;
    for (IndexLine& c : m.children) target.children.push_back(std::move(c));
  }
}

}  // namespace kesdata::search
