// Zip members, V-code lists and the ch set assembly.
#include <gtest/gtest.h>

#include <zip.h>

#include <string>

#include "io/zip_reader.h"
#include "model/code_model.h"
#include "temp_dir.h"
#include "writers/store_model.h"
#include "writers/vcode_lists.h"

namespace kesdata {
namespace {

// Builds a real archive with libzip so the reader is tested against the library's own format;
// ZIP_TRUNCATE replaces any archive left at the path. The buffer source is given freep 0, so
// libzip never frees the member data, which stays alive in the caller's vector until zip_close
// writes it out.
void makeZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& members) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, data] : members) {
    zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

TEST(ZipReader, FindsMembersBySuffixAndReportsWhatIsMissing) {
  kes::test::TempDir dir;
  // The members cover a nested path, an upper-case name and an empty body, so the cases below test
  // suffix matching, case and zero-length data.
  makeZip(dir / "a.zip", {{"docs/readme.txt", "hello"}, {"data/ORDER_2017.TXT", "codes"}, {"empty.txt", ""}});
  struct {
    const char* suffix;
    bool ok;
    const char* data;
    const char* name;
  } cases[] = {{"order_2017.txt", true, "codes", "data/ORDER_2017.TXT"},
               {"readme.txt", true, "hello", "docs/readme.txt"},
               {"empty.txt", true, "", "empty.txt"},
               {"missing.txt", false, "", ""}};
  // Data is compared even for the missing member, so a failed lookup must leave data empty; the
  // error text must be empty exactly when the lookup succeeds. The suffix "order_2017.txt" finding
  // "data/ORDER_2017.TXT" shows the match ignores case.
  for (const auto& c : cases) {
    ZipEntry entry = readZipEntry(dir / "a.zip", c.suffix);
    EXPECT_EQ(entry.ok, c.ok) << c.suffix;
    EXPECT_EQ(entry.data, c.data);
    if (c.ok) {
      EXPECT_EQ(entry.name, c.name);
    }
    EXPECT_EQ(entry.error.empty(), c.ok) << entry.error;
  }
  EXPECT_EQ(listZipEntries(dir / "a.zip").size(), 3u);
  // A file that is not a zip and a path that does not exist both come back as not ok rather than
  // throwing, and listing a non-zip yields no entries.
  dir.write("not.zip", "this is not a zip file");
  EXPECT_FALSE(readZipEntry(dir / "not.zip", "x").ok);
  EXPECT_FALSE(readZipEntry(dir / "absent.zip", "x").ok);
  EXPECT_TRUE(listZipEntries(dir / "not.zip").empty());
}

// "250.00" and "A00" are left out of the lists. Each list is sorted by text, so "V01.0" comes
// before "V10". The overlap holds only the texts found in both books: "V10.1" is only in ICD-9 and
// "V00.01XA" only in ICD-10-CM.
TEST(VCodeLists, BothBooksAndTheirOverlap) {
  CodeModel model;
  for (const char* text : {"V10", "V10.1", "V01.0", "250.00"}) {
    Code code;
    code.text = text;
    ASSERT_NE(model.icd9Dx.add(code), nullptr) << text;
  }
  for (const char* text : {"V10", "V00.01XA", "V01.0", "A00"}) {
    Code code;
    code.text = text;
    ASSERT_NE(model.icd10cm.add(code), nullptr) << text;
  }
  VCodeLists lists = collectVCodes(model);
  EXPECT_EQ(lists.icd9, (std::vector<std::string>{"V01.0", "V10", "V10.1"}));
  EXPECT_EQ(lists.icd10, (std::vector<std::string>{"V00.01XA", "V01.0", "V10"}));
  EXPECT_EQ(lists.overlap, (std::vector<std::string>{"V01.0", "V10"}));
  kes::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(writeVCodeLists(lists, dir.path(), &error)) << error;
  // The overlap file has one code per line, and the last line also ends with a newline.
  EXPECT_EQ(kes::test::TempDir::read(dir / "overlapvcodes.dat"), "V01.0\nV10\n");
}

// CPT sections come first and HCPCS after, so the HCPCS section is at index 1. A "|" line of kind
// 0 is added at the end of the last CPT heading, and it takes the code and sequence of the CPT
// line before it (99202, 2).
TEST(ChSet, CptFirstThenTheSeparatorThenHcpcs) {
  TabularBooks books;
  books.cpt.sections.push_back({"99201", "99205", 1, 2, {}});
  books.cpt.headings.push_back({"99201", 1, {{"99201", 1, {0, 0, "a"}, 1}, {"99202", 1, {0, 0, "b"}, 2}}});
  books.hcpcs.sections.push_back({"A0021", "A0999", 0, 0, {}});
  books.hcpcs.headings.push_back({"A0021", 0, {{"A0021", 1, {0, 0, "c"}, 0}}});
  kes::store::TabularSet ch = assembleChSet(books);
  ASSERT_EQ(ch.sections.size(), 2u);
  EXPECT_EQ(ch.sections[1].firstCode, "A0021");
  ASSERT_EQ(ch.headings.size(), 2u);
  const auto& last = ch.headings[0].lines.back();
  EXPECT_EQ(last.kind, 0);
  EXPECT_EQ(last.text.text, "|");
  EXPECT_EQ(last.sequence, 2);
  EXPECT_EQ(last.code, "99202");

  // With an empty CPT book the separator is still written, now as the first line of the first
  // HCPCS heading.
  TabularBooks noCpt;
  noCpt.hcpcs = books.hcpcs;
  kes::store::TabularSet hcpcsOnly = assembleChSet(noCpt);
  EXPECT_EQ(hcpcsOnly.headings[0].lines.front().text.text, "|");
}

}  // namespace
}  // namespace kesdata
