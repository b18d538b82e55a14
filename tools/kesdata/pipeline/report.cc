/*
 * Collects a compile's counts, skipped lines, errors and notes and prints them at the end. Every
 * rejected line is counted, but only the first kKeptRejections (200) are kept as text.
 */
#include "pipeline/report.h"

namespace kesdata {

void Report::reject(const std::filesystem::path& file, size_t line, std::string_view why) {
  ++rejectedTotal_;
  // Past 200 only the total grows; print reports the difference as "... and N more".
  if (rejections_.size() < kKeptRejections)
    rejections_.push_back(file.filename().string() + ":" + std::to_string(line) + ": " +
                          std::string(why));
}

size_t Report::readCount(std::string_view what) const {
  // A key that was never counted reads as 0 and is not inserted into the map.
  auto it = read_.find(std::string(what));
  return it == read_.end() ? 0 : it->second;
}

size_t Report::wroteCount(std::string_view what) const {
  auto it = wrote_.find(std::string(what));
  return it == wrote_.end() ? 0 : it->second;
}

void Report::print(std::ostream& out) const {
  out << "Read:\n";
  // std::map iterates in key order, so the listing is alphabetical rather than in the order the
  // stages counted.
  for (const auto& [what, n] : read_) out << "  " << what << ": " << n << "\n";
  out << "Wrote:\n";
  for (const auto& [what, n] : wrote_) out << "  " << what << ": " << n << "\n";
  if (rejectedTotal_) {
    out << "Rejected source lines: " << rejectedTotal_ << "\n";
    for (const auto& line : rejections_) out << "  " << line << "\n";
    if (rejectedTotal_ > rejections_.size())
      out << "  ... and " << rejectedTotal_ - rejections_.size() << " more\n";
  }
  for (const auto& note : notes_) out << "Note: " << note << "\n";
}

void Report::printErrors(std::ostream& out) const {
  for (const auto& error : errors_) out << "kesdata: error: " << error << "\n";
}

}  // namespace kesdata
