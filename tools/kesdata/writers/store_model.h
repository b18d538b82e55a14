// Preparing the code model for the store writers.
#pragma once

#include <vector>

#include "model/code_model.h"
#include "pipeline/report.h"

namespace kesdata {

// Makes the description record of every code that has a long description and no record yet.
void fillDescriptions(CodeModel& model);

// ORs each code's flags1/flags2 into the flag words of every listing line whose code is the
// code (i10: ICD-10-CM; i9: both ICD-9-CM volumes; cpt and hcpcs: their books).
void stampLineFlags(CodeModel& model);

// Readers of the tabular text files take one line of at most 1999 characters: longer texts
// are cut there and line feeds and carriage returns inside a text become blanks. Returns the
// number of texts changed.
size_t fitTabularTexts(kes::store::TabularSet& set);

// The records of every code of every book.
std::vector<kes::store::CodeRecords> collectRecords(const CodeModel& model);

// Counts per code set and record type into the report ("store ICD-10-CM descriptions" ...).
void countRecords(const CodeModel& model, Report& report);

// The ch set: the CPT part, a kind-0 line holding "|" after the last CPT line (it marks the
// end of the CPT part of ch_tabular.dat), then the HCPCS part.
kes::store::TabularSet assembleChSet(const TabularBooks& tabular);

}  // namespace kesdata
