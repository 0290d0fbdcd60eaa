// The TrueType text layer. FreeType runs on the layer's own font pool and reads font files
// through the task's file calls. The slot table and the cache of faces (at most 8), sizes (4 per
// face) and glyphs (32 per size), each list kept in order of last use, are shared by the tasks of
// the library copy: semaphore 13 guards the slots and every lookup and release, semaphore 12 the
// font pool. A lookup that cannot take either answers 1 and touches neither cache nor pool. Each
// cached glyph also keeps itself turned by the angle it was last drawn at, with that turn's
// advance and outline box and its monochrome rendering, so that text drawn again is blitted from
// the cache; these go with the glyph when it is evicted.
#include "ttf_text.h"
#include "ttf_glyph_run.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_MODULE_H
#include FT_SIZES_H
#include FT_OUTLINE_H

#include <cstring>

#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "gfx_pool.h"
#include "mth.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

constexpr uint32_t SEM_POOL = 12, SEM_CACHE = 13;
constexpr int32_t POOL_WAIT_MS = 1000, CACHE_WAIT_MS = 50;
constexpr uint32_t MAX_FACES = 8, MAX_SIZES = 4, MAX_GLYPHS = 32;
constexpr uint8_t SLOT_FREE = 255, SLOT_USED = 0, USE_MAX = 255;
constexpr uint32_t FIL_READ = 4;
constexpr FT_Int32 LOAD_BASE = 0x20800;  // monochrome target, transform ignored
constexpr const char* SRC = "ttf_text";

// Cache entries: intrusive lists in order of last use, most recent first.
struct GlyphEnt {
  GlyphEnt *prev, *next;
  uint32_t ch;
  int32_t load_flags;
  FT_Glyph glyph;
  // The glyph turned by turn_angle (when turned): its advance and outline box, and its
  // rendering (null until one is asked for or when it failed).
  bool turned, has_cbox;
  int16_t turn_angle;
  FT_Vector turn_adv;
  FT_BBox cbox;
  FT_Glyph image;
};

struct SizeEnt {
  SizeEnt *prev, *next;
  int32_t points;
  FT_Size size;
  GlyphEnt* glyphs;
  uint32_t glyph_cnt;
  uint8_t use;
};

struct FaceEnt {
  FaceEnt *prev, *next;
  char path[TTF_PATH_LEN];
  int32_t index;
  FT_Face face;
  SizeEnt* sizes;
  uint32_t size_cnt;
  uint8_t use;
  SizeEnt* active;
};

template <typename T>
void unlink(T*& head, T* e) {
  if (e->prev) e->prev->next = e->next;
  else head = e->next;
  if (e->next) e->next->prev = e->prev;
  e->prev = e->next = nullptr;
}

template <typename T>
void push_front(T*& head, T* e) {
  e->prev = nullptr;
  e->next = head;
  if (head) head->prev = e;
  head = e;
}

template <typename T>
T* last_of(T* head) {
  while (head && head->next) head = head->next;
  return head;
}

struct Layer {
  FT_Library lib = nullptr;
  FT_MemoryRec_ memory{};
  int32_t pool = -1;
  bool pool_held = false;  // a lookup holds semaphore 12 for all its pool operations
  cdp_ppi ppi{96, 96};
  ttf_font slots[TTF_SLOT_CNT];
  FaceEnt* faces = nullptr;
  uint32_t face_cnt = 0;
  uint32_t glyph_loads = 0, face_opens = 0, glyph_renders = 0;
};
Layer g;
alignas(16) uint8_t g_pool_mem[TTF_POOL_SIZE];

// ---- the font pool and FreeType's memory ----

int32_t pool_lock(int32_t) { return g.pool_held || tsk_usr_reserve_smphr(SEM_POOL, POOL_WAIT_MS) == 0 ? 1 : 0; }
void pool_unlock(int32_t) {
  if (!g.pool_held) tsk_usr_release_smphr(SEM_POOL);
}

void* ft_alloc(FT_Memory, long size) { return size > 0 ? gfx_pool_alloc(uint32_t(size), g.pool) : nullptr; }
void ft_free(FT_Memory, void* block) { mal_free(block, g.pool); }
void* ft_realloc(FT_Memory, long, long new_size, void* block) {
  return gfx_pool_realloc(block, uint32_t(new_size), g.pool);
}

// ---- FreeType's file access through the task's file calls ----

