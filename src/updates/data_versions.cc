/*
 * Reads the version labels of the installed data sets from the versions file under the program
 * path, cut to a given length, and shapes them into the Data Version dialog's rows. The CCI choice
 * itself is kept as an integer in the single user's settings.
 */
#include "updates/data_versions.h"

#include "settings/ini.h"
#include "settings/process_state.h"

namespace kes::updates {
namespace {

constexpr size_t kDialogBuffer = 60;
constexpr size_t kCciLabelBuffer = 50;

}  // namespace

std::string readDataVersion(std::string_view key, size_t bufferSize) {
  std::string value =
      readIniString(kDataVersionsSection, key, "Unknown", kes::programPath(kDataVersionsFile));
  // A size of zero leaves no room even for the terminator, so the result is empty, though the file
  // has already been read.
  if (bufferSize == 0) return {};
  // With bufferSize 60, a 70-character value keeps its first 59 characters.
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

std::string cciVersionLabel(int preference) {
  // Only 0, -1, -2 and -3 are accepted; -2 reads key CCI_2, and the label is cut to 49 characters.
  if (preference > 0 || preference < -3) return {};
  return readDataVersion("CCI_" + std::to_string(-preference), kCciLabelBuffer);
}

int readCciPreference() { return readUserInt("DATAVERSION", "CCI", 0, "SINGLEUSER"); }

bool writeCciPreference(int value) {
  return writeUserInt("DATAVERSION", "CCI", value, "SINGLEUSER");
}

std::vector<DataVersionRow> dataVersionRows() {
  auto row = [](int label, int value, const char* text, const char* key) {
    return DataVersionRow{label, value, text, readDataVersion(key, kDialogBuffer), true};
  };
  std::string cci = readDataVersion("CCI_0", kDialogBuffer);
  // Each CCI label is cut to 59 characters on its own, so the joined value can be longer than one
  // dialog buffer.
  for (const char* key : {"CCI_1", "CCI_2", "CCI_3"}) {
    cci += ", " + readDataVersion(key, kDialogBuffer);
  }
  return {
      row(8008, 8009, "ICD-9-CM Vols. 1 and 3 codes and descriptions:", "ICD9"),
      row(8016, 8017, "CPT codes and descriptions:", "CPT"),
      row(8019, 8020, "HCPCS codes and descriptions:", "HCPCS"),
      row(8034, 8035, "ICD-10-CM codes and descriptions:", "ICD10CM"),
      row(8022, 8023, "ICD-9 to DRG crosswalk:", "ICD9-DRG"),
      {8005, 8006, "Medicare CCI:", cci, true},
      row(8028, 8029, "Crosscodes:", "SURGICAL"),
      row(8025, 8026, "Modifier crosswalk:", "MODIFIER"),
      {8031, 8032, "", "", true},
      {8002, 8003, "LCD Medical Necessity Edits and NCD:", "", false},
  };
}

}  // namespace kes::updates
