// Stored note texts cut into report lines. Only a carriage return + line feed ends a line (a
// lone line feed or carriage return stays in it, and breaks the printed text there); empty
// lines are dropped. The kinds of text differ in what their tabs and first line become.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kes::print {

enum class TextRule {
  Notes,             // CPT guidelines and instructions: every tab becomes "|"
  FirstLineHeading,  // HCPCS section notes: the first line ended by CR LF is a heading "0|..."
                     // with its tabs kept; in later lines tabs become "|"
  Plain,             // annotations, lay descriptions, notes printed in one column: tabs kept
};

void appendStoredText(std::string_view text, TextRule rule, std::vector<std::string>& lines);

// A record of CMS Pub-100 policy texts (NUL-terminated, ended by an empty one): the first line
// of a text that holds a blank is the heading "0| " + that line; the rest are plain lines.
void appendPolicyTexts(std::string_view record, std::vector<std::string>& lines);

}  // namespace kes::print