unsigned long stream_read(FT_Stream s, unsigned long offset, unsigned char* buf, unsigned long count) {
  const int32_t h = int32_t(s->descriptor.value);
  if (fil_usr_seek(h, int32_t(offset), 0) != int64_t(offset)) return count == 0 ? 1 : 0;
  if (count == 0) return 0;
  const int32_t n = fil_usr_read(h, buf, uint32_t(count));
  return n > 0 ? unsigned(n) : 0;
}

void stream_close(FT_Stream s) {
  fil_usr_close(int32_t(s->descriptor.value));
  mal_free(s, g.pool);
}

// Opens a face from a font file read through the file calls.
FT_Error open_face(const char* path, int32_t index, FT_Face* face) {
  int32_t h = fil_usr_open(path, FIL_READ, 0);
  if (h < 0) h = 0;  // an error value becomes no handle
  if (h == 0) return FT_Err_Cannot_Open_Resource;
  const int64_t size = fil_usr_size(h);
  auto* s = static_cast<FT_StreamRec*>(gfx_pool_alloc(sizeof(FT_StreamRec), g.pool));
  if (!s || size <= 0) {
    if (s) mal_free(s, g.pool);
    fil_usr_close(h);
    return s ? FT_Err_Cannot_Open_Resource : FT_Err_Out_Of_Memory;
  }
  std::memset(s, 0, sizeof *s);
  s->size = static_cast<unsigned long>(size);
  s->descriptor.value = h;
  s->read = stream_read;
  s->close = stream_close;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = s;
  ++g.face_opens;
  return FT_Open_Face(g.lib, &args, index, face);  // FreeType closes the stream on failure too
}

// ---- eviction ----

void evict_glyph(SizeEnt* sz) {
  GlyphEnt* e = last_of(sz->glyphs);
  if (!e) return;
  unlink(sz->glyphs, e);
  if (e->image) FT_Done_Glyph(e->image);
  FT_Done_Glyph(e->glyph);
  mal_free(e, g.pool);
  --sz->glyph_cnt;
}

bool evict_size(FaceEnt* f) {
  SizeEnt* s = last_of(f->sizes);
  if (!s || s->use != 0) return false;
  while (s->glyphs) evict_glyph(s);
  unlink(f->sizes, s);
  if (f->active == s) f->active = nullptr;
  FT_Done_Size(s->size);
  mal_free(s, g.pool);
  --f->size_cnt;
  return true;
}

bool evict_face() {
  FaceEnt* f = last_of(g.faces);
  if (!f || f->use != 0) return false;
  while (f->sizes)
    if (!evict_size(f)) return false;
  unlink(g.faces, f);
  FT_Done_Face(f->face);
  mal_free(f, g.pool);
  --g.face_cnt;
  return true;
}

// A pool block, evicting faces while the pool is short.
void* alloc_evicting(uint32_t size) {
  for (;;) {
    if (void* p = gfx_pool_alloc(size, g.pool)) return p;
    if (!evict_face()) return nullptr;
  }
}

// ---- the lookup ----

FaceEnt* find_face(const ttf_font* slot) {
  for (FaceEnt* f = g.faces; f; f = f->next) {
    if (f->index == slot->face_index && std::strcmp(f->path, slot->path) == 0) {
      if (f->use == USE_MAX) return nullptr;
      unlink(g.faces, f);
      push_front(g.faces, f);
      return f;
    }
  }
  if (g.face_cnt >= MAX_FACES) evict_face();
  auto* f = static_cast<FaceEnt*>(alloc_evicting(sizeof(FaceEnt)));
  if (!f) return nullptr;
  std::memset(f, 0, sizeof *f);
  std::memcpy(f->path, slot->path, sizeof f->path);
  f->index = slot->face_index;
  FT_Error err;
  while ((err = open_face(f->path, f->index, &f->face)) == FT_Err_Out_Of_Memory && evict_face()) {
  }
  if (err) {
    mal_free(f, g.pool);
    return nullptr;
  }
  f->face->generic.data = f;
  push_front(g.faces, f);
  ++g.face_cnt;
  return f;
}

