#include "icd_index_writer.h"

#include <algorithm>

#include "byte_buffer.h"
#include "text_util.h"

namespace kesdata::search {

namespace {

constexpr size_t kBlockHeader = 8;

struct Entry {
  std::string text;  // with its line feed
  int32_t child = 0;
};

class IndexFileBuilder {
 public:
  explicit IndexFileBuilder(IcdIndexStats& stats) : stats_(stats) { out_.i32(0); }

  // Writes the chain of leaf blocks of `lines` (children first) and returns its offset.
  int32_t writeTree(const std::vector<IndexLine>& lines) {
    if (lines.empty()) return 0;
    std::vector<Entry> entries;
    entries.reserve(lines.size());
    for (const IndexLine& line : lines) {
      int32_t child = writeTree(line.children);
      entries.push_back({entryText(line.text), child});
      ++stats_.lines;
    }
    std::vector<std::vector<Entry>> blocks = pack(entries, kTreeBlockSize, kMaxTreeEntries);
    return writeChain(blocks, 0);
  }

  std::vector<std::vector<Entry>> pack(const std::vector<Entry>& entries, size_t blockSize, size_t maxEntries) {
    std::vector<std::vector<Entry>> blocks(1);
    size_t used = kBlockHeader;
    for (const Entry& e : entries) {
      size_t cost = 2 + e.text.size() + 4;
      if (!blocks.back().empty() && (used + cost > blockSize || blocks.back().size() == maxEntries)) {
        blocks.emplace_back();
        used = kBlockHeader;
      }
      blocks.back().push_back(e);
      used += cost;
    }
    return blocks;
  }

  // Blocks are written one after another, each pointing to the next.
  int32_t writeChain(const std::vector<std::vector<Entry>>& blocks, uint8_t level) {
    int32_t first = static_cast<int32_t>(out_.size());
    for (size_t b = 0; b < blocks.size(); ++b) {
      const std::vector<Entry>& block = blocks[b];
      out_.u8(static_cast<uint8_t>(block.size()));
      out_.u8(level);
      size_t nextAt = out_.size();
      out_.i32(0);
      out_.u16(0);
      for (const Entry& e : block) out_.i16(static_cast<int16_t>(e.text.size() + 4));
      for (const Entry& e : block) {
        out_.raw(e.text);
        out_.i32(e.child);
      }
      if (b + 1 < blocks.size()) out_.patchI32(nextAt, static_cast<int32_t>(out_.size()));
    }
    return first;
  }

  std::string entryText(const std::string& text) {
    std::string t = text;
    if (t.size() + 1 + 4 > kMaxEntryLength) {
      t.resize(kMaxEntryLength - 5);
      ++stats_.cutTexts;
    }
    // A leading byte above 0x80 would read as a continued entry; texts never start so
    // except the column-heading lines, which are kept short and single.
    return t + "\n";
  }

  ByteBuffer& out() { return out_; }

 private:
  ByteBuffer out_;
  IcdIndexStats& stats_;
};

}  // namespace

bool writeIcdIndex(std::vector<IndexLine> mainTerms, const std::filesystem::path& file, IcdIndexStats& stats,
                   std::string& error) {
  stats = {};
  std::stable_sort(mainTerms.begin(), mainTerms.end(),
                   [](const IndexLine& a, const IndexLine& b) { return lessIgnoringCase(a.text, b.text); });
  if (mainTerms.size() > kMaxMainTerms) {
    error = file.filename().string() + ": " + std::to_string(mainTerms.size()) + " main terms, at most " +
            std::to_string(kMaxMainTerms);
    return false;
  }
  IndexFileBuilder builder(stats);

  std::vector<Entry> mains;
  mains.reserve(mainTerms.size());
  for (const IndexLine& m : mainTerms) {
    int32_t tree = builder.writeTree(m.children);
    mains.push_back({builder.entryText(m.text), tree});
  }
  stats.mainTerms = mains.size();

  // Main-term blocks, then chains of at most six blocks each.
  std::vector<std::vector<Entry>> blocks = builder.pack(mains, kDirectoryBlockSize, 255);
  std::vector<Entry> top;
  for (size_t b = 0; b < blocks.size() && !mains.empty(); b += kMaxChainBlocks) {
    std::vector<std::vector<Entry>> chain(blocks.begin() + b,
                                          blocks.begin() + std::min(blocks.size(), b + kMaxChainBlocks));
    int32_t at = builder.writeChain(chain, 0);
    std::string word = top.empty() ? std::string(kFirstTopWord) : upper(chain.front().front().text.substr(0, 24));
    if (!word.empty() && word.back() == '\n') word.pop_back();
    top.push_back({word + "\n", at});
  }
  if (top.size() > kMaxTopEntries) {
    error = file.filename().string() + ": " + std::to_string(top.size()) + " top entries, at most " +
            std::to_string(kMaxTopEntries);
    return false;
  }
  stats.topEntries = top.size();
  int32_t topAt = top.empty() ? 0 : builder.writeChain(builder.pack(top, kDirectoryBlockSize, 255), 0);
  builder.out().patchI32(0, topAt);
  // Readers take whole blocks; the tail keeps a read of the last block inside the file.
  builder.out().raw(std::string(kTreeBlockSize, '\0'));
  return writeFileAtomically(file, builder.out().bytes(), error);
}

}  // namespace kesdata::search
