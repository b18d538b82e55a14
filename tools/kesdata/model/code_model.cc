/*
 * Each book keeps its codes in a deque in insertion order, with a hash index from the first six
 * bytes of the packed code to the position in the deque. CodeModel sends each lookup to the book
 * of the packed code's type.
 */
#include "model/code_model.h"

#include <cstring>

namespace kesdata {
namespace {

uint64_t keyOf(const PackedCode& code) {
  uint64_t key = 0;
  // The two upper bytes stay zero, so the key depends only on the packed code's first six bytes.
  std::memcpy(&key, code.data(), 6);
  return key;
}

}  // namespace

PackedCode CodeBook::packText(std::string_view text) const {
  switch (codeType_) {
    case CT_ICD10CM:
      return PackedCode::FromTextAs(text, 16);
    case CT_ICD9_VOL12:
      return PackedCode::FromTextAs(text, 2);
    default:
      return PackedCode::FromText(text);
  }
}

Code* CodeBook::add(Code code) {
  // A code without a valid packed value is packed from its text with this book's reading, before
  // the type and duplicate checks.
  if (!code.packed.IsValid()) code.packed = packText(code.text);
  if (!code.packed.IsValid() || code.packed.CodeType() != codeType_) return nullptr;
  uint64_t key = keyOf(code.packed);
  if (byPacked_.count(key)) return nullptr;
  code.codeType = codeType_;
  code.records.code = code.packed;
  // The index is recorded before the push, so it equals the new element's position; deque
  // push_back leaves earlier elements in place, so pointers returned earlier stay valid.
  byPacked_.emplace(key, codes_.size());
  codes_.push_back(std::move(code));
  return &codes_.back();
}

Code* CodeBook::find(const PackedCode& code) {
  auto it = byPacked_.find(keyOf(code));
  return it == byPacked_.end() ? nullptr : &codes_[it->second];
}

const Code* CodeBook::find(const PackedCode& code) const {
  // The const overloads call the non-const ones; a lookup does not change the book.
  return const_cast<CodeBook*>(this)->find(code);
}

Code* CodeBook::find(std::string_view text) { return find(packText(text)); }

const Code* CodeBook::find(std::string_view text) const {
  return const_cast<CodeBook*>(this)->find(text);
}

CodeBook* CodeModel::book(uint32_t codeType) {
  for (CodeBook* b : books())
    if (b->codeType() == codeType) return b;
  return nullptr;
}

const CodeBook* CodeModel::book(uint32_t codeType) const {
  return const_cast<CodeModel*>(this)->book(codeType);
}

std::vector<CodeBook*> CodeModel::books() { return {&icd9Dx, &icd9Proc, &cpt, &hcpcs, &icd10cm}; }

std::vector<const CodeBook*> CodeModel::books() const {
  return {&icd9Dx, &icd9Proc, &cpt, &hcpcs, &icd10cm};
}

Code* CodeModel::find(const PackedCode& code) {
  CodeBook* b = book(code.CodeType());
  return b ? b->find(code) : nullptr;
}

const Code* CodeModel::find(const PackedCode& code) const {
  return const_cast<CodeModel*>(this)->find(code);
}

}  // namespace kesdata
