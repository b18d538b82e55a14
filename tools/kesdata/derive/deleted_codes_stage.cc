// Writes data/deletes.dat from the public releases (see derive/deleted_codes.h). A source
// that cannot be read leaves its book out of the list and is noted; the reader stages have
// already failed the compile for the sources they need.
#include <algorithm>

#include "derive/deleted_codes.h"
#include "io/text.h"
#include "io/zip_reader.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "sources/icd9cm/cms_descriptions.h"
#include "writers/file_output.h"

namespace kesdata {
namespace {

namespace fs = std::filesystem;

// Only this year's order addenda supply the deleted ICD-10-CM codes. If the file cannot be read,
// readIcd10 returns no lines at all. The conversion table below only adds cross-references.
constexpr const char* kAddendaFile = "icd10cm/icd10cm_order_addenda_2017.txt";
constexpr const char* kConversionTable = "icd10cm/ICD-10-CM_ConversionTable-FY17.xlsx";
constexpr const char* kIcd10Deleted = "10/01/2016";  // FY2017 took effect on October 1, 2016

struct Icd9ReleaseZip {
  const char* zip;
  const char* version;
  const char* date;
};
// Listed oldest first because icd9Deletions compares each release with the one before it. In the
// test, a code present in v28 and absent from v29 is dated "10/01/2011 (v29)", the date and
// version of the first release without it.
constexpr Icd9ReleaseZip kIcd9Releases[] = {
    {"cms_v28.zip", "v28", "10/01/2010"}, {"cms_v29.zip", "v29", "10/01/2011"},
    {"cms_v30.zip", "v30", "10/01/2012"}, {"cms_v31.zip", "v31", "10/01/2013"},
    {"cms_v32.zip", "v32", "10/01/2014"},
};

struct HcpcsRelease {
  const char* zip;
  const char* member;
  int year;
};
// The newer file first: a code it lists wins over the older file's line.
constexpr HcpcsRelease kHcpcsReleases[] = {
    {"2019-Alpha-Numeric-HCPCS-File.zip", "HCPC2019_CONTR_ANWEB.txt", 2019},
    {"2018-Alpha-Numeric-HCPCS-File.zip", "HCPC2018_CONTR_ANWEB_disc.txt", 2018},
};

// Moves every line of `lines` to the end of `to` in their existing order. Taking the vector by
// value lets callers pass a temporary result straight in.
void append(std::vector<DeletedCodeLine>& to, std::vector<DeletedCodeLine> lines) {
  to.insert(to.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

std::vector<DeletedCodeLine> readIcd10(const CompileContext& ctx, Report& report) {
  std::string addendaText;
  if (!readWholeFile((ctx.sources / kAddendaFile).string(), &addendaText)) {
    report.note(std::string("deleted codes: cannot read ") + kAddendaFile);
    return {};
  }
  ParseIssues issues;  // the ICD-10-CM stage reports them
  const auto addenda = parseOrderAddenda(addendaText, &issues);
  const fs::path table = ctx.sources / kConversionTable;
  // Both the worksheet and the shared strings come from the same xlsx zip, because cells of type
  // "s" hold only an index into the shared strings.
  ZipEntry sheet = readZipEntry(table, "worksheets/sheet1.xml");
  ZipEntry strings = readZipEntry(table, "sharedStrings.xml");
  if (!sheet.ok) report.note("deleted codes: no cross-references, cannot read " + table.string());
  // If the worksheet cannot be read, an empty map is passed. Each deleted addenda code then still
  // becomes a line, but with an empty cross-reference.
  return icd10Deletions(addenda, sheet.ok ? parseConversionTable(sheet.data, strings.data)
                                          : std::map<std::string, std::vector<std::string>>{},
                        kIcd10Deleted);
}

std::vector<DeletedCodeLine> readIcd9(const CompileContext& ctx, Report& report) {
  std::vector<DeletedCodeLine> lines;
  // Each volume builds its own release sequence from the same zips, using a different member file
  // and book number.
  const struct {
    const char* member;
    Icd9Volume volume;
    uint32_t book;
  } volumes[] = {{"_DESC_SHORT_DX.txt", Icd9Volume::kDiagnoses, kDeletedIcd9Vol12},
                 {"_DESC_SHORT_SG.txt", Icd9Volume::kProcedures, kDeletedIcd9Vol3}};
  for (const auto& v : volumes) {
    std::vector<Icd9Release> releases;
    for (const auto& r : kIcd9Releases) {
      const fs::path zip = ctx.sources / "icd9cm" / r.zip;
      ZipEntry entry = readZipEntry(zip, v.member);
      // An unreadable zip is simply left out. Its neighbours become adjacent in the sequence
      // handed to icd9Deletions.
      if (!entry.ok) {
        report.note("deleted codes: cannot read " + zip.string() + ": " + entry.error);
        continue;
      }
      Icd9Descriptions codes = parseIcd9Descriptions(entry.data, v.volume, zip.filename(), nullptr);
      // Only the parsed code order is kept for a release. The descriptions play no part in finding
      // deletions.
      releases.push_back({r.version, r.date, {codes.order.begin(), codes.order.end()}});
    }
    append(lines, icd9Deletions(releases, v.book));
  }
  return lines;
}

std::vector<DeletedCodeLine> readHcpcs(const CompileContext& ctx, Report& report) {
  std::vector<DeletedCodeLine> lines;
  for (const auto& r : kHcpcsReleases) {
    const fs::path zip = ctx.sources / "hcpcs" / r.zip;
    ZipEntry entry = readZipEntry(zip, r.member);
    if (!entry.ok) {
      report.note("deleted codes: cannot read " + zip.string() + ": " + entry.error);
      continue;
    }
    // The lines of each file are appended in table order. The newer file's lines therefore precede
    // the older file's lines.
    append(lines, hcpcsDeletions(parseHcpcsFile(entry.data, r.member, nullptr), r.year));
  }
  return lines;
}

bool runDeletedCodes(CompileContext& ctx, CodeModel&) {
  Report quiet;
  // When the context has no report, notes go to a local Report that is dropped at return, so the
  // stage stays silent.
  Report& report = ctx.report ? *ctx.report : quiet;
  // The order of the viewer's pages: HCPCS, ICD-9-CM volumes 1-2 and 3, ICD-10-CM.
  std::vector<DeletedCodeLine> lines = readHcpcs(ctx, report);
  append(lines, readIcd9(ctx, report));
  append(lines, readIcd10(ctx, report));
  const std::string text = deletesFileText(lines);
  std::string error;
  // Only a failed write fails the stage. Unreadable sources just shorten the list and leave a
  // note.
  if (!writeFileAtomically(ctx.outDir / "deletes.dat", text, &error)) {
    report.error("cannot write deletes.dat: " + error);
    return false;
  }
  // Counts '\n' characters, so a final line without a trailing newline would not be counted.
  report.wrote("deletes.dat lines", static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
  return true;
}

// After the store: the list only reads the sources.
const StageRegistrar kRegistrar("deleted-codes", kWriteStore + 10, runDeletedCodes);

}  // namespace
}  // namespace kesdata
