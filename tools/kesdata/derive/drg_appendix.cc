#include "derive/drg_appendix.h"

#include <cctype>

#include "io/text.h"

namespace kesdata {
namespace {

enum class Part { kNone, kCc, kMcc, kHac };

// "  A000    Cholera ..." or "  T81500A CC  ...": two leading blanks, a diagnosis code.
bool diagnosisCode(std::string_view line, std::string* code) {
  // Needs two blanks and then a non-blank. The token must be 3 to 7 letters and digits, with a
  // capital first and a digit second: "  T81500A CC" gives T81500A. A line of bare text such as "
  // Cholera" fails the digit test.
  if (line.size() < 6 || line.substr(0, 2) != "  " || line[2] == ' ') return false;
  std::string_view rest = line.substr(2);
  size_t end = rest.find(' ');
  std::string_view token = rest.substr(0, end);
  if (token.size() < 3 || token.size() > 7 || !std::isupper(static_cast<unsigned char>(token[0])) ||
      !std::isdigit(static_cast<unsigned char>(token[1])))
    return false;
  for (char c : token)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  *code = std::string(token);
  return true;
}

// ICD-10-PCS lines of the HAC list: seven characters starting with a digit, often with "*".
bool procedureLine(std::string_view line) {
  std::string_view t = trim(line);
  // After trimming, seven characters starting with a digit, ending the line or followed by a blank
  // or "*". Longer tokens fail.
  return t.size() >= 7 && std::isdigit(static_cast<unsigned char>(t[0])) &&
         (t.size() == 7 || t[7] == ' ' || t[7] == '*');
}

}  // namespace

std::vector<DrgMarkedCode> parseDrgAppendices(std::string_view text) {
  std::vector<DrgMarkedCode> out;
  Part part = Part::kNone;
  std::vector<std::string> hacBlock;
  bool conditional = false;
  // The principal diagnoses of an HAC (E66.01 in HAC 11) are part of its condition, not the
  // hospital-acquired condition itself: only the secondary diagnoses are marked.
  bool principal = false;
  auto flushHac = [&] {
    for (std::string& code : hacBlock)
      out.push_back({std::move(code), conditional ? DrgMark::kConditionalHac : DrgMark::kHac});
    hacBlock.clear();
    conditional = false;
    principal = false;
  };
  forEachLine(text, [&](std::string_view line, size_t) {
    if (line.rfind("|", 0) == 0 && line.find("Appendix") != std::string_view::npos) {
      flushHac();
      // Any other appendix heading sets kNone, so code lines under it are ignored.
      part = line.find("Appendix G") != std::string_view::npos   ? Part::kCc
             : line.find("Appendix H") != std::string_view::npos ? Part::kMcc
             : line.find("Appendix I") != std::string_view::npos ? Part::kHac
                                                                 : Part::kNone;
      return true;
    }
    if (line.rfind("Appendix H Part 2", 0) == 0) {
      part = Part::kMcc;
      return true;
    }
    if (part == Part::kHac) {
      // Flushing before the checks below keeps the new block's conditional and principal state
      // from inheriting the old block's.
      if (line.rfind("HAC ", 0) == 0) flushHac();
      if (trim(line) == "AND" || procedureLine(line)) conditional = true;
      // A heading mentioning DIAGNOS switches the principal state: on if it also says PRINCIPAL,
      // off otherwise. A later secondary-diagnosis heading therefore resumes marking.
      if (line.find("DIAGNOS") != std::string_view::npos) principal = line.find("PRINCIPAL") != std::string_view::npos;
    }
    std::string code;
    if (part == Part::kNone || !diagnosisCode(line, &code)) return true;
    if (part == Part::kHac && principal) return true;
    if (part == Part::kHac)
      hacBlock.push_back(std::move(code));
    else
      out.push_back({std::move(code), part == Part::kCc ? DrgMark::kCc : DrgMark::kMcc});
    return true;
  });
  // The final block has no following "HAC " line or heading to close it.
  flushHac();
  return out;
}

}  // namespace kesdata
