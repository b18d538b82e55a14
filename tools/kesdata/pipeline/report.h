// What a compile read, wrote and rejected, printed at its end. Stages count under
// free-form keys: "read" counts per source item ("ICD-10-CM codes"), "wrote" counts per
// output item ("store ICD-10-CM descriptions", "i10_tabular lines").
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kesdata {

class Report {
 public:
  void read(std::string_view what, size_t n = 1) { read_[std::string(what)] += n; }
  void wrote(std::string_view what, size_t n = 1) { wrote_[std::string(what)] += n; }
  // A malformed source line that was skipped: "file:line: why".
  void reject(const std::filesystem::path& file, size_t line, std::string_view why);
  // A failure that stops the compile (the stage then returns false).
  void error(std::string_view message) { errors_.emplace_back(message); }
  // Anything worth telling that is neither a count nor a failure.
  void note(std::string_view message) { notes_.emplace_back(message); }

  size_t readCount(std::string_view what) const;
  size_t wroteCount(std::string_view what) const;
  size_t rejectedCount() const { return rejectedTotal_; }
  const std::vector<std::string>& rejections() const { return rejections_; }
  const std::vector<std::string>& errors() const { return errors_; }

  // The counts, rejections and notes.
  void print(std::ostream& out) const;
  // The failures, one line each (for standard error).
  void printErrors(std::ostream& out) const;

 private:
  static constexpr size_t kKeptRejections = 200;
  std::map<std::string, size_t> read_, wrote_;
  std::vector<std::string> rejections_;  // the first kKeptRejections
  size_t rejectedTotal_ = 0;
  std::vector<std::string> errors_, notes_;
};

}  // namespace kesdata
