// A program directory in a fresh temporary folder with a CCI data set of a realistic size:
// `codes` CPT codes, each the column-1 code of `pairsPerCode` pairs, and one code with 500.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "edits/testing/edits_world.h"

namespace kes::bench {

inline std::string cptCode(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", n);
  return text;
}

// The code whose lists hold 500 pairs.
inline const char* kBusyCode = "99999";

class BenchWorld {
 public:
  BenchWorld(int codes, int pairsPerCode) {
    char pattern[] = "/tmp/kes-edits-bench-XXXXXX";
    dir_ = mkdtemp(pattern);
    world_ = std::make_unique<kes::edits::testing::EditsWorld>(dir_);
    std::vector<kes::store::CodeRecords> records;
    std::vector<kes::edits::CciEdit> edits;
    const PackedCode busy = PackedCode::FromText(kBusyCode);
    records.push_back(kes::edits::testing::described(kBusyCode, "Busy code with many pairs"));
    for (int i = 0; i < codes; ++i) {
      const std::string text = cptCode(10000 + i);
      records.push_back(kes::edits::testing::described(text, "Procedure " + text));
      const PackedCode code = PackedCode::FromText(text);
      for (int k = 1; k <= pairsPerCode; ++k)
        edits.push_back({code, PackedCode::FromText(cptCode(10000 + (i + k * 37) % codes)), k % 14, k % 2});
      if (i < 500) edits.push_back({busy, code, i % 14, i % 2});
    }
    world_->writeStore(records);
    world_->writeCci(0, edits);
    world_->setDataVersion("CCI_0", "benchmark edition");
  }
  ~BenchWorld() {
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<kes::edits::testing::EditsWorld> world_;
};

}  // namespace kes::bench
