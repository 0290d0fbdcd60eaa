// The chart layer's files and raster images: the memory buffer "tmp_chrt.tcl" or a file of the
// chart task's file calls, read whole or in pieces, and one-bit BMP images turned into 8-bit
// images of palette indexes. Every size and offset a BMP file states is checked against the file
// before it is used.
#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "cht_mf.h"
#include "cht_mf_int.h"
#include "gfx_pool.h"

using namespace cht;

namespace {

cht_mf_file* const OPEN_FAILED = reinterpret_cast<cht_mf_file*>(intptr_t(-10));

// A record the layer handed out and that still reads as one: the in-memory mark 0 or 1, and a
// file of the file system with its handle.
bool valid_file(const cht_mf_file* f) {
  if (!f || f == OPEN_FAILED || intptr_t(f) <= 0) return false;
  return f->memory == 1 || (f->memory == 0 && f->handle > 0);
}
bool have(void* fn) { return state().have_hooks && fn; }

// The raster block: this record, the file's first (pixel data offset) bytes, then the pixels.
struct Raster {
  uint32_t magic;
  GFX_bm image;
  uint32_t pixel_bytes;
  const uint8_t* colour_table;
  uint32_t header_bytes;
};
constexpr uint32_t RASTER_MAGIC = 0x52415354;
constexpr uint32_t BMP_FILE_HDR = 14, BMP_INFO_MIN = 40;

uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

Raster* raster_of(const void* info) {
  if (!info) return nullptr;
  auto* r = reinterpret_cast<Raster*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(info)) - BMP_FILE_HDR -
                                      sizeof(Raster));
  return r->magic == RASTER_MAGIC ? r : nullptr;
}

// The whole source into a pool block: the memory buffer or a file; 0 or the failure code.
int32_t load_source_calls(const char* name, uint8_t** data, uint32_t* size);

// The source's own failures are the raster call's: the file calls it makes keep no pending error.
int32_t load_source(const char* name, uint8_t** data, uint32_t* size) {
  const int32_t pending = state().pending;
  const int32_t code = load_source_calls(name, data, size);
  state().pending = pending;
  return code;
}

int32_t load_source_calls(const char* name, uint8_t** data, uint32_t* size) {
  if (is_mem_name(name)) {
    if (state().mem_size == 0) return CHT_MF_FORMAT;
    *size = state().mem_size;
    *data = static_cast<uint8_t*>(gfx_pool_alloc(*size, pool()));
    if (!*data) return CHT_MF_NOMEM;
    std::memcpy(*data, mem(), *size);
    return 0;
  }
  // Raster names come from chart data: nothing is opened outside the chart directory, or outside
  // the card directory of a chart the task opened there.
  cht_mf_file* f = nullptr;
  const int32_t opened = cht_mf_file_open_own(name, &f);
  if (opened == -(OP_FILE_OPEN * 256 + CHT_MF_NOMEM)) return CHT_MF_NOMEM;
  if (opened != 1) return CHT_MF_OPEN;
  uint32_t n = 0;
  int32_t code = 0;
  if (cht_mf_file_size(f, &n) != 1 || n == 0) code = CHT_MF_FAILED;
  if (code == 0 && !(*data = static_cast<uint8_t*>(gfx_pool_alloc(n, pool())))) code = CHT_MF_NOMEM;
  if (code == 0 && cht_mf_file_read(f, *data, n) != 1) {
    mal_free(*data, pool());
    code = CHT_MF_FAILED;
  }
  cht_mf_file_close(f);
  *size = n;
  return code;
}

// Where a file colour goes in the caller's colour list (red in the low byte; room for 256):
// an equal entry, else a new entry while the list holds fewer than 254, else the nearest.
uint8_t list_slot(uint32_t rgb, uint32_t* list, int32_t* count) {
  for (int32_t i = 0; i < *count; ++i)
    if ((list[i] & 0xFFFFFF) == rgb) return uint8_t(i);
  if (*count < 254) {
    list[*count] = rgb;
    return uint8_t((*count)++);
  }
  auto part = [](uint32_t c, int s) { return int32_t((c >> s) & 0xFF); };
  int32_t best = 0;
  int64_t best_d = INT64_MAX;
  for (int32_t i = 0; i < *count; ++i) {
    const int64_t dr = part(list[i], 0) - part(rgb, 0), dg = part(list[i], 8) - part(rgb, 8),
                  db = part(list[i], 16) - part(rgb, 16);
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < best_d) best = i, best_d = d;
  }
  return uint8_t(best);
}

