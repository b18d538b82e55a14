// The compiled tabular listings of the program directory against the releases they come from
// (skipped without compiled data or sources): every ICD-10-CM note stands under its own label,
// every ICD-9-CM section of the 2012 tabular is found from its first and last category.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "io/zip_reader.h"
#include "sources/icd10cm/tabular_xml.h"
#include "sources/icd9cm/icd9_tabular.h"
#include "sources/icd9cm/rtf_paragraphs.h"
#include "store/tabular_file_set.h"
#include "temp_dir.h"

namespace kesdata {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(KES_TEST_PROG_DIR) / "data";
const fs::path kSources = KES_TEST_SOURCES_DIR;

bool haveData() { return fs::exists(kData / "i10_tabular.idx") && fs::exists(kSources / "icd10cm"); }

TabularFileSet openSet(const char* name, int keyLength) {
  std::string base = (kData / name).string() + "_tabular";
  return TabularFileSet(base + ".sdx", base + "_range.idx", base + ".idx", base + ".dat", keyLength);
}

std::string withoutIndent(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

struct StoredLine {
  uint8_t kind;
  std::string text;  // without its indentation
};

// Every line of the line index, by the code it belongs to, read straight from the files.
std::map<std::string, std::vector<StoredLine>> linesByCode(const char* name) {
  std::string index = kes::test::TempDir::read(kData / (std::string(name) + "_tabular.idx"));
  std::string text = kes::test::TempDir::read(kData / (std::string(name) + "_tabular.dat"));
  std::map<std::string, std::vector<StoredLine>> out;
  for (size_t at = 0; at + 17 <= index.size(); at += 17) {
    std::string code(index.data() + at, strnlen(index.data() + at, 8));
    uint32_t offset;
    std::memcpy(&offset, index.data() + at + 9, 4);
    size_t start = offset + 8, end = text.find('\n', start);
    if (start > text.size()) continue;
    out[code].push_back({static_cast<uint8_t>(index[at + 8]), withoutIndent(text.substr(start, end - start))});
  }
  return out;
}

// How the book labels each kind of note: the words an instruction starts with, the label of an
// excludes run, the line kind of the others.
struct Label {
  uint8_t kind;
  std::string words;
};

Label labelOf(const std::string& kind) {
  if (kind == "includes") return {2, ""};
  if (kind == "excludes1") return {3, "Excludes1:"};
  if (kind == "excludes2") return {3, "Excludes2:"};
  if (kind == "codeFirst") return {4, "Code first"};
  if (kind == "useAdditionalCode") return {4, "Use additional"};
  if (kind == "codeAlso") return {4, "Code also"};
  if (kind == "notes") return {4, "Note:"};
  return {4, ""};
}

// The notes of a group, in order, as consecutive lines of the code: the first under the
// group's label, and each further one either under the label too or as an item of the first.
bool groupIsListed(const NoteGroup& group, const std::vector<StoredLine>& lines) {
  Label label = labelOf(group.kind);
  auto labelled = [&](const std::string& text, const std::string& note) {
    if (label.words.empty()) return text == note;
    return text == label.words + " " + note || text == label.words + note;
  };
  for (size_t i = 0; i + group.notes.size() <= lines.size(); ++i) {
    if (lines[i].kind != label.kind || !labelled(lines[i].text, group.notes[0])) continue;
    bool onlyFirst = label.kind == 3 || label.words == "Note:";  // the label stands on the first note
    bool all = true;
    for (size_t k = 1; k < group.notes.size() && all; ++k) {
      const StoredLine& line = lines[i + k];
      all = line.kind == label.kind &&
            (line.text == group.notes[k] || (!onlyFirst && labelled(line.text, group.notes[k])));
    }
    if (all) return true;
  }
  return false;
}

TEST(ListingFullData, EveryIcd10NoteStandsUnderItsOwnLabel) {
  if (!haveData()) GTEST_SKIP() << "no compiled data in " << kData << " or no sources";
  ZipEntry entry = readZipEntry(kSources / "icd10cm/ICD10CM_FY2017_Full_XML.zip", "icd10cm_tabular_2017.xml");
  ASSERT_TRUE(entry.ok) << entry.error;
  TabularXml xml;
  std::string error;
  ASSERT_TRUE(parseTabularXml(entry.data, &xml, &error)) << error;

  std::map<std::string, std::vector<StoredLine>> lines = linesByCode("i10");
  size_t notes = 0, missing = 0;
  for (const auto& [code, diag] : xml.diags) {
    for (const NoteGroup& group : diag.groups) {
      notes += group.notes.size();
      if (!groupIsListed(group, lines[code]) && ++missing <= 10)
        ADD_FAILURE() << code << " " << group.kind << ": " << group.notes[0];
    }
  }
  EXPECT_EQ(missing, 0u);
  EXPECT_GT(notes, 20000u);

  // Chapter and section notes stand in the header of each section, the chapter's first.
  TabularFileSet i10 = openSet("i10", 3);
  for (const TabularChapter& chapter : xml.chapters) {
    for (const TabularSection& section : chapter.sections) {
      if (section.categories.empty()) continue;
      i10.selectCode(section.categories.front());
      std::vector<StoredLine> header;
      for (int i = 0; i < i10.headerLineCount(); ++i) {
        const std::string& h = *i10.headerLineAt(i);
        uint8_t flags = h.empty() ? 0 : static_cast<uint8_t>(h[0]);
        uint8_t kind = (flags & 0x30) == 0x10 ? 2 : (flags & 0x30) == 0x20 ? 3 : 4;
        header.push_back({kind, withoutIndent(h.substr(std::min<size_t>(2, h.size())))});
      }
      for (const auto* groups : {&chapter.groups, &section.groups})
        for (const NoteGroup& group : *groups)
          EXPECT_TRUE(groupIsListed(group, header)) << section.id << " " << group.kind << ": " << group.notes[0];
    }
  }
}

TEST(ListingFullData, EveryIcd9SectionIsFoundFromItsFirstAndLastCategory) {
  if (!haveData() || !fs::exists(kSources / "icd9cm/Dtab12.zip")) GTEST_SKIP() << "no compiled data or sources";
  TabularFileSet i9 = openSet("i9", 3);
  size_t sections = 0;
  for (auto [zip, volume] : {std::pair{"Dtab12.zip", Icd9Volume::kDiagnoses}, {"Ptab12.zip", Icd9Volume::kProcedures}}) {
    Icd9Tabular tabular =
        parseIcd9Tabular(readRtfParagraphs(readZipMember(kSources / "icd9cm" / zip, ".rtf")), volume);
    for (const kes::store::Section& section : tabular.set.sections) {
      ++sections;
      // The deepest heading names the section.
      std::string title;
      for (const auto& line : section.headerLines)
        if (line.text.size() > 2 && line.text[2] == '\t') title = line.text;
      for (std::string code : {section.firstCode, section.lastCode}) {
        if (code.starts_with("/")) code.erase(0, 1);
        i9.selectCode(code);
        bool found = false;
        for (int i = 0; i < i9.headerLineCount(); ++i) found = found || *i9.headerLineAt(i) == title;
        EXPECT_TRUE(found) << code << " is not under " << title.substr(2);
      }
    }
  }
  EXPECT_GT(sections, 150u);
}

}  // namespace
}  // namespace kesdata
