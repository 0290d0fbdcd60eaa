// The screen capture as a 24-bit Windows bitmap image in memory, shared by the drawing calls
// and the display capture device.
#pragma once
#include <cstdint>

enum : uint32_t {
  GDI_CAP_HDR_SIZE = 54,           // file header (14) and information header (40)
  GDI_CAP_PX_SIZE = 1024 * 768 * 3,
  GDI_CAP_SIZE = GDI_CAP_HDR_SIZE + GDI_CAP_PX_SIZE,   // 2,359,350
};

extern "C" {
// Copies count bytes of the image from offset on: 0, -15 when the range runs past the end or no
// capture was taken yet, -12 when the destination cannot be written.
int32_t gdi_capture_copy(void* dst, uint32_t count, uint32_t offset);
// Whether a capture was taken (its buffer exists).
bool gdi_capture_taken(void);
}
