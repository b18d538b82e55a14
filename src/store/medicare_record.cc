#include "store/medicare_record.h"

#include <algorithm>
#include <cstring>

#include "store/record_types.h"

namespace kes::store {

namespace {

constexpr size_t kMaxStoredText = 679;
constexpr int kRemainderOffset = 212;

struct Field {
  int offset;
  char separator;  // the character that ends the field
};

// In parsing order.
constexpr Field kFields[] = {
    {0, '|'},   {4, '\t'},   {8, '|'},    {14, '|'},   {20, '\t'},  {26, '|'},   {32, '|'},
    {38, '\t'}, {44, '|'},   {50, '|'},   {56, '\t'},  {62, '|'},   {68, '|'},   {74, '\t'},
    {80, '|'},  {86, '|'},   {92, '\t'},  {98, '|'},   {104, '|'},  {110, '\t'}, {116, '|'},
    {121, '|'}, {126, '\t'}, {131, '|'},  {137, '|'},  {143, '\t'}, {149, '|'},  {155, '|'},
    {161, '\t'}, {167, '|'}, {173, '|'},  {179, '\t'}, {185, '\t'}, {193, '\t'}, {197, '\t'},
    {202, '\t'}, {207, '\t'}, {224, '|'}, {424, '|'},  {624, '\t'}, {824, '|'},  {830, '|'},
    {836, '\t'}, {842, '|'}, {848, '|'},  {854, '\t'}, {860, '|'},  {866, '|'},  {872, '\t'},
    {878, '|'}, {884, '|'},  {890, '\t'}, {896, '|'},  {902, '|'},  {908, '\t'}, {914, '|'},
    {920, '|'}, {926, '\t'}, {932, '|'},  {938, '|'},  {944, '\t'}, {950, '|'},  {956, '|'},
    {962, '\t'},
};

// A field reaches up to the next higher field offset (or the record's end).
int widthAt(int offset) {
  int next = kMedicareRecordSize;
  for (const Field& f : kFields)
    if (f.offset > offset) next = std::min(next, f.offset);
  if (kRemainderOffset > offset) next = std::min(next, kRemainderOffset);
  return next - offset;
}

// Copies `piece` NUL-terminated, cut to the field's width less one.
void putField(uint8_t* record, int offset, std::string_view piece) {
  size_t room = static_cast<size_t>(widthAt(offset) - 1);
  piece = piece.substr(0, std::min(room, piece.size()));
  if (!piece.empty()) std::memcpy(record + offset, piece.data(), piece.size());
  record[offset + piece.size()] = 0;
}

}  // namespace

void parseMedicareRecord(std::string_view stored, uint8_t* record) {
  std::string_view rest = stored.substr(0, std::min(stored.size(), kMaxStoredText));
  rest.remove_prefix(std::min<size_t>(1, rest.size()));
  // A text that lacks a separator ends the parse: its rest fills the current field.
  for (const Field& f : kFields) {
    size_t cut = rest.find(f.separator);
    putField(record, f.offset, rest.substr(0, cut));
    if (cut == std::string_view::npos) return;
    rest.remove_prefix(cut + 1);
  }
  putField(record, kRemainderOffset, rest);
}

}  // namespace kes::store
