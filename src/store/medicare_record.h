// The 968-byte Medicare record built from its stored text.
#pragma once

#include <cstdint>
#include <string_view>

namespace kes::store {

// Cuts `stored` (its first character skipped, at most 679 characters used) into the fixed
// fields of `record`, which the caller has cleared (kMedicareRecordSize bytes).
void parseMedicareRecord(std::string_view stored, uint8_t* record);

}  // namespace kes::store
