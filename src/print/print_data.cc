/*
 * Builders that append columns and records to a report's print data; each record gets one item per
 * text, all with the same attribute value.
 */
#include "print/print_data.h"

void CPrintData::addColumn(std::string_view columnTitle, double position, double width) {
  columns.push_back(CPrintColumn{std::string(columnTitle), position, width});
}

void CPrintData::addRecord(const std::vector<std::string>& texts, int attributes) {
  CPrintRecord record;
  record.items.reserve(texts.size());
  for (const auto& text : texts) record.items.emplace_back(text, attributes);
  records.push_back(std::move(record));
}
