// The user files of the earlier generation of the product, one of each per installation.
//   "zorv.bmk": "bm1" (any case), then records: the code text in 10 bytes padded with zero
//   bytes, a 4-byte little-endian signed description length, the description ("\&" for a
//   line feed; other line feeds are dropped).
//   "zorv.stk": lines in pairs, a code text then its note; in the note character 1 stands for
//   a carriage return and a character 2 right after it for the line feed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "userdata/bookmark_file.h"

namespace kes::userdata {

struct OldBookmarks {
  bool valid = false;         // the header was there
  bool unknownFormat = false;  // a description length ran past the end of the file
  std::vector<BookMark_Data> bookmarks;  // one per code, no categories
};
OldBookmarks decodeOldBookmarks(std::string_view bytes);

struct OldStickyNote {
  std::string code;
  std::string text;  // with carriage return + line feed line breaks
};
std::vector<OldStickyNote> decodeOldStickyNotes(std::string_view bytes);

}  // namespace kes::userdata
