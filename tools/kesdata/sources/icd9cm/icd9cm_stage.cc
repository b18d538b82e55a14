/*
 * Builds the ICD-9-CM diagnosis and procedure code books and their shared i9 tabular set from CMS
 * description releases and the tabular RTF lists. For each volume, runIcd9Stage reads the long
 * descriptions of every release zip, oldest first, then the short descriptions and the parsed
 * tabular list. buildIcd9Volume then merges them: tabular codes the current release no longer has
 * are dropped, current codes the tabular list lacks are placed among their category, and each code
 * gets flags from its text and change status. The heading code lines also receive those flags.
 * Both volumes append to one set, which is sorted once after both are built.
 */
#include "sources/icd9cm/icd9cm_stage.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "io/zip_reader.h"
#include "pipeline/report.h"
#include "sources/icd9cm/rtf_paragraphs.h"

namespace kesdata {
namespace {

namespace fs = std::filesystem;

// The CMS releases compared for the change flags, oldest first; the last is read.
constexpr const char* kReleaseZips[] = {"cms_v28.zip", "cms_v29.zip", "cms_v30.zip",
                                        "cms_v31.zip", "cms_v32.zip"};
constexpr const char* kVersionText = "ICD-9-CM v32 (CMS, FY2015)";

// Case-insensitive substring test; each char goes through unsigned char before tolower, because
// passing a negative char value to tolower is undefined.
bool containsNoCase(std::string_view text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// The member of a CMS release holding one kind of description ("LONG_DX", "SHORT_SG"):
// the member names carry dates and differ from release to release.
std::string findMember(const fs::path& zip, std::string_view kind) {
  // The first entry in zip listing order wins. A name must contain "_DESC_" plus the kind anywhere
  // and end in ".txt" in any case; an empty result means no match.
  for (const auto& name : listZipEntries(zip)) {
    std::string_view n = name;
    // The size check keeps substr from starting before the name when the name is four characters
    // or shorter.
    if (containsNoCase(n, std::string("_DESC_") + std::string(kind)) && n.size() > 4 &&
        containsNoCase(n.substr(n.size() - 4), ".txt"))
      return name;
  }
  return {};
}

bool readDescriptions(const fs::path& zip, std::string_view kind, Icd9Volume volume,
                      Report* report, Icd9Descriptions& out) {
  // Returns false when no member matches, when the entry cannot be read, or when it parses to no
  // codes. `out` is overwritten whenever the entry was read, even if false is then returned.
  std::string member = findMember(zip, kind);
  if (member.empty()) return false;
  ZipEntry entry = readZipEntry(zip, member);
  if (!entry.ok) return false;
  out = parseIcd9Descriptions(entry.data, volume, zip.filename() / member, report);
  return !out.order.empty();
}

// The category and subcategory codes above a code: "250.01" -> "250", "250.0".
std::vector<std::string> ancestorsOf(const std::string& code) {
  std::vector<std::string> out;
  // "250.0" -> {"250"}; "250" -> {}. Only a two-digit tail adds the middle level.
  size_t dot = code.find('.');
  if (dot == std::string::npos) return out;
  out.push_back(code.substr(0, dot));
  if (code.size() - dot - 1 == 2) out.push_back(code.substr(0, dot + 2));
  return out;
}

// The number of characters after the point: "250" -> 0, "250.0" -> 1, "250.01" -> 2.
int depthOf(const std::string& code) {
  size_t dot = code.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(code.size() - dot - 1);
}

// Plain string order would put "/01" ahead of "001", so ranks order plain-digit codes first, then
// E, then V, then procedures, with an empty key last.
int setRank(const std::string& key) {
  if (key.empty()) return 4;
  switch (key[0]) {
    case 'E': return 1;
    case 'V': return 2;
    case '/': return 3;
    default: return 0;
  }
}

// Within one rank plain string order decides, e.g. "250." before "290.".
bool setLess(const std::string& a, const std::string& b) {
  int ra = setRank(a), rb = setRank(b);
  return ra != rb ? ra < rb : a < b;
}

// Inserts the code line of a code the tabular list does not print (added after its
// release) among the lines of its category, before the first code that follows it.
void insertCodeLine(kes::store::Heading& heading, const std::string& code, const std::string& text,
                    Icd9Volume volume) {
  // Indents two blanks per digit after the point, matching the parser's code lines. A heading with
  // no lines gets nothing.
  std::string lineCode = icd9LineCode(code, volume);
  kes::store::ListingLine line;
  line.code = lineCode;
  line.kind = kCodeLine;
  line.text.text = std::string(2 * depthOf(code), ' ') + "\t" + code + "\t" + text;
  if (heading.lines.empty()) return;
  // The search starts after the first line so the category's own line stays first. The new line
  // goes just before the first later code line that sorts above it, after any notes of the codes
  // before it, or at the end if none does. For example, 250.03 lands after the lines of 250.01 and
  // before 250.1.
  auto at = std::find_if(heading.lines.begin() + 1, heading.lines.end(), [&](const auto& l) {
    return l.kind == kCodeLine && l.code > lineCode;
  });
  heading.lines.insert(at, std::move(line));
}

}  // namespace

// Non-billable codes get exactly one digit-required flag: a diagnosis category needs a fourth
// digit and a deeper code a fifth; a procedure category needs a third digit and a deeper code a
// fourth. Billable codes get only text flags. "unspecified" matches anywhere in any case, while
// "Other" must open the text in one of two casings and be followed by a blank, so "Otherwise" does
// not count.
uint32_t icd9TextFlags(Icd9Volume volume, int depth, bool billable, std::string_view description) {
  using namespace icd9flags;
  if (!billable) {
    bool proc = volume == Icd9Volume::kProcedures;
    if (depth == 0) return proc ? kThirdDigitRequired : kFourthDigitRequired;
    return proc ? kProcFourthDigitRequired : kFifthDigitRequired;
  }
  uint32_t flags = 0;
  if (containsNoCase(description, "unspecified")) flags |= kUnspecified;
  if (description.substr(0, 6) == "Other " || description.substr(0, 6) == "other ")
    flags |= kOtherSpecified;
  return flags;
}

// Both volumes are appended in turn, so this sort puts diagnoses before procedures. Stable sorting
// keeps book order among equal keys.
void sortIcd9Set(kes::store::TabularSet& set) {
  std::stable_sort(set.sections.begin(), set.sections.end(),
                   [](const auto& a, const auto& b) { return setLess(a.firstCode, b.firstCode); });
  std::stable_sort(set.headings.begin(), set.headings.end(),
                   [](const auto& a, const auto& b) { return setLess(a.key, b.key); });
}

// Returns how many codes the book accepted, or 0 when there is no release.
size_t buildIcd9Volume(Icd9Volume volume, const Icd9VolumeSources& sources, CodeBook& book,
                       kes::store::TabularSet& set, Report* report) {
  if (sources.longReleases.empty()) return 0;
  const Icd9Descriptions& current = sources.longReleases.back();
  Icd9Changes changes = finalIcd9Changes(sources.longReleases);
  std::set<std::string> added(changes.added.begin(), changes.added.end());
  std::set<std::string> revised(changes.revised.begin(), changes.revised.end());

  // Every category and subcategory above a current code; these stay as non-billable entries.
  std::set<std::string> headers;  // codes with subdivisions in the current release
  for (const auto& code : current.order)
    for (auto& a : ancestorsOf(code)) headers.insert(std::move(a));

  // Book order: the tabular list's, with the codes it lacks placed among their category.
  struct Entry {
    std::string code, text;
    int depth;
    bool billable;
  };
  std::vector<Entry> entries;
  std::set<std::string> listed, dropped;
  // A tabular code is billable when the current release has text for it. A code that is neither
  // billable nor above a current code is dropped, and its slash-form line code is remembered so
  // its lines can be stripped below. A repeated tabular code keeps only its first entry.
  for (const auto& t : sources.tabular.codes) {
    bool billable = current.text.count(t.code) > 0;
    if (!billable && !headers.count(t.code)) {
      dropped.insert(icd9LineCode(t.code, volume));  // no longer in the code set
      continue;
    }
    if (!listed.insert(t.code).second) continue;
    entries.push_back({t.code, t.description, t.depth, billable});
  }
  std::map<std::string, size_t> headingOf;  // category key -> heading index in `tabular`
  kes::store::TabularSet tabular = sources.tabular.set;
  for (size_t i = 0; i < tabular.headings.size(); ++i) headingOf[tabular.headings[i].key] = i;
  size_t unplaced = 0;
  // Precondition: every code in current.order has text in current.text, or at() throws. A code
  // without a point is its own category.
  for (const auto& code : current.order) {
    if (listed.count(code)) continue;
    auto ancestors = ancestorsOf(code);
    std::string category = ancestors.empty() ? code : ancestors.front();
    auto heading = headingOf.find(icd9CategoryKey(category, volume));
    const std::string& text = current.text.at(code);
    // Places the code before the first entry of its category that sorts above it. Failing that, it
    // goes right after the category's last entry, or at the end when the category has none.
    auto pos = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
      return e.code.compare(0, category.size(), category) == 0 && e.code > code;
    });
    if (pos == entries.end()) {
      auto last = std::find_if(entries.rbegin(), entries.rend(), [&](const Entry& e) {
        return e.code.compare(0, category.size(), category) == 0;
      });
      pos = last == entries.rend() ? entries.end() : last.base();
    }
    entries.insert(pos, {code, text, depthOf(code), true});
    // Only a subdivided code whose category heading exists gets a listing line. Others still enter
    // the book and are counted as unplaced.
    if (heading != headingOf.end() && !ancestors.empty())
      insertCodeLine(tabular.headings[heading->second], code, text, volume);
    else
      ++unplaced;
  }
  if (report && unplaced)
    report->note(std::to_string(unplaced) + " ICD-9-CM codes have no category in the tabular list");

