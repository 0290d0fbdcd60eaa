// The colours of one chart: the list that the colour indexes of its objects refer to. A colour
// value holds red in bits 0-7, green in 8-15 and blue in 16-23. At most 254 colours; index 255
// stands for no colour throughout the renderer. Entries passed in or out are 4 bytes each: red,
// green, blue, then a byte ignored on input and written as 0 on output.
#pragma once
#include <cstdint>
#include <vector>

class cht_palette {
 public:
  static constexpr uint32_t LIMIT = 254;
  static constexpr uint8_t NO_COLOUR = 255;

  // Black at index 0 and white at 1; the loaded count is 2.
  cht_palette();
  // The source's colours and loaded count, without its drawing-layer handle.
  cht_palette(const cht_palette& other);
  cht_palette& operator=(const cht_palette&) = delete;
  ~cht_palette();

  // The colour's index (0 to 253), appending it when new; 255 when the palette is full or its
  // realised handle cannot be dropped.
  uint8_t find_or_add(uint32_t colour);
  // Replaces the colours by the first 254 entries; the loaded count stays. 1, or the drawing
  // layer's error when the old handle cannot be deleted.
  int32_t set(const uint8_t* entries, uint32_t count);
  // Without entries the colour count; with room for every colour the count after writing them;
  // otherwise capacity - count (negative) and nothing written.
  int32_t get(uint8_t* entries, int32_t capacity) const;
  // Appends a colour while the palette holds fewer than 254 (a chart file's own colours).
  void append(uint32_t colour) {
    if (colours_.size() < LIMIT) colours_.push_back(colour);
  }
  // Takes the source's colours (the list resized to its own) and loaded count; the handle stays.
  void copy_colours(const cht_palette& other);
  // The drawing layer's palette handle (0 when there is none).
  uint32_t realise();

  uint32_t size() const { return uint32_t(colours_.size()); }
  uint32_t colour(uint8_t index) const { return index < colours_.size() ? colours_[index] : 0; }
  uint32_t loaded_count() const { return loaded_; }
  void set_loaded_count(uint32_t n) { loaded_ = n; }

 private:
  // Deletes an owned handle and drops it; 1 or the drawing layer's error.
  int32_t drop_handle();

  uint32_t handle_ = 0;
  uint8_t owns_handle_ = 0;
  std::vector<uint32_t> colours_;
  uint32_t loaded_ = 2;
};
