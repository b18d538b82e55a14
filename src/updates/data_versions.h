// Version labels of the installed data sets (data/dataversions.ini) and the user's choice of
// CCI edit version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kes::updates {

inline constexpr const char* kDataVersionsFile = "data/dataversions.ini";
inline constexpr const char* kDataVersionsSection = "DATA_VERSIONS";

// The value of `key` in "DATA_VERSIONS", or "Unknown"; at most bufferSize - 1 characters.
std::string readDataVersion(std::string_view key, size_t bufferSize);

// Label of the CCI edits chosen by preference 0 (current) or -1, -2, -3 (previous versions):
// "CCI_0" ... "CCI_3", cut to 49 characters; empty for any other value.
std::string cciVersionLabel(int preference);

int readCciPreference();
bool writeCciPreference(int value);

// The Data Version dialog as data: its heading, rows and hidden information links.
struct DataVersionRow {
  int labelControl;
  int valueControl;
  std::string label;
  std::string value;
  bool visible;
};

inline constexpr const char* kDataVersionCaption = "Data Version";
inline constexpr const char* kDataVersionHeading =
    "The following is a list of the data components installed for ZORV:";
inline constexpr int kDataVersionInfoLinks[] = {8004, 8007, 8010, 8018, 8021,
                                                8024, 8027, 8030, 8033, 8036};

// Reads the file afresh; rows in the dialog's order.
std::vector<DataVersionRow> dataVersionRows();

}  // namespace kes::updates
