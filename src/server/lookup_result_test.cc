/*
 * Checks how a window's outcome becomes what a single or dual lookup hands back, and how the dual
 * selector picks its search mode.
 */
#include "server/lookup_result.h"

#include <gtest/gtest.h>

#include "codes/v_code_lists.h"
#include "server/lookup_operations.h"

namespace kes::server {
namespace {

TEST(LookupResult, ASingleLookupGivesTheChoiceOrTheCallersCodeUnchanged) {
  // Non-ASCII characters show that a cancelled lookup hands back the caller's own QString, not
  // text converted through the data code page.
  const QString callerCode = QString::fromUtf8("Zoster Ж€é");
  const SingleLookupResult cancelled = singleLookupResult({}, callerCode);
  EXPECT_EQ(cancelled.code, callerCode);
  EXPECT_EQ(cancelled.description, "");
  EXPECT_EQ(cancelled.flag, kCancelled);

  LookupDialogOutcome chosen;
  chosen.confirmed = true;
  chosen.code = "99213";
  chosen.description = "Office visit \x96 established";  // Windows-1252 en dash
  const SingleLookupResult confirmed = singleLookupResult(chosen, callerCode);
  EXPECT_EQ(confirmed.code, "99213");
  EXPECT_EQ(confirmed.description, QString::fromUtf8("Office visit – established"));
  EXPECT_EQ(confirmed.flag, kConfirmed);

  chosen.code.clear();  // OK while no code was shown
  const SingleLookupResult empty = singleLookupResult(chosen, callerCode);
  EXPECT_EQ(empty.code, callerCode);
  EXPECT_EQ(empty.flag, kCancelled);
}

// Adds V22.0 to the shared V code list before each test and removes it after, so other tests see
// the lists as they were.
class DualLookupResultTest : public ::testing::Test {
 protected:
  // V22.0 is a V code both diagnosis sets list; V99.9 is in no list.
  void SetUp() override { vCodeLists().overlap.insert("V22.0"); }
  void TearDown() override { vCodeLists().overlap.erase("V22.0"); }
};

TEST_F(DualLookupResultTest, TheChosenCodesSetDecidesWhichPairItFillsAndTheFlag) {
  struct Case {
    const char* code;
    const char* mapped;
    int resolvedCodeSet;
    const char* icd9;   // expected ICD-9-CM code
    const char* icd10;  // expected ICD-10-CM code
    int flag;
  };
  // Trace: V22.0 resolved to 2 counts as ICD-9-CM, so the choice fills the ICD-9-CM pair and the
  // mapped code the other; never resolved (-1) it belongs to neither set, and everything comes
  // back empty with flag 0.
  const Case cases[] = {
      {"250.00", "E11.9", -1, "250.00", "E11.9", kConfirmedIcd9},
      {"E11.9", "250.00", -1, "250.00", "E11.9", kConfirmedIcd10},
      {"E11.9", "", -1, "", "E11.9", kConfirmedIcd10},
      {"V22.0", "Z34.00", 2, "V22.0", "Z34.00", kConfirmedIcd9},  // shared V code, resolved
      {"V22.0", "", 8, "", "V22.0", kConfirmedIcd10},
      {"V99.9", "", 8, "", "V99.9", kConfirmedIcd10},  // unlisted V code the user resolved
      {"V22.0", "Z34.00", -1, "", "", kCancelled},     // shared and never resolved
      {"99213", "", -1, "", "", kCancelled},           // neither diagnosis set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LookupDialogOutcome outcome;
    outcome.confirmed = true;
    outcome.code = c.code;
    outcome.description = std::string("about ") + c.code;
    outcome.mappedCode = c.mapped;
    // Each description is "about " plus its code, and empty for an empty mapped code, so the
    // expected descriptions below follow from the expected codes.
    outcome.mappedDescription = *c.mapped ? std::string("about ") + c.mapped : "";
    outcome.resolvedCodeSet = c.resolvedCodeSet;
    const DualLookupResult r = dualLookupResult(outcome);
    EXPECT_EQ(r.icd9Code, c.icd9);
    EXPECT_EQ(r.icd10Code, c.icd10);
    EXPECT_EQ(r.icd9Description, *c.icd9 ? QString("about ") + c.icd9 : QString());
    EXPECT_EQ(r.icd10Description, *c.icd10 ? QString("about ") + c.icd10 : QString());
    EXPECT_EQ(r.flag, c.flag);
  }
}

// confirmed stays false, so even a valid ICD-10-CM code yields empty pairs and flag 0.
TEST_F(DualLookupResultTest, ACancelledDualLookupHandsBackNothing) {
  LookupDialogOutcome outcome;
  outcome.code = "E11.9";
  const DualLookupResult r = dualLookupResult(outcome);
  EXPECT_TRUE(r.icd9Code.isEmpty() && r.icd10Code.isEmpty());
  EXPECT_EQ(r.flag, kCancelled);
}

TEST(LookupOperations, TheDualSelectorChoosesTheModeWithoutRegardToCase) {
  EXPECT_EQ(dualLookupMode("I9"), 1);
  EXPECT_EQ(dualLookupMode("i10"), 8);
  EXPECT_EQ(dualLookupMode("Both"), 9);
  // An empty selector, and "I 10", whose blank spoils the whole comparison, both fall through to
  // mode 9.
  EXPECT_EQ(dualLookupMode(""), 9);
  EXPECT_EQ(dualLookupMode("I 10"), 9);
}

}  // namespace
}  // namespace kes::server
