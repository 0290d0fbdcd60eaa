// What the chart drawing layer's modules share: the module state, the composed error values,
// the safe-name checks and small conversions.
#pragma once
#include <cstdint>

#include "cht_mf.h"

namespace cht {

// Operation numbers of the calls that can fail.
enum Op : int32_t {
  OP_INIT = 1, OP_BEGIN = 3, OP_END = 4, OP_PEN = 5, OP_BRUSH = 6, OP_FONT = 7, OP_NONE = 8, OP_RECT_RGN = 9,
  OP_POLY_RGN = 10, OP_ELLIPSE_RGN = 11, OP_SET_PEN = 13, OP_SET_BRUSH = 14, OP_SET_FONT = 15, OP_UNSUP16 = 16,
  OP_CLIP = 17, OP_COMBINE = 18, OP_PT_IN = 19, OP_RGN_BOX = 20, OP_FILL_RGN = 21, OP_ROP = 22, OP_POLY_MODE = 23,
  OP_BK_MODE = 24, OP_TEXT_ALIGN = 25, OP_TEXT_COLOUR = 26, OP_MEASURE = 28, OP_EXTENT = 30, OP_UNSUP31 = 31,
  OP_TEXT_OUT = 32, OP_MOVE = 33, OP_LINE = 34, OP_ARC = 35, OP_ELLIPSE = 36, OP_CHORD = 37, OP_POLYGON = 38,
  OP_PIE = 39, OP_LOAD_RASTER = 40, OP_FREE_RASTER = 41, OP_NOP42 = 42, OP_DRAW_RASTER = 43, OP_NOP44 = 44,
  OP_FILE_OPEN = 45, OP_FILE_SIZE = 46, OP_FILE_SEEK = 47, OP_FILE_READ = 48, OP_FILE_CLOSE = 49, OP_DIR_LEN = 55,
};

struct RgnLink {
  GFX_rgn rgn;
  RgnLink* next;
};

// The pens and brushes handed out, by handle.
struct ObjLink {
  void* obj;
  ObjLink* next;
};

struct State {
  cht_mf_hooks hooks{};
  bool have_hooks = false;
  int32_t pending = 0;
  cht_mf_dc saved{};
  int16_t saved_clip[4]{};  // top, left, height, width
  GFX_rgn clip = nullptr;
  RgnLink* rgns = nullptr;
  ObjLink* objs = nullptr;
  uint32_t mem_size = 0;
  bool mem_size_negative = false;  // the size set reads as negative: the file holds nothing
};
State& state();
uint8_t* mem();
int32_t pool();

// The composed error value of a failing call, kept as the pending error unless one is pending.
int32_t fail(Op op, int32_t code);

// Coordinates of chart data kept inside the canvas's 16-bit range.
int16_t coord(int32_t v);

// Names from chart data: a file name must be relative without a ".." component; a face name a
// plain name without separators.
bool safe_file_name(const char* name);
bool safe_face_name(const char* face);

// Layer-made regions: recorded so that deleting one destroys it, and so that a handle the layer
// did not hand out, or one already deleted, is refused without being read.
bool unlink_rgn(GFX_rgn r);
bool stale_rgn(GFX_rgn r);  // a region handle the layer does not hold

// The palette index of an RGB colour (red in the low byte).
int16_t colour(uint32_t rgb);

// Whether a name is the memory buffer's.
bool is_mem_name(const char* name);
// Destroys the clip region.
void drop_clip();

}  // namespace cht
