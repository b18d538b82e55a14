// Checks the compiled data folder of the program directory against the public sources: every
// code the reader stages take from the sources is in the store, with its long description.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pipeline/compiler.h"
#include "store/record_types.h"
#include "store/t_index.h"

namespace kesdata {
namespace {

namespace fs = std::filesystem;

// Skipped unless both the compiled folder and the icd10cm sources exist. The code model is rebuilt
// in memory from the sources, and then each code's description record is read from the store. Only
// the first five missing or different codes per book are printed, but all of them are counted.
TEST(FullData, EveryCodeOfTheSourcesHasItsLongDescription) {
  fs::path data = fs::path(KES_TEST_PROG_DIR) / "data";
  fs::path sources = KES_TEST_SOURCES_DIR;
  if (!fs::exists(data / "mdix_btree.idx") || !fs::exists(sources / "icd10cm"))
    GTEST_SKIP() << "no compiled data in " << data << " or no sources";

  Report report;
  CompileContext ctx;
  ctx.sources = sources;
  ctx.cptFile = sampleCptFile();
  ctx.supplementFile = sampleSupplementFile();
  ctx.report = &report;
  CodeModel model;
  // The limit runs only the stages numbered below kWriteStore, so the model is built without
  // reaching that stage.
  ASSERT_TRUE(runStages(ctx, model, kWriteStore)) << (report.errors().empty() ? "" : report.errors().back());
  // A model this large shows that the full sources were read, not a small sample.
  ASSERT_GT(model.icd10cm.size(), 90000u);

  TIndex index((data / "mdix_btree.idx").c_str(), (data / "mdix.idx").c_str(), (data / "mdix.dat").c_str());
  for (const CodeBook* book : model.books()) {
    size_t missing = 0, different = 0;
    for (const Code& code : book->codes()) {
      uint32_t type = descriptionRecordType(code.codeType);
      int size = index.GetRecordSize(code.packed, type);
      if (size <= 0) {
        if (++missing <= 5) ADD_FAILURE() << code.text << ": size " << size;
        continue;
      }
      std::string buffer(static_cast<size_t>(size), '\0');
      ASSERT_GE(index.GetRecord(code.packed, type, buffer.data(), size), 0) << code.text;
      // The long description is the record's text before its first tab or NUL. Building the set
      // with an explicit length of 2 keeps the NUL, which a plain "\t\0" literal would cut off.
      std::string full = buffer.substr(0, buffer.find_first_of(std::string("\t\0", 2)));
      if (full != code.longDescription && ++different <= 5)
        ADD_FAILURE() << code.text << ": \"" << full << "\" != \"" << code.longDescription << "\"";
    }
    EXPECT_EQ(missing, 0u) << "book " << book->codeType();
    EXPECT_EQ(different, 0u) << "book " << book->codeType();
  }
}

}  // namespace
}  // namespace kesdata
