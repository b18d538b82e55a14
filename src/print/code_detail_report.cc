#include "print/code_detail_report.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "codes/code_types.h"
#include "settings/process_state.h"
#include "store/t_index.h"

namespace kes::print {
namespace {

struct ListingRow {
  std::string text;
  int indent = 0;  // steps of the print indentation
};

// Blanks counted as the listing shows them: more than one is halved.
int indentOf(int blanks) { return blanks > 1 ? blanks / 2 : blanks; }

std::string trimEnd(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  return text;
}

// A CPT or HCPCS listing line: two leading bytes, blanks, the five-character code and a tab.
ListingRow readProcedureLine(std::string_view line) {
  if (line.find("No codes were found") != std::string_view::npos) return {trimEnd(std::string(line)), 0};
  line.remove_prefix(std::min<size_t>(2, line.size()));
  int blanks = 0;
  while (!line.empty() && line.front() == ' ') {
    line.remove_prefix(1);
    ++blanks;
  }
  std::string text(line);
  if (text.size() > 5 && text[5] == '\t') text[5] = ' ';
  return {trimEnd(std::move(text)), indentOf(blanks)};
}

// An ICD listing line: a flags byte (0x80 or more), blanks and tabs, code, tab, description.
ListingRow readIcdLine(std::string_view line) {
  if (!line.empty() && static_cast<uint8_t>(line.front()) >= 0x80) line.remove_prefix(1);
  int blanks = 0;
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    line.remove_prefix(1);
    ++blanks;
  }
  return {trimEnd(std::string(line)), indentOf(blanks)};
}

}  // namespace

int fillCodeDetailTable(const PackedCode& code, CPrintData& data) {
  data.addColumn("Code", 0.0);
  data.addColumn("Description", 1.0);
  if (!g_index || !code.IsValid()) return 0;
  const uint32_t type = code.CodeType();
  const bool procedureBook = type == CT_CPT || type == CT_HCPCS;
  g_index->SelectTabular(code);
  int added = 0;
  for (int i = 0; i < g_index->TabularLineCount(); ++i) {
    const std::string* stored = g_index->TabularLine(i);
    if (!stored) continue;
    ListingRow row = procedureBook ? readProcedureLine(*stored) : readIcdLine(*stored);
    // The code column holds the first word when it reads as a code.
    const size_t end = row.text.find(procedureBook ? ' ' : '\t');
    std::string codeText, description = row.text;
    if (end != std::string::npos) {
      const std::string word = row.text.substr(0, end);
      const PackedCode parsed = type == CT_ICD10CM ? PackedCode::FromTextAs(word, 16) : PackedCode::FromText(word);
      if (parsed.IsValid() && parsed.ToText() != "00") {
        codeText = word;
        description = row.text.substr(end + 1);
      }
    }
    CPrintRecord record;
    record.items.emplace_back(codeText);
    record.items.emplace_back(description);
    record.items.back().indent = row.indent;
    data.records.push_back(std::move(record));
    ++added;
  }
  return added;
}

CPrintData codeDetailReport(const PackedCode& code) {
  CPrintData data;
  data.title = "Code Detail - " + code.ToText();
  fillCodeDetailTable(code, data);
  return data;
}

}  // namespace kes::print
