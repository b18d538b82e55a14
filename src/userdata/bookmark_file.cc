#include "userdata/bookmark_file.h"

namespace kes::userdata {

namespace {

constexpr std::string_view kLineBreakMark = "\\&";

// Text of a zero-padded field: up to its first zero byte.
std::string fieldText(std::string_view field) { return std::string(field.substr(0, field.find('\0'))); }

void appendField(std::string& out, std::string_view text, size_t width) {
  text = text.substr(0, width);
  out.append(text);
  out.append(width - text.size(), '\0');
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0;;) {
    size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) {
      out.append(text.substr(pos));
      return out;
    }
    out.append(text.substr(pos, hit - pos)).append(to);
    pos = hit + from.size();
  }
}

}  // namespace

std::string encodeLineBreaks(std::string_view text) { return replaceAll(text, "\n", kLineBreakMark); }
std::string decodeLineBreaks(std::string_view text) { return replaceAll(text, kLineBreakMark, "\n"); }

std::vector<BookMark_Data> decodeBookmarks(std::string_view bytes) {
  std::vector<BookMark_Data> out;
  while (bytes.size() >= kBookmarkCodeWidth) {
    BookMark_Data mark;
    mark.code = fieldText(bytes.substr(0, kBookmarkCodeWidth));
    bytes.remove_prefix(kBookmarkCodeWidth);
    if (bytes.size() < kBookmarkCategoryWidth) break;  // a cut record: nothing more to read
    mark.category = fieldText(bytes.substr(0, kBookmarkCategoryWidth));
    bytes.remove_prefix(kBookmarkCategoryWidth);
    // The whole line, however long: an edited description may grow past any fixed buffer
    // once its line feeds are written as two characters.
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    mark.description = decodeLineBreaks(line);
    out.push_back(std::move(mark));
  }
  return out;
}

std::string encodeBookmarks(const std::vector<BookMark_Data>& bookmarks) {
  std::string out;
  for (const auto& mark : bookmarks) {
    appendField(out, mark.code, kBookmarkCodeWidth);
    appendField(out, mark.category, kBookmarkCategoryWidth);
    out += encodeLineBreaks(mark.description);
    out += '\n';
  }
  return out;
}

}  // namespace kes::userdata
