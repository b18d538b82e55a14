// Code texts as bookmarks and sticky notes keep them, and the descriptions shown beside them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "codes/packed_code.h"

namespace kes::userdata {

// The text a code is kept under: its display text, with "#" appended when it is an
// ICD-10-CM code whose text would read back as an ICD-9-CM volume 1 code (the "V" codes).
std::string codeKeyText(const PackedCode& code);

// Reads a bookmark's code text back: with the ICD-10-CM hint when the description ends in a
// blank, otherwise by the plain rule (which honours the "#" mark).
PackedCode readBookmarkCode(std::string_view codeText, std::string_view description);

// The text a listed row is opened with: "#" is appended to a code text of at most 6
// characters beginning with "V" when the description ends in a blank.
std::string rowCodeText(std::string_view codeText, std::string_view description);

// Reads a sticky-note map key: with the ICD-10-CM hint when it ends in "#", else plainly.
PackedCode readNoteKey(std::string_view key);

// The key without its "#" mark, as rows show it.
std::string withoutMark(std::string_view key);

// Where descriptions come from: the master store in the program, a table in tests.
using DescribeCode = std::function<std::string(const PackedCode&)>;
DescribeCode storeDescriptions();
// True when `description` is a real description, not the text given for a code without one.
bool isDescription(std::string_view description);

}  // namespace kes::userdata
