// The screen capture: the simulated display's 1024 x 768 pixels as a 24-bit Windows bitmap file
// built in memory, and the reads of that image.
#include "gdi_capture.h"

#include <cstdlib>
#include <cstring>

#include "gdi_wdw.h"
#include "mem_krnl.h"
#include "utl_bytes.h"
#include "utl_err.h"

static uint8_t g_hdr[GDI_CAP_HDR_SIZE];
static uint8_t* g_px;    // 768 rows of 3072 bytes, bottom row first; allocated at the first capture

static void fill_headers(void) {
  memset(g_hdr, 0, sizeof g_hdr);
  g_hdr[0] = 'B';
  g_hdr[1] = 'M';
  utl_put_le32(g_hdr + 2, GDI_CAP_SIZE);
  utl_put_le32(g_hdr + 10, GDI_CAP_HDR_SIZE);
  utl_put_le32(g_hdr + 14, 40);
  utl_put_le32(g_hdr + 18, GDI_SCR_W);
  utl_put_le32(g_hdr + 22, GDI_SCR_H);
  utl_put_le16(g_hdr + 26, 1);
  utl_put_le16(g_hdr + 28, 24);
  utl_put_le32(g_hdr + 34, GDI_CAP_PX_SIZE);
}

// Loads the screen rectangle of the back buffer into a new 24-bit scratch surface (drawing lock
// and display mutex held); null when there is no device or the surface cannot be had.
static gfx_surface* grab_screen(void) {
  gfx_device* dev = gdi_dev.dev;
  if (!dev) return nullptr;
  gfx_surface* off = nullptr;
  if (dev->create_offscreen_plain_surface(GDI_SCR_W, GDI_SCR_H, GFX_FMT_R8G8B8, GFX_POOL_SCRATCH, &off) != GFX_OK)
    return nullptr;
  gfx_surface* bb = nullptr;
  if (dev->get_back_buffer(&bb) == GFX_OK) {
    gfx_rect scr = {GDI_SCR_X, GDI_SCR_Y, GDI_SCR_X + GDI_SCR_W, GDI_SCR_Y + GDI_SCR_H};
    gfx_load_surface_from_surface(off, nullptr, bb, &scr, GFX_FILTER_NONE);
    bb->release();
  }
  return off;
}

// Copies the scratch surface's rows into the bitmap, bottom row first; black without a surface.
static void copy_rows(gfx_surface* off) {
  gfx_locked_rect lr;
  if (!off || off->lock_rect(&lr, nullptr, GFX_LOCK_READONLY) != GFX_OK) {
    // Without a device or its surface the capture shows a black screen, never stale pixels.
    memset(g_px, 0, GDI_CAP_PX_SIZE);
    return;
  }
  const uint32_t row = GDI_SCR_W * 3;
  for (int32_t y = 0; y < GDI_SCR_H; ++y)
    memcpy(g_px + static_cast<size_t>(GDI_SCR_H - 1 - y) * row, static_cast<const uint8_t*>(lr.bits) + static_cast<ptrdiff_t>(y) * lr.pitch, row);
  off->unlock_rect();
}

extern "C" int32_t gdi_pvg_capture_screen(void) {
  fill_headers();
  if (!g_px) g_px = static_cast<uint8_t*>(malloc(GDI_CAP_PX_SIZE));
  if (!g_px) return ERR_NOMEM;
  // The scratch surface is the device's object until it is released: the whole capture holds the
  // display mutex, as every other user of the device does.
  gdi_lock();
  {
    gdi_dev_guard g;
    gfx_surface* off = grab_screen();
    copy_rows(off);
    if (off) off->release();
  }
  gdi_unlock();
  return GDI_CAP_SIZE;
}

extern "C" int32_t gdi_capture_copy(void* dst, uint32_t count, uint32_t offset) {
  if (!g_px || static_cast<uint64_t>(offset) + count > GDI_CAP_SIZE) return ERR_INVAL;
  uint8_t* out = static_cast<uint8_t*>(dst);
  uint32_t done = 0;
  if (offset < GDI_CAP_HDR_SIZE) {
    uint32_t n = GDI_CAP_HDR_SIZE - offset < count ? GDI_CAP_HDR_SIZE - offset : count;
    if (mem_copy_to_user(out, g_hdr + offset, n) != 0) return ERR_FAULT;
    done = n;
  }
  if (done < count) {
    uint32_t at = offset + done - GDI_CAP_HDR_SIZE;
    if (mem_copy_to_user(out + done, g_px + at, count - done) != 0) return ERR_FAULT;
  }
  return 0;
}

extern "C" int32_t gdi_pvg_read_screen_capture(void* dst, int32_t count, int32_t offset) {
  if (count < 0 || offset < 0) return ERR_INVAL;
  return gdi_capture_copy(dst, static_cast<uint32_t>(count), static_cast<uint32_t>(offset));
}

extern "C" bool gdi_capture_taken(void) { return g_px != nullptr; }

extern "C" void gdi_capture_free(void) {
  free(g_px);
  g_px = nullptr;
}
