/*
 * Splits a code's CMS policy record into pages, one per stored text, each with a caption taken up
 * to the first blank and a body after it. policiesOf picks the record type from the code's CPT or
 * HCPCS type and fetches the record.
 */
#include "edits/policy_texts.h"

#include <algorithm>

#include "edits/record_fetch.h"
#include "settings/message_sink.h"
#include "store/record_types.h"

namespace kes::edits {
namespace {

constexpr size_t kCaptionSearch = 50;
constexpr const char* kFailure = "Unable to load data in CMSPolicySheet::ShowCode()";

}  // namespace

std::vector<PolicyPage> policyPages(std::string_view record) {
  std::vector<PolicyPage> pages;
  bool first = true;
  for (std::string_view stored : nulTerminatedTexts(record)) {
    std::string text(stored);
    // Only the first text has its bullets turned into blanks before the caption search, so a
    // bullet there can end its caption; later texts only lose their bullets from the body.
    if (first) std::replace(text.begin(), text.end(), kBullet, ' ');
    first = false;
    size_t blank = text.substr(0, kCaptionSearch).find(' ');
    if (blank == std::string::npos) {
      showMessage("No space found in HCPCS CMS Policy entry name.  Good change data is invalid", "",
                  Icon::Warning);
      // Without a blank the caption is at most 50 characters and the body starts one character
      // later; in a 60-character text the caption is characters 0 to 49, character 50 is dropped,
      // and the body runs from 51.
      blank = std::min(text.size(), kCaptionSearch);
    }
    // When the blank is the last character, or the fallback reached the text's end, the body is
    // empty.
    PolicyPage page{text.substr(0, blank), blank + 1 < text.size() ? text.substr(blank + 1) : std::string()};
    page.body.erase(std::remove(page.body.begin(), page.body.end(), kBullet), page.body.end());
    pages.push_back(std::move(page));
  }
  return pages;
}

PolicyContent policiesOf(const PackedCode& code) {
  PolicyContent content{"CMS Pub-100 References - " + code.ToText(), {}};
  uint32_t type = 0;
  if (code.CodeType() == CT_CPT) type = BT_CPT_POLICY;
  if (code.CodeType() == CT_HCPCS) type = BT_HCPCS_POLICY;
  // For a code that is neither CPT nor HCPCS, type stays 0, the failure message is shown, and
  // there are no pages.
  if (!type) {
    showMessage(kFailure, "", Icon::Error);
    return content;
  }
  if (auto bytes = fetchRecord(code, type, kFailure)) content.pages = policyPages(*bytes);
  return content;
}

}  // namespace kes::edits
