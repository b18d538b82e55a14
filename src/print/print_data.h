// The data of one printed report: a title, column positions and records of text items.
// Reports fill it; the page layout reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text attribute bits of an item, a page title or a footer.
enum PrintAttribute : int {
  PA_BOLD = 1,
  PA_ITALIC = 2,
  PA_UNDERLINE = 4,
  PA_STRIKEOUT = 8,
  PA_BORDER = 16,
  PA_RIGHT = 64,  // ignored when PA_CENTER is set
  PA_CENTER = 128,
  PA_EXPAND_TABS = 256,
  PA_SINGLE_LINE = 512,
  PA_NO_CLIP = 1024,
  PA_VCENTER = 2048,
};

// Common attribute values.
constexpr int kPrintItemPlain = PA_EXPAND_TABS;              // 256: ordinary items
constexpr int kPrintItemHeading = PA_EXPAND_TABS | PA_BOLD;  // 257: bold headings
constexpr int kPrintPageTitle = PA_CENTER | PA_BOLD;         // 129: page title, page number
constexpr int kPrintNotice = PA_CENTER;                      // 128: the notice line

struct CPrintItem {
  int attributes = kPrintItemPlain;
  std::string fontName;  // empty: the report's font
  int fontSize = -1;     // -1: the report's font size
  std::string text;
  int indent = 0;  // steps of 0.25 inch added to the column position

  CPrintItem() = default;
  explicit CPrintItem(std::string itemText, int itemAttributes = kPrintItemPlain)
      : attributes(itemAttributes), text(std::move(itemText)) {}
};

// The n-th item belongs to the n-th column; a missing item leaves its column empty.
struct CPrintRecord {
  std::vector<CPrintItem> items;
};

struct CPrintColumn {
  std::string title;
  double position = -1.0;  // inches from the left edge of the body
  double width = -1.0;     // inches; zero or less reaches the right edge of the body
};

struct CPrintData {
  std::string fontName = "Times New Roman";
  int fontSize = 12;
  std::string title;
  bool printColumnHeaders = false;
  std::vector<CPrintRecord> records;
  std::vector<CPrintColumn> columns;

  int columnCount() const { return static_cast<int>(columns.size()); }
  void addColumn(std::string_view columnTitle, double position, double width = -1.0);
  // Appends a record of one item per text, each with `attributes`.
  void addRecord(const std::vector<std::string>& texts, int attributes = kPrintItemPlain);
};
