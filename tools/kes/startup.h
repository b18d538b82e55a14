// What a start of kes does before a command reads the data, as the program's own start does:
// staged data is moved into place first, then the master store and the CPT sequence list open.
#pragma once

#include <memory>

#include "codes/code_seq.h"
#include "store/t_index.h"

namespace kes::tool {

struct OpenedData {
  std::unique_ptr<CodeSeq> codeSeq;
  std::unique_ptr<TIndex> index;
};

// Opens the data of the program directory (kes::state()) and sets g_index and g_codeSeq.
// Returns 0, or the exit status to end with after a message on standard error: staged data
// that cannot be installed, a master store that cannot be opened, a damaged data folder.
int openData(OpenedData& data);

inline constexpr int kExitDataUnusable = 3;

}  // namespace kes::tool
