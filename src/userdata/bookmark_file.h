// The bookmark file "bookmark.dat": records back to back, no header. A record is the code
// text in 10 bytes and the category in 35 bytes (both padded with zero bytes), then the
// description on one line, its line feeds written as "\&".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kes::userdata {

struct BookMark_Data {
  std::string code;         // code text, "#" marks an ICD-10-CM V code
  std::string description;  // free text, may hold line feeds
  std::string category;     // may be empty

  friend bool operator==(const BookMark_Data&, const BookMark_Data&) = default;
};

constexpr size_t kBookmarkCodeWidth = 10;
constexpr size_t kBookmarkCategoryWidth = 35;
constexpr size_t kBookmarkDescriptionLimit = 1000;  // as edited

// Reads records until the bytes end; a cut last record ends the reading quietly.
std::vector<BookMark_Data> decodeBookmarks(std::string_view bytes);
std::string encodeBookmarks(const std::vector<BookMark_Data>& bookmarks);

// Line feeds as the file keeps them ("\&") and back.
std::string encodeLineBreaks(std::string_view text);
std::string decodeLineBreaks(std::string_view text);

}  // namespace kes::userdata
