// The logged raster test of the chart drawing layer: the card's one-bit rasters loaded, drawn at
// the page's corners and freed, the same raster through the in-memory chart file, a raster kind
// the layer does not take, a missing file and the argument checks of the raster calls.
#include <cstring>

#include "cht_mf_test.h"
#include "cht_mf_test_steps.h"

namespace {

constexpr const char* TEST_START = "Test started...\r\n";
constexpr const char* TEST_STOP = "Test stopped.\r\n";
constexpr uint32_t INDEX = 15;
constexpr const char* RASTER = "/mnt/card0/raster.bmp";
constexpr const char* RASTER_REV = "/mnt/card0/raster_rev.bmp";
constexpr const char* RASTER_16 = "/mnt/card0/raster_16.bmp";
constexpr const char* BAD_FILE = "/mnt/card0/bad_file.bad";
constexpr const char* MEM_FILE = "tmp_chrt.tcl";
constexpr uint32_t RASTER_BYTES = 38782;
constexpr uint32_t RASTER_16_BYTES = 154998;

constexpr int32_t err_of(int32_t op, int32_t reason) { return -(op * 256 - reason); }

int32_t load(const char* name, void** info) {
  int32_t kind = 0;
  *info = nullptr;
  return cht_mf_load_raster(name, &kind, info);
}

// A raster loaded by a check expected to fail is given back all the same.
int32_t load_refused(const char* name) {
  void* info = nullptr;
  const int32_t r = load(name, &info);
  if (r == 1 && info) cht_mf_free_raster(info);
  return r;
}

// Copies a card file into the in-memory chart file; the results are not looked at.
void copy_to_memory(const char* name, uint32_t bytes) {
  cht_mf_file* f = nullptr;
  if (cht_mf_file_open_own(name, &f) != 1) return;
  cht_mf_file_seek(f, 0, 0);
  cht_mf_file_read(f, cht_mf_mem_buffer(), bytes);
  cht_mf_mem_set_size(bytes);
  cht_mf_file_close(f);
}

// Loads a card raster, draws it at the places given and frees it; false (the raster work ended
// and the log closed) when it does not load.
bool show(cht_mf_test_steps* run, const char* name, uint32_t load_check, const int32_t (*at)[3], uint32_t places,
          uint32_t free_check) {
  void* info = nullptr;
  const int32_t r = load(name, &info);
  cht_mf_test_check(run, load_check, r, 1);
  if (r != 1) {
    cht_mf_nop44(run->dc);
    cht_mf_test_end(run, nullptr);
    return false;
  }
  for (uint32_t i = 0; i < places; ++i)
    cht_mf_test_check(run, uint32_t(at[i][0]), cht_mf_draw_raster(run->dc, at[i][1], at[i][2], info), 1);
  cht_mf_test_check(run, free_check, cht_mf_free_raster(info), 1);
  return true;
}

const int32_t RASTER_AT[][3] = {{7306, -400, -200}, {7314, 100, 100}};
const int32_t RASTER_REV_AT[][3] = {{7350, 356, 356}};

}  // namespace

extern "C" void cht_mf_test_raster(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, INDEX, canvas, font, dc, TEST_START)) return;
  cht_mf_test_check(&run, 7277, cht_mf_nop42(dc), 1);
  if (!show(&run, RASTER, 7291, RASTER_AT, 2, 7322)) return;
  if (!show(&run, RASTER_REV, 7337, RASTER_REV_AT, 1, 7354)) return;
  cht_mf_test_check(&run, 7361, cht_mf_nop44(dc), 1);
  cht_mf_test_check(&run, 7369, cht_mf_nop42(nullptr), err_of(42, -9));
  cht_mf_test_check(&run, 7374, cht_mf_load_raster(nullptr, nullptr, nullptr), err_of(40, -9));
  cht_mf_test_check(&run, 7378, load_refused(MEM_FILE), err_of(40, -12));
  cht_mf_test_check(&run, 7383, load_refused(BAD_FILE), err_of(40, -2));
  cht_mf_test_check(&run, 7387, load_refused(RASTER_16), err_of(40, -12));

  cht_mf_nop42(dc);
  copy_to_memory(RASTER, RASTER_BYTES);
  void* info = nullptr;
  const int32_t r = load(MEM_FILE, &info);
  cht_mf_test_check(&run, 7402, r, 1);
  cht_mf_test_check(&run, 7406, cht_mf_draw_raster(dc, -400, 356, info), 1);
  cht_mf_test_check(&run, 7410, r == 1 ? cht_mf_free_raster(info) : cht_mf_free_raster(nullptr), 1);
  copy_to_memory(RASTER_16, RASTER_16_BYTES);
  cht_mf_test_check(&run, 7419, load_refused(MEM_FILE), err_of(40, -12));
  std::memset(cht_mf_mem_buffer(), 0, RASTER_16_BYTES);
  cht_mf_mem_set_size(0);
  cht_mf_nop44(dc);

  cht_mf_test_check(&run, 7431, cht_mf_draw_raster(nullptr, 0, 0, nullptr), err_of(43, -9));
  cht_mf_test_check(&run, 7435, cht_mf_free_raster(nullptr), err_of(41, -9));
  cht_mf_test_check(&run, 7439, cht_mf_nop44(nullptr), err_of(44, -9));
  cht_mf_test_end(&run, TEST_STOP);
}
