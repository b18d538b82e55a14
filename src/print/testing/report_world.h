// A small program directory holding every record the code reports read, for the report tests:
// CPT 99201 (guidelines, instructions, CPT Assistant, crosscodes without radiology, modifiers,
// lay description, policies, CCI edits), 99202 (instructions only), add-on 11001 (primary
// procedures only), HCPCS J1100 (section note, crosscodes, annotation, modifiers), ICD-9-CM
// 250.00 (DRGs, Coding Clinic, annotation) under category 250 (instructional
// notes), Vol 3 procedure 45.13 (CPT crosscodes), ICD-10-CM E11.9 (section and category notes).
#pragma once

#include <filesystem>
#include <memory>

#include "edits/cci.h"
#include "edits/primary_px_map.h"
#include "edits/testing/edits_world.h"
#include "print/print_context.h"

namespace kes::print::testing {

class ReportWorld {
 public:
  explicit ReportWorld(const std::filesystem::path& programDir);

  // The context of the lookup window showing `codeText` in its listing ("E11.9#" for ICD-10-CM).
  PrintContext contextFor(const char* codeText);

  // The description of 11000, long enough to be broken on the page.
  static std::string longDescription();

  edits::testing::EditsWorld world;
  std::unique_ptr<CCI> cci;
  PrimaryPxMap primaryProcedures;
};

}  // namespace kes::print::testing
