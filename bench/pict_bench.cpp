// The PICTURE VIEWER's showing of a picture of its archive: the card archive's entry opened by its
// index, the picture checked, decoded and turned into the 32-bit screen pixels the page hands to
// the drawing interface, through the viewer's own reader (tst_pict_read.cpp), on the kernel with
// its RAM file system. Its floor is zlib inflating the same entry read from the same file, its
// CRC-32 checked, plus a copy of its pixels; the viewer's pixels must equal the floor's. Printed
// as a ratio (./bench/pict_bench). The drawing interface's copy of the pixels is not timed here.
// Some half of the viewer's time is the BMP reader's check of the whole entry after its decode
// (fil_zip_verify_ent reads the entry a second time from its start), which the floor leaves out.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "disptest_pages.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "fil_zip_tree.h"
#include "fil_zip_usr.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "utl_bytes.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

constexpr const char* ARCH = "/mnt/card0/pict_viewer/pict_viewer.zip";
constexpr uint32_t BMP_HDRS = 54;

uint32_t bmp_stride(uint32_t w) { return (w * 3 + 3) & ~3u; }

// A 24-bit picture of w x h, stored bottom-up: smooth gradients with a noisy band and a grid, so
// that the entry neither deflates to nothing nor stays as large as its pixels.
std::vector<uint8_t> photo(uint32_t w, uint32_t h) {
  const uint32_t stride = bmp_stride(w);
  std::vector<uint8_t> b(BMP_HDRS + stride * h, 0);
  b[0] = 'B', b[1] = 'M';
  utl_put_le32(b.data() + 2, static_cast<uint32_t>(b.size()));
  utl_put_le32(b.data() + 10, BMP_HDRS);
  utl_put_le32(b.data() + 14, 40);
  utl_put_le32(b.data() + 18, w);
  utl_put_le32(b.data() + 22, h);
  utl_put_le16(b.data() + 26, 1);
  utl_put_le16(b.data() + 28, 24);
  utl_put_le32(b.data() + 34, stride * h);
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = b.data() + BMP_HDRS + (h - 1 - y) * stride;
    for (uint32_t x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const uint8_t noise = y > h / 3 && y < h / 2 ? static_cast<uint8_t>(seed >> 24) & 0x3F : 0;
      const bool grid = x % 64 == 0 || y % 64 == 0;
      row[3 * x] = grid ? 0xFF : static_cast<uint8_t>(x * 255 / w + noise);
      row[3 * x + 1] = grid ? 0xFF : static_cast<uint8_t>(y * 255 / h);
      row[3 * x + 2] = grid ? 0xFF : static_cast<uint8_t>((x + y) / 8 + noise);
    }
  }
  return b;
}

// One deflated entry of a zip archive: where its data start in the file and its sizes and CRC.
struct entry {
  uint32_t data_ofs = 0, csize = 0, usize = 0, crc = 0;
};

void put16(std::vector<uint8_t>* v, uint32_t x) {
  v->push_back(static_cast<uint8_t>(x));
  v->push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>* v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// A zip archive of the one file `name`, deflated; empty when zlib fails.
std::vector<uint8_t> zip_of(const std::string& name, const std::vector<uint8_t>& data, entry* e) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::vector<uint8_t> packed(deflateBound(&z, data.size()));
  z.next_in = const_cast<uint8_t*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  const int r = deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  if (r != Z_STREAM_END) return {};
  e->crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
  e->csize = static_cast<uint32_t>(packed.size());
  e->usize = static_cast<uint32_t>(data.size());
  std::vector<uint8_t> a;
  auto common = [&] {
    put16(&a, 20), put16(&a, 0), put16(&a, 8), put16(&a, 0), put16(&a, 0x21);   // version, flags, deflate, time, date
    put32(&a, e->crc), put32(&a, e->csize), put32(&a, e->usize);
    put16(&a, static_cast<uint32_t>(name.size())), put16(&a, 0);
  };
  put32(&a, 0x04034b50u);
  common();
  a.insert(a.end(), name.begin(), name.end());
  e->data_ofs = static_cast<uint32_t>(a.size());
  a.insert(a.end(), packed.begin(), packed.end());
  const uint32_t cd = static_cast<uint32_t>(a.size());
  put32(&a, 0x02014b50u);
  put16(&a, 20);
  common();
  put16(&a, 0), put16(&a, 0), put16(&a, 0), put32(&a, 0), put32(&a, 0);   // comment, disk, attributes, local at 0
  a.insert(a.end(), name.begin(), name.end());
  const uint32_t cd_size = static_cast<uint32_t>(a.size()) - cd;
  put32(&a, 0x06054b50u);
  put16(&a, 0), put16(&a, 0), put16(&a, 1), put16(&a, 1);
  put32(&a, cd_size), put32(&a, cd), put16(&a, 0);
  return a;
}

// The floor: the entry's deflated bytes read from the archive file through the same file calls,
// inflated by zlib, their CRC-32 checked, and the picture's pixels copied into a screen buffer.
struct floor_reader {
  entry e;
  std::vector<uint8_t> packed, bmp, screen;
  z_stream z{};
  bool ready = false;

