/*
 * Fills the process-wide state from the program directory and detects whether that directory lies
 * on a network file system. initProcessState normalizes the directory, derives the settings and
 * help paths from it, sets the network flag and reads the product version from the settings file.
 * state() hands out the single lazily built instance that programPath and the settings shortcuts
 * read, so initProcessState must run before them.
 */
#include "settings/process_state.h"

#include <sys/statfs.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/ini.h"
#include "settings/settings_keys.h"

TIndex* g_index = nullptr;

namespace kes {
namespace {

// File-system magic numbers (linux/magic.h and the file systems' own headers).
constexpr uint32_t kNetworkMagics[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
    0x01021997,  // 9P (host shares of virtual machines)
    0x01161970,  // GFS2
    0x7461636F,  // OCFS2
};
constexpr uint32_t kFuseMagic = 0x65735546;

// FUSE serves local and remote file systems alike; the mount table tells which one.
bool isRemoteFuseMount(const std::string& dir) {
  std::error_code ec;
  std::string path = std::filesystem::weakly_canonical(dir, ec).string();
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line, bestType;
  size_t bestLength = 0;
  while (std::getline(mounts, line)) {
    // id parent major:minor root mountpoint options... - fstype source superoptions
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint, field;
    fields >> id >> parent >> device >> root >> mountPoint;
    // Skips the optional fields up to the '-' separator; the field after it is the file-system
    // type.
    while (fields >> field && field != "-") {
    }
    std::string type;
    fields >> type;
    // A mount point contains the path when they are equal, when it is the root, or when the path
    // starts with it plus '/'. So /mnt/ab is not inside /mnt/a, and of / and /home/u the longer
    // /home/u wins for /home/u/x.
    bool contains = path == mountPoint || mountPoint == "/" ||
                    path.compare(0, mountPoint.size() + 1, mountPoint + "/") == 0;
    if (contains && mountPoint.size() >= bestLength) {
      bestLength = mountPoint.size();
      bestType = type;
    }
  }
  return bestType == "fuse.sshfs" || bestType == "fuse.rclone" || bestType == "fuse.s3fs";
}

}  // namespace

ProcessState& state() {
  static ProcessState s;
  return s;
}

bool isNetworkFileSystem(const std::string& dir) {
  struct statfs info {};
  // A directory that cannot be examined counts as local.
  if (::statfs(dir.c_str(), &info) != 0) return false;
  uint32_t magic = uint32_t(info.f_type);
  for (uint32_t m : kNetworkMagics)
    if (magic == m) return true;
  return magic == kFuseMagic && isRemoteFuseMount(dir);
}

void initProcessState(const std::string& programDir) {
  std::error_code ec;
  std::filesystem::path absolute =
      std::filesystem::absolute(programDir.empty() ? "." : programDir, ec);
  // If absolute fails, the given text is used unchanged.
  std::string dir = ec ? programDir : absolute.lexically_normal().string();
  // The trailing '/' lets every derived path be formed by plain concatenation.
  if (dir.empty() || dir.back() != '/') dir += '/';
  ProcessState& s = state();
  s.programDir = dir;
  s.settingsPath = dir + "zorv.ini";
  s.helpPath = dir + "help/";
  s.networkInstall = isNetworkFileSystem(dir);
  s.currentUser = "SINGLEUSER";
  std::string version = readIniString(keys::kProductVersion.section, keys::kProductVersion.key,
                                      keys::kProductVersion.defaultText, s.settingsPath);
  s.productVersion = version.empty() ? "" : "Version " + version;
}

std::string programPath(const std::string& relative) { return state().programDir + relative; }

}  // namespace kes
