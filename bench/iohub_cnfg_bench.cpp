// The airframe configuration file's load (product 0: every group of the complete file, all 1,893
// group-0 keys with values, converted and stored) on the kernel test double, against a floor that
// makes one pass over the same bytes and splits them into sections and key = value pairs. The
// loader reads the file once and finds each section once for its keys, so the ratio stays small
// (./bench/iohub_cnfg_bench).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_floor.h"
#include "iohub_b.h"
#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iop_airframe_cnfg_ini_file_intf.h"
#include "iop_airframe_cnfg_tbl.h"
#include "iop_pxo_cnfg.h"
#include "iop_pxo_cnfg_ini_file_intf.h"
#include "krnl_fake.h"

namespace {

const char* const PATH = "/mnt/card0/cnfg/airframe.ini";
int g_failed = 0;

// A value of the field's kind.
std::string value_of(const arfrm_ini_fld& f, uint32_t i) {
  char t[32];
  switch (f.kind) {
    case INI_KIND_F32: snprintf(t, sizeof t, "%u.25", i % 1000); break;
    case INI_KIND_HEX32: snprintf(t, sizeof t, "%08X", i * 2654435761u); break;
    case INI_KIND_TEXT: snprintf(t, sizeof t, "T%u", i % 100); break;
    default: snprintf(t, sizeof t, "%u", strcmp(f.key, "ac_type") == 0 ? 5 : i % 100); break;
  }
  if (f.kind == INI_KIND_TEXT && strcmp(f.key, "perf_data_filename") == 0) t[0] = 0;
  return t;
}

std::string complete_file() {
  const arfrm_ini_grp& g0 = arfrm_ini_grp_tbl()[0];
  std::string text, sect;
  for (uint32_t i = 0; i < g0.fld_cnt; ++i) {
    const arfrm_ini_fld& f = g0.flds[i];
    if (sect != f.section) {
      sect = f.section;
      text += "[" + sect + "]\r\n";
    }
    text += std::string(f.key) + "=" + value_of(f, i) + "\r\n";
  }
  return text;
}

// The floor: one pass that splits the text into sections and key = value pairs.
struct split_count {
  uint32_t sections = 0, pairs = 0;
};
split_count split(const std::string& t) {
  split_count n;
  const char* p = t.data();
  const char* end = p + t.size();
  while (p < end) {
    const char* eol = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!eol) eol = end;
    if (*p == '[') {
      ++n.sections;
    } else if (memchr(p, '=', static_cast<size_t>(eol - p))) {
      ++n.pairs;
    }
    p = eol + 1;
  }
  return n;
}

void BM_airframe_load(benchmark::State& st) {
  kf::reset();
  kf::set_caller(IOHUB_B_TASK);
  kf::set_ms(100000);
  cnfg_mngr_init();
  const std::string text = complete_file();
  const std::string h = kf::host_path(PATH);
  std::filesystem::create_directories(std::filesystem::path(h).parent_path());
  std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
  const split_count want = split(text);
  if (want.pairs != 1893) {
    fprintf(stderr, "FAILED: the file holds %u pairs\n", want.pairs);
    g_failed = 1;
    st.SkipWithError("file");
    return;
  }
  auto load = [&] {
    cnfg_mngr_start_rqst(1, 0, 0, 11, nullptr, reinterpret_cast<const uint8_t*>(PATH), static_cast<uint32_t>(strlen(PATH)));
    iop_airframe_cnfg_load(0, PATH);
    if (cnfg_mngr_rgn_get()->state != CNFG_ST_DONE) g_failed = 1;
  };
  volatile uint32_t sink = 0;
  auto floor = [&] { sink = sink + split(text).pairs; };
  for (auto _ : st) {
    auto p = bench_floor::time_paired(load, floor, 11, 5);
    bench_floor::report(st, p, "airframe file load (1,893 keys) / one split of its bytes", 61);
  }
  if (g_failed) st.SkipWithError("the load did not end DONE");
  st.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_airframe_load)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

