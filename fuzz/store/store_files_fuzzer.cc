// Opens the three master store files cut from one input and fetches every record of every key.
#include <cstdlib>
#include <vector>

#include "fuzz_files.h"
#include "store/record_types.h"
#include "store/t_index.h"
#include "store/writer/master_store_writer.h"

namespace {

// These codes are looked up in every store on top of the keys its B-tree lists, so keys the store
// may lack are tried as well.
const char* const kFixedCodes[] = {"99213", "J1234", "250.01", "45.13", "E11.9", "0001F", "V10"};

// A small sound store, written once as the seed when KES_FUZZ_SEED_DIR names a folder.
void writeSeed(const char* dir) {
  using namespace kes::store;
  // Each record fills different fields, so the seed holds many record kinds.
  std::vector<CodeRecords> codes(5);
  codes[0].code = PackedCode::FromText("99213");
  codes[0].description = "Office visit";
  codes[0].guidelines = {"one", "two"};
  codes[0].crosscodes.resize(1);
  codes[0].crosscodes[0].groups[1] = {PackedCode::FromText("99212")};
  codes[0].references = {{2011, {1, 2}, "ref"}};
  codes[0].policies = {"policy"};
  codes[0].modifiers = {{"25"}};
  codes[0].medicare = "x|a\tb|c";
  codes[1].code = PackedCode::FromText("J1234");
  codes[1].annotation = "annotation";
  codes[1].sectionNotes = {"a", "b"};
  codes[2].code = PackedCode::FromText("250.01");
  codes[2].drgs = {{{}, "drg"}, {{}, std::nullopt}};
  codes[3].code = PackedCode::FromText("45.13");
  codes[3].procCrosscodes = {PackedCode::FromText("43235")};
  codes[4].code = PackedCode::FromText("E11.9");
  codes[4].icd9Map = std::make_pair(std::vector<PackedCode>{PackedCode::FromText("250.00")}, std::vector<PackedCode>{});
  codes[4].date = "2015";
  auto scratch = kes::fuzz::scratchDir();
  // If writing fails, no seed is written.
  if (!writeMasterStore(codes, scratch).ok) return;
  // The files are joined in the order the test unpacks them: B-tree, index, records.
  std::string seed = kes::fuzz::joinFiles({kes::fuzz::readFile(scratch / "mdix_btree.idx"),
                                           kes::fuzz::readFile(scratch / "mdix.idx"),
                                           kes::fuzz::readFile(scratch / "mdix.dat")});
  std::ofstream(std::filesystem::path(dir) / "seed_store", std::ios::binary).write(seed.data(), static_cast<std::streamsize>(seed.size()));
}

// The size is asked for first, and only sizes from 0 to 1 << 22 (4194304) bytes are read.
void fetch(const TIndex& index, const PackedCode& code, uint32_t type) {
  index.HasRecord(code, type);
  int size = index.GetRecordSize(code, type);
  if (size < 0 || size > (1 << 22)) return;
  // The buffer is one byte larger than the record size.
  std::vector<char> buffer(static_cast<size_t>(size) + 1);
  index.GetRecord(code, type, buffer.data(), size);
  // A second read into a buffer one byte short of the record size tries a buffer that is too
  // small.
  if (size > 0) index.GetRecord(code, type, buffer.data(), size - 1);
}

void fetchAll(const TIndex& index, const PackedCode& code) {
  for (uint32_t type : kAllRecordTypes) fetch(index, code, type);
  // Values that are no record type of their own must be refused as well.
  for (uint32_t type : {8u, 0u}) fetch(index, code, type);
  index.Contains(code);
}

}  // namespace

// Runs once before fuzzing. It writes the seed only when KES_FUZZ_SEED_DIR is set.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("KES_FUZZ_SEED_DIR")) writeSeed(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> files = kes::fuzz::splitInput(data, size, 3);
  // splitInput gives nothing for inputs shorter than its 8-byte header of two lengths.
  if (files.empty()) return 0;
  std::string btree = kes::fuzz::writeScratch("mdix_btree.idx", files[0]);
  std::string index = kes::fuzz::writeScratch("mdix.idx", files[1]);
  std::string records = kes::fuzz::writeScratch("mdix.dat", files[2]);
  // The store is opened from the scratch files just written, which each run overwrites.
  TIndex store(btree.c_str(), index.c_str(), records.c_str());
  std::vector<PackedCode> keys = store.GetBTree().Keys();
  // Only the first 64 keys are fetched, which bounds the time of one run.
  if (keys.size() > 64) keys.resize(64);
  for (const PackedCode& key : keys) fetchAll(store, key);
  for (const char* text : kFixedCodes) fetchAll(store, PackedCode::FromText(text));
  return 0;
}
