// The monitor and the log task against their floors, on the kernel test double: the worst engine
// pass (1000 alerts of ten nodes, every alert due) against a plain loop making the same 10,000
// registry reads and comparisons on the same value, with the pass's share of the 175-ms cycle
// beside it; and the maintenance log file of a full log (1000 blocks) against a floor that takes
// the same records through the same query, makes their lines with gmtime_r and snprintf and
// writes them with one write through the same file calls. The second fails when the two files
// differ. Run by hand (./bench/mon_bench).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "fil_pvg.h"
#include "krnl_fake.h"
#include "mon_alrt_trgr.h"
#include "mon_log_store.h"
#include "reg_pvg.h"
#include "utl_bytes.h"

namespace {

constexpr int kRounds = 9;
constexpr uint32_t VALUE_TAG = 10016;

// 1000 alerts whose root ANDs nine triggers; trigger row r reads tag 10016 (computed source 3)
// and is met when it is at least r.
void put_tables() {
  for (uint32_t r = 0; r < MON_ROWS; ++r) {
    kf::bytes t(MON_TRGR_DEF_SIZE, 0);
    t[MON_TD_KIND] = 8;
    t[MON_TD_TYPE] = MON_T_U32;
    utl_put_le16(t.data() + MON_TD_ITEM, 3);
    utl_put_le32(t.data() + MON_TD_SET_THR, r);
    t[MON_TD_SET_CMP] = 3;
    utl_put_le32(t.data() + MON_TD_CLR_THR, r);
    t[MON_TD_CLR_CMP] = 0;
    kf::reg_set(MON_TRGR_TAG + r, t);
    kf::bytes a(MON_ALRT_DEF_SIZE, 0);
    utl_put_le16(a.data(), static_cast<uint16_t>(r));
    memcpy(a.data() + MON_AD_TITLE, "BENCH", 5);
    for (uint32_t k = 0; k < MON_NODES; ++k) {
      uint8_t* n = a.data() + MON_AD_NODES + 4 * k;
      utl_put_le16(n, static_cast<uint16_t>(k == 0 ? 0xFFFF : (r + k) % MON_ROWS));
      n[2] = k == 0 ? 255 : 0;
      n[3] = k == 0 ? 2 : 1;   // AND of nine first-input nodes
    }
    kf::reg_set(MON_ALRT_TAG + r, a);
  }
  kf::reg_set(VALUE_TAG, kf::bytes(4, 0));
}

void BM_engine_pass(benchmark::State& st) {
  kf::reset();
  kf::set_caller(32);
  kf::set_ms(100000);
  put_tables();
  auto e = std::make_unique<mon_engine>();
  std::vector<uint8_t> rgn(MON_ENGINE_SIZE, 0);
  e->rgn = rgn.data();
  mon_alrt_trgr_load(e.get());
  mon_trgr_hist_reset(e.get());
  kf::reg_set(VALUE_TAG, kf::bytes{0xF4, 0x01, 0, 0});
  uint32_t sink = 0;
  auto pass = [&] {
    kf::set_ms(kf::ms() + 1000);   // every alert due
    mon_alrt_trgr_run(e.get());
  };
  auto floor = [&] {
    for (uint32_t r = 0; r < MON_ROWS; ++r) {
      uint32_t all = 1;
      for (uint32_t k = 1; k < MON_NODES; ++k) {
        uint32_t v = 0;
        if (REG_read(VALUE_TAG, &v, 4) != 0) v = 0;
        all &= v >= (r + k) % MON_ROWS ? 1u : 0u;
      }
      sink += all;
    }
  };
  for (auto _ : st) {
    const bench_floor::paired p = bench_floor::time_paired(pass, floor, kRounds, 1);
    bench_floor::report(st, p, "engine pass, 1000 alerts x 10 nodes", 9.5);
    st.counters["cycle_share"] = p.work_ns / 175e6;
  }
  benchmark::DoNotOptimize(sink);
}

std::string host_file(const char* path) {
  std::ifstream f(kf::host_path(path), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The floor's text of the log: a title per section and a line per record, oldest first.
void plain_log_text(const mon_log_store* s, std::string* out) {
  const time_t EPOCH_1990 = 631152000;
  out->clear();
  uint8_t rec[MON_LOG_REC_SIZE];
  char line[512];
  for (uint32_t sec = 0; sec < MON_LOG_SECTIONS; ++sec) {
    snprintf(line, sizeof line, "-- SECTION %u --\r\n", sec);
    *out += line;
    mon_log_cursor cur{};
    for (uint32_t k = 0; mon_log_get_nth_cur(s, sec, k, &cur, rec) == MON_LOG_FOUND; ++k) {
      const time_t t = EPOCH_1990 + time_t(utl_get_le32(rec + 4));
      struct tm c;
      gmtime_r(&t, &c);
      int n = snprintf(line, sizeof line, "%u\t%02d/%02d/%02d\t%02d:%02d:%02d\t%u\t", utl_get_le16(rec), c.tm_mon + 1,
                       c.tm_mday, c.tm_year + 1900, c.tm_hour, c.tm_min, c.tm_sec, rec[3]);
      for (uint32_t i = 0; i < rec[2] && i < MON_LOG_MAX_VALS; ++i) {
        const uint8_t* v = rec + 12 + 4 * i;
        const char* tab = i ? "\t" : "";
        float f;
        switch (rec[52 + i]) {
          case 0: n += snprintf(line + n, sizeof line - n, "%s%u", tab, v[0]); break;
          case 1: n += snprintf(line + n, sizeof line - n, "%s%" PRId32, tab, int32_t(utl_get_le32(v))); break;
          case 2:
            memcpy(&f, v, 4);
            n += snprintf(line + n, sizeof line - n, "%s%0.5f", tab, double(f));
            break;
          case 3: n += snprintf(line + n, sizeof line - n, "%s%d", tab, int(int16_t(utl_get_le16(v)))); break;
          default: n += snprintf(line + n, sizeof line - n, "%s", tab); break;
        }
      }
      *out += line;
      *out += "\r\n";
    }
  }
}

void BM_log_file(benchmark::State& st) {
  kf::reset();
  kf::set_caller(45);
  kf::set_ms(100000);
  kf::bytes t(16, 0xFF);
  const uint16_t starts[8] = {0, 125, 250, 375, 500, 625, 750, 875};
  for (int i = 0; i < 8; ++i) utl_put_le16(t.data() + 2 * i, starts[i]);
  kf::reg_set(MON_LOG_SECTION_TAG, t);
  auto s = std::make_unique<mon_log_store>();
  mon_log_store_load(s.get());
  // Every block full: records of five floats until the rings wrap.
  const uint32_t vals[10] = {0x3FC00000, 0x40000000, 0x40400000, 0x40800000, 0x40A00000};
  const uint8_t types[10] = {2, 2, 2, 2, 2};
  for (uint32_t i = 0; i < 40000; ++i) {
    mon_log_hdr h{static_cast<uint16_t>(i % 2000), 5, 0x81, 567439509u + i};
    mon_log_add(s.get(), 0xFF, &h, vals, types);
  }
  mkdir(kf::host_path("/mnt").c_str(), 0755);
  mkdir(kf::host_path("/mnt/card0").c_str(), 0755);
  if (mon_log_save_to_card(s.get()) < 0) {
    st.SkipWithError("the log file was not written");
    return;
  }
  const char* const FLOOR_PATH = "/mnt/card0/floor.dat";
  auto work = [&] { mon_log_save_to_card(s.get()); };
  std::string text;
  auto floor = [&] {
    plain_log_text(s.get(), &text);
    const int32_t h = FIL_vfs_open(FLOOR_PATH, 14, 1809);   // read, write, create: as the log file
    if (h < 0) return;
    FIL_vfs_write(h, text.data(), static_cast<uint32_t>(text.size()));
    FIL_vfs_close(h);
  };
  for (auto _ : st) {
    const bench_floor::paired p = bench_floor::time_paired(work, floor, kRounds, 1);
    bench_floor::report(st, p, "log file of 1000 full blocks / its lines by snprintf in one write", 1.8);
    st.counters["file_bytes"] = static_cast<double>(text.size());
  }
  const std::string bytes = host_file(MON_LOG_FILE_PATH);
  bench_floor::check(st, bytes.size() > 100000 && host_file(FLOOR_PATH) == bytes,
                     "the log file differs from the floor's (" + std::to_string(bytes.size()) + " bytes)");
}

}  // namespace

BENCHMARK(BM_engine_pass)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_log_file)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