SizeEnt* find_size(FaceEnt* f, int32_t points) {
  for (SizeEnt* s = f->sizes; s; s = s->next)
    if (s->points == points && s->use < USE_MAX) {
      unlink(f->sizes, s);
      push_front(f->sizes, s);
      return s;
    }
  if (f->size_cnt >= MAX_SIZES) evict_size(f);
  auto* s = static_cast<SizeEnt*>(alloc_evicting(sizeof(SizeEnt)));
  if (!s) return nullptr;
  std::memset(s, 0, sizeof *s);
  s->points = points;
  FT_Error err;
  while ((err = FT_New_Size(f->face, &s->size)) == FT_Err_Out_Of_Memory && evict_size(f)) {
  }
  if (err || FT_Activate_Size(s->size) ||
      FT_Set_Char_Size(f->face, points * 64, points * 64, FT_UInt(g.ppi.x), FT_UInt(g.ppi.y))) {
    if (!err) FT_Done_Size(s->size);
    mal_free(s, g.pool);
    return nullptr;
  }
  push_front(f->sizes, s);
  ++f->size_cnt;
  return s;
}

// A character the face has no glyph for is one that cannot be loaded.
FT_Error load_glyph(FaceEnt* f, uint32_t ch, int32_t load_flags, FT_Glyph* out) {
  if (FT_Get_Char_Index(f->face, ch) == 0) return FT_Err_Invalid_Character_Code;
  ++g.glyph_loads;
  FT_Error err = FT_Load_Char(f->face, ch, load_flags);
  return err ? err : FT_Get_Glyph(f->face->glyph, out);
}

GlyphEnt* find_glyph(FaceEnt* f, SizeEnt* s, uint32_t ch, int32_t load_flags) {
  for (GlyphEnt* e = s->glyphs; e; e = e->next)
    if (e->ch == ch && e->load_flags == load_flags) {
      unlink(s->glyphs, e);
      push_front(s->glyphs, e);
      return e;
    }
  if (s->glyph_cnt >= MAX_GLYPHS) evict_glyph(s);
  auto* e = static_cast<GlyphEnt*>(gfx_pool_alloc(sizeof(GlyphEnt), g.pool));
  while (!e && s->glyph_cnt > 0) {
    evict_glyph(s);
    e = static_cast<GlyphEnt*>(gfx_pool_alloc(sizeof(GlyphEnt), g.pool));
  }
  if (!e) return nullptr;
  std::memset(e, 0, sizeof *e);
  e->ch = ch;
  e->load_flags = load_flags;
  FT_Error err;
  while ((err = load_glyph(f, ch, load_flags, &e->glyph)) == FT_Err_Out_Of_Memory && s->glyph_cnt > 0) evict_glyph(s);
  if (err) {
    mal_free(e, g.pool);
    return nullptr;
  }
  push_front(s->glyphs, e);
  ++s->glyph_cnt;
  return e;
}

uint32_t lookup(const ttf_font* slot, uint32_t ch, int32_t load_flags, FT_Face* out_face, FT_Glyph* out_glyph) {
  FaceEnt* f = find_face(slot);
  if (!f) return TTF_ELOAD;
  SizeEnt* s = find_size(f, slot->size);
  if (!s) return TTF_ELOAD;
  if (f->use < USE_MAX) ++f->use;
  if (s->use < USE_MAX) ++s->use;
  f->active = s;
  FT_Activate_Size(s->size);
  *out_face = f->face;
  if (!out_glyph) return TTF_OK;
  GlyphEnt* e = find_glyph(f, s, ch, load_flags);
  if (!e) return TTF_ELOAD;
  FT_Error err;
  while ((err = FT_Glyph_Copy(e->glyph, out_glyph)) == FT_Err_Out_Of_Memory && s->glyph_cnt > 1) {
    // Make room from this size's other glyphs; the one being copied is first and stays.
    evict_glyph(s);
  }
  return err ? TTF_ELOAD : TTF_OK;
}

// A copy of the glyph turned by the matrix (none: not turned); false when it cannot be made, after
// making room from the size's other glyphs (the one being copied is first and stays).
bool turned_copy(SizeEnt* s, const GlyphEnt* e, const FT_Matrix* turn, FT_Glyph* out) {
  FT_Error err;
  while ((err = FT_Glyph_Copy(e->glyph, out)) == FT_Err_Out_Of_Memory && s->glyph_cnt > 1) evict_glyph(s);
  if (err) return false;
  if (turn && FT_Glyph_Transform(*out, const_cast<FT_Matrix*>(turn), nullptr) != 0) {
    FT_Done_Glyph(*out);
    *out = nullptr;
    return false;
  }
  return true;
}

