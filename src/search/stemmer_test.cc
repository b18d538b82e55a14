#include "search/stemmer.h"

#include <gtest/gtest.h>

namespace kes::search {
namespace {

TEST(Stemmer, WordFamiliesShareARoot) {
  Stemmer stemmer;
  EXPECT_EQ(stemmer.root("FRACTURES"), "FRACTUR");
  EXPECT_EQ(stemmer.root("fractured"), stemmer.root("FRACTURE"));
  EXPECT_EQ(stemmer.root("infections"), stemmer.root("INFECTION"));
  // Words with digits or punctuation are not stemmed.
  EXPECT_EQ(stemmer.root("b12s"), "B12S");
  EXPECT_EQ(stemmer.root("QUERVAIN'S"), "QUERVAIN'S");
  EXPECT_EQ(stemmer.root(""), "");
}

}  // namespace
}  // namespace kes::search