  std::map<std::string, uint32_t> lineFlags;
  size_t count = 0;
  for (const auto& e : entries) {
    Code code;
    code.text = e.code;
    code.billable = e.billable;
    // Billable codes take the current release's long text and the short text if one exists;
    // non-billable ones keep the tabular text.
    if (e.billable) {
      code.longDescription = current.text.at(e.code);
      auto s = sources.shortTexts.text.find(e.code);
      if (s != sources.shortTexts.text.end()) code.shortDescription = s->second;
    } else {
      code.longDescription = e.text;
    }
    code.flags1 = icd9TextFlags(volume, e.depth, e.billable, code.longDescription);
    if (added.count(e.code)) code.flags1 |= icd9flags::kNew;
    if (revised.count(e.code)) code.flags1 |= icd9flags::kRevised;
    // Only codes that key sectionNotes get notes, i.e. categories opening a section.
    auto notes = sources.tabular.sectionNotes.find(e.code);
    if (notes != sources.tabular.sectionNotes.end()) code.records.sectionNotes = notes->second;
    // The flags are copied before the code is moved into the book, for stamping onto code lines
    // below.
    uint32_t flags = code.flags1;
    // A rejected code is reported and not counted, and its code lines get no flags.
    if (!book.add(std::move(code))) {
      if (report) report->note("ICD-9-CM code not added (duplicate or not a code): " + e.code);
      continue;
    }
    lineFlags[icd9LineCode(e.code, volume)] = flags;
    ++count;
  }

