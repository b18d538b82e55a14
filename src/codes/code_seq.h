// The book sequence of CPT codes, from data/code_seq.idx and data/code_seq_bycode.idx.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CodeSeq {
 public:
  struct Record {
    char code[8];
    uint32_t sequence;
  };

  // Loads both files from the data folder of the program directory.
  CodeSeq();
  // Loads the two given files (tests, tools).
  CodeSeq(const std::string& bySequencePath, const std::string& byCodePath);

  uint32_t GetSequence(std::string_view codeText) const;  // 0 when unknown

  const std::vector<Record>& bySequence() const { return bySeq_; }
  const std::vector<Record>& byCode() const { return byCode_; }

 private:
  void load(const std::string& bySequencePath, const std::string& byCodePath);
  std::vector<Record> bySeq_;
  std::vector<Record> byCode_;
  std::vector<char> byCodeLetters_;  // letter of each by-code record, read once
};

extern CodeSeq* g_codeSeq;