  explicit floor_reader(const entry& ent) : e(ent), packed(ent.csize), bmp(ent.usize), screen(ent.usize) {
    ready = inflateInit2(&z, -15) == Z_OK;
  }
  ~floor_reader() {
    if (ready) inflateEnd(&z);
  }
  bool read() {
    const int32_t h = FIL_vfs_open(ARCH, 4, 0);
    if (h < 0) return false;
    const bool got = FIL_vfs_seek(h, static_cast<int32_t>(e.data_ofs), 0) == static_cast<int32_t>(e.data_ofs) &&
                     FIL_vfs_read(h, packed.data(), e.csize) == static_cast<int32_t>(e.csize);
    FIL_vfs_close(h);
    if (!got || !ready) return false;
    inflateReset(&z);
    z.next_in = packed.data();
    z.avail_in = e.csize;
    z.next_out = bmp.data();
    z.avail_out = e.usize;
    if (inflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out != e.usize) return false;
    if (crc32(0, bmp.data(), e.usize) != e.crc) return false;
    memcpy(screen.data(), bmp.data() + BMP_HDRS, e.usize - BMP_HDRS);
    return true;
  }
};

// The viewer's picture equals the floor's: each row of the file, read bottom-up, as
// {blue, green, red, 0xFF}.
bool same_picture(const GFX_bm& bm, const std::vector<uint8_t>& bmp, uint32_t w, uint32_t h) {
  if (bm.width != static_cast<int32_t>(w) || bm.height != static_cast<int32_t>(h) || bm.bpp != 32 || !bm.pixels)
    return false;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* src = bmp.data() + BMP_HDRS + (h - 1 - y) * bmp_stride(w);
    const uint8_t* row = bm.pixels + static_cast<size_t>(y) * bm.stride;
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* o = row + 4 * x;
      if (o[0] != src[3 * x] || o[1] != src[3 * x + 1] || o[2] != src[3 * x + 2] || o[3] != 0xFF) return false;
    }
  }
  return true;
}

// The kernel with its RAM file system and the viewer's archive on the card, opened as the page
// opens it, with the page's entry buffers.
struct viewer {
  fil_zip_arch arch{};
  int32_t arch_res = -1;
  char name[TST_PICT_NAME] = {};
  std::vector<uint8_t> io = std::vector<uint8_t>(FIL_ZIP_USR_IO_SIZE);
  std::vector<uint8_t> work = std::vector<uint8_t>(FIL_ZIP_USR_WORK_SIZE);

  explicit viewer(const std::vector<uint8_t>& zip) {
    mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
    tsk_cur_proc = 0;
    fil_vfs_init();
    for (const char* d : {"/mnt", "/mnt/card0", "/mnt/card0/pict_viewer"}) FIL_vfs_mkdir(d, 0x1FF);
    const int32_t h = FIL_vfs_open(ARCH, 14, 0x1FF);
    const bool written = h >= 0 && FIL_vfs_write(h, zip.data(), static_cast<uint32_t>(zip.size())) == static_cast<int32_t>(zip.size());
    if (h >= 0) FIL_vfs_close(h);
    if (written) arch_res = fil_zip_open(ARCH, FIL_ZIP_O_READ, &arch, nullptr);
  }
  ~viewer() {
    if (arch_res == 0) fil_zip_close(&arch);
    fil_close_proc_files(0);
    mem_release_aspace(0);
  }
  // One show: the entry opened by its index, read into screen pixels, closed. 0 or the error.
  int32_t show(GFX_bm* bm) {
    fil_zip_open_prm p{};
    p.name_buf = name;
    p.name_size = sizeof name;
    p.io_buf = io.data();
    p.io_size = static_cast<uint32_t>(io.size());
    p.work = work.data();
    p.work_size = static_cast<uint32_t>(work.size());
    p.window_bits = 15;
    const int32_t h = fil_zip_open_entry_idx(&arch, 0, FIL_ZIP_O_READ, &p);
    if (!fil_zip_is_hndl(h)) return h < 0 ? h : -1;
    const int32_t r = cdp_pg_test_pict_read(h, bm);
    fil_zip_close_hndl(h);
    return r;
  }
};

void BM_pict_viewer_show(benchmark::State& st) {
  const uint32_t w = static_cast<uint32_t>(st.range(0)), h = static_cast<uint32_t>(st.range(1));
  const std::vector<uint8_t> bmp = photo(w, h);
  entry e;
  const std::vector<uint8_t> zip = zip_of("picture1.bmp", bmp, &e);
  if (!bench_floor::check(st, !zip.empty(), "zlib could not deflate the picture")) return;
  viewer v(zip);
  if (!bench_floor::check(st, v.arch_res == 0 && fil_zip_get_entry_cnt(&v.arch) == 1,
                          "the viewer did not open the archive: " + std::to_string(v.arch_res)))
    return;
  GFX_bm bm{};
  int32_t shown = v.show(&bm);
  floor_reader f(e);
  bool floor_ok = f.read();
  if (!bench_floor::check(st, shown == 0, "the viewer showed no picture: " + std::to_string(shown))) return;
  if (!bench_floor::check(st, floor_ok, "zlib could not read the entry")) return;
  if (!bench_floor::check(st, same_picture(bm, f.bmp, w, h), "the viewer made other pixels than the entry holds")) return;
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { shown = shown != 0 ? shown : v.show(&bm); },
                                      [&] { floor_ok = floor_ok && f.read(); }, 15, 4);
    if (!bench_floor::check(st, shown == 0, "a show failed: " + std::to_string(shown)) ||
        !bench_floor::check(st, floor_ok, "a floor read failed"))
      break;
    bench_floor::report(st, p, "PICTURE VIEWER " + std::to_string(w) + "x" + std::to_string(h) + " 24-bit / inflate, CRC and copy",
                        3.0);
  }
}
BENCHMARK(BM_pict_viewer_show)
    ->Args({1024, 768})
    ->Args({640, 480})
    ->Iterations(1)
    ->Repetitions(bench_floor::reps(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