// Checks the BMP's header against the file and converts it; 0 or the failure code. With a colour
// list the pixels are indexes into it, else the display's palette indexes.
int32_t convert(const uint8_t* file, uint32_t size, Raster** out, uint32_t* list = nullptr, int32_t* count = nullptr) {
  if (size < BMP_FILE_HDR + 16 || file[0] != 'B' || file[1] != 'M') return CHT_MF_FORMAT;
  const uint32_t data_ofs = rd32(file + 10), info_size = rd32(file + 14);
  if (info_size < BMP_INFO_MIN) return CHT_MF_FORMAT;  // the 12-byte core header among them
  if (size < BMP_FILE_HDR + BMP_INFO_MIN) return CHT_MF_FAILED;
  const int32_t width = int32_t(rd32(file + 18)), height = int32_t(rd32(file + 22));
  if (rd16(file + 28) != 1 || width <= 0 || height == 0 || height == INT32_MIN) return CHT_MF_FORMAT;
  const uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : height);
  const uint64_t src_stride = (uint64_t(width) + 31) / 32 * 4, dst_stride = (uint64_t(width) + 1) & ~uint64_t(1);
  const uint64_t palette = uint64_t(BMP_FILE_HDR) + info_size;
  if (width > 32767 || rows > 32767) return CHT_MF_FORMAT;
  if (palette + 8 > size || data_ofs > size || uint64_t(data_ofs) + src_stride * rows > size) return CHT_MF_FAILED;
  const uint64_t block = sizeof(Raster) + uint64_t(data_ofs) + dst_stride * rows;
  if (block > 0x7FFFFFFF) return CHT_MF_FAILED;
  auto* r = static_cast<Raster*>(gfx_pool_alloc(uint32_t(block), pool()));
  if (!r) return CHT_MF_NOMEM;
  uint8_t* hdr = reinterpret_cast<uint8_t*>(r + 1);
  std::memcpy(hdr, file, data_ofs);
  uint8_t* px = hdr + data_ofs;
  uint8_t index[2];
  for (int i = 0; i < 2; ++i) {
    const uint8_t* e = file + palette + 4 * i;  // blue, green, red
    const uint32_t rgb = uint32_t(e[2]) | uint32_t(e[1]) << 8 | uint32_t(e[0]) << 16;
    index[i] = list ? list_slot(rgb, list, count) : uint8_t(colour(rgb));
  }
  std::memset(px, index[0], size_t(dst_stride * rows));
  for (uint64_t row = 0; row < rows; ++row) {
    const uint8_t* s = file + data_ofs + row * src_stride;
    uint8_t* d = px + (height > 0 ? rows - 1 - row : row) * dst_stride;
    for (int32_t x = 0; x < width; ++x) d[x] = index[(s[x >> 3] >> (7 - (x & 7))) & 1];
  }
  r->magic = RASTER_MAGIC;
  r->image = GFX_bm{px, int16_t(rows), int16_t(width), 8, 0, uint16_t(dst_stride)};
  r->pixel_bytes = uint32_t(dst_stride * rows);
  r->colour_table = palette + 8 <= data_ofs ? hdr + palette : nullptr;
  r->header_bytes = data_ofs;
  *out = r;
  return 0;
}

}  // namespace

namespace {

// The chart task's own files lie on a data card, by their full path.
bool own_path(const char* name) {
  static const char* const CARDS[] = {"/mnt/card0/", "/mnt/card1/"};
  for (const char* c : CARDS)
    if (std::strncmp(name, c, std::strlen(c)) == 0) {
      const char* rest = name + std::strlen(c);
      return !std::strchr(rest, '\\') && safe_file_name(rest);
    }
  return false;
}

int32_t open_file(const char* name, cht_mf_file** file, bool own) {
  if (!name || !file) return fail(OP_FILE_OPEN, CHT_MF_INVAL);
  const bool memory = is_mem_name(name);
  int32_t h = 0;
  if (!memory) {
    // File names come from chart data: nothing is opened outside the chart directory; the chart
    // task's own files are also taken by their path on a card.
    const bool allowed = safe_file_name(name) || (own && own_path(name));
    if (!allowed || !have(reinterpret_cast<void*>(state().hooks.open)) || (h = state().hooks.open(name)) < 0) {
      *file = OPEN_FAILED;
      return fail(OP_FILE_OPEN, CHT_MF_OPEN);
    }
  }
  auto* f = static_cast<cht_mf_file*>(gfx_pool_alloc(sizeof(cht_mf_file), pool()));
  if (!f) {
    if (!memory && state().hooks.close) state().hooks.close(h);
    *file = OPEN_FAILED;
    return fail(OP_FILE_OPEN, CHT_MF_NOMEM);
  }
  *f = cht_mf_file{h, uint8_t(memory ? 1 : 0), 0};
  *file = f;
  return 1;
}

}  // namespace

