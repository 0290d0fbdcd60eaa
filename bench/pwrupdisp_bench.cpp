// One start-up picture step of the power-up page: the entry of a 1024 x 768 8-bit picture opened
// in the card's archive, inflated, read by the bitmap reader and widened to the screen's 32-bit
// pixels (cdp_pg_pwrp_load_img), against its floor: zlib's inflate of the same entry bytes, a
// plain read of the BMP's header, its palette's colours matched to the nearest of the display
// palette's and its rows widened through them, bottom row last; the two pictures must be equal.
// The share of the page's 40 ms update is printed beside the ratio, not checked. The file calls
// come from the host thread on the RAM file system.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_zip_floor.h"
#include "bmp_file.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "pwrupdisp.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

constexpr int32_t W = 1024, H = 768;
constexpr double PICTURE_TARGET = 4.5;

// A 1024 x 768 8-bit BMP: a gradient with a grid, in palette indexes 0..255 of a grey palette.
std::string make_bmp() {
  const uint32_t pal = 256 * 4, pix = 54 + pal, size = pix + W * H;
  std::string f(size, '\0');
  auto put16 = [&](size_t at, uint32_t v) { f[at] = char(v), f[at + 1] = char(v >> 8); };
  auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
  f[0] = 'B', f[1] = 'M';
  put32(2, size), put32(10, pix), put32(14, 40), put32(18, W), put32(22, H), put16(26, 1), put16(28, 8);
  put32(46, 256);
  for (uint32_t i = 0; i < 256; ++i) f[54 + 4 * i] = f[55 + 4 * i] = f[56 + 4 * i] = char(i);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) f[pix + y * W + x] = char((x % 64 == 0 || y % 64 == 0) ? 255 : (x + y) / 8);
  return f;
}

// The floor's picture: the inflated 8-bit BMP's rows, top row first, as 32-bit pixels {blue,
// green, red, 0xFF} of the display palette dspl (256 entries of four bytes) nearest to the file's
// palette colours; false for another kind of BMP.
bool widen_bmp(const std::vector<uint8_t>& f, const uint8_t* dspl, std::vector<uint8_t>* px) {
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return false;
  auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n; i-- > 0;) v = v << 8 | f[at + i];
    return v;
  };
  const uint32_t pix = le(10, 4), w = le(18, 4), h = le(22, 4), bpp = le(28, 2), stride = (w + 3) & ~3u;
  const uint32_t colours = le(46, 4) ? le(46, 4) : 256;
  if (bpp != 8 || w != uint32_t(W) || h != uint32_t(H) || colours > 256 || 54 + 4 * colours > pix ||
      pix + size_t(stride) * h > f.size())
    return false;
  uint8_t pal[256 * 4] = {};
  for (uint32_t i = 0; i < colours; ++i) {
    const uint8_t* c = f.data() + 54 + 4 * i;
    const uint32_t n = hwm_nearest_color(uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0], dspl, 256);
    memcpy(pal + 4 * i, dspl + 4 * n, 4);
  }
  px->resize(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* src = f.data() + pix + size_t(h - 1 - y) * stride;
    uint8_t* dst = px->data() + size_t(y) * w * 4;
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* e = pal + src[x] * 4;
      dst[4 * x] = e[0], dst[4 * x + 1] = e[1], dst[4 * x + 2] = e[2], dst[4 * x + 3] = 0xFF;
    }
  }
  return true;
}

struct Card {
  std::string zip;
  std::vector<bench_zip_floor::member> dir;
  pwrp_imgs s{};
  Card() {
    char tmpl[] = "/tmp/pwrupdisp_bench_XXXXXX";
    const std::string d = mkdtemp(tmpl) ? tmpl : "";
    if (d.empty()) return;
    const std::string bmp = make_bmp();
    FILE* f = std::fopen((d + "/startup_scrn000.bmp").c_str(), "wb");
    std::fwrite(bmp.data(), 1, bmp.size(), f);
    std::fclose(f);
    std::system(("cd " + d + " && zip -q s.zip startup_scrn000.bmp").c_str());
    zip = bench_zip_floor::read_file(d + "/s.zip");
    bench_zip_floor::read_directory(zip, &dir);
    std::system(("rm -rf " + d).c_str());
    mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
    tsk_cur_proc = 0;
    fil_vfs_init();
    FIL_vfs_mkdir("/mnt/card0", 0x777);
    const int32_t h = FIL_vfs_open("/mnt/card0/startup_scrn.zip", 14, 0x777);
    FIL_vfs_write(h, zip.data(), static_cast<uint32_t>(zip.size()));
    FIL_vfs_close(h);
    pwrp_imgs_forget(&s);
    pwrp_imgs_open(&s);
  }
};

void BM_PictureStep(benchmark::State& state) {
  static Card card;
  if (!bench_floor::have_tool("zip")) {
    bench_floor::skip(state, "zip is needed");
    return;
  }
  if (card.s.count != 1 || card.dir.size() != 1) {
    bench_floor::fail(state, "the archive did not open");
    return;
  }
  const bench_zip_floor::member& m = card.dir[0];
  const auto* b = reinterpret_cast<const uint8_t*>(card.zip.data());
  const uint8_t* data = b + m.local + 30 + bench_zip_floor::le16(b + m.local + 26) + bench_zip_floor::le16(b + m.local + 28);
  std::vector<uint8_t> out(m.usize), px;
  uint8_t pal[256 * 4] = {};
  hwm_get_dspl_pal(pal, 256);
  int32_t r = 0;
  bool floor_ok = true;
  auto work = [&] { r |= cdp_pg_pwrp_load_img(&card.s, 0); };
  auto floor = [&] {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = m.csize;
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    floor_ok &= inflate(&z, Z_FINISH) == Z_STREAM_END;
    inflateEnd(&z);
    floor_ok &= widen_bmp(out, pal, &px);
    benchmark::DoNotOptimize(px.data());
  };
  bench_floor::paired p{};
  for (auto _ : state) {
    p = bench_floor::time_paired(work, floor, 7, 3);
    bench_floor::report(state, p, "picture step / inflate, BMP read and widening", PICTURE_TARGET);
  }
  if (!bench_floor::check(state, r == 0, "the picture did not load") ||
      !bench_floor::check(state, floor_ok, "the floor did not read the picture"))
    return;
  const GFX_bm& bm = card.s.cur;
  if (!bench_floor::check(state, bm.width == W && bm.height == H && bm.stride == W * 4 &&
                                     memcmp(bm.pixels, px.data(), px.size()) == 0,
                          "the page's picture differs from the floor's"))
    return;
  state.counters["tick_share"] = p.work_ns / 40e6;
  std::printf("picture step %.2f ms, floor %.2f ms: ratio %.2f, %.1f %% of the 40 ms update\n", p.work_ns / 1e6,
              p.floor_ns / 1e6, p.ratio(), 100.0 * p.work_ns / 40e6);
}
BENCHMARK(BM_PictureStep)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
