// The CMS order file (icd10cm_order_<year>.txt) and its addenda: fixed-width lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/parse_issue.h"

namespace kesdata {

struct OrderEntry {
  std::string code;  // with its dot: "A00.0"
  bool billable = false;
  std::string shortText, longText;
};

// Order file lines: order number (5 digits), code (7, padded), 0 header / 1 billable, the
// short description padded to 60, the long description. Malformed lines go to `issues`.
std::vector<OrderEntry> parseOrderFile(std::string_view text, ParseIssues* issues);

enum class AddendumKind { kAdd, kDelete, kReviseFrom, kReviseTo };

struct Addendum {
  AddendumKind kind;
  OrderEntry entry;
};

// Addenda lines: a 13-character tag ("Add:", "Delete:", "Revise from:", "Revise to:"), then
// the order file's fields without the order number. The summary after the first blank line
// is not read.
std::vector<Addendum> parseOrderAddenda(std::string_view text, ParseIssues* issues);

}  // namespace kesdata
