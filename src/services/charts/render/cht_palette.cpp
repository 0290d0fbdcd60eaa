// The chart palette.
#include "cht_palette.h"

#include <cstdint>

#include "cht_mf.h"

namespace {

// Shifts fix the byte order on every machine: entry bytes 0x10, 0x20, 0x30 give 0x302010.
uint32_t colour_of(const uint8_t* e) { return uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16; }
void put_entry(uint8_t* e, uint32_t c) {
  e[0] = uint8_t(c);
  e[1] = uint8_t(c >> 8);
  e[2] = uint8_t(c >> 16);
  e[3] = 0;
}

}  // namespace

cht_palette::cht_palette() {
  colours_.reserve(256);
  colours_.push_back(0x000000);
  colours_.push_back(0xFFFFFF);
}

// handle_ and owns_handle_ keep their zero defaults, so two palettes never delete the same handle.
cht_palette::cht_palette(const cht_palette& other) : loaded_(other.loaded_) {
  colours_.reserve(256);
  for (uint32_t i = 0; i < other.colours_.size() && i < LIMIT; ++i) colours_.push_back(other.colours_[i]);
}

cht_palette::~cht_palette() { drop_handle(); }

void cht_palette::copy_colours(const cht_palette& other) {
  colours_.assign(other.colours_.begin(), other.colours_.end());
  loaded_ = other.loaded_;
}

// With no handle, or one that is not owned, nothing is deleted and the result stays 1. handle_ is
// zeroed only on success, so a refused deletion leaves it for a later call.
int32_t cht_palette::drop_handle() {
  int32_t res = 1;
  if (handle_ != 0 && owns_handle_) res = cht_mf_delete_obj(reinterpret_cast<void*>(uintptr_t(handle_)));
  if (res == 1) handle_ = 0;
  return res;
}

uint8_t cht_palette::find_or_add(uint32_t colour) {
  if (colours_.size() >= LIMIT) return NO_COLOUR;
  for (uint32_t i = 0; i < colours_.size(); ++i)
    if (colours_[i] == colour) return uint8_t(i);
  // Only a grown list drops the handle; a colour already listed has returned above.
  colours_.push_back(colour);
  if (drop_handle() != 1) return NO_COLOUR;
  return uint8_t(colours_.size() - 1);
}

int32_t cht_palette::set(const uint8_t* entries, uint32_t count) {
  colours_.clear();
  const int32_t res = drop_handle();
  if (res != 1) return res;
  // Duplicates are kept, so entry i gets index i for as long as i is below LIMIT.
  for (uint32_t i = 0; i < count && colours_.size() < LIMIT; ++i) colours_.push_back(colour_of(entries + 4 * i));
  return 1;
}

int32_t cht_palette::get(uint8_t* entries, int32_t capacity) const {
  const int32_t count = int32_t(colours_.size());
  if (!entries) return count;
  // Room for 10 entries against 12 colours returns -2, the shortfall.
  if (capacity < count) return capacity - count;
  for (int32_t i = 0; i < count; ++i) put_entry(entries + 4 * i, colours_[i]);
  return count;
}

// The drawing layer draws with RGB colours mapped to the display's palette itself: its palette
// creation hands back no handle, so a chart palette is never realised into a handle.
uint32_t cht_palette::realise() { return handle_; }
