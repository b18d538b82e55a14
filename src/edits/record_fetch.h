// Fetching one master-store record in the store's calling order: presence, size, fetch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::edits {

// Records larger than this are taken for damage: no viewer shows anything near this size.
inline constexpr int kMaxRecordBytes = 16 << 20;

// The bytes of record `type` of `code`, exactly the size the store asks for. Nothing when the
// store lacks the record; when the size or the fetch fails, `failureMessage` is shown (as an
// error box) and nothing is returned.
std::optional<std::string> fetchRecord(const PackedCode& code, uint32_t type,
                                       std::string_view failureMessage);

// The same without the presence test, for readers that go by the size alone: a size of zero or
// less gives an empty result and no message.
std::optional<std::string> fetchBySize(const PackedCode& code, uint32_t type,
                                       std::string_view failureMessage, int capacity = 0);

// The text of a NUL-terminated record (up to its first NUL).
std::string recordText(const std::string& bytes);

// The texts of a record of NUL-terminated texts ended by an empty one (or by the record's end;
// a last text without its NUL counts).
std::vector<std::string_view> nulTerminatedTexts(std::string_view record);

// "<code> <description>" as the lists show a code: the first line feed removed.
std::string codeLine(const PackedCode& code);
// A description as the viewers show it beside a list: the first line feed removed,
// "No description found" when empty.
std::string shownDescription(const PackedCode& code);

}  // namespace kes::edits
