/*
 * Checks the defaults of print data, columns and items, and that the builders keep column widths
 * and give every item of a record the attribute value passed in.
 */
#include "print/print_data.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintData, DefaultsAndBuilders) {
  CPrintData data;
  EXPECT_EQ(data.fontName, "Times New Roman");
  EXPECT_EQ(data.fontSize, 12);
  EXPECT_FALSE(data.printColumnHeaders);
  EXPECT_EQ(data.columnCount(), 0);

  CPrintColumn column;
  EXPECT_EQ(column.position, -1.0);
  EXPECT_EQ(column.width, -1.0);
  CPrintItem item;
  EXPECT_EQ(item.attributes, 256);
  EXPECT_EQ(item.fontSize, -1);
  EXPECT_EQ(item.indent, 0);
  EXPECT_EQ(item.fontName, "");

  data.addColumn("Code", 0.0);
  data.addColumn("Description", 0.75, 2.5);
  // One text gives one item; kPrintItemHeading is 257, the plain value 256 plus the bold bit.
  data.addRecord({"0|Heading"}, kPrintItemHeading);
  data.addRecord({"99213", "Office visit"});
  EXPECT_EQ(data.columnCount(), 2);
  EXPECT_EQ(data.columns[1].width, 2.5);
  EXPECT_EQ(data.columns[0].width, -1.0);
  ASSERT_EQ(data.records.size(), 2u);
  EXPECT_EQ(data.records[0].items[0].attributes, 257);
  EXPECT_EQ(data.records[1].items[1].text, "Office visit");
  EXPECT_EQ(data.records[1].items[1].attributes, 256);
  // The constants are pinned to their numbers: 129 is centre plus bold, 128 centre alone.
  EXPECT_EQ(kPrintPageTitle, 129);
  EXPECT_EQ(kPrintNotice, 128);
}

}  // namespace
