// Reads a tabular file set made of four files cut from one input, as each kind of set.
#include <cstdlib>
#include <memory>

#include "codes/code_seq.h"
#include "fuzz_files.h"
#include "store/tabular_file_set.h"
#include "store/writer/tabular_writer.h"

namespace {

// Codes of several shapes, plus an empty string, '/' and a single digit, are selected in every
// set.
const char* const kCodes[] = {"250", "250.01", "01.2", "E800", "V10", "A00.1", "99213", "0001F", "A0425", "", "/", "9"};

// Builds the layout readSequenceFile expects: a count of 1 in two bytes, then the code NUL-padded
// to 8 bytes and the sequence's 4 bytes in host byte order. For example, "99213" with 112 gives 14
// bytes.
std::string sequenceFile(const char* code, uint32_t seq) {
  std::string bytes("\x01\x00", 2);
  std::string field(code);
  field.resize(8, '\0');
  bytes += field;
  bytes.append(reinterpret_cast<const char*>(&seq), 4);
  return bytes;
}

void writeSeed(const char* dir) {
  using namespace kes::store;
  TabularSet set;
  set.sections = {{"240", "279", 0, 0, {{0, 0, "\x80\xFF\tHEAD"}, {0, 0, "\xF0\x10 note"}, {0, 0, "\xD0\xFF inc"}}},
                  {"99201", "99499", 100, 200, {{1, 2, "\x80\xFF\tE/M"}}}};
  set.headings = {{"250.", 0, {{"250", 1, {1, 2, "\t250\tDiabetes"}, 0}, {"250", 2, {3, 4, "\tinc"}, 0},
                               {"250", 5, {0, 0, "\t[0-3]"}, 0}}},
                  {"99201", 100, {{"99213", 1, {5, 6, "\x80\t99213\tOffice"}, 112}}}};
  auto prefix = kes::fuzz::scratchDir() / "seed";
  // If the writer refuses the set, no seed is written.
  if (!writeTabularSet(set, prefix).ok) return;
  std::string base = prefix.string();
  // The files are joined in the order the test unpacks them: heading, range, line index, text.
  std::string seed = kes::fuzz::joinFiles({kes::fuzz::readFile(base + ".sdx"), kes::fuzz::readFile(base + "_range.idx"),
                                           kes::fuzz::readFile(base + ".idx"), kes::fuzz::readFile(base + ".dat")});
  std::ofstream(std::filesystem::path(dir) / "seed_tabular", std::ios::binary).write(seed.data(), static_cast<std::streamsize>(seed.size()));
}

// Results are discarded; only faults matter.
void readAll(TabularFileSet& set) {
  for (const char* code : kCodes) {
    set.selectCode(code);
    // lineAt and lineHeader are dereferenced for every index below lineCount, so each must return
    // a pointer there.
    for (int i = 0; i < set.lineCount(); ++i) {
      (void)set.lineAt(i)->size();
      (void)set.lineHeader(i)->w1;
    }
    for (int i = 0; i < set.headerLineCount(); ++i) (void)set.headerLineAt(i)->size();
    std::string first, last, key;
    set.nextRange(code, &first, &last);
    set.previousRange(code, &first, &last);
    set.enclosingHeading(code, &key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("KES_FUZZ_SEED_DIR")) writeSeed(dir);
  // g_codeSeq keeps pointing at this object after initialization, so it is static and outlives
  // every run. Both files list only 99213, with sequence 112.
  static CodeSeq seq(kes::fuzz::writeScratch("seq.idx", sequenceFile("99213", 112)),
                     kes::fuzz::writeScratch("seq_bycode.idx", sequenceFile("99213", 112)));
  g_codeSeq = &seq;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Four parts need a 12-byte header of three lengths.
  std::vector<std::string> files = kes::fuzz::splitInput(data, size, 4);
  if (files.empty()) return 0;
  std::string heading = kes::fuzz::writeScratch("t.sdx", files[0]);
  std::string range = kes::fuzz::writeScratch("t_range.idx", files[1]);
  std::string lines = kes::fuzz::writeScratch("t.idx", files[2]);
  std::string text = kes::fuzz::writeScratch("t.dat", files[3]);
  // The same four files are read once with key length 3 and once with 5.
  for (int keyLength : {3, 5}) {
    TabularFileSet set(heading, range, lines, text, keyLength);
    readAll(set);
  }
  return 0;
}
