/*
 * Applies a tab-separated supplement file to the code books. A line is either "VERSION, key, text"
 * or "book, code, record name, fields". applySupplement resolves the book and the code, finds the
 * record's Rule, and checks its book mask and field count. applyRecord then stores the fields in
 * the code's CodeRecords. Every refusal becomes a ParseIssue carrying the line number, and
 * processing moves on to the next line. DRG records look up rows parsed by parseDrgWeights.
 */
#include "sources/supplement/supplement.h"

#include <charconv>
#include <functional>

#include "io/text.h"

namespace kesdata {
namespace {

using kes::store::CodeRecords;
using Fields = std::vector<std::string_view>;

// "\n" in a text stands for a line break.
std::string unescape(std::string_view text) {
  // The two characters backslash and 'n' become CRLF. Any other backslash is kept as it is.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Q1-Q4 is stored as 'Q' plus the digit character. Months are stored zero-based: "3-5" gives {2,
// 4}, and a single "7" gives {6, 6}.
bool parseIssue(std::string_view text, uint8_t issue[2]) {
  text = trim(text);
  if (text.size() == 2 && text[0] == 'Q' && text[1] >= '1' && text[1] <= '4') {
    issue[0] = 'Q';
    issue[1] = static_cast<uint8_t>(text[1]);
    return true;
  }
  auto parts = split(text, '-');
  // More than one hyphen is refused.
  if (parts.size() > 2) return false;
  int months[2] = {0, 0};
  for (size_t i = 0; i < parts.size(); ++i) {
    auto r = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), months[i]);
    if (r.ec != std::errc() || r.ptr != parts[i].data() + parts[i].size() || months[i] < 1 || months[i] > 12)
      return false;
  }
  if (parts.size() == 1) months[1] = months[0];
  issue[0] = static_cast<uint8_t>(months[0] - 1);
  issue[1] = static_cast<uint8_t>(months[1] - 1);
  return true;
}

// Any invalid code fails the whole list, and so does a list with no codes.
bool parseCodes(std::string_view list, std::vector<PackedCode>* out) {
  for (std::string_view text : split(list, ',')) {
    PackedCode code = PackedCode::FromText(trim(text));
    if (!code.IsValid()) return false;
    out->push_back(code);
  }
  return !out->empty();
}

// CPT crosscode groups: ICD-9-CM Vol 1-2, Vol 3, HCPCS, CPT 7xxxx, 8xxxx, 9xxxx; the extra
// group holds CPT 0xxxx. HCPCS: Vol 1-2, Vol 3, CPT.
bool addCrosscodes(const std::vector<PackedCode>& codes, bool cpt, CodeRecords& r) {
  // The first crosscode entry is made on demand, and all codes go into it.
  if (r.crosscodes.empty()) r.crosscodes.emplace_back();
  auto& groups = r.crosscodes.front().groups;
  for (const PackedCode& code : codes) {
    // Group 0 holds Vol 1-2 and group 1 holds Vol 3. On a CPT record, HCPCS goes to group 2 and
    // CPT 7xxxx-9xxxx to groups 3-5 (99213 lands in group 5). On an HCPCS record, CPT goes to
    // group 2 and an HCPCS code is refused.
    switch (code.CodeType()) {
      case CT_ICD9_VOL12: groups[0].push_back(code); break;
      case CT_ICD9_VOL3: groups[1].push_back(code); break;
      case CT_HCPCS:
        if (!cpt) return false;
        groups[2].push_back(code);
        break;
      case CT_CPT: {
        if (!cpt) {
          groups[2].push_back(code);
          break;
        }
        char first = code.ToText()[0];
        if (first == '0') r.extraCrosscodes.push_back(code);
        else if (first >= '7' && first <= '9') groups[3 + (first - '7')].push_back(code);
        else return false;
        break;
      }
      default: return false;
    }
  }
  return true;
}

struct Rule {
  const char* name;
  // Tested with a bitwise AND against the book's code type.
  uint32_t books;       // code types that keep the record
  size_t minFields, maxFields;  // after book, code and record name
};

const Rule kRules[] = {
    {"GUIDELINE", CT_CPT, 1, 1},
    {"LAY", CT_CPT, 1, 1},
    {"PARENTHETICAL", CT_CPT, 1, 1},
    {"EMEXAMPLE", CT_CPT, 1, 1},
    {"CPTASSISTANT", CT_CPT, 2, 3},
    {"CODINGCLINIC", CT_ICD9_VOL12 | CT_ICD9_VOL3, 2, 3},
    {"POLICY", CT_CPT | CT_HCPCS, 1, 1},
    {"MEDICARE", CT_CPT | CT_HCPCS, 1, 1},
    {"CROSSCODE", CT_CPT | CT_HCPCS, 1, 1},
    {"MODIFIER", CT_ALL, 2, 2},
    {"ANNOTATION", CT_HCPCS | CT_ICD9_VOL12 | CT_ICD9_VOL3, 1, 1},
    {"SECTIONNOTE", CT_HCPCS | CT_ICD9_VOL12 | CT_ICD9_VOL3, 1, 1},
    {"DRG", CT_ICD9_VOL12 | CT_ICD9_VOL3, 1, 2},
    {"PROCCROSSCODE", CT_ICD9_VOL3, 1, 1},
    {"ICD9MAP", CT_ICD10CM, 1, 1},
};

CodeBook* bookNamed(std::string_view name, CodeModel& model) {
  if (name == "CPT") return &model.cpt;
  if (name == "HCPCS") return &model.hcpcs;
  if (name == "ICD9DX") return &model.icd9Dx;
  if (name == "ICD9PROC") return &model.icd9Proc;
  if (name == "ICD10CM") return &model.icd10cm;
  return nullptr;
}

// Applies one record; returns why it was refused, or an empty text.
std::string applyRecord(std::string_view name, const Fields& f, Code& code,
                        const std::map<int, DrgRow>& drgs) {
  CodeRecords& r = code.records;
  // The first field, trimmed and unescaped, is the text used by the single-text records below.
  std::string text = f.empty() ? std::string() : unescape(trim(f[0]));
  if (name == "GUIDELINE") r.guidelines.push_back(text);
  else if (name == "LAY") r.lay.push_back(text);
  else if (name == "PARENTHETICAL") r.parentheticals.push_back(text);
  else if (name == "EMEXAMPLE") r.emExample = text;
  else if (name == "POLICY") r.policies.push_back(text);
  else if (name == "MEDICARE") r.medicare = text;
  else if (name == "ANNOTATION") r.annotation = text;
  else if (name == "SECTIONNOTE") r.sectionNotes.push_back(text);
  else if (name == "MODIFIER") {
    if (r.modifiers.empty()) r.modifiers.emplace_back();
    // Each modifier is stored as "code<TAB>text" in the first modifier list.
    r.modifiers.front().push_back(std::string(trim(f[0])) + "\t" + unescape(trim(f[1])));
  } else if (name == "CPTASSISTANT" || name == "CODINGCLINIC") {
    kes::store::Reference ref;
    int year = 0;
    auto y = trim(f[0]);
    auto res = std::from_chars(y.data(), y.data() + y.size(), year);
    // The whole trimmed field must be a year from 1900 to 2999.
    if (res.ec != std::errc() || res.ptr != y.data() + y.size() || year < 1900 || year > 2999)
      return "year is not a number from 1900 to 2999";
    if (!parseIssue(f[1], ref.issue)) return "issue is neither Q1-Q4 nor a month 1-12 (or a range m-n)";
    ref.year = static_cast<int16_t>(year);
    ref.text = f.size() > 2 ? std::string(trim(f[2])) : std::string();
    if (ref.text.size() > 259) return "page text longer than 259 characters";
    r.references.push_back(std::move(ref));
  } else if (name == "CROSSCODE" || name == "PROCCROSSCODE" || name == "ICD9MAP") {
    std::vector<PackedCode> codes;
    if (!parseCodes(f[0], &codes)) return "not a comma-separated list of codes";
    if (name == "CROSSCODE") {
      if (!addCrosscodes(codes, code.codeType == CT_CPT, r)) return "a crosscode of a book its groups do not hold";
    } else if (name == "PROCCROSSCODE") {
      for (const PackedCode& c : codes)
        if (c.CodeType() != CT_CPT) return "procedure crosscodes must be CPT codes";
      r.procCrosscodes.insert(r.procCrosscodes.end(), codes.begin(), codes.end());
    } else {
      for (const PackedCode& c : codes)
        if (c.CodeType() != CT_ICD9_VOL12) return "ICD-9-CM mappings must be ICD-9-CM diagnosis codes";
      // icd9Map is created on first use, and the codes accumulate in its second member.
      if (!r.icd9Map) r.icd9Map.emplace();
      r.icd9Map->second.insert(r.icd9Map->second.end(), codes.begin(), codes.end());
    }
  } else if (name == "DRG") {
    int number = 0;
    auto d = trim(f[0]);
    auto res = std::from_chars(d.data(), d.data() + d.size(), number);
    auto row = drgs.find(number);
    // An unparsed number and a DRG missing from the weights table are refused alike.
    if (res.ec != std::errc() || row == drgs.end()) return "not a DRG of the weights table";
    kes::store::DrgNode node;
    node.record = drgRecord(row->second);
    // The footnote is optional. A blank second field leaves node.text unset.
    if (f.size() > 1 && !trim(f[1]).empty()) {
      node.text = unescape(trim(f[1]));
      if (node.text->size() > 599) return "DRG footnote longer than 599 characters";
    }
    r.drgs.push_back(std::move(node));
  }
  return {};
}

}  // namespace

