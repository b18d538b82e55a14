#include "search/code_page.h"

#include <gtest/gtest.h>

namespace kes::search {
namespace {

TEST(CodePage, Utf8BecomesTheEnginesCodePage) {
  const std::pair<std::string, std::string> cases[] = {
      {"Sj\xC3\xB6gren", "Sj\xF6gren"},               // ö
      {"Brown-S\xC3\xA9quard", "Brown-S\xE9quard"},    // é
      {"\xE2\x82\xAC \xC5\x93", "\x80 \x9C"},          // € and œ from the 0x80..0x9F row
      {"\xE2\x88\x9A", "?"},                           // a character the code page lacks
      {"Sj\xF6gren", "Sj\xF6gren"},                    // already the code page: kept
      {"\xC3", "\xC3"},                                // a cut sequence: kept as it stands
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(utf8ToAnsi(in), out) << in;
  // And back, where the code page has the character.
  for (const char* text : {"Sj\xC3\xB6gren", "\xE2\x82\xAC \xC5\x93", "plain"}) EXPECT_EQ(ansiToUtf8(utf8ToAnsi(text)), text);
}

}  // namespace
}  // namespace kes::search
