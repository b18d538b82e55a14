// The compiler runs a list of stages in order over one in-memory code model. Each source
// reader and each writer registers itself here from its own file, so adding a source
// touches no central list.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kesdata {

struct CodeModel;  // tools/kesdata/model/code_model.h
class Report;      // tools/kesdata/pipeline/report.h

struct CompileContext {
  std::filesystem::path sources;  // the public releases (see shared/data-sources/README.md)
  std::filesystem::path cptFile;  // a licensee's CPT file; empty: the invented sample
  std::filesystem::path supplementFile;  // licensed record types; empty: the invented sample
  std::filesystem::path ncciFile;  // manifest of a licensee's NCCI tables; empty: the invented sample
  std::filesystem::path outDir;   // the staging data folder being written
  Report* report = nullptr;
};

// Stage orders: readers of code sets first, then derived flags, then the writers.
enum StageOrder : int {
  kReadIcd10cm = 100,
  kReadIcd9cm = 200,
  kReadHcpcs = 300,
  kReadCpt = 400,
  kReadSupplement = 500,
  kDeriveFlags = 600,
  kWriteStore = 800,
  kWriteEdits = 850,
  kWriteSearch = 900,
  kWriteVersions = 990,
};

// A stage returns false after reporting why; the compiler then stops and leaves the old
// data folder in place.
using StageFn = std::function<bool(CompileContext&, CodeModel&)>;

struct Stage {
  std::string name;
  int order;
  StageFn run;
};

std::vector<Stage>& stages();

struct StageRegistrar {
  StageRegistrar(std::string name, int order, StageFn run) {
    stages().push_back({std::move(name), order, std::move(run)});
  }
};

}  // namespace kesdata
