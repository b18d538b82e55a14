// Writing a whole output file: a temporary file beside it, written through to the disk, then
// a rename.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kesdata {

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error);

}  // namespace kesdata
