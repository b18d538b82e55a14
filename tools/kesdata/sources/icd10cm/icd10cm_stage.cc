// Reads ICD-10-CM: the order file (codes, descriptions, header or billable), the Tabular
// List XML (listing and notes), the addenda (new and revised codes) and the GEM (mapping to
// ICD-9-CM). A malformed order-file line fails the compile (the code list would be
// incomplete); malformed addenda and GEM lines are reported and skipped.
#include <algorithm>
#include <cctype>

#include "io/text.h"
#include "io/zip_reader.h"
#include "model/code_model.h"
#include "model/line_flags.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "sources/icd10cm/gem_file.h"
#include "sources/icd10cm/icd10_stage.h"
#include "sources/icd10cm/order_file.h"
#include "sources/icd10cm/tabular_builder.h"
#include "sources/icd10cm/tabular_xml.h"

namespace kesdata {
namespace {

// Zip member names and file paths are relative to ctx.sources. The effective date is the text
// stored on every added or revised code.
constexpr const char* kOrderMember = "icd10cm_order_2017.txt";
constexpr const char* kTabularMember = "icd10cm_tabular_2017.xml";
constexpr const char* kAddendaFile = "icd10cm/icd10cm_order_addenda_2017.txt";
constexpr const char* kGemFile = "icd10cm/2018_I10gem.txt";
constexpr const char* kEffectiveDate = "10/01/2016";

void reportIssues(Report& report, const std::filesystem::path& file, const ParseIssues& issues) {
  for (const ParseIssue& issue : issues) report.reject(file, issue.line, issue.why);
}

// Only the text is lower-cased, so `word` must be given in lower case. It matches anywhere,
// including inside longer words.
bool containsWord(const std::string& text, const char* word) {
  std::string lower;
  for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

}  // namespace

// Any malformed line fails the whole read after every issue has been reported. A code that the
// book refuses (duplicate or unreadable) also stops the read at that code.
bool readIcd10Codes(std::string_view orderText, const std::filesystem::path& name,
                    CodeModel& model, Report& report) {
  ParseIssues issues;
  std::vector<OrderEntry> entries = parseOrderFile(orderText, &issues);
  reportIssues(report, name, issues);
  if (!issues.empty()) {
    report.error(name.string() + ": malformed lines; the ICD-10-CM code list would be incomplete");
    return false;
  }
  for (OrderEntry& e : entries) {
    Code code;
    code.text = e.code;
    code.longDescription = std::move(e.longText);
    code.shortDescription = std::move(e.shortText);
    code.billable = e.billable;
    if (!model.icd10cm.add(std::move(code))) {
      report.error(name.string() + ": duplicate or unreadable code " + e.code);
      return false;
    }
  }
  report.read("ICD-10-CM codes", entries.size());
  return true;
}

// Walks the codes in book order, because a header's required length is taken from the code right
// after it. `length` leaves out the dot: "S72.00" has length 5.
void setIcd10DerivedFlags(CodeBook& book) {
  auto& codes = book.codes();
  for (size_t i = 0; i < codes.size(); ++i) {
    Code& code = codes[i];
    size_t length = code.text.size() - (code.text.size() > 3 ? 1 : 0);
    if (!code.billable) {
      uint32_t required = static_cast<uint32_t>(length + 1);
      // A header whose next code skips characters needs the placeholder X.
      if (i + 1 < codes.size()) {
        const std::string& next = codes[i + 1].text;
        size_t nextLength = next.size() - (next.size() > 3 ? 1 : 0);
        // For example, header "S72.00" (length 5) followed by "S72.00XA" (length 7, same prefix)
        // gets 8 instead of 6.
        if (next.compare(0, code.text.size(), code.text) == 0 && nextLength == 7 && length < 6)
          required = 8;
      }
      if (required >= 4 && required <= 8) setField(code.flags1, icd10::kRequiredLow, icd10::kRequiredHigh, required);
    }
    // "unspecified" and "other specified" match in any case. The "Other " prefix must start the
    // description with that exact case.
    if (containsWord(code.longDescription, "unspecified")) code.flags2 |= icd10::kUnspecified;
    if (code.longDescription.rfind("Other ", 0) == 0 || containsWord(code.longDescription, "other specified"))
      code.flags2 |= icd10::kOtherSpecified;
  }
}

// Only Add and Revise-to lines count; lines for codes not in the book are skipped. The count is of
// lines, so a code named twice counts twice.
size_t applyIcd10Addenda(const std::vector<Addendum>& addenda, CodeBook& book) {
  size_t applied = 0;
  for (const Addendum& a : addenda) {
    if (a.kind != AddendumKind::kAdd && a.kind != AddendumKind::kReviseTo) continue;
    Code* code = book.find(a.entry.code);
    if (!code) continue;
    uint32_t current = getField(code->flags1, icd10::kChangeLow, icd10::kChangeHigh);
    // New always wins. An Add overwrites an earlier Revised mark, and a later Revise-to leaves New
    // in place.
    if (a.kind == AddendumKind::kAdd)
      setField(code->flags1, icd10::kChangeLow, icd10::kChangeHigh, kChangeNew);
    else if (current != kChangeNew)
      setField(code->flags1, icd10::kChangeLow, icd10::kChangeHigh, kChangeRevised);
    code->records.date = kEffectiveDate;
    ++applied;
  }
  return applied;
}

// Only the first list of the map pair is filled here. A repeated GEM pair is not stored twice but
// still counts in `mapped`.
size_t applyIcd10Gem(const std::vector<GemEntry>& gem, CodeBook& book) {
  size_t mapped = 0;
  for (const GemEntry& g : gem) {
    if (g.icd9.empty()) continue;
    Code* code = book.find(g.icd10);
    PackedCode target = PackedCode::FromTextAs(g.icd9, 2);
    if (!code || !target.IsValid()) continue;
    auto& map = code->records.icd9Map;
    if (!map) map.emplace();
    if (std::find(map->first.begin(), map->first.end(), target) == map->first.end())
      map->first.push_back(target);
    code->flags2 |= icd10::kMapsToIcd9;
    ++mapped;
  }
  return mapped;
}

namespace {

// The codes are read first because the tabular build, the addenda and the GEM all look codes up in
// model.icd10cm. Any unreadable source file ends the stage with false.
bool runIcd10(CompileContext& ctx, CodeModel& model) {
  Report& report = *ctx.report;
  auto dxZip = ctx.sources / "icd10cm/cms_2017_dx.zip";
  ZipEntry order = readZipEntry(dxZip, kOrderMember);
  if (!order.ok) {
    report.error(order.error);
    return false;
  }
  if (!readIcd10Codes(order.data, kOrderMember, model, report)) return false;

  ZipEntry xmlEntry = readZipEntry(ctx.sources / "icd10cm/ICD10CM_FY2017_Full_XML.zip", kTabularMember);
  TabularXml xml;
  std::string error;
  if (!xmlEntry.ok || !parseTabularXml(xmlEntry.data, &xml, &error)) {
    // The parse error applies only once the member was read. Otherwise the zip's own error is
    // reported.
    report.error(xmlEntry.ok ? std::string(kTabularMember) + ": " + error : xmlEntry.error);
    return false;
  }
  Icd10TabularStats stats = buildIcd10Tabular(xml, model.icd10cm, &model.tabular.i10);
  report.read("ICD-10-CM tabular chapters", xml.chapters.size());
  report.read("ICD-10-CM tabular diags", xml.diags.size());
  for (const std::string& category : stats.codesWithoutSection)
    report.note("ICD-10-CM category " + category + " has no section in the tabular XML");

  setIcd10DerivedFlags(model.icd10cm);

  std::string text;
  ParseIssues issues;
  if (!readWholeFile((ctx.sources / kAddendaFile).string(), &text)) {
    report.error("cannot read " + std::string(kAddendaFile));
    return false;
  }
  auto addenda = parseOrderAddenda(text, &issues);
  reportIssues(report, kAddendaFile, issues);
  report.read("ICD-10-CM addenda lines", addenda.size());
  report.read("ICD-10-CM codes new or revised", applyIcd10Addenda(addenda, model.icd10cm));

  // Cleared so that the addenda issues are not reported again under the GEM file's name. `text` is
  // overwritten by the next read.
  issues.clear();
  if (!readWholeFile((ctx.sources / kGemFile).string(), &text)) {
    report.error("cannot read " + std::string(kGemFile));
    return false;
  }
  auto gem = parseGemFile(text, &issues);
  reportIssues(report, kGemFile, issues);
  report.read("ICD-10-CM GEM lines", gem.size());
  report.read("ICD-10-CM GEM mappings applied", applyIcd10Gem(gem, model.icd10cm));

  // The version falls back to "2017" when the XML carries none.
  model.versions["ICD10CM"] = "ICD-10-CM FY" + (xml.version.empty() ? std::string("2017") : xml.version);
  return true;
}

// Registers runIcd10 under the name "icd10cm" with the step kReadIcd10cm.
StageRegistrar registrar("icd10cm", kReadIcd10cm, runIcd10);

}  // namespace
}  // namespace kesdata
