// Texts of the data files and engines are single-byte Windows-1252; windows show QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kes::ui {

// Windows-1252 bytes to text; the five bytes the code page leaves unassigned become '?'.
QString fromData(std::string_view bytes);
// Text to Windows-1252 bytes; characters the code page lacks become '?'.
std::string toData(const QString& text);

}  // namespace kes::ui