// Brings the entry's turned state to the angle: advance and box, and the rendering when wanted;
// false when the glyph cannot be turned (nothing is kept then, and the next use tries again).
bool turn_glyph(SizeEnt* s, GlyphEnt* e, int16_t angle, const FT_Matrix* turn, bool want_bitmap) {
  if (e->turned && e->turn_angle == angle && (!want_bitmap || e->image)) return true;
  if (e->image) FT_Done_Glyph(e->image);
  e->image = nullptr;
  e->turned = false;
  FT_Glyph t = nullptr;
  if (!turned_copy(s, e, angle ? turn : nullptr, &t)) return false;
  e->turned = true;
  e->turn_angle = angle;
  e->turn_adv = t->advance;
  e->has_cbox = t->format == FT_GLYPH_FORMAT_OUTLINE;
  if (e->has_cbox) FT_Outline_Get_CBox(&reinterpret_cast<FT_OutlineGlyph>(t)->outline, &e->cbox);
  if (want_bitmap && (t->format == FT_GLYPH_FORMAT_BITMAP || FT_Glyph_To_Bitmap(&t, FT_RENDER_MODE_MONO, nullptr, 1) == 0)) {
    ++g.glyph_renders;
    e->image = t;
    return true;
  }
  FT_Done_Glyph(t);
  return true;
}

// Takes both semaphores for one use of the cache and the pool; false when either cannot be had.
bool hold_cache() {
  if (tsk_usr_reserve_smphr(SEM_CACHE, CACHE_WAIT_MS) != 0) return false;
  if (tsk_usr_reserve_smphr(SEM_POOL, POOL_WAIT_MS) != 0) {
    tsk_usr_release_smphr(SEM_CACHE);
    return false;
  }
  g.pool_held = true;
  return true;
}

void release_cache() {
  g.pool_held = false;
  tsk_usr_release_smphr(SEM_POOL);
  tsk_usr_release_smphr(SEM_CACHE);
}

// The run of glyphs under the hold; see ttf_glyph_run.
uint32_t glyph_run(const ttf_font* font, const char* text, int32_t load_flags, int16_t angle, const FT_Matrix* turn,
                   bool want_bitmap, ttf_glyph_fn fn, void* arg) {
  FaceEnt* f = find_face(font);
  if (!f) return TTF_ELOAD;
  SizeEnt* s = find_size(f, font->size);
  if (!s) return TTF_ELOAD;
  f->active = s;
  FT_Activate_Size(s->size);
  for (const char* p = text; *p; ++p) {
    ttf_glyph_img img{};
    GlyphEnt* e = find_glyph(f, s, uint8_t(*p), load_flags);
    if (e) {
      img.found = turn_glyph(s, e, angle, turn, want_bitmap);
      if (img.found) {
        img.has_cbox = e->has_cbox;
        img.adv = e->turn_adv;
        img.raw_adv_x = e->glyph->advance.x;
        img.cbox = e->cbox;
        img.bitmap = reinterpret_cast<const FT_BitmapGlyphRec*>(e->image);
      }
    }
    if (!fn(arg, &img)) break;
  }
  return TTF_OK;
}

// ---- slots ----

bool valid_handle(const ttf_font* font) {
  if (!font) return false;
  const uintptr_t base = reinterpret_cast<uintptr_t>(&g.slots[0]), p = reinterpret_cast<uintptr_t>(font);
  if (p < base || (p - base) % sizeof(ttf_font) != 0 || (p - base) / sizeof(ttf_font) >= TTF_SLOT_CNT) return false;
  return font->state == SLOT_USED;
}

void free_slot(ttf_font* s, uint8_t n) {
  std::memset(s, 0, sizeof *s);
  s->rec_size = 540;
  s->state = SLOT_FREE;
  s->kind = 2;
  s->slot = n;
}

}  // namespace

// Called once at each start of the process, after its start reset the pool table: the pool is
// formatted afresh, and what the cache and FreeType held in it from an earlier start is dropped
// with it (an index kept from that start would name another pool, or none).
extern "C" void ttf_init(void) {
  mal_pool_cnfg cnfg{pool_lock, pool_unlock, g_pool_mem, sizeof g_pool_mem};
  g.pool = mal_add_pool(&cnfg);
  g.lib = nullptr;
  for (uint8_t i = 0; i < TTF_SLOT_CNT; ++i) free_slot(&g.slots[i], i);
  g.ppi = cdp_get_dspl_ppi();
  g.faces = nullptr;
  g.face_cnt = 0;
  g.memory = FT_MemoryRec_{nullptr, ft_alloc, ft_free, ft_realloc};
  if (g.pool < 0 || FT_New_Library(&g.memory, &g.lib) != 0) {
    UTL_rpt_err(SRC, 563, 1, "FreeType does not start");
    return;
  }
  FT_Add_Default_Modules(g.lib);
}

