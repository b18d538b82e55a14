/*
 * Builds the HCPCS code book and its tabular listing from the 2019 CMS zip. runHcpcsStage reads
 * the codes member, which the stage cannot run without, and the processing-notes member, which may
 * be missing. It parses both and calls buildHcpcs, failing when no code was added. buildHcpcs
 * drops codes terminated before the release year, sorts the rest by code, and adds each to the
 * book. It opens a new tabular section and heading whenever the code's section changes. The parsed
 * modifiers are only counted here.
 */
#include "sources/hcpcs/hcpcs_stage.h"

#include <algorithm>
#include <iterator>

#include "io/zip_reader.h"
#include "pipeline/report.h"

namespace kesdata {
namespace {

constexpr int kYear = 2019;
constexpr const char* kZip = "2019-Alpha-Numeric-HCPCS-File.zip";
constexpr const char* kCodesMember = "HCPC2019_CONTR_ANWEB.txt";
constexpr const char* kNotesMember = "proc_notes_2019.txt";
constexpr const char* kVersionText = "HCPCS 2019 (CMS, January 2019)";
constexpr const char* kBookTitle = "HCPCS Level II National Codes";

// Listing lines start with a flags byte, then a tab; header lines with two flags bytes.
constexpr char kLineFlags = '\x80';
constexpr char kHeaderStart = '\x80';  // the first header line of a section
constexpr char kHeaderFlags = '\xC0';  // the lines that continue its block

// The Level II sections of the book, in book order.
constexpr HcpcsSectionTitle kSections[] = {
    {"A0000", "A0999", "Transportation Services Including Ambulance"},
    {"A1000", "A8999", "Medical and Surgical Supplies"},
    {"A9000", "A9999", "Administrative, Miscellaneous and Investigational"},
    {"B0000", "B9999", "Enteral and Parenteral Therapy"},
    {"C0000", "C9999", "Outpatient PPS"},
    {"D0000", "D9999", "Dental Procedures"},
    {"E0000", "E9999", "Durable Medical Equipment"},
    {"G0000", "G9999", "Procedures/Professional Services (Temporary)"},
    {"H0000", "H9999", "Alcohol and Drug Abuse Treatment Services"},
    {"J0000", "J8999", "Drugs Administered Other Than Oral Method"},
    {"J9000", "J9999", "Chemotherapy Drugs"},
    {"K0000", "K9999", "Temporary Codes"},
    {"L0000", "L4999", "Orthotic Procedures and Devices"},
    {"L5000", "L9999", "Prosthetic Procedures"},
    {"M0000", "M9999", "Medical Services"},
    {"P0000", "P9999", "Pathology and Laboratory Services"},
    {"Q0000", "Q9999", "Q Codes (Temporary)"},
    {"R0000", "R9999", "Diagnostic Radiology Services"},
    {"S0000", "S9999", "Temporary National Codes (Non-Medicare)"},
    {"T0000", "T9999", "National T Codes Established for State Medicaid Agencies"},
    {"V0000", "V4999", "Vision Services"},
    {"V5000", "V5999", "Hearing Services"},
};

}  // namespace

// Linear scan in table order; the first range that holds the code wins. Plain string comparison
// follows numeric order because each code is a letter then four digits. "J1234" falls in
// J0000-J8999, and "J9035" falls in J9000-J9999.
const HcpcsSectionTitle* hcpcsSectionOf(std::string_view code) {
  for (const auto& s : kSections)
    if (code >= s.first && code <= s.last) return &s;
  return nullptr;
}

size_t buildHcpcs(const HcpcsFile& file, const std::map<std::string, std::string>& notes, int year,
                  CodeBook& book, kes::store::TabularSet& set, Report* report) {
  // Codes terminated before the release year are the deleted codes of earlier years.
  const std::string yearStart = std::to_string(year) + "0101";
  // Eight-digit CCYYMMDD strings compare in date order. "20181231" is below "20190101" and is
  // dropped, while an empty termination date keeps the code.
  std::vector<const HcpcsEntry*> current;
  for (const auto& e : file.codes)
    if (e.terminationDate.empty() || e.terminationDate >= yearStart) current.push_back(&e);
  // stable_sort keeps file order among equal codes. A second copy of a code then reaches book.add
  // after the first.
  std::stable_sort(current.begin(), current.end(),
                   [](const HcpcsEntry* a, const HcpcsEntry* b) { return a->code < b->code; });

  const HcpcsSectionTitle* open = nullptr;
  size_t count = 0;
  for (const HcpcsEntry* e : current) {
    Code code;
    code.text = e->code;
    code.longDescription = e->longDescription;
    code.shortDescription = e->shortDescription;
    code.flags1 = hcpcsFlags(*e, year);
    if (!e->procNote.empty()) {
      auto note = notes.find(e->procNote);
      if (note != notes.end())
        code.records.annotation = "Processing note " + e->procNote + ": " + note->second;
      else if (report)
        report->note("HCPCS " + e->code + ": processing note " + e->procNote + " not in the notes file");
    }
    // The flags are read before `code` is moved into the book.
    uint32_t flags = code.flags1;
    if (!book.add(std::move(code))) {
      if (report) report->note("HCPCS code not added (duplicate or not a code): " + e->code);
      continue;
    }
    ++count;

    const HcpcsSectionTitle* section = hcpcsSectionOf(e->code);
    // `count == 1` opens the first section before set.sections.back() is ever read. A code outside
    // every table range, such as "X1234", gets the section "HCPCS Level II X Codes", and the next
    // such code shares it only while the first letter stays the same.
    if (count == 1 || section != open ||
        (!section && e->code[0] != set.sections.back().firstCode[0])) {
      open = section;
      kes::store::Section s;
      std::string title = section ? section->title : std::string("HCPCS Level II ") + e->code[0] + " Codes";
      // Every section repeats the book title as its first header line, then the section title one
      // tab deeper.
      s.headerLines.push_back({0, 0, std::string{kHeaderStart, kHeaderStart} + "\t" + kBookTitle});
      s.headerLines.push_back({0, 0, std::string{kHeaderFlags, kHeaderFlags} + "\t\t" + title});
      s.firstCode = e->code;
      set.sections.push_back(std::move(s));
      // Each section gets one heading keyed by its first code, with sequence 0. The listing lines
      // below are all appended to the newest heading.
      set.headings.push_back({e->code, 0, {}});
    }
    // Codes arrive sorted, so the last code added is the section's highest.
    set.sections.back().lastCode = e->code;
    kes::store::ListingLine line;
    line.code = e->code;
    line.kind = 1;
    // The listing line carries the code's flag word in its first field, along with the flags byte,
    // the code and the long description.
    line.text = {flags, 0, std::string{kLineFlags} + "\t" + e->code + "\t" + e->longDescription};
    set.headings.back().lines.push_back(std::move(line));
  }
  return count;
}

bool runHcpcsStage(CompileContext& ctx, CodeModel& model) {
  const auto zip = ctx.sources / "hcpcs" / kZip;
  ZipEntry codes = readZipEntry(zip, kCodesMember);
  if (!codes.ok) {
    if (ctx.report) ctx.report->error("cannot read " + zip.string() + ": " + codes.error);
    return false;
  }
  HcpcsFile file = parseHcpcsFile(codes.data, kCodesMember, ctx.report);
  ZipEntry notesEntry = readZipEntry(zip, kNotesMember);
  std::map<std::string, std::string> notes;
  // A missing notes member only produces a note. Codes that name a note then get no annotation,
  // and each such code is reported by buildHcpcs.
  if (notesEntry.ok)
    notes = parseHcpcsProcessingNotes(notesEntry.data);
  else if (ctx.report)
    ctx.report->note(std::string("no processing notes: ") + notesEntry.error);
  size_t n = buildHcpcs(file, notes, kYear, model.hcpcs, model.tabular.hcpcs, ctx.report);
  if (ctx.report) {
    ctx.report->read("HCPCS codes", n);
    ctx.report->read("HCPCS modifiers", file.modifiers.size());
  }
  // Fails when every code was dropped or rejected, even though the file itself was read.
  if (n == 0) {
    if (ctx.report) ctx.report->error("no HCPCS codes in " + zip.string());
    return false;
  }
  model.versions["HCPCS"] = kVersionText;
  return true;
}

namespace {
// A namespace-scope object that registers runHcpcsStage under the name "hcpcs" with kReadHcpcs
// when the program is initialised.
const StageRegistrar kRegistrar("hcpcs", kReadHcpcs, runHcpcsStage);
}

}  // namespace kesdata
