/*
 * Builds the tab-separated description record: both texts are flattened to one line, and the brief
 * text is cut at word boundaries to 35 and 48 characters by fitToWidth.
 */
#include "model/description.h"

namespace kesdata {
namespace {

std::string flatten(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  while (!out.empty() && out.back() == ' ') out.pop_back();
  size_t start = out.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : out.substr(start);
}

bool isTrailingJunk(char c) {
  return c == ' ' || c == ',' || c == ';' || c == ':' || c == '-' || c == '/' || c == '(';
}

}  // namespace

std::string fitToWidth(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // Scans back from text[limit] to the last blank at or before it; e.g. "acute heart failure" with
  // limit 10 stops at index 5 and keeps "acute".
  size_t cut = limit;
  while (cut > 0 && text[cut] != ' ') --cut;  // text[limit] exists since size > limit
  // With no blank after index 0 the first word is too long, so it is cut hard at the limit.
  if (cut == 0) cut = limit;
  std::string out(text.substr(0, cut));
  while (!out.empty() && isTrailingJunk(out.back())) out.pop_back();
  // If trimming emptied the prefix, the hard cut is used; e.g. "--- long" with limit 5 trims "---"
  // to nothing and returns "--- l".
  return out.empty() ? std::string(text.substr(0, limit)) : out;
}

std::string makeDescriptionRecord(std::string_view longText, std::string_view shortText) {
  std::string full = flatten(longText);
  std::string brief = flatten(shortText.empty() ? longText : shortText);
  return full + "\t" + fitToWidth(brief, 35) + "\t" + fitToWidth(brief, 48);
}

}  // namespace kesdata