extern "C" int32_t cht_mf_file_open(const char* name, cht_mf_file** file) { return open_file(name, file, false); }
extern "C" int32_t cht_mf_file_open_own(const char* name, cht_mf_file** file) { return open_file(name, file, true); }

extern "C" int32_t cht_mf_file_size(cht_mf_file* f, uint32_t* size) {
  if (!valid_file(f) || !size) return fail(OP_FILE_SIZE, CHT_MF_INVAL);
  if (f->memory) {
    if (state().mem_size_negative) return fail(OP_FILE_SIZE, CHT_MF_NEGSIZE);
    *size = state().mem_size;
    return 1;
  }
  const cht_mf_hooks& h = state().hooks;
  if (!h.seek) return fail(OP_FILE_SIZE, CHT_MF_FAILED);
  const int32_t end = h.seek(f->handle, 0, 2);
  h.seek(f->handle, int32_t(f->pos), 0);
  if (end < 0) return fail(OP_FILE_SIZE, CHT_MF_NEGSIZE);
  *size = uint32_t(end);
  return 1;
}

extern "C" int32_t cht_mf_file_seek(cht_mf_file* f, int32_t offset, int32_t origin) {
  if (!valid_file(f) || origin < 0 || origin > 2) return fail(OP_FILE_SEEK, CHT_MF_INVAL);
  if (f->memory) {
    const int64_t size = state().mem_size;
    if (origin == 2 && offset > 0) return fail(OP_FILE_SEEK, CHT_MF_INVAL);
    const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(f->pos) : size, to = base + offset;
    if (to < 0 || to > size) return fail(OP_FILE_SEEK, CHT_MF_INVAL);
    f->pos = uint32_t(to);
    return 1;
  }
  const int32_t to = state().hooks.seek ? state().hooks.seek(f->handle, offset, origin) : -1;
  if (to < 0) return fail(OP_FILE_SEEK, CHT_MF_FAILED);
  f->pos = uint32_t(to);
  return 1;
}

extern "C" int32_t cht_mf_file_read(cht_mf_file* f, void* buf, uint32_t len) {
  if (!valid_file(f) || (!buf && len > 0)) return fail(OP_FILE_READ, CHT_MF_INVAL);
  if (f->memory) {
    if (uint64_t(f->pos) + len > state().mem_size) return fail(OP_FILE_READ, CHT_MF_EOF);
    std::memcpy(buf, mem() + f->pos, len);
    f->pos += len;
    return 1;
  }
  if (!state().hooks.read) return fail(OP_FILE_READ, CHT_MF_EOF);
  // Only a length that the file still holds is read: a longer one is refused before anything
  // lands in the caller's buffer, whatever its size.
  if (state().hooks.seek) {
    const int32_t end = state().hooks.seek(f->handle, 0, 2);
    state().hooks.seek(f->handle, int32_t(f->pos), 0);
    if (end >= 0 && uint64_t(f->pos) + len > uint64_t(uint32_t(end))) return fail(OP_FILE_READ, CHT_MF_EOF);
  }
  uint32_t done = 0;
  for (int guard = 0; done < len && guard < 1000000; ++guard) {
    const int32_t n = state().hooks.read(f->handle, static_cast<uint8_t*>(buf) + done, len - done);
    if (n <= 0) return fail(OP_FILE_READ, CHT_MF_EOF);
    done += uint32_t(n);
    f->pos += uint32_t(n);
  }
  return 1;
}

extern "C" int32_t cht_mf_file_close(cht_mf_file* f) {
  if (!valid_file(f)) return fail(OP_FILE_CLOSE, CHT_MF_INVAL);
  if (!f->memory && state().hooks.close) state().hooks.close(f->handle);
  mal_free(f, pool());
  return 1;
}

extern "C" int32_t cht_mf_dir_length(const char* path) {
  if (!path) return fail(OP_DIR_LEN, CHT_MF_INVAL);
  const char* slash = std::strrchr(path, '/');
  return slash ? int32_t(slash - path + 1) : 0;
}

