/*
 * Turns the records of the process-wide g_index into display text. fetchText sizes a buffer with
 * GetRecordSize and then reads the record into it. GetDescription keeps the tab-separated field
 * that the length preferences choose and cuts it at the first line break. GetCodeDate returns the
 * date record as it is. While g_index is null, every lookup reports nothing.
 */
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "codes/keslib.h"
#include "settings/message_sink.h"
#include "settings/settings_keys.h"
#include "store/record_types.h"
#include "store/t_index.h"

namespace {

constexpr const char* kNoDescription = "<No description available>";

// The text of one record: asks the size, then fetches. Null when the store has no record.
std::optional<std::string> fetchText(const PackedCode& code, uint32_t type) {
  if (!g_index) return std::nullopt;
  int size = g_index->GetRecordSize(code, type);
  if (size < 0) return std::nullopt;
  // One zero byte past the record size keeps the text terminated even when the record fills the
  // whole buffer.
  std::vector<char> buffer(size_t(size) + 1, '\0');
  int got = g_index->GetRecord(code, type, buffer.data(), size);
  // A failed read still counts as a record, so the caller shows an empty text rather than the
  // no-description fallback.
  if (got < 0) return std::string();
  return std::string(buffer.data(), strnlen(buffer.data(), size_t(size)));
}

// Field `index` (0-based) of a tab-separated text; empty when there are fewer fields.
std::string field(const std::string& text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t tab = text.find('\t', start);
    if (tab == std::string::npos) return "";
    start = tab + 1;
  }
  // A last field has no tab after it, so find gives npos and substr clamps that huge length to the
  // end of the text.
  return text.substr(start, text.find('\t', start) - start);
}

std::string cutAt(std::string text, char c) { return text.substr(0, text.find(c)); }

}  // namespace

namespace Keslib {

bool codeExists(const PackedCode& code) { return g_index && g_index->Contains(code); }

}  // namespace Keslib

std::string GetDescription(const PackedCode& code) {
  try {
    int lengthOption = 0;
    if (kes::readPreference(kes::keys::kPreferenceOption) == 0)
      lengthOption = kes::readPreference(kes::keys::kPreferenceLength);

    uint32_t type = descriptionRecordType(code.CodeType());
    std::optional<std::string> record = type ? fetchText(code, type) : std::nullopt;
    if (!record) return kNoDescription;

    std::string text = *record;
    switch (lengthOption) {
      case 0: text = cutAt(text, '\t'); break;
      case 1: text = cutAt(field(text, 2), '\n'); break;  // the 48-character form
      case 2: text = field(text, 1); break;                 // the 35-character form
      default: break;
    }
    // Example: a full text of Diabetes full, a carriage return, then a tab, keeps the return after
    // the tab cut above; this second cut drops it.
    text = cutAt(cutAt(text, '\n'), '\r');
    if (code.CodeType() == CT_ICD10CM) text += ' ';
    return text;
  } catch (const std::bad_alloc&) {
    kes::showMessage("Error: Invalid description length :: GetDescription()");
    return "No Description found";
  }
}

std::string GetCodeDate(const PackedCode& code) {
  return fetchText(code, BT_ICD10_DATE).value_or("");
}
