/*
 * Test helpers that build record bytes and a temporary program directory for the viewers. code and
 * described build store records. drgBlock lays out a DRG block byte by byte, and drgNode reuses it
 * for a store node. EditsWorld saves the process state and g_index when it is built and restores
 * them when it is destroyed. Each writeStore replaces the opened store, so g_index points into the
 * world only while the world lives.
 */
#include "edits/testing/edits_world.h"

#include <bit>
#include <cstring>
#include <fstream>

#include "settings/ini.h"
#include "store/record_types.h"
#include "store/t_index.h"

namespace kes::edits::testing {

PackedCode code(std::string_view text) {
  // A trailing '#' forces ICD-10-CM, so "E11.9#" reads "E11.9" as that type.
  if (!text.empty() && text.back() == '#') return PackedCode::FromTextAs(text.substr(0, text.size() - 1), CT_ICD10CM);
  return PackedCode::FromText(text);
}

kes::store::CodeRecords described(std::string_view text, std::string_view description) {
  kes::store::CodeRecords r;
  r.code = code(text);
  const std::string d(description);
  // The description holds three tab-separated copies, used as the full, short and short
  // descriptions.
  r.description = d + "\t" + d + "\t" + d;
  return r;
}

std::string drgBlock(int number, const std::string& title, float rw, float gmlos, float amlos, int mdc,
                     const std::string& footnote) {
  // The block starts filled with zeros, so unused title and footnote bytes stay NUL.
  std::string b(kDrgBlockSize, '\0');
  // Values are written low byte first. A negative MDC such as -2 becomes 0xFE 0xFF and reads back
  // as -2.
  auto put16 = [&](size_t at, int v) { b[at] = char(v & 0xFF), b[at + 1] = char((v >> 8) & 0xFF); };
  auto putF = [&](size_t at, float v) {
    uint32_t bits = std::bit_cast<uint32_t>(v);
    // The floats are copied as raw bits in host byte order.
    std::memcpy(&b[at], &bits, 4);
  };
  put16(0, number);
  b.replace(2, title.size(), title);
  putF(130, rw);
  putF(134, gmlos);
  putF(138, amlos);
  put16(142, mdc);
  // The footnote starts right after the fixed record. A footnote that fills its field is written
  // without a NUL.
  b.replace(kDrgRecordSize, footnote.size(), footnote);
  return b;
}

kes::store::DrgNode drgNode(int number, const std::string& title, float rw, float gmlos, float amlos, int mdc,
                            const std::string& footnote) {
  kes::store::DrgNode node;
  // The block is built with an empty footnote, and only the record part is copied into the node. A
  // non-empty footnote goes to node.text.
  const std::string block = drgBlock(number, title, rw, gmlos, amlos, mdc, "");
  std::memcpy(node.record.data(), block.data(), node.record.size());
  if (!footnote.empty()) node.text = footnote;
  return node;
}

EditsWorld::EditsWorld(const std::filesystem::path& programDir)
    : dir_(programDir), savedState_(kes::state()), savedIndex_(g_index) {
  std::filesystem::create_directories(dir_ / "data");
  // The working user's folder, which the lookup window makes before any viewer opens.
  std::filesystem::create_directories(dir_ / "userdata" / "SINGLEUSER");
  kes::initProcessState(dir_.string());
  kes::state().networkInstall = false;
}

EditsWorld::~EditsWorld() {
  // Restores in the reverse order of the constructor: g_index first, then the process state.
  g_index = savedIndex_;
  kes::state() = savedState_;
}

void EditsWorld::writeStore(const std::vector<kes::store::CodeRecords>& codes) {
  // g_index is pointed back at the saved index before the old store is destroyed, so the global
  // never points at a freed index while the new store is written and opened.
  g_index = savedIndex_;
  index_.reset();
  kes::store::writeMasterStore(codes, dir_ / "data");
  index_ = std::make_unique<TIndex>();
  g_index = index_.get();
}

void EditsWorld::writeCci(int dataSet, const std::vector<CciEdit>& edits) {
  CciFiles files = buildCciFiles(edits);
  writeFile(cciIndexPath(dataSet), files.index);
  writeFile(cciDataPath(dataSet), files.data);
}

void EditsWorld::writePrimaryPx(const std::map<PackedCode, std::vector<PrimaryPxEntry>>& lists) {
  PrimaryPxFiles files = buildPrimaryPxFiles(lists);
  writeFile(PrimaryPxMap::kIndexPath, files.index);
  writeFile(PrimaryPxMap::kListPath, files.lists);
}

void EditsWorld::setDataVersion(std::string_view key, std::string_view value) {
  writeIniString("DATA_VERSIONS", key, value, (dir_ / "data/dataversions.ini").string());
}

void EditsWorld::writeFile(const std::string& relative, std::string_view bytes) {
  // Missing parent folders are created, and an existing file is truncated.
  std::filesystem::create_directories((dir_ / relative).parent_path());
  std::ofstream(dir_ / relative, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kes::edits::testing