extern "C" uint32_t ttf_open_font(const char* path, int32_t size, ttf_font** out) {
  if (!out || !path) return TTF_EHANDLE;
  if (tsk_usr_reserve_smphr(SEM_CACHE, CACHE_WAIT_MS) != 0) return TTF_ELOAD;
  uint32_t rc = TTF_ENOSLOT;
  for (ttf_font& s : g.slots)
    if (s.state == SLOT_FREE) {
      s.state = SLOT_USED;
      std::strncpy(s.path, path, sizeof s.path - 1);
      s.path[sizeof s.path - 1] = 0;
      s.face_index = 0;
      s.size = size;
      s.angle = 0;
      s.style = 0;
      *out = &s;
      rc = TTF_OK;
      break;
    }
  tsk_usr_release_smphr(SEM_CACHE);
  return rc;
}

extern "C" uint32_t ttf_close_font(ttf_font* font) {
  if (tsk_usr_reserve_smphr(SEM_CACHE, CACHE_WAIT_MS) != 0) return TTF_ELOAD;
  uint32_t rc = TTF_EHANDLE;
  if (valid_handle(font)) {
    free_slot(font, font->slot);
    rc = TTF_OK;
  }
  tsk_usr_release_smphr(SEM_CACHE);
  return rc;
}

extern "C" uint32_t ttf_get_glyph(const ttf_font* font, uint32_t ch, int32_t load_flags, FT_FaceRec_** face,
                                  FT_GlyphRec_** glyph) {
  if (!font || !face || !g.lib) return TTF_EHANDLE;
  *face = nullptr;
  if (glyph) *glyph = nullptr;
  if (!hold_cache()) return TTF_ELOAD;
  const uint32_t rc = lookup(font, ch, load_flags, face, glyph);
  release_cache();
  return rc;
}

extern "C" uint32_t ttf_face_metrics(const ttf_font* font, ttf_face_info* fi) {
  if (!font || !fi || !g.lib) return TTF_EHANDLE;
  if (!hold_cache()) return TTF_ELOAD;
  FaceEnt* f = find_face(font);
  if (f) {
    const FT_Face face = f->face;
    *fi = ttf_face_info{face->units_per_EM ? face->units_per_EM : 1, int32_t(face->bbox.xMin), int32_t(face->bbox.yMin),
                        int32_t(face->bbox.xMax), int32_t(face->bbox.yMax), face->underline_position,
                        face->underline_thickness};
  }
  release_cache();
  return f ? TTF_OK : TTF_ELOAD;
}

extern "C" uint32_t ttf_glyph_run(const ttf_font* font, const char* text, int32_t load_flags, int16_t angle,
                                  const FT_Matrix* turn, bool want_bitmap, ttf_glyph_fn fn, void* arg) {
  if (!font || !text || !fn || !g.lib) return TTF_EHANDLE;
  if (!hold_cache()) return TTF_ELOAD;
  const uint32_t rc = glyph_run(font, text, load_flags, angle, turn, want_bitmap, fn, arg);
  release_cache();
  return rc;
}

extern "C" void ttf_release(FT_FaceRec_* face) {
  if (!face || tsk_usr_reserve_smphr(SEM_CACHE, CACHE_WAIT_MS) != 0) return;
  auto* f = static_cast<FaceEnt*>(face->generic.data);
  if (f) {
    if (f->use > 0) --f->use;
    if (f->active && f->active->use > 0) --f->active->use;
  }
  tsk_usr_release_smphr(SEM_CACHE);
}

extern "C" void ttf_get_cache_stats(ttf_cache_stats* st) {
  if (!st) return;
  *st = ttf_cache_stats{};
  for (FaceEnt* f = g.faces; f; f = f->next) {
    ++st->faces;
    for (SizeEnt* s = f->sizes; s; s = s->next) {
      ++st->sizes;
      st->glyphs += int32_t(s->glyph_cnt);
    }
  }
  st->glyph_loads = g.glyph_loads;
  st->face_opens = g.face_opens;
  st->glyph_renders = g.glyph_renders;
}

extern "C" int32_t ttf_pool(void) { return g.pool; }

extern "C" bool ttf_valid_font(const ttf_font* font) { return valid_handle(font); }
