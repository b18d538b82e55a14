/*
 * Checks doubleMetaphone against known words, each given in mixed case with its expected primary
 * and alternate keys. It also checks that keys are cut only when a maximum length is passed. An
 * empty word, or one with no letters, gives empty keys.
 */
#include "search/double_metaphone.h"

#include <gtest/gtest.h>

namespace kes::search {
namespace {

struct Vector {
  const char* word;
  const char* primary;
  const char* alternate;
};

// Published examples of the algorithm (the original article and common test lists).
TEST(DoubleMetaphone, PublishedVectors) {
  // Where a word has one pronunciation the alternate equals the primary, as for "Knight" (NT and
  // NT).
  const Vector vectors[] = {
      {"Smith", "SM0", "XMT"},        {"Schmidt", "XMT", "SMT"},     {"Knight", "NT", "NT"},
      {"Xavier", "SF", "SFR"},        {"maurice", "MRS", "MRS"},     {"aubrey", "APR", "APR"},
      {"cambrillo", "KMPRL", "KMPR"}, {"heidi", "HT", "HT"},         {"katherine", "K0RN", "KTRN"},
      {"Thumbail", "0MPL", "TMPL"},   {"richard", "RXRT", "RKRT"},   {"bob", "PP", "PP"},
      {"eric", "ARK", "ARK"},         {"geoff", "JF", "KF"},         {"Through", "0R", "TR"},
      {"Schwein", "XN", "XFN"},       {"dave", "TF", "TF"},          {"ray", "R", "R"},
      {"steven", "STFN", "STFN"},     {"bryce", "PRS", "PRS"},
  };
  for (const auto& v : vectors) {
    MetaphoneKeys keys = doubleMetaphone(v.word);
    EXPECT_EQ(keys.primary, v.primary) << v.word;
    EXPECT_EQ(keys.alternate, v.alternate) << v.word;
  }
}

TEST(DoubleMetaphone, KeysAreNotCutUnlessAsked) {
  // Longer than the classic four characters: the spelling keys keep every character.
  EXPECT_EQ(metaphonePrimary("OSTEOMYELITIS"), "ASTMLTS");
  EXPECT_EQ(doubleMetaphone("OSTEOMYELITIS", 4).primary, "ASTM");
  // Case does not matter, since every word is upper-cased before encoding.
  EXPECT_EQ(metaphonePrimary("fracture"), metaphonePrimary("FRACTURE"));
  EXPECT_EQ(metaphonePrimary(""), "");
  // Punctuation adds nothing to either key.
  EXPECT_EQ(metaphonePrimary("'-"), "");
}

}  // namespace
}  // namespace kes::search
