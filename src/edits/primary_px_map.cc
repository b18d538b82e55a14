#include "edits/primary_px_map.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "codes/keslib.h"
#include "codes/packed_code.h"
#include "edits/le_bytes.h"
#include "search/data_reader.h"
#include "settings/process_state.h"
#include "store/byte_view.h"

namespace {

// Walking a range costs one store lookup per number: a damaged list cannot make one call walk
// more than the whole five-digit space.
constexpr int kMaxRangeSteps = 100000;

kes::store::ByteView viewOf(std::string_view bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

PrimaryPxMap::PrimaryPxMap() = default;

PrimaryPxMap::~PrimaryPxMap() = default;

bool PrimaryPxMap::load() {
  // The index is looked for at every use while it is missing, so a missing file is not
  // reported: the program may be installed without add-on code edits.
  std::FILE* file = std::fopen(kes::programPath(kIndexPath).c_str(), "rb");
  if (!file) return false;
  unsigned char record[kIndexRecordSize];
  while (std::fread(record, 1, sizeof record, file) == sizeof record) {
    int32_t offset = 0;
    viewOf({reinterpret_cast<const char*>(record), sizeof record}).readI32(8, &offset);
    offsets_[PackedCode::FromBytes(record).ToText()] = offset;
  }
  std::fclose(file);
  return true;
}

bool PrimaryPxMap::contains(std::string_view codeText) {
  if (offsets_.empty()) load();
  return offsets_.count(std::string(codeText)) > 0;
}

std::vector<std::string> PrimaryPxMap::list(std::string_view codeText) {
  std::vector<std::string> out;
  if (offsets_.empty()) load();
  auto it = offsets_.find(std::string(codeText));
  if (it == offsets_.end()) return out;
  // Opened at the first list asked for: an installation without add-on code edits has no
  // index, and is then never asked about a missing list file.
  if (!lists_) lists_ = std::make_unique<kes::search::DataReader>(kes::programPath(kListPath));
  if (!lists_->isOpen()) return out;
  std::string head = lists_->readUpTo(it->second, 2);
  int16_t count = 0;
  if (!viewOf(head).readI16(0, &count) || count <= 0) return out;
  std::string entries = lists_->readUpTo(int64_t{it->second} + 2, size_t(count) * kEntrySize);
  kes::store::ByteView view = viewOf(entries);
  int steps = 0;
  for (int64_t at = 0; view.has(at, kEntrySize); at += kEntrySize) {
    std::string first = PackedCode::FromBytes(view.at(at)).ToText();
    std::string last = PackedCode::FromBytes(view.at(at + 6)).ToText();
    if (strcasecmp(first.c_str(), last.c_str()) == 0) {
      out.push_back(first);
      continue;
    }
    for (int n = std::atoi(first.c_str()), end = std::atoi(last.c_str());
         n <= end && steps < kMaxRangeSteps; ++n, ++steps) {
      char text[16];
      std::snprintf(text, sizeof text, "%.5d", n);
      if (Keslib::codeExists(PackedCode::FromText(text))) out.push_back(text);
    }
  }
  return out;
}

namespace kes::edits {

PrimaryPxFiles buildPrimaryPxFiles(const std::map<PackedCode, std::vector<PrimaryPxEntry>>& lists) {
  PrimaryPxFiles files;
  for (const auto& [addOn, entries] : lists) {
    putCode(files.index, addOn);
    putI16(files.index, 0);
    putI32(files.index, static_cast<int32_t>(files.lists.size()));
    const size_t count = std::min<size_t>(entries.size(), 32767);
    putI16(files.lists, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
      putCode(files.lists, entries[i].first);
      putCode(files.lists, entries[i].last);
    }
  }
  return files;
}

}  // namespace kes::edits
