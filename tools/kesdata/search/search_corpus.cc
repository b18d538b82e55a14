/*
 * Builds one search document per code of every book in the model and then adds the texts that lead
 * to each code. The constructor creates the documents in book order and fills byCode_, which maps
 * each code's packed key to its document's position. It also adds headings from the code's shorter
 * forms held in the book and from the CPT and HCPCS tabular sections. addIcd10Tabular and addIndex
 * reach documents only through findDoc, so byCode_ must be complete before they run. addIndex
 * rebuilds the flat index list as a tree to follow cross-references, and it collects one-word
 * "see" pairs as seeSynonyms_.
 */
#include "search_corpus.h"

#include <cstring>
#include <functional>

#include "index_tree_builder.h"
#include "sources/icd10cm/tabular_xml.h"
#include "text_util.h"

namespace kesdata::search {

namespace {

// The first six bytes of the packed code fill the low bytes of a zeroed 64-bit value, so equal
// codes always give equal keys within one run.
uint64_t keyOf(const PackedCode& code) {
  uint64_t k = 0;
  std::memcpy(&k, code.data(), 6);
  return k;
}

// Text without the flag bytes a tabular line starts with.
std::string plainText(std::string_view text) {
  // Skips the leading control bytes, then any bytes at or above 0x80 that follow them, in that
  // order; "\x01\x85Heading" becomes "Heading".
  size_t b = 0;
  while (b < text.size() && static_cast<unsigned char>(text[b]) < 0x20) ++b;
  while (b < text.size() && static_cast<unsigned char>(text[b]) >= 0x80) ++b;
  return trim(text.substr(b));
}

// Each section's header lines go to every book code whose text has the section's first-code length
// and lies between firstCode and lastCode in string order; codes absent from byCode_ are skipped.
// The cost is sections times codes.
void addSectionHeadings(const kes::store::TabularSet& set, const CodeBook& book, std::vector<CodeDoc>& docs,
                        const std::unordered_map<uint64_t, size_t>& byCode) {
  for (const kes::store::Section& s : set.sections) {
    for (const Code& c : book.codes()) {
      // The length check keeps a longer text such as "10021A" out of the range "10021"–"10022",
      // because string order alone would put it between them.
      if (c.text.size() != s.firstCode.size() || c.text < s.firstCode || c.text > s.lastCode) continue;
      auto it = byCode.find(keyOf(c.packed));
      if (it == byCode.end()) continue;
      // Nearest heading first.
      for (auto line = s.headerLines.rbegin(); line != s.headerLines.rend(); ++line) {
        // The lines are walked from the last one, so the innermost header goes first in headings.
        docs[it->second].headings.push_back(plainText(line->text));
      }
    }
  }
}

// The parts of a cross-reference ("Infarct, myocardium (acute)"), upper-cased, without their
// nonessential modifiers.
std::vector<std::string> seeParts(const std::string& see) {
  // Every part is upper-cased, so the parts can be compared directly with the mainByTitle keys in
  // addIndex.
  std::vector<std::string> parts;
  // The ICD-10-CM index writes a few "see also" references as "see" with "also" in the text.
  std::string target = trim(see);
  // Only the first five characters are upper-cased and compared; "also Abortion" becomes
  // "Abortion".
  if (upper(target.substr(0, 5)) == "ALSO ") target = trim(target.substr(5));
  for (std::string& p : splitOn(target, ',')) {
    // Each comma part is cut at its first '('; find gives npos when there is none, and substr then
    // keeps the whole part. "Infarct, myocardium (acute)" gives {"INFARCT", "MYOCARDIUM"}, and
    // empty parts are dropped.
    std::string t = upper(trim(p.substr(0, p.find('('))));
    if (!t.empty()) parts.push_back(t);
  }
  return parts;
}

// Accepts exactly one upper-case letter followed by four digits, such as "L3140".
bool isHcpcsCode(std::string_view t) {
  if (t.size() != 5 || t[0] < 'A' || t[0] > 'Z') return false;
  for (size_t i = 1; i < 5; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

// "Abduction rotation bar, foot, L3140-L3170" : the codes the line names, ranges expanded
// over the book; `rest` gets the text without them.
std::vector<std::string> hcpcsCodesOf(const std::string& line, const CodeBook& book, std::string& rest) {
  // A piece without a dash gives first == last, so a single code and a range go through the same
  // test.
  std::vector<std::string> codes;
  rest.clear();
  for (std::string& piece : splitOn(line, ',')) {
    std::string t = trim(piece);
    size_t dash = t.find('-');
    std::string first = dash == std::string::npos ? t : t.substr(0, dash);
    std::string last = dash == std::string::npos ? t : t.substr(dash + 1);
    // Pieces that are not codes are joined with one blank and no comma. "Abduction rotation bar,
    // foot, L3140-L3170" leaves "Abduction rotation bar foot" in rest.
    if (!isHcpcsCode(first) || !isHcpcsCode(last)) {
      rest += (rest.empty() ? "" : " ") + t;
      continue;
    }
    if (first == last) {
      // A single code is pushed without being looked up in the book; findDoc decides later which
      // document, if any, it reaches.
      codes.push_back(first);
      continue;
    }
    // A range is expanded by comparing the book's code texts with both ends as strings, so only
    // codes the book holds are listed.
    for (const Code& c : book.codes()) {
      if (c.text >= first && c.text <= last) codes.push_back(c.text);
    }
  }
  return codes;
}

// An index line that names more codes than this stands for a range, not for each code.
constexpr size_t kNarrowCodes = 3;

// Unlike seeParts, this cuts only at " (" with its blank. With no such text, find gives npos and
// the whole title is kept.
std::string titleWithoutModifiers(const std::string& title) {
  size_t paren = title.find(" (");
  return upper(trim(title.substr(0, paren)));
}

}  // namespace

SearchCorpus::SearchCorpus(const CodeModel& model) : model_(model) {
  for (const CodeBook* book : model.books()) {
    for (const Code& c : book->codes()) {
      // The position is taken before push_back, so it is the new document's index. emplace leaves
      // an existing key untouched, so if a packed key repeats, the first document keeps the
      // lookup.
      byCode_.emplace(keyOf(c.packed), docs_.size());
      docs_.push_back({c.packed, c.codeType, c.billable, c.longDescription, {}, {}});
    }
  }
  // Enclosing codes: every shorter form of the code text that the book holds.
  for (const CodeBook* book : model.books()) {
    // Shorter forms are tried down to two characters for CT_ICD9_VOL3 and down to three for the
    // other books.
    size_t shortest = book->codeType() == CT_ICD9_VOL3 ? 2 : 3;
    if (book->codeType() == CT_CPT || book->codeType() == CT_HCPCS) continue;
    for (const Code& c : book->codes()) {
      CodeDoc& doc = docs_[byCode_.at(keyOf(c.packed))];
      // The len < size() guard ends the loop when the size_t wraps. For an empty text, size() - 1
      // is SIZE_MAX and the loop never runs. "250.01" tries "250.0", then skips "250.", then tries
      // "250", which gives headings nearest first.
      for (size_t len = c.text.size() - 1; len >= shortest && len < c.text.size(); --len) {
        std::string prefix = c.text.substr(0, len);
        if (prefix.back() == '.') continue;
        if (const Code* parent = book->find(prefix); parent && parent != &c) doc.headings.push_back(parent->longDescription);
      }
    }
  }
  // Because the CPT and HCPCS books skip the shorter-form loop, their headings are only these
  // section lines.
  addSectionHeadings(model.tabular.cpt, model.cpt, docs_, byCode_);
  addSectionHeadings(model.tabular.hcpcs, model.hcpcs, docs_, byCode_);
}

void SearchCorpus::addIcd10Tabular(const TabularXml& tabular) {
  // Each tabular code goes through findDoc, so a code the book lacks gives its inclusion terms to
  // its nearest enclosing code. Only "inclusionTerm" groups are kept.
  for (const auto& [text, diag] : tabular.diags) {
    CodeDoc* doc = findDoc(CT_ICD10CM, text);
    if (!doc) continue;
    for (const NoteGroup& g : diag.groups) {
      if (g.kind != "inclusionTerm") continue;
      for (const std::string& note : g.notes) doc->entries.push_back(note);
    }
  }
  for (CodeDoc& doc : docs_) {
    if (doc.codeType != CT_ICD10CM) continue;
    // The section is looked up by the first three characters of the code text, so "S72.001A" uses
    // "S72". The mapped pair holds the chapter index and then the section index.
    auto it = tabular.sectionOf.find(doc.code.ToText().substr(0, 3));
    if (it == tabular.sectionOf.end()) continue;
    const TabularChapter& chapter = tabular.chapters[it->second.first];
    // When the section index is out of range, only the chapter heading is added. The section
    // heading goes before the chapter heading to keep the nearest-first order.
    if (it->second.second < chapter.sections.size()) doc.headings.push_back(chapter.sections[it->second.second].desc);
    doc.headings.push_back(chapter.desc);
  }
}

CodeDoc* SearchCorpus::findDoc(uint32_t codeType, std::string_view codeText) {
  const CodeBook* book = model_.book(codeType);
  if (!book) return nullptr;
  std::string t(codeText);
  // The text is cut at the first blank or '['. Trailing '-' and '.' are then dropped, so "S72.00-"
  // becomes "S72.00".
  size_t space = t.find_first_of(" [");
  if (space != std::string::npos) t.resize(space);
  while (!t.empty() && (t.back() == '-' || t.back() == '.')) t.pop_back();
  // Each failed lookup removes one character and then a '.' left dangling: "S72.00" tries "S72.0"
  // and then "S72". The search stops below two characters.
  while (t.size() >= 2) {
    if (const Code* c = book->find(t)) {
      auto it = byCode_.find(keyOf(c->packed));
      // A code the book finds but byCode_ lacks gives nullptr at once, without trying shorter
      // forms.
      return it == byCode_.end() ? nullptr : &docs_[it->second];
    }
    t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  return nullptr;
}

size_t SearchCorpus::addIndex(const AlphaIndex& index, uint32_t codeType) {
  // The tree of the flat list, to follow cross-references.
  struct Node {
    const IndexTerm* term;
    std::vector<size_t> children;
    std::string path;  // the ancestors' essential titles, then its own full title
    // Holds the ancestors' essential titles and this term's own essential title, joined by blanks;
    // each child builds its path on it.
    std::string essentialPath;
  };
  std::vector<Node> nodes;
  std::vector<size_t> mains, open;
  std::unordered_map<std::string, std::vector<size_t>> mainByTitle;
  for (const IndexTerm& term : index.terms) {
    // Negative levels count as 0. A level deeper than the open chain is lowered to just below its
    // deepest node, so levels 0 then 3 make the second term a child of the first.
    size_t level = static_cast<size_t>(std::max(0, term.level));
    if (level > open.size()) level = open.size();
    // open holds the ids of the current ancestor chain. Cutting it to level leaves exactly this
    // term's ancestors, with the parent last.
    open.resize(level);
    size_t id = nodes.size();
    std::string title = term.title;
    // For HCPCS, the code pieces are removed from the title, so the paths hold only words.
    if (codeType == CT_HCPCS) hcpcsCodesOf(term.title, model_.hcpcs, title);
    // The parent's essentialPath is used, so ancestors lose their parentheses but the term keeps
    // its own: "Fracture (abduction)" over "neck (femur)" gives "Fracture neck (femur)".
    std::string path = level == 0 ? title : nodes[open.back()].essentialPath + " " + title;
    std::string essentialPath =
        level == 0 ? essentialText(title) : nodes[open.back()].essentialPath + " " + essentialText(title);
    nodes.push_back({&term, {}, path, essentialPath});
    if (level == 0) {
      mains.push_back(id);
      // Each main term is keyed twice, by its title without " (" modifiers and by the part before
      // its first comma. "Attack, heart" registers "ATTACK, HEART" and "ATTACK". With no comma,
      // both keys are the same and the id is pushed twice.
      std::string title = titleWithoutModifiers(term.title);
      mainByTitle[title].push_back(id);
      mainByTitle[upper(trim(splitOn(title, ',').front()))].push_back(id);
    } else {
      nodes[open.back()].children.push_back(id);
    }
    open.push_back(id);
  }

  size_t found = 0;
  // found grows once per successful call, so a line whose cells or HCPCS codes reach several
  // documents adds more than one.
  auto give = [&](const std::string& code, const std::string& text, bool broad = false) {
    if (CodeDoc* doc = findDoc(codeType, code)) {
      (broad ? doc->broadEntries : doc->entries).push_back(text);
      ++found;
    }
  };
  std::function<const IndexTerm*(const std::vector<std::string>&)> resolve =
      [&](const std::vector<std::string>& parts) -> const IndexTerm* {
    // The first part must equal a main term key exactly, and the first term registered under that
    // key is used. Each further part moves to the first child whose upper-cased full title starts
    // with it, so "MYOCARDIUM" reaches "myocardium (acute)". Any step without a match gives
    // nullptr.
    auto it = mainByTitle.find(parts.front());
    if (it == mainByTitle.end()) return nullptr;
    size_t at = it->second.front();
    for (size_t p = 1; p < parts.size(); ++p) {
      size_t next = SIZE_MAX;
      for (size_t c : nodes[at].children) {
        if (upper(nodes[c].term->title).starts_with(parts[p])) {
          next = c;
          break;
        }
      }
      if (next == SIZE_MAX) return nullptr;
      at = next;
    }
    return nodes[at].term;
  };

  for (const Node& n : nodes) {
    const IndexTerm& term = *n.term;
    // The path text always goes in with n.path, which is the term's own title under its ancestors'
    // essential titles.
    if (!term.code.empty()) give(term.code, n.path);
    if (codeType == CT_HCPCS) {
      std::string rest;
      std::vector<std::string> codes = hcpcsCodesOf(term.title, model_.hcpcs, rest);
      // A title whose codes expand to more than kNarrowCodes (3) goes to broadEntries of each
      // code; "A4215, A4216" stays in entries.
      for (const std::string& code : codes) give(code, n.path, codes.size() > kNarrowCodes);
    }
    for (size_t c = 0; c < term.cells.size(); ++c) {
      if (term.cells[c].empty()) continue;
      // A cell past the end of the column list gets an empty column name, which leaves a trailing
      // blank on the text.
      std::string column = c < index.columns.size() ? index.columns[c] : std::string();
      give(term.cells[c], n.path + " " + column);
    }
    // "Dermatomyositis - see also Dermatopolymyositis": the words of the path lead to the
    // target's code too.
    if (!term.seeAlso.empty()) {
      std::vector<std::string> parts = seeParts(term.seeAlso);
      if (const IndexTerm* target = parts.empty() ? nullptr : resolve(parts); target && !target->code.empty())
        give(target->code, n.path);
    }
    // A "see" is followed only when the term has no code of its own. The continue skips nothing
    // more, because this is the loop's last step.
    if (!term.see.empty() && term.code.empty()) {
      std::vector<std::string> parts = seeParts(term.see);
      if (parts.empty()) continue;
      if (const IndexTerm* target = resolve(parts); target && !target->code.empty()) give(target->code, n.path);
      // "Chronic - see condition" tells the coder to look up the condition itself: the word
      // "condition" is no synonym.
      if (term.level == 0 && n.children.empty() && parts.size() <= 2 && term.title.find(' ') == std::string::npos &&
          parts.front().find(' ') == std::string::npos && parts.front() != "CONDITION") {
        // The pair is recorded only for a main term without subterms, with a one-word title,
        // pointing to at most two parts whose first is one word other than "CONDITION". For
        // example, "Abactio - see Abortion" gives ("ABACTIO", "ABORTION").
        seeSynonyms_.emplace_back(upper(term.title), parts.front());
      }
    }
  }
  return found;
}

}  // namespace kesdata::search
