// How the word index scores codes: its own description first, then the texts that lead to
// it, then its headings; short texts and naming index entries count most.
#include <gtest/gtest.h>

#include <algorithm>

#include "search_corpus.h"
#include "word_families.h"
#include "word_scoring.h"

namespace kesdata::search {
namespace {

const WordHit* hitOf(const std::vector<IndexedWord>& words, const std::string& word, const std::string& code) {
  for (const IndexedWord& w : words) {
    if (w.word != word) continue;
    for (const WordHit& h : w.hits) {
      if (h.code.ToText() == code) return &h;
    }
  }
  return nullptr;
}

CodeDoc doc(const char* code, const char* description, std::vector<std::string> entries = {},
            std::vector<std::string> headings = {}, bool billable = true) {
  return {PackedCode::FromTextAs(code, 16), CT_ICD10CM, billable, description, std::move(entries), {}, std::move(headings)};
}

TEST(WordScoring, DescriptionEntriesAndHeadingsFillTheirOwnScores) {
  std::vector<CodeDoc> docs = {
      doc("J18.9", "Pneumonia, unspecified organism", {"Pneumonia (acute) (double)"}, {"Influenza and pneumonia"}),
      doc("A02.22", "Salmonella pneumonia", {"Infection salmonella with pneumonia of lung"}),
      doc("J18", "Pneumonia, unspecified organism", {}, {}, false),
  };
  std::vector<IndexedWord> words = scoreWords(docs, {});
  const WordHit* j189 = hitOf(words, "PNEUMONIA", "J18.9");
  const WordHit* a0222 = hitOf(words, "PNEUMONIA", "A02.22");
  ASSERT_TRUE(j189 && a0222);
  // The index names J18.9 by the one word "Pneumonia": it outranks the longer description.
  EXPECT_GT(termWeight(*j189), termWeight(*a0222));
  EXPECT_EQ(j189->bonus, 150 + 300);  // found in its description and its index entry; billable
  EXPECT_EQ(hitOf(words, "PNEUMONIA", "J18")->bonus, 100);  // a header code
  const WordHit* lung = hitOf(words, "LUNG", "A02.22");
  ASSERT_TRUE(lung);
  EXPECT_EQ(lung->primary, 0);
  EXPECT_GT(lung->secondary, 0);
  const WordHit* influenza = hitOf(words, "INFLUENZA", "J18.9");
  ASSERT_TRUE(influenza);
  EXPECT_EQ(influenza->primary + influenza->secondary, 0);
  EXPECT_GT(influenza->tertiary, 0);
  // A word in a nonessential modifier of a naming entry does not name the code.
  const WordHit* acute = hitOf(words, "ACUTE", "J18.9");
  ASSERT_TRUE(acute);
  EXPECT_EQ(acute->primary, 0);
  EXPECT_GT(acute->secondary, 0);
  // Filler words and stop words neither count nor lengthen a description.
  EXPECT_EQ(hitOf(words, "OF", "A02.22"), nullptr);
  EXPECT_EQ(hitOf(words, "UNSPECIFIED", "J18.9")->primary, hitOf(words, "ORGANISM", "J18.9")->primary);
}

TEST(WordScoring, AliasPhrasesReachCodesHoldingTheClinicalWords) {
  std::vector<CodeDoc> docs = {
      doc("I21.9", "Acute myocardial infarction, unspecified"),
      doc("I25.2", "Old myocardial infarction"),
      doc("T84.010A", "Broken internal right hip prosthesis, initial encounter"),
  };
  std::vector<PhraseAlias> aliases = {{"heart attack", "myocardial infarction"}, {"mi", "myocardial infarction"}};
  std::vector<IndexedWord> words = scoreWords(docs, aliases);
  for (const char* word : {"HEART", "ATTACK", "MI"}) {
    const WordHit* h = hitOf(words, word, "I21.9");
    ASSERT_TRUE(h) << word;
    EXPECT_GT(h->primary, 0) << word;
    EXPECT_LE(h->primary, 80) << word;
  }
  EXPECT_NE(hitOf(words, "MI", "I25.2"), nullptr);
  EXPECT_EQ(hitOf(words, "HEART", "T84.010A"), nullptr);
}

TEST(WordScoring, JoinedAndPossessiveFormsAreWordsToo) {
  std::vector<std::string> w = searchableWords(
      "Injection, vitamin b-12 (Bell's) of the x-ray, Brown-S\xE9quard, Dimitri-Sturge-Weber, pseudo-Hurler's");
  // A possessive is also found without its apostrophe, as coders type it ("bells palsy");
  // hyphenated words as one word, the way a query token with hyphens reads.
  for (const char* expected : {"INJECTION", "VITAMIN", "B12", "BELL'S", "BELL", "BELLS", "XRAY", "SEQUARD",
                               "BROWNSEQUARD", "DIMITRISTURGEWEBER", "STURGEWEBER", "PSEUDOHURLER'S",
                               "PSEUDOHURLERS"}) {
    EXPECT_NE(std::find(w.begin(), w.end(), expected), w.end()) << expected;
  }
  EXPECT_EQ(std::find(w.begin(), w.end(), "OF"), w.end());
}

TEST(WordScoring, InitialEncountersComeBeforeSubsequentOnesAndSequelae) {
  // Seventh characters weigh the same whatever words their phrase adds: A, then D, then S.
  std::vector<CodeDoc> docs = {doc("S72.001S", "Fracture of right femur, sequela"),
                               doc("S72.001D",
                                   "Fracture of right femur, subsequent encounter for closed fracture with routine healing"),
                               doc("S72.001A", "Fracture of right femur, initial encounter for closed fracture"),
                               doc("S72.001K", "Fracture of right femur, subsequent encounter with nonunion")};
  std::vector<IndexedWord> words = scoreWords(docs, {});
  auto weight = [&](const char* code) { return termWeight(*hitOf(words, "FEMUR", code)); };
  EXPECT_GT(weight("S72.001A"), weight("S72.001D"));
  EXPECT_GT(weight("S72.001D"), weight("S72.001S"));
  EXPECT_GT(weight("S72.001S"), weight("S72.001K"));
}

TEST(SpellingDictionary, HoldsTheWordsAsTheTextsSpellThem) {
  std::vector<CodeDoc> docs = {doc("E34.3", "Diabetes-dwarfism syndrome"), doc("G51.0", "Bell's palsy"),
                               doc("M35.00", "Sicca syndrome", {"Sj\xF6gren's disease"})};
  const auto keys = spellingKeys(docs, mergeIndexWords(scoreWords(docs, {})));
  std::vector<std::string> words;
  for (const auto& [word, key] : keys) words.push_back(word);
  for (const char* w : {"DIABETES", "DWARFISM", "BELL'S", "SJ\xD6GREN'S", "PALSY"})
    EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w;
  // Forms only the word index adds: the check accepts them or never meets them.
  for (const char* w : {"DIABETESDWARFISM", "BELLS", "BELL", "SJOGREN'S", "SJOGRENS"})
    EXPECT_EQ(std::find(words.begin(), words.end(), w), words.end()) << w;
}

TEST(WordIndexWriter, ACommonWordKeepsAFairShareOfEveryBook) {
  std::vector<WordHit> hits;
  for (int i = 0; i < 30; ++i) hits.push_back({PackedCode::FromTextAs("S72." + std::to_string(10 + i), 16), 90});
  hits.push_back({PackedCode::FromTextAs("820.8", 2), 10});
  std::vector<WordHit> kept = fairShare(hits, 10);
  EXPECT_EQ(kept.size(), 10u);
  // Weaker than every ICD-10-CM hit, still kept.
  EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const WordHit& h) { return h.code.ToText() == "820.8"; }));
}

