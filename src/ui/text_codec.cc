/*
 * Converts between Windows-1252 data bytes and QString through UTF-8 code page helpers.
 */
#include "ui/text_codec.h"

#include "codes/code_page.h"

namespace kes::ui {

QString fromData(std::string_view bytes) { return QString::fromStdString(cp1252ToUtf8(bytes)); }

std::string toData(const QString& text) { return utf8ToCp1252(text.toStdString()); }

}  // namespace kes::ui