// The integrated unit's complete file: its 368 keys, the 3 x 145 input types and the fuel type.
std::string complete_pxo_file(uint32_t* keys) {
  std::string text, sect;
  uint32_t n = 0;
  auto put = [&](const std::string& s, const char* key, uint8_t kind) {
    if (s != sect) {
      sect = s;
      text += "[" + sect + "]\r\n";
    }
    char v[32];
    if (kind == INI_KIND_F32) snprintf(v, sizeof v, "%u.5", n % 1000);
    else snprintf(v, sizeof v, "%u", n % 200);
    text += std::string(key) + "=" + v + "\r\n";
    ++n;
  };
  const pxo_ini_key* k = iop_pxo_cnfg_ini_keys();
  for (uint32_t i = 0; i < PXO_INI_UNIT_KEYS; ++i) put(std::string("PXO_1.") + k[i].sect, k[i].key, k[i].kind);
  for (uint32_t u = 1; u <= 3; ++u)
    for (uint32_t i = 1; i <= PXO_INI_ZOK_INPUTS; ++i) {
      char s[32];
      const char* key = nullptr;
      iop_pxo_zok_input_key(i, s, sizeof s, &key);
      put("ZOK_" + std::to_string(u) + "." + s, key, INI_KIND_U16);
    }
  put("ARFRM.FUEL", "fuel_type", INI_KIND_U8);
  *keys = n;
  return text;
}

void BM_pxo_load(benchmark::State& st) {
  const char* const PXO_PATH = "/mnt/card0/cnfg/pxo.ini";
  kf::reset();
  kf::set_caller(IOHUB_B_TASK);
  kf::set_ms(100000);
  kf::reg_hw_set(1, 1);
  iohub_b_pkt_init();
  cnfg_mngr_init();
  uint32_t keys = 0;
  const std::string text = complete_pxo_file(&keys);
  const std::string h = kf::host_path(PXO_PATH);
  std::filesystem::create_directories(std::filesystem::path(h).parent_path());
  std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
  if (split(text).pairs != keys || keys != 804) {
    fprintf(stderr, "FAILED: the file holds %u pairs\n", split(text).pairs);
    g_failed = 1;
    st.SkipWithError("file");
    return;
  }
  const uint8_t sel[3] = {};
  auto load = [&] {
    cnfg_mngr_start_rqst(1, 6, 0, 11, sel, reinterpret_cast<const uint8_t*>(PXO_PATH), static_cast<uint32_t>(strlen(PXO_PATH)));
    iop_pxo_load(6, PXO_PATH);
    if (cnfg_mngr_rgn_get()->state != CNFG_ST_APPLY) g_failed = 1;
  };
  volatile uint32_t sink = 0;
  auto floor = [&] { sink = sink + split(text).pairs; };
  for (auto _ : st) {
    auto p = bench_floor::time_paired(load, floor, 11, 5);
    bench_floor::report(st, p, "integrated unit file load (804 keys into 2,428 bytes) / one split of its bytes", 70);
  }
  // The whole chain on the manager's 25 ms tick, the unit's answer stood in for by register 1.
  cnfg_mngr_start_rqst(1, 6, 0, 11, sel, reinterpret_cast<const uint8_t*>(PXO_PATH), static_cast<uint32_t>(strlen(PXO_PATH)));
  uint32_t ticks = 0;
  for (; ticks < 1000 && cnfg_mngr_rgn_get()->state != CNFG_ST_DONE && cnfg_mngr_rgn_get()->state != CNFG_ST_FAILED; ++ticks) {
    cnfg_mngr_step();
    kf::set_ms(kf::ms() + 25);
  }
  if (cnfg_mngr_rgn_get()->state != CNFG_ST_DONE) g_failed = 1;
  printf("integrated unit load chain: %u ticks of 25 ms to DONE\n", ticks);
  st.counters["ticks_to_done"] = double(ticks);
  if (g_failed) st.SkipWithError("the load did not reach APPLY or the chain did not end DONE");
  st.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_pxo_load)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floor: one pass over the file's bytes splitting them into sections and key = value pairs\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
