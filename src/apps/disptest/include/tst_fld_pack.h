// Packing the field lists of the data-field test pages: each descriptor as the field type table
// sizes it (the type word, the header words), then its position word, with its data item in the
// page's data array; the list end after the last.
#pragma once
#include <cstdint>
#include <initializer_list>

struct tst_fld_packer {
  uint8_t* bytes;
  uint32_t size, len;
  void** data;
  uint32_t cnt, max;
};

constexpr uint32_t tst_fld_pos_word(int32_t x, int32_t y) {
  return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
}

// Writes the list end at the packer's length.
void tst_fld_close_list(tst_fld_packer* k);
// Appends one descriptor of size bytes (its type word first) at (x, y) with its data; left out
// when the type has no handler, its size differs from the table's or the list is full.
void tst_fld_add_raw(tst_fld_packer* k, const void* desc, uint32_t size, int16_t x, int16_t y, void* data);
// Appends a descriptor of words: the type, then its header words (at most eleven).
void tst_fld_add(tst_fld_packer* k, uint32_t type, std::initializer_list<uint32_t> hdr, int16_t x, int16_t y,
                 void* data);
