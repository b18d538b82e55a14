// Small text helpers of the source readers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kesdata {

// UTF-8 to single-byte ISO-8859-1: characters above U+00FF, and malformed bytes, become '?'.
std::string utf8ToLatin1(std::string_view utf8);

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
