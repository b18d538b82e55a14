// CMS Pub-100 policy texts of a code (record types 0x100000 for CPT, 1024 for HCPCS):
// NUL-terminated texts ended by an empty one, each the policy's name, a blank and its body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::edits {

inline constexpr char kBullet = '\x95';

struct PolicyPage {
  std::string caption;
  std::string body;
};

// The pages of a fetched policy record. In the first text every bullet becomes a blank; each
// caption is the text up to its first blank within the first 50 characters (else, after a
// message, the first 50 characters); the body follows the caption and one more character, with
// every bullet deleted.
std::vector<PolicyPage> policyPages(std::string_view record);

struct PolicyContent {
  std::string title;
  std::vector<PolicyPage> pages;
};

// The policy sheet of a CPT or HCPCS code ("CMS Pub-100 References - " and the code).
PolicyContent policiesOf(const PackedCode& code);

}  // namespace kes::edits
