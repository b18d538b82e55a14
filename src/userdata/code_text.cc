/*
 * Converts codes to and from the texts that bookmarks and sticky notes keep them under. A trailing
 * "#" marks an ICD-10-CM code whose plain text would read as another type. Older bookmarks mark
 * the same case with a description ending in a blank. Each reader picks the plain or the hinted
 * reading by whichever mark its data carries.
 */
#include "userdata/code_text.h"

#include "codes/keslib.h"

namespace kes::userdata {

namespace {

constexpr std::string_view kNoDescription = "<No description available>";
constexpr int kIcd10Hint = 4;  // typed reading that takes a V code as ICD-10-CM

PackedCode readWithHint(std::string_view text) {
  // Everything from the first "#" on is dropped before the hinted read; a text with no "#" is read
  // whole.
  return PackedCode::FromTextAs(text.substr(0, text.find('#')), kIcd10Hint);
}

bool endsInBlank(std::string_view text) { return !text.empty() && text.back() == ' '; }

}  // namespace

std::string codeKeyText(const PackedCode& code) {
  std::string text = code.ToText();
  // The mark is added only when a plain read of the text gives CT_ICD9_VOL12, so ICD-10-CM "V01.1"
  // becomes "V01.1#" while "99213" stays as it is.
  if (code.CodeType() == CT_ICD10CM && PackedCode::FromText(text).CodeType() == CT_ICD9_VOL12)
    text += '#';
  return text;
}

PackedCode readBookmarkCode(std::string_view codeText, std::string_view description) {
  return endsInBlank(description) ? readWithHint(codeText) : PackedCode::FromText(codeText);
}

std::string rowCodeText(std::string_view codeText, std::string_view description) {
  std::string text(codeText);
  // "V01.1" with the description "Pedestrian " becomes "V01.1#"; a text longer than 6 characters
  // or not starting with "V" is left alone.
  if (endsInBlank(description) && text.size() <= 6 && !text.empty() && text[0] == 'V')
    text += '#';
  return text;
}

PackedCode readNoteKey(std::string_view key) {
  return !key.empty() && key.back() == '#' ? readWithHint(key) : PackedCode::FromText(key);
}

std::string withoutMark(std::string_view key) {
  return std::string(key.substr(0, key.find('#')));
}

DescribeCode storeDescriptions() {
  return [](const PackedCode& code) { return GetDescription(code); };
}

bool isDescription(std::string_view description) {
  return !description.empty() && description != kNoDescription;
}

}  // namespace kes::userdata
