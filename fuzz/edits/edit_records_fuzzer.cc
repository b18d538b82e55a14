// Every record decoder of the viewers over one input: the first byte picks the decoder, the
// rest is the record as the store would hand it over.
#include "edits/cci_format.h"
#include "edits/crosscodes.h"
#include "edits/drg_blocks.h"
#include "edits/icd9_mapping.h"
#include "edits/modifier_list.h"
#include "edits/policy_texts.h"
#include "edits/references.h"
#include "quiet_program_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kes::fuzz::useScratchProgramDir();
  if (size == 0) return 0;
  using namespace kes::edits;
  const std::string_view record(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 9) {
    case 0: crosscodeLines(sortCptCrosscodes(decodeCptCrosscodes(record))[0]); break;
    case 1: sortHcpcsCrosscodes(decodeHcpcsCrosscodes(record)); break;
    case 2: crosscodeLines(decodeCodeList(record)); break;
    case 3:
      for (const DrgBlock& block : decodeDrgBlocks(record)) drgPage(block, CT_ICD9_VOL12);
      break;
    case 4: decodeModifiers(record); break;
    case 5:
      for (const Reference& r : decodeReferences(record)) {
        cptAssistantIssue(r);
        codingClinicIssue(r);
      }
      break;
    case 6: policyPages(record); break;
    case 7: mappingPage("GEM", decodeMapping(record).gem, kNoGemMapping); break;
    default:
      parseCciPairLines(record);
      decodeCciIndex(record);
      break;
  }
  return 0;
}
