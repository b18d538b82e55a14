// Range records of the i10 set: categories whose text sorts away from their book neighbours
// (C4A between C43 and C44) still find their own section.
#include <gtest/gtest.h>

#include <string>

#include "model/code_model.h"
#include "sources/icd10cm/tabular_builder.h"
#include "sources/icd10cm/tabular_xml.h"
#include "store/tabular_file_set.h"
#include "store/writer/tabular_writer.h"
#include "temp_dir.h"

namespace kesdata {
namespace {

// By text, C4A sorts after C49, because 'A' comes after '9'. A lookup by sorted code text alone
// would therefore place it in C45-C49, although the XML puts it in C43-C44.
const char* kXml = R"(<ICD10CM.tabular><version>2017</version><chapter><name>2</name><desc>Neoplasms</desc>
  <section id="C43-C44"><desc>Melanoma and other skin neoplasms</desc>
    <diag><name>C43</name><desc>Melanoma</desc></diag>
    <diag><name>C4A</name><desc>Merkel cell</desc></diag>
    <diag><name>C44</name><desc>Other skin</desc></diag></section>
  <section id="C45-C49"><desc>Mesothelial and soft tissue</desc>
    <diag><name>C45</name><desc>Mesothelioma</desc></diag>
    <diag><name>C49</name><desc>Soft tissue</desc></diag></section>
  <section id="C50"><desc>Breast</desc>
    <diag><name>C50</name><desc>Breast</desc></diag></section>
</chapter></ICD10CM.tabular>)";

// Builds a book of the six categories, writes its tabular set to files and reopens them. Each
// selected code must then show its own section name in the second header line, including codes
// absent from the book, such as C47 and C44.9, which are found by range.
TEST(Icd10Sections, EveryCategoryFindsItsOwnSectionHeader) {
  TabularXml xml;
  std::string error;
  ASSERT_TRUE(parseTabularXml(kXml, &xml, &error)) << error;
  CodeBook book(CT_ICD10CM);
  for (const char* text : {"C43", "C4A", "C44", "C45", "C49", "C50"}) {
    Code code;
    code.text = text;
    code.longDescription = std::string("Category ") + text;
    ASSERT_NE(book.add(code), nullptr) << text;
  }
  kes::store::TabularSet set;
  buildIcd10Tabular(xml, book, &set);
  kes::test::TempDir dir;
  ASSERT_TRUE(kes::store::writeTabularSet(set, dir / "i10_tabular").ok);
  std::string base = (dir / "i10_tabular").string();
  TabularFileSet i10(base + ".sdx", base + "_range.idx", base + ".idx", base + ".dat", 3);

  struct {
    const char* code;
    const char* section;
  } cases[] = {{"C43", "Melanoma"}, {"C4A", "Melanoma"},   {"C44.9", "Melanoma"},
               {"C45", "Mesothelial"}, {"C47", "Mesothelial"}, {"C49.1", "Mesothelial"},
               {"C50.9", "Breast"}};
  for (const auto& c : cases) {
    i10.selectCode(c.code);
    ASSERT_GE(i10.headerLineCount(), 2) << c.code;
    EXPECT_NE(i10.headerLineAt(1)->find(c.section), std::string::npos) << c.code << ": " << *i10.headerLineAt(1);
  }
  // Selecting a subcode (.1) of a category yields one line: a tab, the category, another tab and
  // its description. This holds for C4A as well.
  for (const char* category : {"C43", "C4A", "C44", "C49"}) {
    i10.selectCode(std::string(category) + ".1");
    ASSERT_EQ(i10.lineCount(), 1) << category;
    EXPECT_EQ(*i10.lineAt(0), std::string("\t") + category + "\tCategory " + category);
  }
}

}  // namespace
}  // namespace kesdata
