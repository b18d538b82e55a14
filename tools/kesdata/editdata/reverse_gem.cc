/*
 * Reads the backward GEM file's blank-separated lines into dotted ICD-9-CM and ICD-10-CM code
 * pairs. It then appends each ICD-9-CM code to the second icd9Map list of its ICD-10-CM code. The
 * stage succeeds even when the file is missing, and refused lines are reported as rejections
 * without stopping the compile.
 */
#include "editdata/reverse_gem.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "io/text.h"
#include "model/code_model.h"
#include "model/line_flags.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "sources/icd10cm/icd10_text.h"

namespace kesdata {

std::vector<BackwardGemEntry> parseBackwardGem(std::string_view text, ParseIssues* issues) {
  std::vector<BackwardGemEntry> out;
  forEachLine(text, [&](std::string_view line, size_t number) {
    if (trim(line).empty()) return true;
    std::istringstream in{std::string(line)};
    std::string icd9, icd10, flags, extra;
    in >> icd9 >> icd10 >> flags;
    const bool digits = flags.size() == 5 && std::all_of(flags.begin(), flags.end(), [](char c) {
                          return std::isdigit(static_cast<unsigned char>(c));
                        });
    if (flags.empty() || (in >> extra)) issues->push_back({number, "not three fields"});
    else if (!digits) issues->push_back({number, "flags are not five digits"});
    else if (icd9.size() < 3 || icd9.size() > 5) issues->push_back({number, "not an ICD-9-CM code: \"" + icd9 + "\""});
    else if (icd10 != "NoDx" && !isIcd10Shape(icd10)) issues->push_back({number, "not an ICD-10-CM code: \"" + icd10 + "\""});
    else if (icd10 != "NoDx") out.push_back({dottedIcd9Diagnosis(icd9), dottedIcd10(icd10)});
    return true;
  });
  return out;
}

size_t addBackwardGemMappings(const std::vector<BackwardGemEntry>& entries, CodeModel& model) {
  size_t added = 0;
  for (const BackwardGemEntry& e : entries) {
    Code* code = model.icd10cm.find(e.icd10);
    const Code* icd9 = model.icd9Dx.find(e.icd9);
    // Pairs whose two codes are not both in the compiled books are skipped without an issue.
    if (!code || !icd9) continue;
    auto& map = code->records.icd9Map;
    // The mapping is created empty on first use, so a code gets its pair of lists only when it
    // gains a mapping.
    if (!map) map.emplace();
    auto listed = [&](const std::vector<PackedCode>& list) {
      return std::find(list.begin(), list.end(), icd9->packed) != list.end();
    };
    // A code already in either list, including one added by an earlier stage, is not added again;
    // this also drops repeated lines of the file.
    if (listed(map->first) || listed(map->second)) continue;
    map->second.push_back(icd9->packed);
    code->flags2 |= icd10::kMapsToIcd9;
    ++added;
  }
  return added;
}

namespace {

constexpr const char* kBackwardGem = "icd10cm/2018_I9gem.txt";

bool runBackwardGem(CompileContext& ctx, CodeModel& model) {
  std::string text;
  if (!readWholeFile((ctx.sources / kBackwardGem).string(), &text)) {
    // A missing file is only a note, and the stage still returns success.
    ctx.report->note(std::string("no ") + kBackwardGem + ": the second ICD-9-CM mapping list has only the supplement's codes");
    return true;
  }
  ParseIssues issues;
  auto entries = parseBackwardGem(text, &issues);
  for (const ParseIssue& issue : issues) ctx.report->reject(kBackwardGem, issue.line, issue.why);
  ctx.report->read("ICD-9-CM to ICD-10-CM GEM lines", entries.size());
  ctx.report->wrote("ICD-10-CM mappings added from the backward GEM", addBackwardGemMappings(entries, model));
  return true;
}

// After the supplement, whose own mapping codes come first in the second list.
StageRegistrar registrar("backward-gem", kReadSupplement + 10, runBackwardGem);

}  // namespace
}  // namespace kesdata
