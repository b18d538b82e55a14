/*
 * Implements TempDir: a unique directory made by mkdtemp under the system temporary path or
 * $KES_TEST_TMP, removed recursively on destruction, with helpers that write and read whole files
 * as bytes.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kes::test {

TempDir::TempDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  if (const char* t = std::getenv("KES_TEST_TMP")) base = t;
  std::filesystem::create_directories(base);
  std::string pattern = (base / "kes-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so afterwards pattern holds the created path; without a
  // directory the test cannot go on.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return p;
}

std::string TempDir::read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kes::test
