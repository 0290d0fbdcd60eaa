// The files of the TGA loader test. The damaged ones: a header cut after 7 bytes, an
// uncompressed 16 x 16 image with only 302 of its 1024 pixel bytes, a 32767 x 32767 header with
// no pixels, and a run-length 32 x 16 image cut after 10, 11 and 17 bytes of packets (at a packet
// boundary, after a raw packet's count byte, inside its second pixel). The good ones: the whole
// run-length image followed by 26 bytes that are no valid footer, and the whole uncompressed
// image followed by the 26-byte TGA 2.0 footer.
#include "tga_test_files.h"

#include <cstring>

namespace {

enum : uint32_t {
  HDR = 18,
  FOOTER = 26,
  TYPE_RAW = 2,
  TYPE_RLE = 10,
  BPP = 32,
  ALPHA_BITS = 0x08,
  PIXEL = 4,
  RAW_SIDE = 16,
  RAW_BYTES = RAW_SIDE * RAW_SIDE * PIXEL,
  RAW_CUT = 302,
  HUGE_SIDE = 32767,
  RLE_W = 32,
  RLE_H = 16,
  RLE_BYTES = 310,
};
const char SIGNATURE[] = "TRUEVISION-XFILE";  // the footer's signature, followed by "." and a terminator

const char* const NAMES[TGA_TEST_FILE_CNT] = {"bad_tga1.tga",  "bad_tga2.tga",  "bad_tga3.tga",  "bad_tga10.tga",
                                              "bad_tga11.tga", "bad_tga12.tga", "good_tga1.tga", "good_tga2.tga"};
const uint32_t SIZES[TGA_TEST_FILE_CNT] = {7, 320, 18, 28, 29, 35, 354, 1068};
const uint32_t RLE_CUTS[3] = {10, 11, 17};

void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void header(uint8_t* b, uint32_t type, uint32_t w, uint32_t h) {
  memset(b, 0, HDR);
  b[2] = static_cast<uint8_t>(type);
  put16(b + 12, w);
  put16(b + 14, h);
  b[16] = BPP;
  b[17] = ALPHA_BITS;
}

void pixel(uint8_t* o, uint32_t n) {
  o[0] = static_cast<uint8_t>(n * 7u);
  o[1] = static_cast<uint8_t>(n * 13u);
  o[2] = static_cast<uint8_t>(n * 29u);
  o[3] = 0xFF;
}

// The run-length packets of the 32 x 16 image: runs of 128 and 128 pixels, raw packets of 40
// and 32 pixels, runs of 128 and 56 pixels (512 pixels in 310 bytes).
uint32_t rle_packets(uint8_t* o) {
  const struct {
    bool run;
    uint32_t n;
  } packets[] = {{true, 128}, {true, 128}, {false, 40}, {false, 32}, {true, 128}, {true, 56}};
  uint32_t at = 0, px = 0;
  for (const auto& p : packets) {
    o[at++] = static_cast<uint8_t>((p.run ? 0x80u : 0u) | (p.n - 1));
    for (uint32_t i = 0; i < (p.run ? 1u : p.n); ++i, at += PIXEL) pixel(o + at, px + i);
    px += p.n;
  }
  return at;
}

}  // namespace

extern "C" const char* tga_test_file_name(uint32_t i) { return i < TGA_TEST_FILE_CNT ? NAMES[i] : nullptr; }

extern "C" uint32_t tga_test_file(uint32_t i, uint8_t* buf, uint32_t size) {
  if (i >= TGA_TEST_FILE_CNT || !buf || size < SIZES[i]) return 0;
  memset(buf, 0, SIZES[i]);
  switch (i) {
    case 0: buf[0] = 1; break;  // colour-map type 1, cut after 7 bytes
    case 1:
    case 7:
      header(buf, TYPE_RAW, RAW_SIDE, RAW_SIDE);
      for (uint32_t p = 0; p < RAW_BYTES / PIXEL; ++p) {
        uint8_t px[PIXEL];
        pixel(px, p);
        const uint32_t keep = i == 1 ? RAW_CUT : RAW_BYTES;
        for (uint32_t k = 0; k < PIXEL && p * PIXEL + k < keep; ++k) buf[HDR + p * PIXEL + k] = px[k];
      }
      if (i == 7) {
        uint8_t* f = buf + HDR + RAW_BYTES;  // extension and developer offsets 0, signature, ".", 0
        memcpy(f + 8, SIGNATURE, sizeof SIGNATURE - 1);
        f[24] = '.';
      }
      break;
    case 2: header(buf, TYPE_RAW, HUGE_SIDE, HUGE_SIDE); break;
    default: {
      uint8_t packets[RLE_BYTES];
      rle_packets(packets);
      header(buf, TYPE_RLE, RLE_W, RLE_H);
      const uint32_t n = i == 6 ? RLE_BYTES : RLE_CUTS[i - 3];
      memcpy(buf + HDR, packets, n);
      if (i == 6) {
        uint8_t* t = buf + HDR + RLE_BYTES;  // eight zero bytes, the signature cut, four more bytes
        memcpy(t + 8, SIGNATURE, 14);
        memcpy(t + 22, "\x5A\xA5\x3C\xC3", 4);
      }
      break;
    }
  }
  return SIZES[i];
}
