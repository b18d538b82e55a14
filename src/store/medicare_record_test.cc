#include "store/medicare_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "store/record_types.h"

namespace kes::store {
namespace {

std::string fieldAt(const std::vector<uint8_t>& record, int offset) {
  return std::string(reinterpret_cast<const char*>(record.data() + offset));
}

std::vector<uint8_t> parse(const std::string& stored) {
  std::vector<uint8_t> record(kMedicareRecordSize, 0);
  parseMedicareRecord(stored, record.data());
  return record;
}

// The separators of the 64 fields in order, then the remainder.
const char kSeparators[] =
    "|\t||\t||\t||\t||\t||\t||\t||\t||\t||\t||\t\t\t\t\t\t||\t||\t||\t||\t||\t||\t||\t||\t||\t";

TEST(MedicareRecordTest, FieldsLandAtTheirOffsets) {
  std::string stored = "*";  // the first character is skipped
  for (size_t i = 0; i < std::strlen(kSeparators); ++i) stored += std::to_string(i % 10) + kSeparators[i];
  stored += "rest";
  std::vector<uint8_t> record = parse(stored);
  const struct {
    int offset;
    const char* text;
  } fields[] = {{0, "0"}, {4, "1"}, {8, "2"}, {116, "0"}, {121, "1"}, {185, "2"}, {207, "6"},
                {224, "7"}, {424, "8"}, {624, "9"}, {962, "3"}, {212, "rest"}};
  for (const auto& f : fields) EXPECT_EQ(fieldAt(record, f.offset), f.text) << f.offset;
}

TEST(MedicareRecordTest, LongFieldsAreCutAndMissingSeparatorsEndTheParse) {
  // Field 0 is 4 bytes wide: 3 characters and the NUL.
  std::vector<uint8_t> record = parse("*ABCDEFG|second\tthird");
  EXPECT_EQ(fieldAt(record, 0), "ABC");
  EXPECT_EQ(fieldAt(record, 4), "sec");
  EXPECT_EQ(fieldAt(record, 8), "third");
  EXPECT_EQ(fieldAt(record, 14), "");
  EXPECT_EQ(fieldAt(record, 212), "");
  // Only the first 679 characters of the stored text count.
  std::string stored = "*" + std::string(700, 'x');
  record = parse(stored);
  EXPECT_EQ(fieldAt(record, 0), "xxx");
  EXPECT_EQ(parse("").size(), static_cast<size_t>(kMedicareRecordSize));
}

}  // namespace
}  // namespace kes::store
