// The boot logo: the true-colour TGA image "tavrik_logo_lrg.tga_crc" of the system archive, drawn
// centred on the boot console's screen at start. Uncompressed 32-bit and 24-bit images are drawn,
// clipped to the screen, with the image's ID field and colour map skipped and its row order
// taken from the descriptor; any other image, or a missing archive or entry, leaves the screen.
#include <cstring>

#include "fil_krnl.h"
#include "fil_zip.h"
#include "hwm_krnl.h"
#include "sys_krnl.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  TGA_HDR_SIZE = 18,
  TGA_TRUE_COLOUR = 2,      // uncompressed true colour
  TGA_TOP_DOWN = 0x20,      // descriptor bit 5: the first row is the top one
  ZIP_IO_SIZE = 1024,
  ZIP_WORK_SIZE = 46920,
  CENTRE_ROW = 384,
};

const char SYS_ARCH[] = "/mnt/sys_nand0/sys_files.tkz";
const char LOGO_ENTRY[] = "tavrik_logo_lrg.tga_crc";

uint8_t g_io[ZIP_IO_SIZE];
uint8_t g_work[ZIP_WORK_SIZE];
uint8_t g_row[HWM_CNSL_W * 4];
uint32_t g_px[HWM_CNSL_W];

struct tga_img {
  uint32_t data_ofst;       // first pixel byte
  int32_t width, height;
  uint32_t bytes_pp;        // 3 or 4
  bool top_down;
};

// The image's layout from its header; false for an image that is not drawn.
bool tga_layout(const uint8_t* h, tga_img* img) {
  if (h[2] != TGA_TRUE_COLOUR) return false;
  uint32_t bpp = h[16];
  if (bpp != 24 && bpp != 32) return false;
  uint32_t cmap = 0;
  if (h[1] == 1) cmap = utl_get_le16(h + 5) * ((h[7] + 7u) / 8u);
  img->data_ofst = TGA_HDR_SIZE + h[0] + cmap;
  img->width = utl_get_le16(h + 12);
  img->height = utl_get_le16(h + 14);
  img->bytes_pp = bpp / 8;
  img->top_down = (h[17] & TGA_TOP_DOWN) != 0;
  return img->width > 0 && img->height > 0;
}

// Copies the image's rows that reach the screen into the console framebuffer.
void draw(int32_t h, const tga_img& img) {
  int32_t x0 = (HWM_CNSL_W - img.width) / 2;
  int32_t y0 = CENTRE_ROW - img.height / 2;
  int32_t first = x0 < 0 ? -x0 : 0;                                       // first column shown
  int32_t last = x0 + img.width > HWM_CNSL_W ? HWM_CNSL_W - x0 : img.width;   // one past the last
  if (first >= last) return;
  uint32_t row_bytes = static_cast<uint32_t>(img.width) * img.bytes_pp;
  uint32_t len = static_cast<uint32_t>(last - first) * img.bytes_pp;
  for (int32_t i = 0; i < img.height; ++i) {
    int32_t y = y0 + (img.top_down ? i : img.height - 1 - i);
    if (y < 0 || y >= HWM_CNSL_H) continue;
    uint32_t ofst = img.data_ofst + static_cast<uint32_t>(i) * row_bytes + static_cast<uint32_t>(first) * img.bytes_pp;
    if (zip_entry_read_ofst(h, g_row, len, static_cast<int32_t>(ofst)) != static_cast<int32_t>(len)) return;
    for (int32_t c = 0; c < last - first; ++c) {
      const uint8_t* p = g_row + static_cast<uint32_t>(c) * img.bytes_pp;   // blue, green, red[, alpha]
      uint32_t a = img.bytes_pp == 4 ? p[3] : 0xFFu;
      g_px[c] = p[2] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[0]) << 16 | a << 24;
    }
    hwm_console_put_pixels(x0 + first, y, g_px, last - first);
  }
}

}  // namespace

void sys_boot_logo_show(void) {
  fil_zip_arch a;
  if (fil_zip_open(SYS_ARCH, FIL_ZIP_O_READ, &a, fil_zip_sys_files_password()) != ERR_OK) return;
  fil_zip_open_prm p{};
  p.opts = FIL_ZIP_OPT_NO_CHECK;
  p.io_buf = g_io;
  p.io_size = sizeof g_io;
  p.work = g_work;
  p.work_size = sizeof g_work;
  p.window_bits = 15;
  int32_t h = fil_zip_open_entry(&a, LOGO_ENTRY, FIL_ZIP_O_READ, &p);
  if (h > 0) {
    uint8_t hdr[TGA_HDR_SIZE];
    tga_img img{};
    if (zip_entry_read_ofst(h, hdr, sizeof hdr, 0) == static_cast<int32_t>(sizeof hdr) && tga_layout(hdr, &img)) {
      hwm_cnsl_on();
      draw(h, img);
      hwm_console_push();
    }
    fil_zip_close_hndl(h);
  }
  fil_zip_close(&a);
}
