// The paragraphs of an RTF document with their paragraph style: enough of RTF to read the
// ICD-9-CM releases, whose line kinds and index levels are told apart by paragraph style.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kesdata {

// One paragraph: its \sN style (0 when none) and its text as data text (io/text.h).
// \tab gives '\t' and \line gives '\n'; the text never holds the paragraph break.
// Paragraphs with no text at all are left out.
struct RtfParagraph {
  int style = 0;
  std::string text;
  friend bool operator==(const RtfParagraph&, const RtfParagraph&) = default;
};

// Reads every paragraph in document order, skipping destination groups (font, colour and
// style tables, document info, pictures, headers, footers, \* groups). Unbalanced groups
// and truncated escapes are tolerated; never throws on bad input.
std::vector<RtfParagraph> readRtfParagraphs(std::string_view rtf);

// The bytes of the first member of a zip whose name ends with nameSuffix (letter case
// ignored); empty when the zip or the member is missing or unreadable.
std::string readZipMember(const std::filesystem::path& zip, std::string_view nameSuffix);

}  // namespace kesdata
