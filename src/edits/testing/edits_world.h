// A program directory with a small master store and edit files, for the tests, fuzzers,
// benchmarks and screenshots of the viewers. The store is opened as g_index while the world
// lives.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"
#include "edits/cci_format.h"
#include "edits/primary_px_map.h"
#include "settings/process_state.h"
#include "store/writer/master_store_writer.h"

class TIndex;

namespace kes::edits::testing {

// Reads a code as the lookup window does; a trailing "#" reads it as ICD-10-CM ("V10#").
PackedCode code(std::string_view text);
// A store record set with a description ("full\tshort\tshort").
kes::store::CodeRecords described(std::string_view text, std::string_view description);

// A 744-byte DRG block (the record and its footnote), and the same as a store record.
std::string drgBlock(int number, const std::string& title, float rw, float gmlos, float amlos, int mdc,
                     const std::string& footnote);
kes::store::DrgNode drgNode(int number, const std::string& title, float rw, float gmlos, float amlos, int mdc,
                            const std::string& footnote);

class EditsWorld {
 public:
  // `programDir` must exist; the world writes data/ inside it and makes it the program directory.
  explicit EditsWorld(const std::filesystem::path& programDir);
  ~EditsWorld();
  EditsWorld(const EditsWorld&) = delete;
  EditsWorld& operator=(const EditsWorld&) = delete;

  // Writes the master store and opens it as g_index (replacing the previous one).
  void writeStore(const std::vector<kes::store::CodeRecords>& codes);
  void writeCci(int dataSet, const std::vector<CciEdit>& edits);
  void writePrimaryPx(const std::map<PackedCode, std::vector<PrimaryPxEntry>>& lists);
  void setDataVersion(std::string_view key, std::string_view value);
  // Writes `bytes` to a file of the program directory (e.g. "data/cciunbun_0.dat").
  void writeFile(const std::string& relative, std::string_view bytes);

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  kes::ProcessState savedState_;
  TIndex* savedIndex_;
  std::unique_ptr<TIndex> index_;
};

}  // namespace kes::edits::testing
