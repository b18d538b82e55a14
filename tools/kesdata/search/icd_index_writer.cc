/*
 * Writes the ICD index file in layers of linked blocks. writeIcdIndex sorts the main terms, packs
 * them into 2400-byte directory blocks grouped in chains of up to kMaxChainBlocks, and builds a
 * top directory with one entry per chain; these block counts fix where the trees start.
 * IndexFileBuilder then appends each main term's subterm tree, children before parents so that
 * every entry can store its child chain's offset. The directory blocks are placed last, into the
 * zeroed space at the front. Each block has an 8-byte header, a table of entry lengths, then the
 * entries, each a text with its line feed followed by a 4-byte child offset.
 */
#include "icd_index_writer.h"

#include <algorithm>

#include "byte_buffer.h"
#include "text_util.h"
#include "writers/file_output.h"

namespace kesdata::search {

namespace {

// Count, kind, next offset and two zero bytes: 1 + 1 + 4 + 2.
constexpr size_t kBlockHeader = 8;

struct Entry {
  std::string text;  // with its line feed
  // Offset of the child's leaf chain in the file, or 0 when it has no children.
  int32_t child = 0;
};

std::string entryText(const std::string& text, IcdIndexStats& stats);
size_t blockSize(const std::vector<Entry>& block);
std::vector<std::vector<Entry>> pack(const std::vector<Entry>& entries, size_t blockLimit, size_t maxEntries);
void appendBlock(ByteBuffer& out, const std::vector<Entry>& block, int32_t next);

class IndexFileBuilder {
 public:
  IndexFileBuilder(IcdIndexStats& stats, size_t treesStart) : stats_(stats) {
    // Reserves the front of the file for the directories, so tree offsets are already final when
    // they are written.
    out_.bytes().assign(treesStart, '\0');
  }

  // Writes the chain of leaf blocks of `lines` (children first) and returns its offset.
  int32_t writeTree(const std::vector<IndexLine>& lines) {
    if (lines.empty()) return 0;
    std::vector<Entry> entries;
    entries.reserve(lines.size());
    for (const IndexLine& line : lines) {
      // Children go first so their offsets are known; a line's subtree therefore lies before its
      // own chain.
      int32_t child = writeTree(line.children);
      entries.push_back({entryText(line.text, stats_), child});
      ++stats_.lines;
    }
    int32_t first = static_cast<int32_t>(out_.size());
    std::vector<std::vector<Entry>> blocks = pack(entries, kTreeBlockSize, kMaxTreeEntries);
    for (size_t b = 0; b < blocks.size(); ++b) {
      size_t at = out_.size();
      // The blocks of one chain are contiguous, so the next block starts right after this one; the
      // last block has next 0.
      int32_t next = b + 1 < blocks.size() ? static_cast<int32_t>(at + blockSize(blocks[b])) : 0;
      appendBlock(out_, blocks[b], next);
    }
    return first;
  }

  ByteBuffer& out() { return out_; }

