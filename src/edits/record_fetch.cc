/*
 * Wraps the global index's record calls. fetchRecord checks presence, then size, then reads, while
 * fetchBySize skips the presence check. Both reject sizes above kMaxRecordBytes, show the given
 * failure message as an error box, and share fetchSized for the read. The remaining helpers turn
 * fetched bytes into texts and format codes with their descriptions.
 */
#include "edits/record_fetch.h"

#include <algorithm>
#include <cstring>

#include "codes/keslib.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "store/t_index.h"

namespace kes::edits {
namespace {

void removeFirstLineFeed(std::string& text) {
  if (size_t lf = text.find('\n'); lf != std::string::npos) text.erase(lf, 1);
}

std::optional<std::string> fetchSized(const PackedCode& code, uint32_t type, int size,
                                      std::string_view failureMessage) {
  // The buffer is exactly the reported size and zero-filled.
  std::string bytes(static_cast<size_t>(size), '\0');
  // The store signals a failed read with a negative return.
  if (g_index->GetRecord(code, type, bytes.data(), size) < 0) {
    showMessage(failureMessage, "", Icon::Error);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<std::string> fetchRecord(const PackedCode& code, uint32_t type,
                                       std::string_view failureMessage) {
  // A missing index or a missing record returns nothing without a message.
  if (!g_index || !g_index->HasRecord(code, type)) return std::nullopt;
  int size = g_index->GetRecordSize(code, type);
  // A negative size is a store failure; a size above the cap is taken for damage.
  if (size < 0 || size > kMaxRecordBytes) {
    showMessage(failureMessage, "", Icon::Error);
    return std::nullopt;
  }
  return fetchSized(code, type, size, failureMessage);
}

std::optional<std::string> fetchBySize(const PackedCode& code, uint32_t type,
                                       std::string_view failureMessage, int capacity) {
  if (!g_index) return std::nullopt;
  int size = g_index->GetRecordSize(code, type);
  // Unlike fetchRecord, a size of zero or less returns an empty string with no message.
  if (size <= 0) return std::string();
  if (size > kMaxRecordBytes) {
    showMessage(failureMessage, "", Icon::Error);
    return std::nullopt;
  }
  // A fixed capacity smaller than the record makes the fetch fail, as a fixed buffer would.
  if (capacity > 0 && size > capacity) {
    showMessage(failureMessage, "", Icon::Error);
    return std::nullopt;
  }
  return fetchSized(code, type, size, failureMessage);
}

std::string recordText(const std::string& bytes) {
  // With no NUL in the bytes, the whole string is the text.
  return bytes.substr(0, strnlen(bytes.data(), bytes.size()));
}

std::vector<std::string_view> nulTerminatedTexts(std::string_view record) {
  std::vector<std::string_view> texts;
  while (!record.empty()) {
    const size_t end = record.find('\0');
    const std::string_view text = record.substr(0, end);
    // An empty text, from a leading NUL or two NULs in a row, ends the list; "ab\0cd\0\0ef" gives
    // "ab" and "cd".
    if (text.empty()) break;
    texts.push_back(text);
    // A last text without its NUL is still counted.
    if (end == std::string_view::npos) break;
    record.remove_prefix(end + 1);
  }
  return texts;
}

std::string codeLine(const PackedCode& code) {
  std::string line = code.ToText() + " " + GetDescription(code);
  // Only the first line feed is removed; any later line breaks in the description stay.
  removeFirstLineFeed(line);
  return line;
}

std::string shownDescription(const PackedCode& code) {
  std::string text = GetDescription(code);
  removeFirstLineFeed(text);
  return text.empty() ? "No description found" : text;
}

}  // namespace kes::edits
