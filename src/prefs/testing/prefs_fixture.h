// Test fixture: a fresh program directory with the working user and four CCI labels.
#pragma once

#include <gtest/gtest.h>

#include "settings/ini.h"
#include "settings/process_state.h"
#include "temp_dir.h"

namespace kes::prefs::test {

class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() : saved_(kes::state()) {
    kes::initProcessState(dir.path().string());
    // The working user's file holds the CCI preference.
    dir.write("userdata/SINGLEUSER/SINGLEUSER.dat", "");
    dir.write("data/dataversions.ini",
              "[DATA_VERSIONS]\nCCI_0=CCI 19.0\nCCI_1=CCI 18.3\nCCI_2=CCI 18.2\nCCI_3=CCI 18.1\n");
  }
  ~PrefsTest() override { kes::state() = saved_; }
  // A key of the preference file; -99 when it was never written.
  static int preference(const char* section, const char* key) {
    return readUserInt(section, key, -99, "");
  }

  kes::test::TempDir dir;

 private:
  kes::ProcessState saved_;
};

}  // namespace kes::prefs::test
