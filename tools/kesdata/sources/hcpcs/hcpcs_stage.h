// The HCPCS reader stage: Level II codes, descriptions, coverage and action flags,
// processing notes as annotations, and the HCPCS part of the ch tabular set (one section
// and one heading per Level II section of the book).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "model/code_model.h"
#include "pipeline/stage.h"
#include "sources/hcpcs/hcpcs_file.h"

namespace kesdata {

// The Level II section a code belongs to: its title and the bounds of its range.
struct HcpcsSectionTitle {
  const char* first;
  const char* last;
  const char* title;
};
const HcpcsSectionTitle* hcpcsSectionOf(std::string_view code);

// Adds the file's current codes (not terminated before `year`) to `book` and builds
// the tabular part in `set`. Returns the number of codes added.
size_t buildHcpcs(const HcpcsFile& file, const std::map<std::string, std::string>& notes, int year,
                  CodeBook& book, kes::store::TabularSet& set, Report* report);

bool runHcpcsStage(CompileContext& ctx, CodeModel& model);

}  // namespace kesdata
