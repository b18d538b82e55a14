// Checks on the compiled full data, when the program directory holds it.
#include <gtest/gtest.h>

#include <filesystem>

#include "codes/code_seq.h"
#include "settings/process_state.h"
#include "store/record_types.h"
#include "store/t_index.h"

namespace {

// Every record the presence flags announce can be sized and fetched.
TEST(FullDataTest, EveryAnnouncedRecordFetches) {
  // The test needs compiled data in the program folder; without the B-tree file it is skipped
  // rather than failed.
  std::string dir = std::string(KES_TEST_PROG_DIR) + "/";
  if (!std::filesystem::exists(dir + "data/mdix_btree.idx")) GTEST_SKIP() << "no compiled data";
  kes::initProcessState(dir);
  TIndex index;
  std::vector<PackedCode> keys = index.GetBTree().Keys();
  // More than 50000 keys keeps a nearly empty store from passing the loop below by having nothing
  // to check.
  ASSERT_GT(keys.size(), 50000u);
  size_t fetched = 0;
  std::vector<char> buffer;
  for (const PackedCode& code : keys) {
    uint32_t flags = 0;
    // Every key that Keys lists must also be found by Find and by Contains, and Find supplies the
    // presence flags that drive the inner loop.
    ASSERT_EQ(index.GetBTree().Find(code, &flags), MasterBTree::kFound) << code.Text();
    ASSERT_TRUE(index.Contains(code)) << code.Text();
    for (uint32_t type : kAllRecordTypes) {
      if ((flags & type) == 0) continue;
      int size = index.GetRecordSize(code, type);
      ASSERT_GE(size, 0) << code.Text() << " type " << type;
      // The buffer is one byte longer than the capacity passed, and GetRecord must return exactly
      // the size that GetRecordSize gave.
      buffer.assign(static_cast<size_t>(size) + 1, '\0');
      ASSERT_EQ(index.GetRecord(code, type, buffer.data(), size), size) << code.Text() << " type " << type;
      ++fetched;
    }
  }
  // There must be more fetched records than keys, so on average a code has to announce more than
  // one record type.
  EXPECT_GT(fetched, keys.size());
  kes::initProcessState("");
}

// A category of each book shows its listing.
TEST(FullDataTest, TabularListingsOfEachBook) {
  std::string dir = std::string(KES_TEST_PROG_DIR) + "/";
  if (!std::filesystem::exists(dir + "data/i10_tabular.dat")) GTEST_SKIP() << "no compiled data";
  kes::initProcessState(dir);
  CodeSeq seq;
  // A local CodeSeq is put in g_codeSeq while the listings are selected, and the previous pointer
  // is restored before the test ends.
  CodeSeq* previous = g_codeSeq;
  g_codeSeq = &seq;
  TIndex index;
  std::vector<PackedCode> codes = {PackedCode::FromText("250"), PackedCode::FromText("E11"),
                                   PackedCode::FromText("J1234"), PackedCode::FromText("45")};
  // Keys come in key order, so the loop adds just the first CPT key it meets and stops.
  for (const PackedCode& key : index.GetBTree().Keys()) {
    if (key.CodeType() != CT_CPT) continue;
    codes.push_back(key);  // the first CPT code of the store
    break;
  }
  for (const PackedCode& code : codes) {
    index.SelectTabular(code);
    EXPECT_GT(index.TabularLineCount(), 0) << code.Text();
    EXPECT_GT(index.TabularHeaderLineCount(), 0) << code.Text();
  }
  g_codeSeq = previous;
  kes::initProcessState("");
}

}  // namespace