TEST(SearchCorpus, IndexPathsAndCrossReferencesReachTheirCodes) {
  CodeModel model;
  for (const char* c : {"I21", "I21.9", "R10.9", "S72", "S72.0", "M33.90", "M60.9"}) {
    Code code;
    code.text = c;
    code.longDescription = std::string("Description of ") + c;
    model.icd10cm.add(code);
  }
  AlphaIndex index;
  index.codeType = CT_ICD10CM;
  index.terms = {{0, "Attack", "", "", "", {}},
                 {1, "heart", "", "Infarct, myocardium (acute)", "", {}},
                 {0, "Infarct, infarction", "", "", "", {}},
                 {1, "myocardium (acute)", "I21.9", "", "", {}},
                 {0, "Abdominalgia", "", "Pain", "", {}},
                 {0, "Chronic", "", "condition", "", {}},  // an instruction, not a synonym
                 {0, "Fracture (abduction) (adduction)", "", "", "", {}},
                 {1, "hip", "S72.0-", "", "", {}},
                 // "see also", and "see" with "also" in its text: both lead to the target's code.
                 {0, "Dermatomyositis (acute)", "", " also Dermatopolymyositis", "", {}},
                 {0, "Dermatopolymyositis", "M33.90", "", "", {}},
                 {0, "Myositis", "M60.9", "", "Dermatopolymyositis", {}}};
  SearchCorpus corpus(model);
  EXPECT_EQ(corpus.addIndex(index, CT_ICD10CM), 7u);
  EXPECT_EQ(corpus.findDoc(CT_ICD10CM, "M33.90")->entries,
            (std::vector<std::string>{"Dermatomyositis (acute)", "Dermatopolymyositis", "Myositis"}));
  CodeDoc* i219 = corpus.findDoc(CT_ICD10CM, "I21.9");
  ASSERT_NE(i219, nullptr);
  EXPECT_EQ(i219->entries, (std::vector<std::string>{"Attack heart", "Infarct, infarction myocardium (acute)"}));
  EXPECT_EQ(i219->headings, std::vector<std::string>{"Description of I21"});
  CodeDoc* s720 = corpus.findDoc(CT_ICD10CM, "S72.0-");
  ASSERT_NE(s720, nullptr);
  EXPECT_EQ(s720->entries, std::vector<std::string>{"Fracture   hip"});  // ancestors without their modifiers
  EXPECT_EQ(corpus.findDoc(CT_ICD10CM, "S72.099A"), s720);  // the nearest enclosing code
  EXPECT_EQ(corpus.findDoc(CT_ICD10CM, "Z99"), nullptr);
  EXPECT_EQ(corpus.seeSynonyms(), (std::vector<std::pair<std::string, std::string>>{{"ABDOMINALGIA", "PAIN"}}));
}

}  // namespace
}  // namespace kesdata::search