  for (auto& heading : tabular.headings) {
    auto& lines = heading.lines;
    // Dropped codes lose every line carrying their line code, Excludes and notes included.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const auto& l) { return dropped.count(l.code) > 0; }),
                lines.end());
    for (auto& line : lines) {
      auto f = lineFlags.find(line.code);
      if (line.kind == kCodeLine && f != lineFlags.end()) line.text.w1 = f->second;
    }
  }
  // A heading whose codes were all dropped is removed.
  tabular.headings.erase(std::remove_if(tabular.headings.begin(), tabular.headings.end(),
                                        [](const auto& h) { return h.lines.empty(); }),
                         tabular.headings.end());
  // Appends to the shared set; ordering is left to sortIcd9Set.
  for (auto& s : tabular.sections) set.sections.push_back(std::move(s));
  for (auto& h : tabular.headings) set.headings.push_back(std::move(h));
  return count;
}

// Returns false as soon as a volume lacks its long descriptions or its tabular list. A diagnosis
// volume built before a procedure failure stays in the model and set.
bool runIcd9Stage(CompileContext& ctx, CodeModel& model) {
  const fs::path dir = ctx.sources / "icd9cm";
  struct Volume {
    Icd9Volume volume;
    const char* longKind;
    const char* shortKind;
    const char* tabularZip;
    CodeBook* book;
    const char* what;
  };
  const Volume volumes[] = {
      {Icd9Volume::kDiagnoses, "LONG_DX", "SHORT_DX", "Dtab12.zip", &model.icd9Dx, "ICD-9-CM diagnoses"},
      {Icd9Volume::kProcedures, "LONG_SG", "SHORT_SG", "Ptab12.zip", &model.icd9Proc, "ICD-9-CM procedures"},
  };
  kes::store::TabularSet& set = model.tabular.i9;
  for (const auto& v : volumes) {
    Icd9VolumeSources sources;
    for (const char* zip : kReleaseZips) {
      Icd9Descriptions release;
      // Only the current release's malformed lines are worth telling.
      bool current = zip == kReleaseZips[std::size(kReleaseZips) - 1];
      // If the current release fails, the older releases are cleared so the check below stops the
      // stage. A missing older release is only noted and left out of the comparison.
      if (readDescriptions(dir / zip, v.longKind, v.volume, current ? ctx.report : nullptr, release))
        sources.longReleases.push_back(std::move(release));
      else if (current)
        sources.longReleases.clear();
      else if (ctx.report)
        ctx.report->note(std::string("no ") + v.longKind + " descriptions in " + zip);
    }
    if (sources.longReleases.empty()) {
      if (ctx.report)
        ctx.report->error(std::string("cannot read the ") + v.what + " of " + (dir / kReleaseZips[4]).string());
      return false;
    }
    // Missing short descriptions only cost a note; codes then have no short text.
    if (!readDescriptions(dir / kReleaseZips[4], v.shortKind, v.volume, ctx.report, sources.shortTexts) &&
        ctx.report)
      ctx.report->note(std::string("no short descriptions of the ") + v.what);
    // An empty result from readZipMember is treated as an unreadable tabular list, which fails the
    // stage.
    std::string rtf = readZipMember(dir / v.tabularZip, ".rtf");
    if (rtf.empty()) {
      if (ctx.report) ctx.report->error("cannot read the tabular list " + (dir / v.tabularZip).string());
      return false;
    }
    sources.tabular = parseIcd9Tabular(readRtfParagraphs(rtf), v.volume);
    size_t n = buildIcd9Volume(v.volume, sources, *v.book, set, ctx.report);
    if (ctx.report) ctx.report->read(v.what, n);
  }
  // Sorted once after both volumes so diagnoses and procedures interleave by setLess, not by read
  // order.
  sortIcd9Set(set);
  model.versions["ICD9"] = kVersionText;
  return true;
}

namespace {
const StageRegistrar kRegistrar("icd9cm", kReadIcd9cm, runIcd9Stage);
}

}  // namespace kesdata
