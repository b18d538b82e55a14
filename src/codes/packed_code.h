// The six-byte packed code: key of the master store and element of every code list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "codes/code_types.h"

class PackedCode {
 public:
  PackedCode() = default;  // the empty (invalid) code
  explicit PackedCode(const std::array<uint8_t, 6>& bytes) : b_(bytes) {}
  static PackedCode FromBytes(const uint8_t* six);

  // Automatic reading with the V-code rule.
  static PackedCode FromText(std::string_view text);
  // Typed reading: kind 2 (ICD-9-CM diagnosis form), 4, or anything else (ICD-10-CM form).
  static PackedCode FromTextAs(std::string_view text, int kind);

  // The code's text; an invalid code gives "000".
  std::string ToText() const;
  // ToText into one shared static buffer (each call overwrites the previous text).
  const char* Text() const;

  uint32_t CodeType() const;  // 1, 2, 4, 8, 16 or 0
  bool IsValid() const;
  uint32_t OrderValue() const;
  char Letter() const;  // 'A'..'Z' of the letter field, or 0
  bool HasCptLetter() const;
  int PackingClass() const { return b_[0] >> 5; }
  // For an ICD-10-CM code: the code its first `length` (3 to 7) characters read as, without
  // reading text. Unspecified for other codes.
  PackedCode Icd10Prefix(int length) const;

  const std::array<uint8_t, 6>& bytes() const { return b_; }
  const uint8_t* data() const { return b_.data(); }

  friend bool operator==(const PackedCode& a, const PackedCode& b) { return a.b_ == b.b_; }
  friend bool operator==(const PackedCode& a, std::string_view text) { return a == FromText(text); }
  // Store order: by order value, then by bytes so that the order is total.
  friend bool operator<(const PackedCode& a, const PackedCode& b) {
    uint32_t x = a.OrderValue(), y = b.OrderValue();
    return x != y ? x < y : a.b_ < b.b_;
  }

 private:
  std::array<uint8_t, 6> b_{};
};
