/*
 * Checks the word rules shared by indexing and searching: the query rewrite with its merge order
 * and line-feed handling, the stop list and number filter, and the splitting and cutting of
 * description text into index words.
 */
#include "search/word_normalize.h"

#include <gtest/gtest.h>

namespace kes::search {
namespace {

TEST(WordNormalize, QueryRewrite) {
  const std::pair<const char*, const char*> cases[] = {
      {"X RAY OF GALL BLADDER", "XRAY OF GALLBLADDER"},
      {"X-RAY CHEST", "XRAY CHEST"},
      {"QUERVAINS", "QUERVAIN'S"},
      {"DEQUERVAINS TENOSYNOVITIS", "DE QUERVAIN'S TENOSYNOVITIS"},
      {"DEQUERVAIN'S", "DE QUERVAIN'S"},
      {"  FRACTURE   FEMUR ", "FRACTURE FEMUR"},
      // After a merge the word that moved up is passed over by rules 1, 4 and 5 ...
      {"X RAY X-RAY", "XRAY X-RAY"},
      {"GALL BLADDER QUERVAINS", "GALLBLADDER QUERVAINS"},
      // ... but still serves as the previous word of the next merge.
      {"GALL BLADDER X RAY", "GALLBLADDER XRAY"},
      // A leading line feed belongs to the first word; later ones separate words.
      {"A\nB C\nD", "A\nB C D"},
      {"RAY", "RAY"},
      {"", ""},
  };
  // Streaming the input names the failing case in the message.
  for (const auto& [in, out] : cases) EXPECT_EQ(normalizeQuery(in), out) << in;
}

TEST(WordNormalize, StopWordsAndNumbers) {
  for (const char* w : {"a", "AND", "Of", "not", "or", "the", "to", "with", "without", "except",
                        "other", "than", "by", "in", "for", "see", "also"})
    EXPECT_TRUE(isStopWord(w)) << w;
  // Matching covers the whole word: prefixes and extensions of stop words are not stop words.
  for (const char* w : {"", "an", "ofs", "withou", "femur"}) EXPECT_FALSE(isStopWord(w)) << w;

  EXPECT_TRUE(isSearchableWord("FEMUR"));
  EXPECT_TRUE(isSearchableWord("0"));        // a zero value is searched
  EXPECT_TRUE(isSearchableWord("B12"));
  EXPECT_FALSE(isSearchableWord("2"));
  EXPECT_FALSE(isSearchableWord("12TH"));
  EXPECT_FALSE(isSearchableWord("WITH"));
  EXPECT_EQ(leadingInteger("-3x"), -3);
  // Twenty nines stop at nine digits, because the digit loop breaks once the value exceeds
  // 100000000.
  EXPECT_EQ(leadingInteger("99999999999999999999"), 999999999);
}

TEST(WordNormalize, IndexWordsOfDescriptions) {
  EXPECT_EQ(indexWordOf("fracture,"), "FRACTURE");
  EXPECT_EQ(indexWordOf("(femur)"), "FEMUR");
  EXPECT_EQ(indexWordOf("quervain's"), "QUERVAIN'S");
  // Outer apostrophes are trimmed; the inner one of "quervain's" is kept.
  EXPECT_EQ(indexWordOf("'s'"), "S");
  EXPECT_EQ(indexWordOf("x-Rays"), "XRAYS");
  EXPECT_EQ(indexWordOf("--"), "");
  EXPECT_EQ(indexWordOf("PNEUMONOULTRAMICROSCOPICSILICOVOLCANOCONIOSIS").size(), kIndexWordMax);

  const std::vector<std::string> expected = {"OPEN", "FRACTURE", "OF", "NECK", "FEMUR",
                                             "NON", "TRAUMATIC", "XRAY", "B12", "DE", "QUERVAIN'S"};
  // The hyphen of "non-traumatic" and the tab, slash, semicolon, comma and brackets split words,
  // and the stop word OF is kept.
  EXPECT_EQ(indexWordsOf("Open fracture of neck (femur), non-traumatic; x-ray\tB12/de Quervain's"),
            expected);
  // The hyphen after x-ray is a delimiter, so the x-ray match stands and "guided" becomes a word
  // of its own.
  EXPECT_EQ(indexWordsOf("x-ray-guided"), (std::vector<std::string>{"XRAY", "GUIDED"}));
  EXPECT_TRUE(indexWordsOf(" ,;- ").empty());
}

}  // namespace
}  // namespace kes::search
