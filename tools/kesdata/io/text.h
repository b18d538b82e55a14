// Small text helpers of the source readers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kesdata {

// Every text the compiler writes is Windows-1252, the code page of the data files. Accented
// letters keep their byte; typographic punctuation (curly quotes, dashes, ellipsis, bullet,
// trade mark) takes its plain form so that what a user types (an apostrophe, a hyphen) finds
// it; control bytes and bytes the code page leaves unassigned are dropped.
void appendDataByte(std::string& out, unsigned char cp1252);
// A UTF-8 source text (the XML releases, the HCPCS text files) as data text; characters the
// code page lacks, and malformed bytes, become '?'.
std::string utf8ToDataText(std::string_view utf8);

// Binds each word of an index text that reads as a code ("429.9", "99M") to the word before
// it by a no-break space (a lone such word gets one before it): an index result line takes a
// code-shaped word for its code and drops it from its text.
std::string bindCodeShapedWords(std::string_view text);

std::string_view trim(std::string_view text);
// Inner runs of white space (blanks, tabs, line breaks) become one blank; ends trimmed.
std::string collapseSpaces(std::string_view text);

std::vector<std::string_view> split(std::string_view text, char separator);

// Calls fn(line, number) for each line of `text` (numbers from 1, line without its line
// feed or carriage return); stops early when fn returns false.
void forEachLine(std::string_view text,
                 const std::function<bool(std::string_view line, size_t number)>& fn);

// The whole file, or false when it cannot be read.
bool readWholeFile(const std::string& path, std::string* out);

}  // namespace kesdata
