/*
 * Writes the word index as two files. Words are first merged under their upper-cased, truncated
 * keys and sorted. fairShare then cuts each word's hits to kMaxHitsPerWord, taking them in turn
 * from each code type so that no type is crowded out. searchresults.idx gets one fixed entry per
 * word with its hit count and its byte offset into searchresults.dat, and the dat file gets one
 * record per hit.
 */
#include "word_index_writer.h"

#include <algorithm>
#include <map>

#include "byte_buffer.h"
#include "text_util.h"
#include "writers/file_output.h"

namespace kesdata::search {

// Only the first nonzero of primary, secondary and tertiary counts, each tier with its own base; a
// hit with no scores weighs 0. For example, primary 70 with bonus 5 gives 870805, and secondary 40
// gives 740000.
int32_t termWeight(const WordHit& hit) {
  int32_t w = 0;
  if (hit.primary > 0) w = hit.primary * 1000 + 800000;
  else if (hit.secondary > 0) w = hit.secondary * 1000 + 700000;
  else if (hit.tertiary > 0) w = hit.tertiary * 1000 + 300000;
  if (hit.bonus > 0) w += hit.bonus + 800;
  return w;
}

namespace {

void mergeInto(std::vector<WordHit>& into, const std::vector<WordHit>& from) {
  for (const WordHit& h : from) {
    // Each incoming hit is matched to an existing one by a linear search on the code. A match
    // keeps the larger value of each score separately, so one hit can take its primary and its
    // secondary from different words.
    auto it = std::find_if(into.begin(), into.end(), [&](const WordHit& x) { return x.code == h.code; });
    if (it == into.end()) {
      into.push_back(h);
    } else {
      it->primary = std::max(it->primary, h.primary);
      it->secondary = std::max(it->secondary, h.secondary);
      it->tertiary = std::max(it->tertiary, h.tertiary);
      it->bonus = std::max(it->bonus, h.bonus);
    }
  }
}

// How strongly a hit ties the word to its code, whatever kind of text it came from: what
// decides which hits a common word keeps.
int evidence(const WordHit& h) { return std::max<int>(h.primary, h.secondary) * 2 + h.tertiary; }

// This is a strict descending order; with stable_sort, hits of equal weight keep their earlier
// order.
bool byTermWeight(const WordHit& a, const WordHit& b) { return termWeight(a) > termWeight(b); }

}  // namespace

std::vector<WordHit> fairShare(std::vector<WordHit> hits, size_t limit) {
  // At or under the limit nothing is dropped, and the hits are only sorted by weight.
  if (hits.size() <= limit) {
    std::stable_sort(hits.begin(), hits.end(), byTermWeight);
    return hits;
  }
  std::stable_sort(hits.begin(), hits.end(), [](const WordHit& a, const WordHit& b) {
    int ea = evidence(a), eb = evidence(b);
    return ea != eb ? ea > eb : termWeight(a) > termWeight(b);
  });
  std::map<uint32_t, std::vector<WordHit>> byType;
  // std::map orders the groups by code type. Each group keeps the evidence order of the sort
  // above.
  for (const WordHit& h : hits) byType[h.code.CodeType()].push_back(h);
  std::vector<WordHit> kept;
  std::vector<size_t> next(byType.size(), 0);
  // Each pass takes the next best hit of every type that still has one, until the limit is
  // reached. With limit 4, type A holding 5 hits and type B holding 1, the passes take A1 and B1,
  // then A2, then A3.
  while (kept.size() < limit) {
    size_t t = 0;
    bool any = false;
    for (auto& [type, list] : byType) {
      if (next[t] < list.size() && kept.size() < limit) {
        kept.push_back(list[next[t]++]);
        any = true;
      }
      ++t;
    }
    if (!any) break;
  }
  // The kept hits are sorted again by term weight, which is the order the dat records are written
  // in.
  std::stable_sort(kept.begin(), kept.end(), byTermWeight);
  return kept;
}

std::vector<IndexedWord> mergeIndexWords(std::vector<IndexedWord> words) {
  std::map<std::string, std::vector<WordHit>> byWord;
  for (IndexedWord& w : words) {
    // The key is cut to kWordFieldSize - 1 characters before upper-casing, so two long words that
    // differ only past that point merge. Empty words and words without hits are skipped.
    std::string key = upper(w.word.substr(0, kWordFieldSize - 1));
    if (key.empty() || w.hits.empty()) continue;
    auto [it, fresh] = byWord.try_emplace(key);
    // The first occurrence of a key moves its hits in; later occurrences merge into them.
    if (fresh) it->second = std::move(w.hits);
    else mergeInto(it->second, w.hits);
  }
  std::vector<IndexedWord> merged;
  merged.reserve(byWord.size());
  for (auto& [word, hits] : byWord) {
    // Because the keys are in a std::map, the words come out in byte order of their keys, which is
    // the order the idx entries take.
    std::stable_sort(hits.begin(), hits.end(), byTermWeight);
    merged.push_back({word, std::move(hits)});
  }
  return merged;
}

bool writeWordIndex(std::vector<IndexedWord> words, const std::filesystem::path& dir, WordIndexStats& stats,
                    std::string& error) {
  stats = {};
  ByteBuffer idx, dat;
  for (IndexedWord& merged : mergeIndexWords(std::move(words))) {
    const std::string& word = merged.word;
    const size_t all = merged.hits.size();
    std::vector<WordHit> hits = fairShare(std::move(merged.hits), kMaxHitsPerWord);
    // The count of dropped hits covers only what fairShare cut, not the hits that merging
    // combined.
    stats.droppedHits += all - hits.size();
    idx.padded(word, kWordFieldSize);
    idx.i16(static_cast<int16_t>(hits.size()));
    // The offset is the number of dat bytes already written, which is where this word's first
    // record begins.
    idx.i32(static_cast<int32_t>(dat.size()));
    for (const WordHit& h : hits) {
      dat.raw(std::string_view(reinterpret_cast<const char*>(h.code.data()), 6));
      dat.i16(h.primary);
      dat.i16(h.secondary);
      dat.i16(h.tertiary);
      dat.i16(h.bonus);
    }
    ++stats.words;
    stats.hits += hits.size();
  }
  // The idx file is written first; if it fails, the && leaves the dat file unwritten. If the dat
  // write fails, the new idx file is already in place.
  return writeFileAtomically(dir / "searchresults.idx", idx.bytes(), &error) &&
         writeFileAtomically(dir / "searchresults.dat", dat.bytes(), &error);
}

}  // namespace kesdata::search
