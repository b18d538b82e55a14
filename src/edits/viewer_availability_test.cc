/*
 * A table-driven test that gives each code type the records that should enable its viewers, writes
 * one CCI edit set, and checks every toolbar rule against each code.
 */
#include <gtest/gtest.h>

#include "edits/cci.h"
#include "edits/testing/world_test.h"
#include "edits/viewer_availability.h"

namespace {

using kes::edits::testing::code;
using kes::edits::testing::described;

using ViewerAvailability = kes::edits::testing::WorldTest;

TEST_F(ViewerAvailability, EachToolbarRuleLooksAtTheRecordOfTheCodesBook) {
  auto cpt = described("99201", "Visit");
  cpt.lay = {"Lay"};
  cpt.modifiers = {{"25\tService"}};
  cpt.crosscodes.resize(1);
  cpt.crosscodes[0].groups[0] = {code("250.00")};
  cpt.policies = {"100-04 Policy"};
  auto hcpcs = described("J1100", "Injection");
  hcpcs.annotation = "Annotation";
  hcpcs.modifiers = {{"JW\tDiscarded"}};
  auto icd9 = described("250.00", "Diabetes");
  icd9.annotation = "Annotation";
  // The modifier record exists for the ICD-9-CM code, but its row expects false.
  icd9.modifiers = {{"1\tDiagnosis modifier"}};  // no modifier window for ICD-9-CM codes
  icd9.drgs.resize(1);
  auto proc = described("45.13", "Endoscopy");
  proc.procCrosscodes = {code("99201")};
  auto icd10 = described("E11.9#", "Diabetes");
  icd10.icd9Map = std::make_pair(std::vector<PackedCode>{code("250.00")}, std::vector<PackedCode>{});
  world.writeStore({cpt, hcpcs, icd9, proc, icd10, described("99202", "Visit 2")});
  // 250.00 appears in a CCI edit but still fails the type check. 99202 is only the second code of
  // an edit, yet its row expects unbundles.
  world.writeCci(0, {{code("99201"), code("99202"), 1, 1}, {code("250.00"), code("99201"), 1, 1}});
  CCI cci;
  cci.loadData(0);

  using namespace kes::edits;
  struct Row {
    const char* code;
    bool annotations, modifiers, unbundles, crosscodes, drg, policies;
  };
  // 45.13 is a volume 3 code, so its procedure crosscodes enable the crosscodes rule. E11.9 read
  // as ICD-10-CM fails every rule, because no rule serves that type.
  const Row rows[] = {
      {"99201", true, true, true, true, false, true},     {"99202", false, false, true, false, false, false},
      {"J1100", true, true, false, false, false, false},   {"250.00", true, false, false, false, true, false},
      {"45.13", false, false, false, true, false, false},  {"E11.9#", false, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    const PackedCode c = code(r.code);
    EXPECT_EQ(hasAnnotations(c), r.annotations) << r.code;
    EXPECT_EQ(hasModifiers(c), r.modifiers) << r.code;
    EXPECT_EQ(hasUnbundles(&cci, c), r.unbundles) << r.code;
    EXPECT_EQ(hasCrosscodes(c), r.crosscodes) << r.code;
    EXPECT_EQ(hasDrgCrosscodes(c), r.drg) << r.code;
    EXPECT_EQ(hasPolicies(c), r.policies) << r.code;
  }
  EXPECT_FALSE(hasUnbundles(nullptr, code("99201")));
  // E11.8 has no store record, so it has no mapping.
  EXPECT_TRUE(hasIcd9Mapping("E11.9"));
  EXPECT_FALSE(hasIcd9Mapping("E11.8"));
}

}  // namespace
