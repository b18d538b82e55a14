/*
 * Keeps the process-wide V-code lists and fills one list from a file holding one code per line.
 */
#include "codes/v_code_lists.h"

#include <fstream>

namespace kes {

VCodeLists& vCodeLists() {
  static VCodeLists lists;
  return lists;
}

bool readVCodeFile(const std::string& path, std::set<std::string, std::less<>>& into) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::string code = line.substr(0, 9);
    // The file is opened in binary mode, so a "\r" stays in the line; cutting at it drops Windows
    // line ends.
    code = code.substr(0, code.find_first_of(" \t\r\n"));
    if (!code.empty()) into.insert(code);
  }
  return true;
}

}  // namespace kes