 private:
  ByteBuffer out_;
  IcdIndexStats& stats_;
};

std::string entryText(const std::string& text, IcdIndexStats& stats) {
  std::string t = text;
  // The text, its line feed and the 4-byte child must fit in kMaxEntryLength. With 700, texts of
  // up to 695 characters are kept, and longer ones are cut to 695.
  if (t.size() + 1 + 4 > kMaxEntryLength) {
    t.resize(kMaxEntryLength - 5);
    ++stats.cutTexts;
  }
  return t + "\n";
}

size_t blockSize(const std::vector<Entry>& block) {
  size_t n = kBlockHeader;
  // Per entry: a 2-byte length slot, the text with its line feed, and the 4-byte child.
  for (const Entry& e : block) n += 2 + e.text.size() + 4;
  return n;
}

std::vector<std::vector<Entry>> pack(const std::vector<Entry>& entries, size_t blockLimit, size_t maxEntries) {
  std::vector<std::vector<Entry>> blocks(1);
  size_t used = kBlockHeader;
  for (const Entry& e : entries) {
    size_t cost = 2 + e.text.size() + 4;
    // A new block starts when the entry would pass the byte limit or the block already has
    // maxEntries. An empty block always takes the entry, so an oversized entry still gets a block;
    // empty input gives one empty block.
    if (!blocks.back().empty() && (used + cost > blockLimit || blocks.back().size() == maxEntries)) {
      blocks.emplace_back();
      used = kBlockHeader;
    }
    blocks.back().push_back(e);
    used += cost;
  }
  return blocks;
}

void appendBlock(ByteBuffer& out, const std::vector<Entry>& block, int32_t next) {
  // The count is a single byte, so directories are packed with at most 255 entries.
  out.u8(static_cast<uint8_t>(block.size()));
  out.u8(0);  // leaf block
  out.i32(next);
  out.u16(0);
  // The stored length covers the text and the child offset, not the slot itself.
  for (const Entry& e : block) out.i16(static_cast<int16_t>(e.text.size() + 4));
  for (const Entry& e : block) {
    out.raw(e.text);
    out.i32(e.child);
  }
}

// Directory blocks are written whole, 2400 bytes each and one after another, so that the
// engine finds them either through their offsets or, with few top entries, by reading on
// from where the previous block ended.
std::string directoryBlock(const std::vector<Entry>& block, int32_t next) {
  ByteBuffer b;
  appendBlock(b, block, next);
  // Padded with zeros to exactly kDirectoryBlockSize, so every directory block sits at a fixed
  // offset.
  b.bytes().resize(kDirectoryBlockSize, '\0');
  return b.bytes();
}

}  // namespace

bool writeIcdIndex(std::vector<IndexLine> mainTerms, const std::filesystem::path& file, IcdIndexStats& stats,
                   std::string& error) {
  stats = {};
  // stable_sort keeps the given order of main terms that differ only in case.
  std::stable_sort(mainTerms.begin(), mainTerms.end(),
                   [](const IndexLine& a, const IndexLine& b) { return lessIgnoringCase(a.text, b.text); });
  if (mainTerms.size() > kMaxMainTerms) {
    error = file.filename().string() + ": " + std::to_string(mainTerms.size()) + " main terms, at most " +
            std::to_string(kMaxMainTerms);
    return false;
  }
  stats.mainTerms = mainTerms.size();

  // The directories' shapes first: they depend on the texts only.
  std::vector<Entry> mains;
  // Main-term texts are cut the same way as the tree texts, so cutTexts counts them too.
  for (const IndexLine& m : mainTerms) mains.push_back({entryText(m.text, stats), 0});
  std::vector<std::vector<Entry>> mainBlocks =
      mains.empty() ? std::vector<std::vector<Entry>>{} : pack(mains, kDirectoryBlockSize, 255);
  std::vector<Entry> top;
  for (size_t b = 0; b < mainBlocks.size(); b += kMaxChainBlocks) {
    // The first top entry is kFirstTopWord; each other one is the first 24 characters,
    // upper-cased, of its chain's first main term. Example: 14 main blocks in chains of 6 start at
    // blocks 0, 6 and 12, giving three top entries.
    std::string word = top.empty() ? std::string(kFirstTopWord) : upper(mainBlocks[b].front().text.substr(0, 24));
    // A short text's line feed can fall inside the 24 characters and is dropped before one is
    // added.
    if (word.back() == '\n') word.pop_back();
    top.push_back({word + "\n", 0});
  }
  if (top.size() > kMaxTopEntries) {
    error = file.filename().string() + ": " + std::to_string(top.size()) + " top entries, at most " +
            std::to_string(kMaxTopEntries);
    return false;
  }
  stats.topEntries = top.size();
  std::vector<std::vector<Entry>> topBlocks = top.empty() ? std::vector<std::vector<Entry>>{} : pack(top, kDirectoryBlockSize, 255);
  // Offset 0 holds the 4-byte pointer to the top directory, so the top blocks start at 4; the main
  // blocks follow, then the trees.
  const size_t topAt = 4;
  const size_t mainAt = topAt + topBlocks.size() * kDirectoryBlockSize;
  const size_t treesAt = mainAt + mainBlocks.size() * kDirectoryBlockSize;

  IndexFileBuilder builder(stats, treesAt);
  size_t m = 0;
  for (std::vector<Entry>& block : mainBlocks) {
    // m walks mainTerms in the same order as the packed blocks, pairing each directory entry with
    // its tree.
    for (Entry& e : block) e.child = builder.writeTree(mainTerms[m++].children);
  }

  std::string& bytes = builder.out().bytes();
  auto place = [&](size_t at, const std::string& block) { bytes.replace(at, block.size(), block); };
  for (size_t b = 0; b < mainBlocks.size(); ++b) {
    // A chain ends every kMaxChainBlocks blocks or at the last block; within a chain, next is the
    // fixed offset of the following block.
    bool chainGoesOn = (b + 1) % kMaxChainBlocks != 0 && b + 1 < mainBlocks.size();
    int32_t next = chainGoesOn ? static_cast<int32_t>(mainAt + (b + 1) * kDirectoryBlockSize) : 0;
    place(mainAt + b * kDirectoryBlockSize, directoryBlock(mainBlocks[b], next));
    // A top entry points at the first block of its chain.
    if (b % kMaxChainBlocks == 0) top[b / kMaxChainBlocks].child = static_cast<int32_t>(mainAt + b * kDirectoryBlockSize);
  }
  if (!top.empty()) {
    size_t t = 0;
    for (std::vector<Entry>& block : topBlocks) {
      for (Entry& e : block) e.child = top[t++].child;
    }
    for (size_t b = 0; b < topBlocks.size(); ++b) {
      int32_t next = b + 1 < topBlocks.size() ? static_cast<int32_t>(topAt + (b + 1) * kDirectoryBlockSize) : 0;
      place(topAt + b * kDirectoryBlockSize, directoryBlock(topBlocks[b], next));
    }
    // With no main terms, the front offset stays 0.
    builder.out().patchI32(0, static_cast<int32_t>(topAt));
  }
  // Readers take whole blocks; the tail keeps a read of the last block inside the file.
  builder.out().raw(std::string(kTreeBlockSize, '\0'));
  return writeFileAtomically(file, builder.out().bytes(), &error);
}

}  // namespace kesdata::search
