// Extraction throughput of a large AES-256 deflated zip entry read through the file calls
// (fil_zip_read on the RAM file system), next to the 7z program extracting the same archive and
// to zlib's raw inflate of the same text. Run by hand (./bench/zip_bench). The archive is made
// by 7z when it is installed, else by the kernel's own zip writer.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "mem_krnl.h"
#include "plat_thread.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

constexpr size_t kBytes = 16u << 20;
const char kPass[] = "bench password";

bool have_7z() { return system("command -v 7z >/dev/null 2>&1") == 0; }

std::string text() {
  std::string s;
  s.reserve(kBytes + 64);
  for (uint32_t i = 0; s.size() < kBytes; ++i) s += "record " + std::to_string(i * 2654435761u % 1000003u) + " of the bench text\n";
  s.resize(kBytes);
  return s;
}

struct Fixture {
  std::string data = text();
  std::string dir;
  bool by_7z = false;
  std::vector<uint8_t> io = std::vector<uint8_t>(65536);
  std::vector<uint8_t> work = std::vector<uint8_t>(512 * 1024);

  fil_zip_open_prm prm(uint32_t opts, uint8_t level) {
    fil_zip_open_prm p{};
    p.opts = opts;
    p.io_buf = io.data();
    p.io_size = static_cast<uint32_t>(io.size());
    p.work = work.data();
    p.work_size = static_cast<uint32_t>(work.size());
    p.window_bits = 15;
    p.level = level;
    p.mem_level = 8;
    return p;
  }

  Fixture() {
    mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
    tsk_cur_proc = 0;
    fil_vfs_init();
    char t[] = "/tmp/zip_benchXXXXXX";
    dir = mkdtemp(t);
    std::ofstream(dir + "/big.txt", std::ios::binary) << data;
    std::string zip;
    if (have_7z() &&
        system(("cd " + dir + " && 7z a -tzip -mem=AES256 -p'" + kPass + "' big.zip big.txt >/dev/null").c_str()) == 0) {
      std::ifstream f(dir + "/big.zip", std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      zip = ss.str();
      by_7z = true;
      int32_t h = FIL_vfs_open("/big.zip", 14, 0x777);
      FIL_vfs_write(h, zip.data(), static_cast<uint32_t>(zip.size()));
      FIL_vfs_close(h);
    } else {
      fil_zip_arch a;
      fil_zip_open("/big.zip", 14, &a, kPass);
      fil_zip_open_prm p = prm(FIL_ZIP_OPT_AES, 6);
      int32_t h = fil_zip_open_entry(&a, "big.txt", 10, &p);
      fil_zip_write(fil_zip_hndl_to_ent(h), data.data(), static_cast<uint32_t>(data.size()));
      fil_zip_close_hndl(h);
      fil_zip_close(&a);
    }
  }
  ~Fixture() {
    fil_close_proc_files(0);
    mem_release_aspace(0);
    (void)!system(("rm -rf '" + dir + "'").c_str());
  }
};

Fixture& fx() {
  static Fixture f;
  return f;
}

void BM_zip_read_aes256_deflate(benchmark::State& st) {
  Fixture& f = fx();
  std::vector<uint8_t> out(static_cast<size_t>(st.range(0)));
  for (auto _ : st) {
    fil_zip_arch a;
    if (fil_zip_open("/big.zip", 4, &a, kPass) != 0) {
      st.SkipWithError("archive does not open");
      break;
    }
    fil_zip_open_prm p = f.prm(0, 0);
    int32_t h = fil_zip_open_entry(&a, "big.txt", 4, &p);
    size_t total = 0;
    int32_t n;
    while ((n = fil_zip_read(fil_zip_hndl_to_ent(h), out.data(), static_cast<uint32_t>(out.size()))) > 0) total += n;
    fil_zip_close_hndl(h);
    fil_zip_close(&a);
    if (n < 0 || total != kBytes) {
      st.SkipWithError("entry did not read back");
      break;
    }
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
  st.SetLabel(f.by_7z ? "archive by 7z" : "archive by fil_zip");
}

void BM_7z_x(benchmark::State& st) {
  Fixture& f = fx();
  if (!f.by_7z) {
    st.SkipWithError("7z is not installed");
    return;
  }
  std::string cmd = "7z x -so -p'" + std::string(kPass) + "' '" + f.dir + "/big.zip' > /dev/null 2>&1";
  for (auto _ : st) {
    if (system(cmd.c_str()) != 0) {
      st.SkipWithError("7z x failed");
      break;
    }
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

void BM_zlib_raw_inflate(benchmark::State& st) {
  Fixture& f = fx();
  // The same text, raw-deflated once at the default level.
  z_stream d{};
  deflateInit2(&d, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> comp(deflateBound(&d, kBytes));
  d.next_in = reinterpret_cast<Bytef*>(f.data.data());
  d.avail_in = static_cast<uInt>(kBytes);
  d.next_out = comp.data();
  d.avail_out = static_cast<uInt>(comp.size());
  deflate(&d, Z_FINISH);
  comp.resize(d.total_out);
  deflateEnd(&d);
  std::vector<uint8_t> out(static_cast<size_t>(st.range(0)));
  for (auto _ : st) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = comp.data();
    z.avail_in = static_cast<uInt>(comp.size());
    int r;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      r = inflate(&z, Z_NO_FLUSH);
    } while (r == Z_OK);
    benchmark::DoNotOptimize(z.total_out);
    inflateEnd(&z);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

}  // namespace

BENCHMARK(BM_zip_read_aes256_deflate)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_7z_x)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_zlib_raw_inflate)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
