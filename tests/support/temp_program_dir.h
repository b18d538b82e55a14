// For a test program whose code logs without a program directory of its own: the whole run
// gets a temporary program directory, so that no log lands in the working directory.
//   const auto* const kProgramDir = ::testing::AddGlobalTestEnvironment(new TempProgramDir);
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "settings/process_state.h"
#include "temp_dir.h"

namespace kes::test {

class TempProgramDir final : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>();
    kes::initProcessState(dir_->path().string());
  }
  void TearDown() override {
    kes::initProcessState("");
    dir_.reset();
  }

 private:
  std::unique_ptr<TempDir> dir_;
};

}  // namespace kes::test
