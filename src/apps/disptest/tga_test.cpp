// The TGA loader test: the system texture and three texture fonts loaded, then eight TGA files
// written into the resources directory of the system flash (cut headers, missing pixels, an
// oversized image, cut run-length packets, and two good images with trailing footers), each
// loaded into a texture of its own, and deleted again. The loads' results are left to the loader.
// The textures are made at the first run after the application's windows are made and kept:
// later runs load into the same textures, as the drawing interface frees none, and a texture
// loaded again with a picture of its size keeps its storage in the window's texture memory.
#include <cstring>

#include "cdp_pg_test_fil.h"
#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "gdi_usr.h"
#include "gdi_test.h"
#include "gdi_usr_util.h"
#include "tga_test_files.h"

namespace {

enum : uint32_t {
  TEX_TARGET = 34,
  TEX_WRAP_S = 70,
  TEX_WRAP_T = 71,
  TEX_CLAMP = 72,
  TEX_MAG = 68,
  TEX_MIN = 69,
  TEX_NEAREST = 61,
  TEX_LINEAR_MIP = 65,
  OPEN_CREATE_WRITE = 14,
  FILE_PERM = 0x777,
  TEX_FONT_FIRST = 3,
  TEX_FONT_LAST = 5,
  LOAD_TEXTURES = 10,
};

const char RES_DIR[] = "/mnt/sys_nand0/resources";
const char SYS_TEXTURE[] = "Orlenta.tga_crc";
// The loads in order: an absent file first, then the eight written ones.
const char* const LOADS[] = {"bad_tga0.tga",  "bad_tga1.tga",  "bad_tga2.tga",  "bad_tga3.tga", "bad_tga10.tga",
                             "bad_tga11.tga", "bad_tga12.tga", "good_tga1.tga", "good_tga2.tga"};
constexpr uint32_t LOAD_CNT = sizeof LOADS / sizeof LOADS[0];

bool is_file(int32_t h) { return h != 0 && static_cast<uint32_t>(h) < 0xFFFFFFC4u; }

void res_path(char* out, uint32_t size, const char* name) {
  const uint32_t dir = sizeof RES_DIR - 1;
  const uint32_t n = static_cast<uint32_t>(strlen(name));
  if (dir + 1 + n + 1 > size) {
    out[0] = 0;
    return;
  }
  memcpy(out, RES_DIR, dir);
  out[dir] = '/';
  memcpy(out + dir + 1, name, n + 1);
}

// The textures of the runs since the windows were made.
struct kept_textures {
  bool made;
  int32_t loads[LOAD_TEXTURES];
  gdi_usr_fnt_rec fonts[TEX_FONT_LAST - TEX_FONT_FIRST + 1];
};
kept_textures g_kept;

void make_textures() {
  int32_t id = 0;
  gdi_usr_gen_textures(1, &id);
  // The drawing tests' main test texture.
  gdi_test_main_tex = static_cast<uint32_t>(id);
  for (uint32_t f = TEX_FONT_FIRST; f <= TEX_FONT_LAST; ++f)
    gdi_usr_build_tex_font(f, &g_kept.fonts[f - TEX_FONT_FIRST]);
  gdi_usr_gen_textures(LOAD_TEXTURES, g_kept.loads);
  g_kept.made = true;
}

void load_system_texture() {
  gdi_usr_bind_texture(TEX_TARGET, gdi_test_main_tex);
  gdi_usr_tex_parameteri(TEX_TARGET, TEX_WRAP_S, TEX_CLAMP);
  gdi_usr_tex_parameteri(TEX_TARGET, TEX_WRAP_T, TEX_CLAMP);
  gdi_usr_tex_parameteri(TEX_TARGET, TEX_MAG, TEX_NEAREST);
  gdi_usr_tex_parameteri(TEX_TARGET, TEX_MIN, TEX_LINEAR_MIP);
  gdi_usr_tga_load(SYS_TEXTURE);
}

void write_files() {
  fil_usr_mkdir(RES_DIR, FILE_PERM);  // there already, or the opens below fail
  static uint8_t buf[TGA_TEST_FILE_MAX];
  for (uint32_t i = 0; i < TGA_TEST_FILE_CNT; ++i) {
    char path[64];
    res_path(path, sizeof path, tga_test_file_name(i));
    const uint32_t n = tga_test_file(i, buf, sizeof buf);
    const int32_t h = fil_usr_open(path, OPEN_CREATE_WRITE, FILE_PERM);
    if (!is_file(h)) continue;
    fil_usr_write(h, buf, n);
    fil_usr_close(h);
  }
}

void load_files() {
  for (uint32_t i = 0; i < LOAD_CNT; ++i) {
    gdi_usr_bind_texture(TEX_TARGET, static_cast<uint32_t>(g_kept.loads[i]));
    gdi_usr_tga_load(LOADS[i]);
  }
}

void delete_files() {
  for (uint32_t i = 0; i < TGA_TEST_FILE_CNT; ++i) {
    char path[64];
    res_path(path, sizeof path, tga_test_file_name(i));
    fil_usr_delete(path);
  }
}

}  // namespace

extern "C" void tga_test(void) {
  if (!g_kept.made) make_textures();
  load_system_texture();
  write_files();
  load_files();
  delete_files();
}

extern "C" void tga_test_new_windows(void) { g_kept.made = false; }
