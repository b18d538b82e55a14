/*
 * Checks the lookup rules that need no window: the mode table, the typed-text checks and cleaning,
 * V-code reading, masks and mapped text, the code history, and the button rules. Only the V-code
 * test changes shared state, and it restores that state before its last checks.
 */
#include <gtest/gtest.h>

#include "codes/keslib.h"
#include "codes/v_code_lists.h"
#include "display/testing/listing_fixture.h"
#include "lookup/code_history.h"
#include "lookup/search_modes.h"
#include "lookup/search_text.h"
#include "lookup/toolbar_rules.h"

namespace kes::lookup {
namespace {

TEST(SearchModes, TitlesMasksAndTheirToolbars) {
  EXPECT_EQ(searchMode(4)->title, "CPT Search");
  EXPECT_EQ(searchMode(10)->mask, 31u);
  EXPECT_EQ(searchMode(9)->primaryOption, "ICD10I9OPT");
  EXPECT_EQ(searchMode(0), nullptr);
  EXPECT_EQ(searchMode(11), nullptr);
  using B = ToolbarButton;
  EXPECT_EQ(toolbarButtons(4), (std::vector<B>{B::StickyNotes, B::Bookmarks, B::Legend, B::Cms, B::Crosscodes,
                                               B::Unbundles, B::Modifiers, B::Annotations, B::Notes}));
  EXPECT_EQ(toolbarButtons(8).back(), B::Mapping);
  EXPECT_EQ(toolbarButtons(3), toolbarButtons(2));
  // Only a mode admitting more than one code book gets filter boxes: mode 6 admits three and gets
  // its whole mask, while modes 2 and 4 admit one each and get 0.
  EXPECT_EQ(filterBoxes(6), uint32_t(CT_ICD9_VOL3 | CT_CPT | CT_HCPCS));
  EXPECT_EQ(filterBoxes(2), 0u);
  EXPECT_EQ(filterBoxes(4), 0u);
}

TEST(SearchText, Checks) {
  EXPECT_EQ(checkSearchText(""), TextCheck::Empty);
  EXPECT_EQ(checkSearchText("   "), TextCheck::Empty);
  EXPECT_EQ(checkSearchText(std::string(127, 'a')), TextCheck::Ok);
  EXPECT_EQ(checkSearchText(std::string(128, 'a')), TextCheck::TooLong);
  // The match ignores case, with or without the inner blanks.
  EXPECT_EQ(checkSearchText("Where Am I"), TextCheck::WhereAmI);
  EXPECT_EQ(checkSearchText("WHEREAMI"), TextCheck::WhereAmI);
}

TEST(SearchText, CleaningFreeText) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A kept sign or a sign turned into a blank swallows one following blank. In "fracture - femur"
  // the hyphen starts a word and stays. In "abc- def" it follows a letter and comes before no
  // letter, so it becomes a blank and leaves a single blank.
  const Case cases[] = {
      {"fracture, femur!", "fracture femur"},
      {"+fracture -femur", "+fracture -femur"},
      {"fracture - femur", "fracture -femur"},
      {"x-ray of chest", "x-ray of chest"},
      {"non-healing ulcer", "non ulcer"},  // the hyphen takes the rest of its word
      {"type-2 diabetes", "type 2 diabetes"},
      {"a-b", "a b"},
      {"20-30 weeks", "20 30 weeks"},
      {"crohn's disease", "crohn's disease"},
      {"abc- def", "abc def"},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanSearchText(c.in), c.out) << c.in;
  EXPECT_EQ(cleanSearchText(std::string(300, 'a')).size(), 255u);
}

// A V code listed in both sets: the mode's primary set decides, else the user is asked.
TEST(SearchText, VCodeReading) {
  // The overlap set is shared by the whole process, so V10 is erased again below. These checks use
  // EXPECT, which does not end the test, so the erase runs even when a check fails.
  auto& lists = kes::vCodeLists();
  lists.overlap.insert("V10");
  const uint32_t dual = CT_ICD9_VOL12 | CT_ICD10CM;
  // The mask must be exactly ICD-9 volumes 1-2 plus ICD-10-CM for the primary option to decide.
  // The chosen set is also stored in resolvedSet.
  CodeReading r = readCodeFormat("V10", dual, kIcd9Primary);
  EXPECT_EQ(r.format, CF_ICD9);
  EXPECT_EQ(r.resolvedSet, 2);
  EXPECT_FALSE(r.ask);
  r = readCodeFormat("V10", dual, kIcd10Primary);
  EXPECT_EQ(r.format, CF_ICD10);
  // Mode 9's option names neither primary set, so the user is asked. There is no Cancel because
  // V10 is in a list.
  r = readCodeFormat("V10", dual, "ICD10I9OPT");
  EXPECT_TRUE(r.ask);
  EXPECT_FALSE(r.askWithCancel);
  r = readCodeFormat("V10", CT_ALL, kIcd9Primary);  // only the dual modes have a primary set
  EXPECT_TRUE(r.ask);
  r = readCodeFormat("V99.9", dual, kIcd9Primary);  // in no list: asked, with Cancel
  EXPECT_TRUE(r.askWithCancel);
  lists.overlap.erase("V10");
  EXPECT_EQ(typedCode("V10", CF_ICD10).CodeType(), uint32_t(CT_ICD10CM));
  EXPECT_EQ(typedCode("V10", CF_ICD9).CodeType(), uint32_t(CT_ICD9_VOL12));
  EXPECT_EQ(typedCode("E11.9", CF_ICD10).CodeType(), uint32_t(CT_ICD10CM));
}

TEST(SearchText, MasksAndMappedText) {
  // An includes of 31 stands for the default search-all value; any other value is used as given.
  // Either way the result is cut down to the mode's types.
  EXPECT_EQ(categoryMask(31, 21, CT_ALL), 21u);
  EXPECT_EQ(categoryMask(4, 21, CT_ALL), 4u);
  EXPECT_EQ(categoryMask(31, 31, CT_CPT), uint32_t(CT_CPT));
  MappedCode m = splitMappedText("250.00 - Diabetes mellitus without complication");
  EXPECT_EQ(m.code, "250.00");
  EXPECT_EQ(m.description, "Diabetes mellitus without complication");
  EXPECT_EQ(splitMappedText("").code, "");
}

TEST(CodeHistory, EachCodeOnceNewestFirst) {
  MCodeHistory history;
  history.add(PackedCode::FromText("99213"), "99213", "Office visit");
  history.add(PackedCode::FromText("E11.9"), "E11.9", "");
  history.add(PackedCode::FromText("99213"), "99213", "Office visit");
  ASSERT_EQ(history.entries().size(), 2u);
  EXPECT_EQ(history.entries()[0].codeText, "99213");
  EXPECT_EQ(MCodeHistory::listText(history.entries()[1]), "E11.9   No description found");
  // Duplicates are matched by code text without regard to case, so j1234 and J1234 make one entry.
  history.add(PackedCode::FromText("J1234"), "j1234", "Injection");
  history.add(PackedCode::FromText("J1234"), "J1234", "Injection");  // same code, other case
  EXPECT_EQ(history.entries().size(), 3u);
  EXPECT_EQ(&codeHistory(), &codeHistory());
}

TEST(ToolbarRules, RecordPresenceAndCommands) {
  kes::display::testing::ListingFixture fixture;
  const PackedCode cpt = PackedCode::FromText("99213");
  EXPECT_TRUE(toolbarRuleAllows(ToolbarButton::Legend, cpt, false));
  EXPECT_TRUE(toolbarRuleAllows(ToolbarButton::Bookmarks, PackedCode(), false));
  EXPECT_FALSE(toolbarRuleAllows(ToolbarButton::Legend, PackedCode(), true));
  EXPECT_FALSE(toolbarRuleAllows(ToolbarButton::Modifiers, cpt, true));  // no modifier records
  EXPECT_FALSE(toolbarRuleAllows(ToolbarButton::Drg, cpt, true));
  EXPECT_TRUE(toolbarRuleAllows(ToolbarButton::Unbundles, cpt, true));
  EXPECT_FALSE(toolbarRuleAllows(ToolbarButton::Unbundles, cpt, false));
  // A selected line and a valid code are not enough to print: the listing must also have lines.
  CommandState state{true, false, cpt};
  EXPECT_FALSE(commandRuleAllows(Command::Print, state));
  state.listHasLines = true;
  EXPECT_TRUE(commandRuleAllows(Command::Print, state));
  // History needs only a valid code, while Add also needs a selected line.
  EXPECT_TRUE(commandRuleAllows(Command::History, {false, false, cpt}));
  EXPECT_FALSE(commandRuleAllows(Command::Add, {false, true, cpt}));
}

}  // namespace
}  // namespace kes::lookup
