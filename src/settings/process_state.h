// Process-wide state, filled once at start-up (or by a tool from its location or --dir).
#pragma once

#include <cstdint>
#include <string>

class TIndex;
class CodeSeq;

namespace kes {

struct ProcessState {
  std::string programDir;    // absolute, with a trailing '/'; also the working directory
  std::string settingsPath;  // programDir + "zorv.ini"
  std::string helpPath;      // programDir + "help/"
  bool networkInstall = false;  // the program directory lies on a remote file system
  uint32_t networkFeatureMask = 0x7FF;  // every network feature; nothing changes it
  std::string currentUser = "SINGLEUSER";
  std::string productVersion;  // "Version " + MISC/KES_PV, or empty
};

ProcessState& state();

// Sets the program directory and everything derived from it (settings path, help path,
// network flag, product version). Does not change the working directory.
void initProcessState(const std::string& programDir);

// programDir + relative, e.g. dataPath("data/mdix.idx").
std::string programPath(const std::string& relative);

// True when `dir` lies on a network file system (NFS, SMB/CIFS, SSHFS and the like).
bool isNetworkFileSystem(const std::string& dir);

}  // namespace kes

extern TIndex* g_index;
