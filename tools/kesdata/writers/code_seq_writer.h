// data/code_seq.idx and data/code_seq_bycode.idx: the CPT book sequence.
#pragma once

#include <filesystem>
#include <string>

#include "model/code_model.h"

namespace kesdata {

// Both files: int16 count, then 12-byte records (8 bytes of NUL-padded code text, uint32
// sequence); the first by sequence, the second by code text. False with `error` set when
// there are more codes than an int16 count holds or a file cannot be written.
bool writeCodeSeqFiles(const CodeBook& cpt, const std::filesystem::path& dir, std::string* error);

}  // namespace kesdata
