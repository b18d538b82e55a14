/*
 * Prepares the code model for the store writers and builds the combined ch tabular set.
 * fillDescriptions and stampLineFlags change the model in place, adding description records and
 * OR-ing colour flags into listing lines. collectRecords and countRecords then read those records,
 * so the two changing passes must run first for their results to be included. fitTabularTexts
 * brings a tabular set's texts within the one-line limit, and assembleChSet joins the CPT and
 * HCPCS sets with a marker line between them.
 */
#include "writers/store_model.h"

#include "model/description.h"

namespace kesdata {
namespace {

// Label of a book's code type, used in report keys; an unknown type gives "?".
const char* bookName(uint32_t codeType) {
  switch (codeType) {
    case CT_ICD9_VOL12: return "ICD-9-CM Vol 1-2";
    case CT_ICD9_VOL3: return "ICD-9-CM Vol 3";
    case CT_CPT: return "CPT";
    case CT_HCPCS: return "HCPCS";
    case CT_ICD10CM: return "ICD-10-CM";
  }
  return "?";
}

// Books are searched in list order and find's result is checked again for exact text equality, so
// only an exact match counts. For i9, a text present in both volumes resolves to the diagnosis
// book.
const Code* findByText(std::initializer_list<const CodeBook*> books, const std::string& text) {
  for (const CodeBook* book : books) {
    const Code* code = book->find(text);
    if (code && code->text == text) return code;
  }
  return nullptr;
}

// `code` caches the last match while walking one heading's lines, so consecutive lines for the
// same code search only once. The cache starts empty again for each heading.
void stampSet(kes::store::TabularSet& set, std::initializer_list<const CodeBook*> books) {
  for (kes::store::Heading& heading : set.headings) {
    const Code* code = nullptr;
    for (kes::store::ListingLine& line : heading.lines) {
      // Only the code's own line carries its colours; its notes stay plain.
      if (line.kind != 1) continue;
      // Procedure lines are keyed "/01.2" so that they sort apart from diagnoses.
      std::string_view text = line.code;
      // Strips one leading '/', so "/01.2" is looked up as "01.2".
      if (!text.empty() && text.front() == '/') text.remove_prefix(1);
      // Keeps the cached code while the text is unchanged and searches again otherwise. A miss
      // leaves `code` null, so the next line searches too.
      if (!code || code->text != text) code = findByText(books, std::string(text));
      // A line whose code is in none of the given books keeps its flags.
      if (!code) continue;
      // OR rather than assignment, so flags already on the line are kept.
      line.text.w1 |= code->flags1;
      line.text.w2 |= code->flags2;
    }
  }
}

}  // namespace

// An existing description record is left alone. A code with only a short description gets no
// record.
void fillDescriptions(CodeModel& model) {
  for (CodeBook* book : model.books())
    for (Code& code : book->codes())
      if (!code.records.description && !code.longDescription.empty())
        code.records.description = makeDescriptionRecord(code.longDescription, code.shortDescription);
}

// assembleChSet later copies model.tabular.cpt and model.tabular.hcpcs, so stamping must happen
// before the ch set is built.
void stampLineFlags(CodeModel& model) {
  stampSet(model.tabular.i10, {&model.icd10cm});
  stampSet(model.tabular.i9, {&model.icd9Dx, &model.icd9Proc});
  stampSet(model.tabular.cpt, {&model.cpt});
  stampSet(model.tabular.hcpcs, {&model.hcpcs});
}

// Counts texts, not characters. For example, a 2500-character text with a '\n' at position 10 is
// cut to 1999 characters, its newline becomes ' ', and it adds 1 to the result.
size_t fitTabularTexts(kes::store::TabularSet& set) {
  constexpr size_t kMaxText = 1999;
  size_t changed = 0;
  auto fit = [&](std::string& text) {
    // The cut comes before the scan, so line breaks past position 1999 are dropped rather than
    // turned into blanks.
    bool touched = text.size() > kMaxText;
    if (touched) text.resize(kMaxText);
    for (char& c : text)
      if (c == '\n' || c == '\r') {
        c = ' ';
        touched = true;
      }
    changed += touched ? 1 : 0;
  };
  // Section header lines and heading listing lines are fitted; heading keys are not touched.
  for (kes::store::Section& section : set.sections)
    for (kes::store::TextRecord& line : section.headerLines) fit(line.text);
  for (kes::store::Heading& heading : set.headings)
    for (kes::store::ListingLine& line : heading.lines) fit(line.text.text);
  return changed;
}

// Records come out book by book in books() order, and in code order within each book.
std::vector<kes::store::CodeRecords> collectRecords(const CodeModel& model) {
  std::vector<kes::store::CodeRecords> out;
  for (const CodeBook* book : model.books())
    for (const Code& code : book->codes()) out.push_back(code.records);
  return out;
}

// A count is reported only when it is nonzero, so an absent record type leaves no report key. Keys
// have the form "store <book> <what>".
void countRecords(const CodeModel& model, Report& report) {
  for (const CodeBook* book : model.books()) {
    std::string name = std::string("store ") + bookName(book->codeType()) + " ";
    auto count = [&](const char* what, auto has) {
      size_t n = 0;
      for (const Code& code : book->codes()) n += has(code.records) ? 1 : 0;
      if (n) report.wrote(name + what, n);
    };
    using R = kes::store::CodeRecords;
    count("codes", [](const R&) { return true; });
    count("descriptions", [](const R& r) { return r.description.has_value(); });
    count("guidelines", [](const R& r) { return !r.guidelines.empty(); });
    count("lay descriptions", [](const R& r) { return !r.lay.empty(); });
    count("parentheticals", [](const R& r) { return !r.parentheticals.empty(); });
    count("Medicare texts", [](const R& r) { return r.medicare.has_value(); });
    // A code counts once, whether it has regular crosscodes, extra crosscodes or both.
    count("crosscodes", [](const R& r) { return !r.crosscodes.empty() || !r.extraCrosscodes.empty(); });
    count("references", [](const R& r) { return !r.references.empty(); });
    count("annotations", [](const R& r) { return r.annotation.has_value(); });
    count("policies", [](const R& r) { return !r.policies.empty(); });
    count("section notes", [](const R& r) { return !r.sectionNotes.empty(); });
    count("modifiers", [](const R& r) { return !r.modifiers.empty(); });
    count("DRG crosscodes", [](const R& r) { return !r.drgs.empty(); });
    count("procedure crosscodes", [](const R& r) { return !r.procCrosscodes.empty(); });
    count("ICD-9-CM mappings", [](const R& r) { return r.icd9Map.has_value(); });
    count("chapter notes", [](const R& r) { return !r.chapterNotes.empty(); });
    count("category notes", [](const R& r) { return !r.categoryNotes.empty(); });
    // Sums the string lengths of each code's note pieces for the book. The total is reported as
    // "store <book> <what> bytes", and only when it is nonzero.
    auto bytes = [&](const char* what, auto pieces) {
      size_t n = 0;
      for (const Code& code : book->codes())
        for (const std::string& piece : pieces(code.records)) n += piece.size();
      if (n) report.wrote(name + what + " bytes", n);
    };
    bytes("chapter note", [](const R& r) { return r.chapterNotes; });
    bytes("section note", [](const R& r) { return r.sectionNotes; });
    bytes("category note", [](const R& r) { return r.categoryNotes; });
    count("dates", [](const R& r) { return r.date.has_value(); });
    count("E/M examples", [](const R& r) { return r.emExample.has_value(); });
  }
}

// Starts from a copy of the CPT set; HCPCS sections and headings are appended after CPT's.
kes::store::TabularSet assembleChSet(const TabularBooks& tabular) {
  kes::store::TabularSet ch = tabular.cpt;
  ch.sections.insert(ch.sections.end(), tabular.hcpcs.sections.begin(), tabular.hcpcs.sections.end());
  // The CPT heading count is taken before the append, so the marker goes into the last CPT heading
  // and not the last HCPCS one.
  size_t cptHeadings = ch.headings.size();
  ch.headings.insert(ch.headings.end(), tabular.hcpcs.headings.begin(), tabular.hcpcs.headings.end());
  if (cptHeadings > 0) {
    kes::store::Heading& last = ch.headings[cptHeadings - 1];
    // The marker takes the code and sequence of the heading's last line. If the heading has no
    // lines, it takes the heading's own key and sequence instead.
    const kes::store::ListingLine* end = last.lines.empty() ? nullptr : &last.lines.back();
    // The marker is a kind-0 line with both flag words zero and the text "|".
    last.lines.push_back({end ? end->code : last.key, 0, {0, 0, "|"}, end ? end->sequence : last.sequence});
  } else if (!ch.headings.empty()) {
    kes::store::Heading& first = ch.headings.front();
    first.lines.insert(first.lines.begin(), {first.key, 0, {0, 0, "|"}, 0});
  }
  return ch;
}

}  // namespace kesdata
