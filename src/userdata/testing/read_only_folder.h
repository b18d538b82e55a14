// Test helper: a folder this process cannot write into, root included (root ignores access
// rights, so it gets a read-only bind mount of the folder over itself). Undone when destroyed.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace kes::userdata::test {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    if (::geteuid() != 0) {
      active_ = ::chmod(folder_.c_str(), 0555) == 0;
      return;
    }
    mounted_ = ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    active_ = mounted_ && ::mount(nullptr, folder_.c_str(), nullptr,
                                  MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyFolder() {
    if (mounted_)
      ::umount2(folder_.c_str(), MNT_DETACH);
    else
      ::chmod(folder_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // False when the folder could not be made read-only here (a test then skips).
  bool active() const { return active_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  bool active_ = false;
};

}  // namespace kes::userdata::test
