// Builds data packages, signed or tampered, for the update client's tests.
#pragma once

#include <string>
#include <vector>

#include "updates/signature.h"

namespace kes::updates::testing {

struct TarEntry {
  enum Kind { File, Directory, Symlink, HardLink, CharDevice, Fifo };
  std::string name;
  std::string data;
  Kind kind = File;
  std::string linkTarget;
};

// A tar archive compressed with xz, in memory.
std::string makeTarXz(const std::vector<TarEntry>& entries);

// `entries` and the data manifest (datafiles.manifest) of their plain files, as kespublish
// packs them.
std::vector<TarEntry> withManifest(std::vector<TarEntry> entries);

// The signature file for `bytes` served at `path` (below the update folder) as package `id`.
std::string signBytes(const std::string& bytes, const std::string& path, const std::string& id,
                      const KeyPair& key);

}  // namespace kes::updates::testing
