#include "display/deleted_codes.h"

#include <gtest/gtest.h>

#include "recording_sink.h"
#include "temp_dir.h"

namespace kes::display {
namespace {

// Entries of four books; one line short of fields, one with a bad book number.
constexpr std::string_view kFile =
    "A1000\tA1099\t8\t01/01/2019\tSee A4000-A4010\n"
    "A1050\tA1050\t8\t01/01/2018\tnever reached: the range above wins\n"
    "250.5\t250.5\t1\tv29 (10/01/2011)\tSee 250.50, 250.51\r\n"
    "E08.321\tE08.321\t16384\t10/01/2016\tSee E08.3211, E08.3212\n"
    "10021-10022\t10030\t4\t2018\tfirst text holds a hyphen\n"
    "99999\n"
    "X\tY\tbook\tD\tR\n";

TEST(DeletedCodeList, LoadsEveryLineAndTheCodeTypesPresent) {
  DeletedCodeList list("unused");
  ASSERT_EQ(list.loadBytes(kFile), 7);
  EXPECT_EQ(list.codeTypes(), uint32_t(CT_HCPCS | CT_ICD9_VOL12 | CT_ICD10CM | CT_CPT));
  const auto& e = list.entries();
  EXPECT_EQ(e[2].deleted, "v29 (10/01/2011)");
  EXPECT_EQ(e[2].crossReference, "See 250.50, 250.51");  // the line end is not part of it
  EXPECT_EQ(e[5].firstCode, "99999");  // a short line is kept with empty fields
  EXPECT_EQ(e[5].bookNumber, "");
  EXPECT_EQ(bookNumberOf(e[6]), 0u);
}

TEST(DeletedCodeList, MissingFileIsAnEmptyListWithoutMessage) {
  test::RecordingSink sink;
  test::TempDir dir;
  DeletedCodeList list((dir / "deletes.dat").string());
  EXPECT_EQ(list.load(), 0);
  EXPECT_TRUE(list.entries().empty());
  EXPECT_TRUE(sink.shown.empty());
}

TEST(DeletedCodeList, FindsSingleCodesAndRanges) {
  DeletedCodeList list("unused");
  list.loadBytes(kFile);
  struct Case {
    const char* code;
    bool found;
    const char* text;  // the text argument afterwards ("keep" when unchanged)
  };
  const Case cases[] = {
      {"250.5", true, "keep"},        // single entry: the text stays as given
      {"250.50", false, "keep"},      // a single entry covers only its own code
      {"A1050", true, "A1000-A1099"},  // the first covering entry (the range) wins
      {"A1000", true, "A1000-A1099"},
      {"A1100", false, "keep"},
      {"E08.321", true, "keep"},
      {"10025", true, "10021-10030"},  // the first text reads as its first code
  };
  for (const auto& c : cases) {
    std::string text = "keep";
    PackedCode code = std::string_view(c.code).starts_with("E08") ? PackedCode::FromTextAs(c.code, 16)
                                                                  : PackedCode::FromText(c.code);
    EXPECT_EQ(list.find(code, text), c.found) << c.code;
    EXPECT_EQ(text, c.text) << c.code;
  }
}

TEST(DeletedCodeList, RangeNeverCoversAnotherCodeType) {
  DeletedCodeList list("unused");
  list.loadBytes("V10\tV19\t1\tv30\t\n");
  std::string text;
  EXPECT_TRUE(list.find(PackedCode::FromText("V15"), text));
  EXPECT_EQ(text, "V10-V19");
  text.clear();
  EXPECT_FALSE(list.find(PackedCode::FromText("V15#"), text));  // ICD-10-CM V15, same text
}

TEST(DeletedCodesViewer, PagesRowsAndSelection) {
  DeletedCodeList list("unused");
  list.loadBytes(kFile);
  auto pages = deletedCodesPages(list.codeTypes());
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].caption, "CPT");
  EXPECT_EQ(pages[3].caption, "ICD-10-CM");
  EXPECT_EQ(deletedCodesStartPage(pages, PackedCode::FromText("0000")), 2);  // ICD-9 Vol. 1
  EXPECT_EQ(deletedCodesStartPage(pages, PackedCode::FromText("00")), 0);    // no Vol. 3 page

  auto hcpcs = deletedCodesRows(list, pages[1].bookBit);
  ASSERT_EQ(hcpcs.size(), 2u);
  EXPECT_EQ(hcpcs[0].code, "A1000-A1099");
  EXPECT_EQ(hcpcs[1].code, "A1050");
  EXPECT_EQ(deletedCodesRowToSelect(hcpcs, "a1000-a1099"), 0);
  EXPECT_EQ(deletedCodesRowToSelect(hcpcs, "00"), -1);
  EXPECT_EQ(deletedCodesRows(list, pages[0].bookBit)[0].code, "10021-10022");  // has a hyphen
  EXPECT_EQ(deletedCodesRows(list, kDeletedBookIcd10)[0].code, "E08.321");
}

TEST(DeletedCodesViewer, SingleBookFileStartsOnItsOnlyPage) {
  DeletedCodeList list("unused");
  list.loadBytes("J1000\tJ1000\t8\t2019\t\n");
  auto pages = deletedCodesPages(list.codeTypes());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(deletedCodesStartPage(pages, PackedCode::FromText("250.00")), 0);
}

TEST(DeletedCodesViewer, CrossReferencePick) {
  const std::string text = "See 10021-10022, or J1234";
  struct Case {
    int k;
    const char* code;  // "" when nothing is picked
  };
  const Case cases[] = {
      {0, ""},        // on the first character
      {2, "10021"},   // on "See": the first code after it
      {6, "10021"},   // inside the first code
      {13, "10022"},  // inside the second code of the range
      {24, "J1234"},
      {99, "J1234"},  // past the end: the last word
  };
  for (const auto& c : cases) {
    PackedCode code = crossReferencePick(text, c.k);
    EXPECT_EQ(code.IsValid() ? code.ToText() : "", c.code) << c.k;
  }
  EXPECT_FALSE(crossReferencePick("No replacement", 5).IsValid());
}

}  // namespace
}  // namespace kes::display
