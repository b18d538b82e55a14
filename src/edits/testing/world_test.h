// A gtest fixture with an edits world in a fresh folder and a recorder of messages.
#pragma once

#include <gtest/gtest.h>

#include "edits/testing/edits_world.h"
#include "recording_sink.h"
#include "temp_dir.h"

namespace kes::edits::testing {

class WorldTest : public ::testing::Test {
 protected:
  kes::test::TempDir dir;
  kes::test::RecordingSink sink;
  EditsWorld world{dir.path()};
};

}  // namespace kes::edits::testing
