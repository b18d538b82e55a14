// Test fixture: a fresh program directory, a message recorder, descriptions from a table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "codes/packed_code.h"
#include "recording_sink.h"
#include "settings/process_state.h"
#include "temp_dir.h"
#include "userdata/code_text.h"

namespace kes::userdata::test {

class UserDataTest : public ::testing::Test {
 protected:
  UserDataTest() : saved_(kes::state()) {
    kes::initProcessState(dir.path().string());
    kes::state().networkInstall = false;
  }
  ~UserDataTest() override { kes::state() = saved_; }

  std::string programDir() const { return kes::state().programDir; }
  std::string file(const std::string& relative) const { return programDir() + relative; }

  kes::test::TempDir dir;
  kes::test::RecordingSink sink;

 private:
  kes::ProcessState saved_;
};

// Descriptions of a few codes; any other code has none.
inline DescribeCode tableDescriptions(std::vector<std::pair<std::string, std::string>> table) {
  return [table = std::move(table)](const PackedCode& code) -> std::string {
    for (const auto& [text, description] : table)
      if (PackedCode::FromText(text) == code) return description;
    return "<No description available>";
  };
}

}  // namespace kes::userdata::test
