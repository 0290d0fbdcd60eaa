// Image objects: a raster image placed on a chart by four corner points, its image record with
// the transparent pixel value, the scan buffers the renderer keeps while images are loaded, and
// the textured blit that maps an image onto a device quadrilateral row by row.
#pragma once
#include <cstdint>

#include "cht_mf.h"
#include "cht_obj.h"

// The 16.16 fixed-point texture coordinates and 4,000-row scan buffers of the blit.
constexpr int32_t CHT_SCAN_ROWS = 4000;
constexpr uint32_t CHT_SCAN_LINE_BYTES = 16004;
constexpr uint32_t CHT_SCAN_BUFFER_BYTES = CHT_SCAN_LINE_BYTES + 6 * CHT_SCAN_ROWS * 4;
static_assert(CHT_SCAN_BUFFER_BYTES == 112004);

struct cht_scan_buffers {
  uint8_t* block = nullptr;  // one allocation: the line buffer, then the six arrays
  uint8_t* line = nullptr;
  int32_t *left_x = nullptr, *right_x = nullptr;
  int32_t *left_u = nullptr, *right_u = nullptr;
  int32_t *left_v = nullptr, *right_v = nullptr;
};

// 1, or -1 when the memory is not there (an earlier block is freed first).
int32_t cht_scan_buffers_alloc(cht_scan_buffers* set);
void cht_scan_buffers_free(cht_scan_buffers* set);

// The renderer's image buffers: made ready while at least one image is loaded. Acquire answers 1,
// or -1 when the buffers cannot be had (the count then stays).
int32_t cht_ctx_image_acquire();
void cht_ctx_image_release();
cht_scan_buffers* cht_ctx_image_buffers();
int32_t cht_ctx_image_users();

// Where the blit draws: the device context and the clip box (inclusive).
struct cht_blit_target {
  cht_mf_dc* dc = nullptr;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The row stride of the record's depth and width, rounded up to an even number of bytes.
int32_t cht_image_stride(const cht_image_rec& rec);
// Turns the colour word (red in bits 0-7, as the chart stores it) into the record's transparent
// pixel value for its depth; 1 or an error (-9 no pixels or an unknown depth; an 8-bit image
// with a palette answers the layer's palette look-up, which this layer refuses with -14).
int32_t cht_image_set_transparent(cht_image_rec* rec, uint32_t colour, const uint32_t* palette, int32_t palette_size);
// Maps the image onto the polygon of n device points (x, y) with texture points (u, v, 16.16)
// inside the target's clip box; 1 or an error (-12 missing input, -9 too many rows or columns or
// an unknown depth, or the layer's).
int32_t cht_textured_blit(const cht_image_rec* rec, const cht_blit_target* target, cht_scan_buffers* set, int32_t n,
                          const int32_t* x, const int32_t* y, const int32_t* u, const int32_t* v, int32_t rop);

// Loads the image file into the object: 1 or the error. The transparent colour is stored. With a
// colour list (room for 256, *count used; the chart's colours) the pixels index it and the
// picture's colours missing from it are appended; without one they are the display's indexes.
int32_t cht_image_load(cht_image* img, const char* file, uint32_t* palette, int32_t* palette_count,
                       uint32_t transparent);
// A new image object at (x, y) of the given size (or the image's own), turned about (x, y) by the
// angle (radians) when given; a load failure is recorded and the object made all the same.
cht_image* cht_image_init(int32_t x, int32_t y, const int32_t* size, const double* angle, const char* file,
                          uint32_t* palette, int32_t* palette_count, uint32_t transparent);
