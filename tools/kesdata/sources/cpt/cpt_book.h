// Puts a parsed CPT file into the code model: the codes with their book sequence and the CPT
// part of the ch tabular set.
#pragma once

#include <string>

#include "model/code_model.h"
#include "sources/cpt/cpt_file.h"

namespace kesdata {

// Adds every code to model.cpt (sequence numbers from 1 in file order) and fills
// model.tabular.cpt. False with `error` set when a code cannot be added.
bool addCptBook(const CptFile& file, CodeModel& model, std::string* error);

}  // namespace kesdata
