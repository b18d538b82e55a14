// Code helpers shared by every subsystem: code formats, book sections, V-code lists,
// first code in a line, descriptions.
#pragma once

#include <string>
#include <string_view>

#include "codes/code_types.h"
#include "codes/packed_code.h"

namespace Keslib {

int getCodeFormat(std::string_view text);
bool isVCodeShape(std::string_view upperText);
// Both read from the data folder of the program directory and add to the sets.
int loadOverlapVCodes();  // 1, or -1 after "Overlap codes file not loaded"
int loadVCodeLists();     // 1, or -1 when either list cannot be opened
uint32_t getCodeSection(const PackedCode& code);
int getCategoryClass(std::string_view text);
PackedCode findFirstCode(std::string_view line, bool preferIcd10);
bool codeExists(const PackedCode& code);

}  // namespace Keslib

// The code's description in the user's chosen length.
std::string GetDescription(const PackedCode& code);
// The ICD-10-CM date text of the code; empty when absent.
std::string GetCodeDate(const PackedCode& code);
