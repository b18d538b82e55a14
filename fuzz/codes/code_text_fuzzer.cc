// Reading codes from arbitrary text, and writing any six bytes back as text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codes/keslib.h"
#include "codes/packed_code.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// A valid code written as text reads back to the same code (typed readings: the same code
// type; they may place the dot elsewhere). The ICD-10-CM form also packs texts beginning
// with a digit, which read back in their own code set: those are left out.
void checkRoundTrip(const PackedCode& code, bool typed) {
  if (!code.IsValid()) return;
  std::string text = code.ToText();
  check(!text.empty() && text.size() <= 10);
  if (code.CodeType() == CT_ICD10CM && !std::isalpha(static_cast<unsigned char>(text[0]))) return;
  if (code.CodeType() == CT_ICD10CM && text[0] == 'V') text += '#';
  PackedCode again = PackedCode::FromText(text);
  check(typed ? again.CodeType() == code.CodeType() : again == code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 6) {
    PackedCode raw = PackedCode::FromBytes(data);
    (void)raw.ToText();
    (void)raw.OrderValue();
    (void)raw.Letter();
    (void)Keslib::getCodeSection(raw);
  }
  std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);

  checkRoundTrip(PackedCode::FromText(text), false);
  for (int kind : {2, 4, 16}) checkRoundTrip(PackedCode::FromTextAs(text, kind), true);

  int format = Keslib::getCodeFormat(text);
  check(format == CF_NONE || format == CF_HCPCS || format == CF_ICD9 || format == CF_CPT ||
        format == CF_ICD10 || format == CF_V_BOTH || format == CF_V_UNLISTED);
  (void)Keslib::getCategoryClass(text.substr(0, 10));
  (void)Keslib::findFirstCode(text, size % 2 == 0);
  return 0;
}