namespace {

int32_t load(const char* name, uint32_t* list, int32_t* count, int32_t* kind, void** info) {
  if (!name || !kind || !info || (list && (!count || *count < 0 || *count > 256))) return fail(OP_LOAD_RASTER, CHT_MF_INVAL);
  uint8_t* data = nullptr;
  uint32_t size = 0;
  int32_t code = load_source(name, &data, &size);
  if (code != 0) return fail(OP_LOAD_RASTER, code);
  Raster* r = nullptr;
  code = convert(data, size, &r, list, count);
  mal_free(data, pool());
  if (code != 0) return fail(OP_LOAD_RASTER, code);
  *kind = 2;
  *info = reinterpret_cast<uint8_t*>(r + 1) + BMP_FILE_HDR;
  return 1;
}

}  // namespace

extern "C" int32_t cht_mf_load_raster(const char* name, int32_t* kind, void** info) {
  return load(name, nullptr, nullptr, kind, info);
}

extern "C" int32_t cht_mf_load_bitmap(const char* name, uint32_t* colours, int32_t* count, int32_t* kind, void** info) {
  if (!colours) return fail(OP_LOAD_RASTER, CHT_MF_INVAL);
  return load(name, colours, count, kind, info);
}

extern "C" int32_t cht_mf_free_raster(void* info) {
  Raster* r = raster_of(info);
  if (!r) return fail(OP_FREE_RASTER, CHT_MF_INVAL);
  r->magic = 0;
  mal_free(r, pool());
  return 1;
}

extern "C" const GFX_bm* cht_mf_raster_image(const void* info) {
  const Raster* r = raster_of(info);
  return r ? &r->image : nullptr;
}

extern "C" int32_t cht_mf_draw_raster(cht_mf_dc* dc, int32_t x, int32_t y, const void* info) {
  const Raster* r = raster_of(info);
  if (!dc || !r) return fail(OP_DRAW_RASTER, CHT_MF_INVAL);
  GFX_ctx& c = dc->canvas;
  const uint16_t* cmap = c.cmap;
  c.cmap = nullptr;  // the image holds palette indexes already
  GFX_blt_bm(&c, &r->image, 0, 0, coord(x + c.org_x), coord(y + c.org_y), r->image.width, r->image.height);
  c.cmap = cmap;
  return 1;
}

extern "C" int32_t cht_mf_put_bitmap(cht_mf_dc* dc, int32_t x, int32_t y, const cht_mf_bitmap* bm) {
  if (!dc || !bm || !bm->pixels || bm->width < 0 || bm->height < 0 || bm->width > 32767 || bm->height > 32767 ||
      bm->stride < bm->width || bm->stride > 65535)
    return fail(OP_DRAW_RASTER, CHT_MF_INVAL);
  if (bm->bpp != 8) return fail(OP_DRAW_RASTER, CHT_MF_FORMAT);
  if (bm->width == 0 || bm->height == 0) return 1;
  GFX_ctx& c = dc->canvas;
  const uint16_t* cmap = c.cmap;
  c.cmap = nullptr;  // the pixels are (or become) palette indexes
  if (!bm->palette) {
    const GFX_bm src{const_cast<uint8_t*>(bm->pixels), int16_t(bm->height), int16_t(bm->width), 8, 0,
                     uint16_t(bm->stride)};
    GFX_blt_bm(&c, &src, 0, 0, coord(x + c.org_x), coord(y + c.org_y), src.width, src.height);
    c.cmap = cmap;
    return 1;
  }
  // Pixels that index the descriptor's colours: each colour looked up once per call, the rows
  // copied in pieces through a buffer of display indexes.
  const auto* rgb = static_cast<const uint32_t*>(bm->palette);
  int16_t index[256];
  std::fill(std::begin(index), std::end(index), int16_t(-1));
  constexpr int32_t PIECE = 512;
  uint8_t piece[PIECE];
  for (int32_t row = 0; row < bm->height; ++row) {
    const uint8_t* s = bm->pixels + size_t(row) * size_t(bm->stride);
    for (int32_t at = 0; at < bm->width; at += PIECE) {
      const int32_t n = std::min(PIECE, bm->width - at);
      for (int32_t i = 0; i < n; ++i) {
        int16_t& k = index[s[at + i]];
        if (k < 0) k = colour(rgb[s[at + i]]);
        piece[i] = uint8_t(k);
      }
      const GFX_bm src{piece, 1, int16_t(n), 8, 0, uint16_t(PIECE)};
      GFX_blt_bm(&c, &src, 0, 0, coord(x + at + c.org_x), coord(y + row + c.org_y), int16_t(n), 1);
    }
  }
  c.cmap = cmap;
  return 1;
}
