// Test fixture: a release of long descriptions from (code, text) pairs, in the given order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sources/icd9cm/cms_descriptions.h"

namespace kesdata {

inline Icd9Descriptions release(std::vector<std::pair<std::string, std::string>> codes) {
  Icd9Descriptions d;
  for (auto& [code, text] : codes) {
    d.order.push_back(code);
    d.text[code] = text;
  }
  return d;
}

}  // namespace kesdata
