// The display task's scene of the field benchmarks on the kernel test double: a context, its
// message buffer and a 4 MB task pool in low memory, the field fonts and the multi-function
// display's field type table, one 1024 x 686 page as the current and top page, and the page's
// field list with one state per field. The floors draw texts in the field fonts directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cdp_main.h"

struct bench_fld_scene {
  static constexpr int32_t W = 1024, H = 686;
  static constexpr uint32_t POOL = 4u << 20;

  // A text of a floor: drawn with GFX_text in the style's font and colours, in a box of box_w
  // pixels whose left edge is at x, justified by flags (the raster text flags, margins word
  // following).
  struct text {
    std::string s;
    int16_t x, y, box_w;
    uint32_t style;
    uint32_t flags;
  };

  // With bitmap false the page has no pixels of its own (for fields that draw through the
  // kernel's drawing interface).
  explicit bench_fld_scene(bool bitmap = true);
  ~bench_fld_scene();
  bench_fld_scene(const bench_fld_scene&) = delete;
  bench_fld_scene& operator=(const bench_fld_scene&) = delete;
  bool ok() const { return mem != nullptr; }

  // Appends a descriptor of n bytes (its position follows at byte n) with its state.
  void add(const void* desc, size_t n, int16_t x, int16_t y, void* state);
  // Ends the list: the descriptor array with the end marker last, every field registered.
  void finish();
  // Takes a list built elsewhere: its descriptors (end marker last) and states.
  void use(std::vector<void*> field_descs, std::vector<void*> field_states);
  // Gives one event to every field of the page, no field under the cursor.
  void send(uint16_t op);

  // The measured draw: every field through the field frame.
  void draw_fields();
  // The floor's draw: the texts directly with the raster text routine.
  void draw_texts(const std::vector<text>& texts);
  // The page's pixels, row by row, and the page cleared to colour 0.
  std::vector<uint8_t> pixels() const;
  void clear_page();

  uint8_t* mem = nullptr;
  size_t size = 4096 + POOL;
  cdp_ctx* ctx = nullptr;
  cdp_page_inst* page = nullptr;
  std::vector<uint8_t> list;
  std::vector<size_t> at;
  std::vector<void*> descs, states;
  std::vector<uint8_t> flags;
  cdp_msg draw_msg{};
};
