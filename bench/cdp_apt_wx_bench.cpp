// The airport weather page's METAR text for one decoded station record of a data-link product
// (station search, reading under the product's semaphore, the decoded lines and the wrapped
// report) against its floor in the same run: the same lines made with snprintf and the report
// wrapped by gdi_layout_text_blk directly (./bench/cdp_apt_wx_bench).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bench_floor.h"
#include "cdp_apt_wx.h"
#include "cdp_fld.h"
#include "gdi_text_blk.h"
#include "iop_wyk12_intf.h"
#include "krnl_fake.h"
#include "mapdisp.h"
#include "wx_prod_pack.h"

namespace {

const char RAW[] = "KDEN 121853Z 27015G25KT 10SM -TSRA FEW040 SCT120 BKN250CB 22/18 A2992 RMK AO2 SLP130 T02220178";

void put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

// Product 8 with three stations, the benchmark's the last.
void install_product() {
  wxprod::product p;
  std::string err;
  wxprod::pack_metar({"KORD 121851Z 00000KT 10SM CLR 15/M02 A3001", "KJFK 121851Z VRB03KT 1/2SM FG M05/M07 A3012",
                      RAW},
                     &p, &err);
  uint8_t* r = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
  uint32_t size = 0;
  const int32_t at = iop_wyk12_get_prod_loc(CDP_APT_WX_METAR_A, &size);
  memcpy(r + at, p.data.data(), p.data.size());
  put32(r + 492 + 112 * CDP_APT_WX_METAR_A, p.blk0);
  put32(r + 492 + 112 * CDP_APT_WX_METAR_A + 6, p.blk1);
  r[20 * CDP_APT_WX_METAR_A + 2] = r[20 * CDP_APT_WX_METAR_A + 16] = r[20 * CDP_APT_WX_METAR_A + 17] = 1;
}

// The floor: the decoded lines of the record by snprintf and the report laid out once.
void floor_text(const uint8_t* font, char* out, size_t size) {
  char laid[sizeof RAW + 2 * CDP_APT_WX_LINES + 2];
  gdi_layout_text_blk(RAW, font, 0x101026, 250, CDP_APT_WX_LINES, laid);
  snprintf(out, size,
           "WIND DIR: %d\nWIND SPD: %d%s\nWIND GUSTS: %d%s\nVISIBILITY: %s\nWEATHER:\n  %s\n  %s\nCLOUDS:\n"
           "  %d%s %s\n  %d%s %s\n  %d%s %s\n   %s\nTEMPERATURE: %d%s\nDEW POINT: %d%s\nALTIMETER: %d.%.2d%s\n"
           "\nORIGINAL METAR TEXT:\n%s\n",
           270, 15, "\x83", 25, "\x83", "10SM", "LIGHT ", "THUNDERSHOWERS", 4000, "\x80", "FEW", 12000, "\x80",
           "SCATTERED", 25000, "\x80", "BROKEN", "CUMULONIMBUS", 22, "\x8F", 18, "\x8F", 29, 92, "\xAD", laid);
}

void BM_metar_text(benchmark::State& st) {
  kf::reset();
  kf::set_caller(MFD_TASK);
  cdp_fld_init_fonts();
  iop_wyk12_reset_mapping();
  install_product();
  const uint8_t* font = cdp_fld_get_font(0x1026)->font2;
  adb_apt_info apt{};
  memcpy(apt.ident, "KDEN\0 ", 7);
  apt.lat = 39.86 * M_PI / 180;
  apt.lon = -104.67 * M_PI / 180;
  char out[CDP_APT_WX_TEXT], raw[CDP_APT_WX_TEXT], ref[CDP_APT_WX_TEXT];
  int32_t lines = 0;
  if (!cdp_apt_wx_metar(&apt, CDP_APT_WX_METAR_A, out, sizeof out, raw, sizeof raw, &lines)) {
    st.SkipWithError("no METAR text");
    return;
  }
  floor_text(font, ref, sizeof ref);
  if (strcmp(out, ref) != 0) {
    st.SkipWithError("the floor's text differs from the page's");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          benchmark::DoNotOptimize(cdp_apt_wx_metar(&apt, CDP_APT_WX_METAR_A, out, sizeof out, raw, sizeof raw, &lines));
          benchmark::ClobberMemory();
        },
        [&] {
          floor_text(font, ref, sizeof ref);
          benchmark::ClobberMemory();
        },
        21, 500);
    bench_floor::report(st, p, "METAR text of one decoded record / snprintf and one gdi_layout_text_blk", 1.5);
  }
  iop_wyk12_reset_mapping();
  kf::reset();
}
BENCHMARK(BM_metar_text)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
