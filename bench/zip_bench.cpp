// Extraction throughput of a large AES-256 deflated zip entry read through the file calls
// (fil_zip_read on the RAM file system), next to the 7z program extracting the same archive,
// and against its floor in the same run: the least work that entry needs, done on the archive's
// own bytes in memory with the same libraries (the keys derived, HMAC-SHA1 over the encrypted
// data and checked, the AES-256 key stream XORed in, zlib's raw inflate; the floor's output is
// checked against the text once before the timing). Run by hand (./bench/zip_bench). The archive
// is made by 7z when it is installed, else by the kernel's own zip writer.
#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "utl_zlib_area.h"
#include "utl_zlib_test.h"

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
  std::string zip;   // the archive's bytes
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
      int32_t r = FIL_vfs_open("/big.zip", 4, 0);
      zip.resize(static_cast<size_t>(FIL_vfs_size(r)));
      FIL_vfs_read(r, zip.data(), static_cast<uint32_t>(zip.size()));
      FIL_vfs_close(r);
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

uint16_t le16(const std::string& s, size_t o) { return static_cast<uint16_t>(uint8_t(s[o]) | uint8_t(s[o + 1]) << 8); }
uint32_t le32(const std::string& s, size_t o) { return le16(s, o) | static_cast<uint32_t>(le16(s, o + 2)) << 16; }

// The archive's single entry extracted through the file calls; the bytes read, or -1.
int64_t extract_by_kernel(Fixture& f, std::vector<uint8_t>& out) {
  fil_zip_arch a;
  if (fil_zip_open("/big.zip", 4, &a, kPass) != 0) return -1;
  fil_zip_open_prm p = f.prm(0, 0);
  int32_t h = fil_zip_open_entry(&a, "big.txt", 4, &p);
  int64_t total = 0;
  int32_t n = h;
  if (h > 0) {
    while ((n = fil_zip_read(fil_zip_hndl_to_ent(h), out.data(), static_cast<uint32_t>(out.size()))) > 0) total += n;
    fil_zip_close_hndl(h);
  }
  fil_zip_close(&a);
  return n < 0 ? -1 : total;
}

// The floor: the same entry decrypted and inflated from the archive's bytes in memory, in pieces
// of the caller's size. Answers the bytes inflated, or -1; with `check`, also compares them with
// the text.
int64_t extract_floor(Fixture& f, std::vector<uint8_t>& out, bool check) {
  const std::string& z = f.zip;
  size_t eocd = z.size() - 22, cd = le32(z, eocd + 16);
  uint32_t csize = le32(z, cd + 20);
  size_t lh = le32(z, cd + 42);
  size_t cx = cd + 46 + le16(z, cd + 28), cx_end = cx + le16(z, cd + 30);
  uint8_t strength = 0;
  for (size_t x = cx; x + 4 <= cx_end; x += 4u + le16(z, x + 2))
    if (le16(z, x) == 0x9901) strength = uint8_t(z[x + 8]);
  if (strength != 3) return -1;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(z.data()) + lh + 30 + le16(z, lh + 26) + le16(z, lh + 28);
  const uint32_t kl = 32, sl = 16, mac_len = 10;
  const uint8_t* enc = data + sl + 2;
  uint32_t enc_len = csize - sl - 2 - mac_len;
  uint8_t keys[2 * kl + 2];
  if (PKCS5_PBKDF2_HMAC_SHA1(kPass, static_cast<int>(strlen(kPass)), data, sl, 1000, sizeof keys, keys) != 1 ||
      memcmp(keys + 2 * kl, data + sl, 2) != 0)
    return -1;
  // The authentication code over the encrypted bytes.
  EVP_MAC* alg = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  EVP_MAC_CTX* mac = EVP_MAC_CTX_new(alg);
  char digest[] = "SHA1";
  OSSL_PARAM prm[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
  uint8_t code[EVP_MAX_MD_SIZE];
  size_t code_len = 0;
  bool mac_ok = EVP_MAC_init(mac, keys + kl, kl, prm) == 1 && EVP_MAC_update(mac, enc, enc_len) == 1 &&
                EVP_MAC_final(mac, code, &code_len, sizeof code) == 1 && memcmp(code, enc + enc_len, mac_len) == 0;
  EVP_MAC_CTX_free(mac);
  EVP_MAC_free(alg);
  if (!mac_ok) return -1;
  // AES-256 in counter mode, the counter a little-endian number from 1, piece by piece into
  // the inflater.
  EVP_CIPHER_CTX* aes = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(aes, EVP_aes_256_ecb(), nullptr, keys, nullptr);
  EVP_CIPHER_CTX_set_padding(aes, 0);
  const uint32_t piece = 65536;
  std::vector<uint8_t> ctrs(piece), ks(piece), plain(piece);
  uint64_t ctr = 1;
  z_stream zs{};
  inflateInit2(&zs, -15);
  int64_t total = 0;
  int r = Z_OK;
  for (uint32_t at = 0; at < enc_len && r != Z_STREAM_END; at += piece) {
    uint32_t n = enc_len - at < piece ? enc_len - at : piece;
    uint32_t blocks = (n + 15) / 16;
    for (uint32_t b = 0; b < blocks; ++b, ++ctr) memcpy(&ctrs[b * 16], &ctr, 8);
    int got = 0;
    EVP_EncryptUpdate(aes, ks.data(), &got, ctrs.data(), static_cast<int>(blocks * 16));
    for (uint32_t i = 0; i < n; ++i) plain[i] = enc[at + i] ^ ks[i];
    zs.next_in = plain.data();
    zs.avail_in = n;
    do {
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(out.size());
      r = inflate(&zs, Z_NO_FLUSH);
      size_t made = out.size() - zs.avail_out;
      if (check && (static_cast<size_t>(total) + made > f.data.size() || memcmp(out.data(), f.data.data() + total, made) != 0))
        r = Z_DATA_ERROR;
      total += static_cast<int64_t>(made);
    } while (r == Z_OK && zs.avail_out == 0);
    if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) break;
  }
  inflateEnd(&zs);
  EVP_CIPHER_CTX_free(aes);
  return r == Z_STREAM_END ? total : -1;
}