SupplementCounts applySupplement(std::string_view text, const std::map<int, DrgRow>& drgs,
                                 CodeModel& model, ParseIssues* issues) {
  SupplementCounts counts;
  forEachLine(text, [&](std::string_view line, size_t number) {
    // Only a '#' in the very first column marks a comment line.
    if (trim(line).empty() || line[0] == '#') return true;
    Fields f = split(line, '\t');
    // Records the reason with the line number and returns true so forEachLine continues.
    auto fail = [&](std::string why) {
      issues->push_back({number, std::move(why)});
      return true;
    };
    if (f[0] == "VERSION") {
      // A VERSION line needs exactly three fields. A repeated key overwrites the earlier text.
      if (f.size() != 3 || trim(f[1]).empty()) return fail("VERSION needs a key and a text");
      model.versions[std::string(trim(f[1]))] = std::string(trim(f[2]));
      ++counts.versions;
      return true;
    }
    if (f.size() < 4) return fail("fewer than four fields");
    CodeBook* book = bookNamed(f[0], model);
    if (!book) return fail("unknown book \"" + std::string(f[0]) + "\"");
    // The code is trimmed before lookup, but the book and record names must match exactly.
    Code* code = book->find(trim(f[1]));
    if (!code) return fail("code " + std::string(trim(f[1])) + " is not in the " + std::string(f[0]) + " book");
    const Rule* rule = nullptr;
    for (const Rule& r : kRules)
      if (f[2] == r.name) rule = &r;
    if (!rule) return fail("unknown record \"" + std::string(f[2]) + "\"");
    if (!(rule->books & book->codeType())) return fail(std::string(rule->name) + " is not kept for " + std::string(f[0]));
    Fields rest(f.begin() + 3, f.end());
    // Counts only the fields after book, code and record name. For example, DRG accepts one or
    // two.
    if (rest.size() < rule->minFields || rest.size() > rule->maxFields)
      return fail(std::string(rule->name) + " has the wrong number of fields");
    std::string why = applyRecord(rule->name, rest, *code, drgs);
    if (!why.empty()) return fail(why);
    // Only records that were actually applied are counted.
    ++counts.records;
    return true;
  });
  return counts;
}

}  // namespace kesdata
