/*
 * Checks that the caching catalog answers like its source while passing each existence, heading
 * and sequence question through only once, and that descriptions are forwarded every time.
 */
#include "search/cached_catalog.h"

#include <gtest/gtest.h>

#include "search/testing/fixtures.h"

namespace kes::search {
namespace {

// Counts the questions that reach the wrapped catalog.
class CountingCatalog final : public CodeCatalog {
 public:
  explicit CountingCatalog(const CodeCatalog& inner) : inner_(inner) {}
  std::optional<std::string> descriptionRecord(const PackedCode& code) const override {
    ++asked;
    return inner_.descriptionRecord(code);
  }
  bool contains(const PackedCode& code) const override {
    ++asked;
    return inner_.contains(code);
  }
  std::optional<std::string> enclosingHeading(std::string_view cptCode) const override {
    ++asked;
    return inner_.enclosingHeading(cptCode);
  }
  uint32_t cptSequence(std::string_view codeText) const override {
    ++asked;
    return inner_.cptSequence(codeText);
  }
  // Mutable so the const overrides can count.
  mutable int asked = 0;

 private:
  const CodeCatalog& inner_;
};

TEST(CachedCatalog, AnswersLikeItsSourceAndAsksItOnce) {
  testing::FakeCatalog fake;
  fake.descriptions = {{"99213", "Office visit\tOV"}};
  fake.absent = {"S72.001"};
  fake.headings = {{"99213", "99211"}};
  fake.sequences = {{"99213", 950}};
  CountingCatalog counting(fake);
  CachedCatalog cached(counting);
  const PackedCode present = PackedCode::FromText("99213");
  const PackedCode absent = PackedCode::FromTextAs("S72.001", 16);
  // The second round must be answered entirely from the cache, including the absent code, the
  // missing heading and the unknown sequence.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(cached.contains(present));
    EXPECT_FALSE(cached.contains(absent));
    EXPECT_EQ(cached.enclosingHeading("99213"), std::optional<std::string>("99211"));
    EXPECT_EQ(cached.enclosingHeading("99211"), std::nullopt);
    EXPECT_EQ(cached.cptSequence("99213"), 950u);
    EXPECT_EQ(cached.cptSequence("A0021"), 0u);
  }
  // Six distinct questions in the first round and none in the second make six.
  EXPECT_EQ(counting.asked, 6);
  // Descriptions are passed through: result grouping keeps them in the form it shows.
  EXPECT_EQ(cached.descriptionRecord(present), std::optional<std::string>("Office visit\tOV"));
  EXPECT_EQ(cached.descriptionRecord(present), std::optional<std::string>("Office visit\tOV"));
  // The two description calls add two, giving eight.
  EXPECT_EQ(counting.asked, 8);
}

}  // namespace
}  // namespace kes::search