void BM_zip_read_aes256_deflate(benchmark::State& st) {
  Fixture& f = fx();
  std::vector<uint8_t> out(static_cast<size_t>(st.range(0)));
  if (extract_floor(f, out, true) != static_cast<int64_t>(kBytes)) {
    st.SkipWithError("the floor did not give the text back");
    return;
  }
  bool ok = true;
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { ok = ok && extract_by_kernel(f, out) == static_cast<int64_t>(kBytes); },
                                      [&] { ok = ok && extract_floor(f, out, false) == static_cast<int64_t>(kBytes); }, 7, 1);
    if (!ok) {
      st.SkipWithError("entry did not read back");
      break;
    }
    bench_floor::report(st, p, "AES-256 entry, 16 MB, pieces of " + std::to_string(st.range(0)) + " B / floor", 1.1);
  }
  st.SetLabel(f.by_7z ? "archive by 7z" : "archive by fil_zip");
}

void BM_7z_x(benchmark::State& st) {
  Fixture& f = fx();
  if (!f.by_7z) {
    bench_floor::skip(st, "7z is not installed");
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

// The zlib self-test's fixed text through its 62 records against the same 62 set-ups, compressions
// and decompressions called straight on the library with the records' parameters, in one step
// each and with the library's own allocation.
int32_t straight_round_trip(const utl_zlib_test_cfg& c, uint8_t* comp, uint32_t room, uint8_t* out) {
  z_stream d{};
  const int32_t level = (c.level & 0xFF) == 255 ? Z_DEFAULT_COMPRESSION : (c.level & 0xFF);
  const bool plain = c.plain_init != 0;
  if (deflateInit2(&d, level, plain ? Z_DEFLATED : c.method, plain ? 15 : c.window_bits, plain ? 8 : c.mem_level,
                   plain ? 0 : (c.strategy & 0xFF)) != Z_OK)
    return 0;
  if (c.dict) deflateSetDictionary(&d, c.dict, static_cast<uInt>(c.dict_len));
  d.next_in = const_cast<Bytef*>(utl_zlib_test_text);
  d.avail_in = UTL_ZLIB_TEST_TEXT_LEN;
  d.next_out = comp;
  d.avail_out = room;
  deflate(&d, Z_FINISH);
  const uint32_t n = static_cast<uint32_t>(d.total_out);
  deflateEnd(&d);
  z_stream i{};
  if (inflateInit2(&i, c.plain_init ? 15 : c.window_bits) != Z_OK) return 0;
  i.next_in = comp;
  i.avail_in = n;
  i.next_out = out;
  i.avail_out = UTL_ZLIB_TEST_TEXT_LEN;
  int32_t r = inflate(&i, Z_FINISH);
  if (r == Z_NEED_DICT && c.dict) {
    inflateSetDictionary(&i, c.dict, static_cast<uInt>(c.dict_len));
    r = inflate(&i, Z_FINISH);
  }
  inflateEnd(&i);
  return r;
}

void BM_zlib_self_test_text(benchmark::State& st) {
  static uint8_t comp[4096];
  uint8_t out[UTL_ZLIB_TEST_TEXT_LEN];
  bool ok = true;
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          utl_zlib_test_srand(1);
          ok = ok && utl_zlib_test_round_trip(UTL_ZLIB_TEST_TEXT_LEN, utl_zlib_test_text, out) == 0;
        },
        [&] {
          for (const utl_zlib_test_cfg& c : utl_zlib_test_cfgs) benchmark::DoNotOptimize(straight_round_trip(c, comp, sizeof comp, out));
        },
        7, 20);
    if (!ok) {
      st.SkipWithError("a record's round trip gave another outcome");
      break;
    }
    bench_floor::report(st, p, "zlib self-test, 35-byte text through 62 records / straight zlib", 3.5);
  }
}

}  // namespace

BENCHMARK(BM_zip_read_aes256_deflate)->Arg(4096)->Arg(65536)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zlib_self_test_text)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_7z_x)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
