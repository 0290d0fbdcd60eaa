// The zlib self-test on the kernel test double: the work areas sized from the library and
// guarded at their ends, the set-up's refusals, both error-return phases, the fixed text's round
// trip with each record's outcome, the bounded random round trips, and the streams the records
// write checked against Python's zlib both ways.
#include "utl_zlib_test.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "disptest_krnl_stubs.h"
#include "krnl_fake.h"
#include "utl_zlib_area.h"

namespace {

// Both the kernel double and the simulated key are global state, so each test starts and ends with
// them reset. The double records a fatal report instead of ending the program, which is why the
// tests check kf::kills() themselves.
class ZlibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
    // In the key stub, all ones means that no key ever comes and 0 means that a key is down at
    // every look. Another value counts down: 2 answers false, false, then true.
    g_key_pressed_after = 0xFFFFFFFFu;
  }
  void TearDown() override {
    g_key_pressed_after = 0xFFFFFFFFu;
    kf::reset();
  }
  // Gives the line number in the first fatal report, for failure messages, or 0 when there was
  // none.
  static uint32_t fatal_line() { return kf::kills().empty() ? 0 : kf::kills()[0].rec.line_nmbr; }
};

// An area with guard bytes on both sides, 8-byte aligned.
struct guarded_area {
  enum : uint32_t { GUARD = 64 };
  std::vector<uint64_t> words;
  uint32_t size;
  // The added word makes up for the division rounding down: for n = 100, 228 bytes are needed and
  // 228 / 8 + 1 = 29 words give 232. The fill value is the one that guards_intact() looks for.
  explicit guarded_area(uint32_t n) : words((n + 2 * GUARD) / 8 + 1, 0xA5A5A5A5A5A5A5A5ull), size(n) {}
  // The front guard is 64 bytes, a whole number of words, so the area keeps the 8-byte alignment
  // of the vector's storage.
  uint8_t* area() { return reinterpret_cast<uint8_t*>(words.data()) + GUARD; }
  bool guards_intact() {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(words.data());
    // The rear guard starts directly after the last usable byte, at size and not at the next word,
    // so an overrun of a single byte shows even when the size is odd.
    for (uint32_t i = 0; i < GUARD; ++i)
      if (b[i] != 0xA5 || area()[size + i] != 0xA5) return false;
    return true;
  }
};

// Compresses the whole input in one call on a freshly set-up stream and ends that stream, so the
// caller must not end it again. The 1024 spare bytes leave room for input that does not shrink;
// with too little room deflate would not return Z_STREAM_END.
std::vector<uint8_t> deflate_all(z_stream* s, const uint8_t* in, uint32_t len) {
  std::vector<uint8_t> out(len + 1024);
  s->next_in = const_cast<Bytef*>(in);
  s->avail_in = len;
  s->next_out = out.data();
  s->avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(s, Z_FINISH), Z_STREAM_END);
  out.resize(s->total_out);
  deflateEnd(s);
  return out;
}

TEST_F(ZlibTest, TheWorkAreasHoldWhatTheLibraryAsksAndNothingIsWrittenPastThem) {
  guarded_area d(UTL_ZLIB_DEFLATE_AREA), i(UTL_ZLIB_INFLATE_AREA);
  // The text is longer than the 32768-byte window, so the window has to slide. It repeats every
  // 251 bytes, which gives the compressor matches to find.
  std::vector<uint8_t> text(40000);
  for (size_t k = 0; k < text.size(); ++k) text[k] = static_cast<uint8_t>((k * 7) % 251);
  z_stream s{};
  ASSERT_EQ(utl_zlib_deflate_init2(&s, 9, Z_DEFLATED, 15, 8, 0, d.area(), d.size), Z_OK);
  // With 15 window bits and memory level 8 the window, hash tables and pending buffer take (1 <<
  // 17) + (1 << 17) = 262144 bytes; the other 5952 are mostly zlib's own state. The state's size
  // depends on the library build, so another zlib can change this figure.
  EXPECT_EQ(utl_zlib_area_asked(d.area()), 268096u) << "Debian's zlib 1.2.13 on x86-64";
  const std::vector<uint8_t> comp = deflate_all(&s, text.data(), static_cast<uint32_t>(text.size()));
  std::vector<uint8_t> back(text.size());
  uint32_t n = static_cast<uint32_t>(back.size());
  EXPECT_EQ(utl_zlib_uncompress(back.data(), &n, comp.data(), static_cast<uint32_t>(comp.size()), 15, i.area(), i.size),
            Z_STREAM_END);
  // The state; the window only when the output does not come out in one step.
  EXPECT_EQ(utl_zlib_area_asked(i.area()), uint32_t{UTL_ZLIB_INFLATE_STATE});
  z_stream is{};
  ASSERT_EQ(utl_zlib_inflate_init2(&is, 15, i.area(), i.size), Z_OK);
  is.next_in = const_cast<Bytef*>(comp.data());
  is.avail_in = static_cast<uInt>(comp.size());
  int32_t r = Z_OK;
  // Handing out one byte of room per call forces inflate to keep its own window, since earlier
  // output must stay available between calls. The loop makes at most as many calls as the text has
  // bytes, so the call that writes the last byte must also read the end of the stream and its
  // checksum.
  for (uint32_t k = 0; k < back.size() && r == Z_OK; ++k) {
    is.next_out = back.data() + k;
    is.avail_out = 1;
    r = inflate(&is, Z_NO_FLUSH);
  }
  EXPECT_EQ(r, Z_STREAM_END);
  inflateEnd(&is);
  // The window of 1 << 15 = 32768 bytes now comes on top of the state that the one-step
  // decompression above asked for.
  EXPECT_EQ(utl_zlib_area_asked(i.area()), UTL_ZLIB_INFLATE_STATE + (1u << 15));
  EXPECT_EQ(back, text);
  EXPECT_TRUE(d.guards_intact());
  EXPECT_TRUE(i.guards_intact());

  // One byte less, or an area off its 8-byte alignment, is refused; so is a missing one.
  guarded_area small_d(UTL_ZLIB_DEFLATE_AREA - 1), small_i(UTL_ZLIB_INFLATE_AREA - 1);
  EXPECT_EQ(utl_zlib_deflate_init2(&s, 9, Z_DEFLATED, 15, 8, 0, small_d.area(), small_d.size), Z_MEM_ERROR);
  EXPECT_EQ(utl_zlib_inflate_init2(&s, 15, small_i.area(), small_i.size), Z_MEM_ERROR);
  EXPECT_EQ(utl_zlib_deflate_init2(&s, 9, Z_DEFLATED, 15, 8, 0, d.area() + 4, d.size - 8), Z_MEM_ERROR);
  EXPECT_EQ(utl_zlib_inflate_init2(&s, 15, i.area() + 4, i.size - 8), Z_MEM_ERROR);
  EXPECT_EQ(utl_zlib_deflate_init(&s, 6, nullptr, d.size), Z_STREAM_ERROR);
  EXPECT_EQ(utl_zlib_deflate_init(nullptr, 6, d.area(), d.size), Z_STREAM_ERROR);
  // A missing area is answered differently by the two set-ups: Z_STREAM_ERROR from deflate,
  // Z_MEM_ERROR from inflate.
  EXPECT_EQ(utl_zlib_inflate_init2(&s, 15, nullptr, 0), Z_MEM_ERROR);
  EXPECT_TRUE(small_d.guards_intact());
  EXPECT_TRUE(small_i.guards_intact());
}

// The table pins the limits on both sides. Level and strategy count by their low byte: 0x106
// passes as 6 and 0x10A is refused as 10, while strategy 0x101 passes as 1. Memory level 9 and
// window bits 8 are refused here, although zlib itself defines memory levels up to 9.
TEST_F(ZlibTest, TheSetUpTakesTheLibrarysParametersAndRefusesTheRest) {
  guarded_area d(UTL_ZLIB_DEFLATE_AREA);
  const struct {
    int32_t level, method, wbits, mem, strategy, expect;
  } cases[] = {
      {0, 8, 15, 1, 0, Z_OK},     {9, 8, -9, 8, 3, Z_OK},     {255, 8, 15, 8, 0, Z_OK},  {0x10A, 8, 15, 8, 0, Z_STREAM_ERROR},
      {254, 8, -10, 4, 0, Z_STREAM_ERROR}, {10, 8, -12, 6, 0, Z_STREAM_ERROR}, {6, 19, 13, 7, 0, Z_STREAM_ERROR},
      {7, 8, 16, 8, 0, Z_STREAM_ERROR},    {8, 8, 15, 9, 0, Z_STREAM_ERROR},   {8, 8, 8, 8, 0, Z_STREAM_ERROR},
      {8, 8, -16, 8, 0, Z_STREAM_ERROR},   {8, 8, 15, 0, 0, Z_STREAM_ERROR},   {8, 8, 15, 8, 4, Z_STREAM_ERROR},
      {0x106, 8, 15, 8, 0, Z_OK},          {6, 8, 15, 8, 0x101, Z_OK},
  };
  for (const auto& c : cases) {
    z_stream s{};
    EXPECT_EQ(utl_zlib_deflate_init2(&s, c.level, c.method, c.wbits, c.mem, c.strategy, d.area(), d.size), c.expect)
        << c.level << " " << c.method << " " << c.wbits << " " << c.mem << " " << c.strategy;
    // All cases share one area, so an accepted stream is ended before the next set-up takes the
    // area over. A refused one has nothing to end.
    if (c.expect == Z_OK) deflateEnd(&s);
  }
  // Level 255 is the default level 6: the same stream.
  std::vector<uint8_t> streams[2];
  const int32_t levels[2] = {255, 6};
  for (int k = 0; k < 2; ++k) {
    z_stream s{};
    ASSERT_EQ(utl_zlib_deflate_init(&s, levels[k], d.area(), d.size), Z_OK);
    streams[k] = deflate_all(&s, utl_zlib_test_text, UTL_ZLIB_TEST_TEXT_LEN);
  }
  EXPECT_EQ(streams[0], streams[1]);
  EXPECT_TRUE(d.guards_intact());
}

TEST_F(ZlibTest, BothErrorPhasesAndTheTextsRoundTripPass) {
  EXPECT_EQ(utl_zlib_test_deflate_api(), 0);
  EXPECT_EQ(utl_zlib_test_inflate_api(), 0);
  uint8_t out[UTL_ZLIB_TEST_TEXT_LEN];
  EXPECT_EQ(utl_zlib_test_round_trip(UTL_ZLIB_TEST_TEXT_LEN, utl_zlib_test_text, out), 0);
  EXPECT_EQ(utl_zlib_test_run(), 0);
  EXPECT_TRUE(kf::kills().empty()) << fatal_line();
}

// The text through one record: whether the round trip succeeded.
bool text_trip(uint32_t row, int8_t* rc, int8_t* rd) {
  static uint8_t comp[UTL_ZLIB_TEST_COMP_SIZE];
  // Cleared on each call, so a decompression that writes nothing cannot match the text by
  // leftovers.
  uint8_t out[UTL_ZLIB_TEST_TEXT_LEN] = {};
  // Goes in as the capacity of comp and comes back as the length of the stream, which the
  // decompression then takes as its input length.
  uint32_t room = sizeof comp;
  *rc = utl_zlib_test_compress(&utl_zlib_test_cfgs[row], utl_zlib_test_text, UTL_ZLIB_TEST_TEXT_LEN, comp, &room);
  uint32_t len = UTL_ZLIB_TEST_TEXT_LEN;
  *rd = utl_zlib_test_expand(room, &utl_zlib_test_cfgs[row], comp, out, &len);
  // Both return codes, the length and the bytes must all agree; the length is tested first, so
  // memcmp compares the full text.
  return *rc == Z_STREAM_END && *rd == Z_STREAM_END && len == UTL_ZLIB_TEST_TEXT_LEN &&
         memcmp(out, utl_zlib_test_text, len) == 0;
}

TEST_F(ZlibTest, EachRecordOfTheTextGivesItsOutcome) {
  // A fixed seed makes any random data that the records draw the same on each run.
  utl_zlib_test_srand(1);
  for (uint32_t row = 0; row < UTL_ZLIB_TEST_CFG_CNT; ++row) {
    int8_t rc = 0, rd = 0;
    const bool ok = text_trip(row, &rc, &rd);
    // 1 means that the round trip must succeed and 0 that it must fail; 2 leaves the outcome open,
    // so such a row is run but not judged.
    const uint8_t expect = utl_zlib_test_cfgs[row].expect;
    if (expect != 2) {
      EXPECT_EQ(ok, expect == 1) << "row " << row << " " << int{rc} << " " << int{rd};
    }
    // The refused set-ups of rows 49 to 53 give no stream at all.
    if (row >= 49 && row <= 53) {
      EXPECT_EQ(rc, Z_STREAM_ERROR) << row;
    }
  }
  // Capacity 33 cannot hold the 35-byte text (and the stream has a header that a raw
  // decompression does not take).
  int8_t rc = 0, rd = 0;
  EXPECT_FALSE(text_trip(56, &rc, &rd));
  // The return code itself must show the failure, not merely a wrong length or wrong bytes.
  EXPECT_NE(rd, Z_STREAM_END);
  EXPECT_TRUE(kf::kills().empty()) << fatal_line();
}

TEST_F(ZlibTest, TheRandomDataIsBoundedAndRepeatsFromItsSeed) {
  static uint8_t a[UTL_ZLIB_TEST_ALL], b[UTL_ZLIB_TEST_ALL];
  for (uint32_t limit : {0u, 1u, 100u, uint32_t{UTL_ZLIB_TEST_ALL}}) {
    utl_zlib_test_srand(13);
    const uint32_t na = utl_zlib_test_fill(a, limit);
    utl_zlib_test_srand(13);
    const uint32_t nb = utl_zlib_test_fill(b, limit);
    EXPECT_LE(na, limit);
    // Equal lengths are asserted before the bytes are compared, because na also bounds the
    // comparison of b. Limit 0 must give length 0.
    ASSERT_EQ(na, nb);
    EXPECT_EQ(memcmp(a, b, na), 0);
  }
}

// The calls share one state and depend on their order. A key held at the start keeps the state
// waiting, a call without a key runs its full count, and a key during the run ends it. The last
// call shows that the end is final: releasing the key starts nothing again.
TEST_F(ZlibTest, TheRandomRoundTripsRunABoundedCountAndStopAtAKey) {
  utl_zlib_test_srand(13);
  uint8_t state = UTL_ZLIB_RND_WAIT;
  g_key_pressed_after = 0;  // a key still down from the start: nothing runs
  EXPECT_EQ(utl_zlib_test_random(&state, 3), 0u);
  EXPECT_EQ(state, UTL_ZLIB_RND_WAIT);
  g_key_pressed_after = 0xFFFFFFFFu;
  EXPECT_EQ(utl_zlib_test_random(&state, 2), 2u);
  EXPECT_EQ(state, UTL_ZLIB_RND_RUN);
  g_key_pressed_after = 0;
  EXPECT_EQ(utl_zlib_test_random(&state, 3), 0u);
  EXPECT_EQ(state, UTL_ZLIB_RND_DONE);
  g_key_pressed_after = 0xFFFFFFFFu;
  EXPECT_EQ(utl_zlib_test_random(&state, 3), 0u);
  EXPECT_TRUE(kf::kills().empty()) << fatal_line();
}

// ---- against Python's zlib ----

std::string temp_dir() {
  // mkdtemp replaces the six X characters in place, so it needs the string's own writable buffer.
  // A failure comes back as an empty string, which the caller asserts against.
  std::string t = (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + std::string("/utl_zlib_XXXXXX");
  return mkdtemp(&t[0]) ? t : std::string();
}

void write_file(const std::string& path, const uint8_t* p, size_t n) {
  FILE* f = fopen(path.c_str(), "wb");
  // A failed assertion leaves only this function, not the test that called it.
  ASSERT_NE(f, nullptr);
  fwrite(p, 1, n, f);
  fclose(f);
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::vector<uint8_t> b;
  FILE* f = fopen(path.c_str(), "rb");
  // A file that cannot be opened reads as empty, and the caller treats an empty stream as a
  // failure.
  if (!f) return b;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
  fclose(f);
  return b;
}

// Appends the command's output to *out without clearing it first. The result is the wait status
// from pclose, not the plain exit code: exit code 1 arrives as 256 on Linux, so callers should
// compare with 0 only. It is -1 when the command cannot be started.
int run(const std::string& cmd, std::string* out) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) *out += buf;
  return pclose(p);
}

// Inflates every stream <dir>/<n>.z with window bits from <n>.w and compares it with <n>.in;
// then writes <dir>/py<k>.z from <dir>/py.in for every parameter line of <dir>/py.cfg.
const char PY[] = R"(
import sys, zlib, os
d = sys.argv[1]
bad = 0
for name in sorted(os.listdir(d)):
    if not name.endswith('.z') or name.startswith('py'): continue
    n = name[:-2]
    w = int(open(os.path.join(d, n + '.w')).read())
    o = zlib.decompressobj(w)
    got = o.decompress(open(os.path.join(d, name), 'rb').read()) + o.flush()
    if got != open(os.path.join(d, n + '.in'), 'rb').read() or not o.eof:
        print('mismatch', n); bad += 1
data = open(os.path.join(d, 'py.in'), 'rb').read()
for k, line in enumerate(open(os.path.join(d, 'py.cfg'))):
    level, wbits, mem, strategy = map(int, line.split())
    c = zlib.compressobj(level, 8, wbits, mem, strategy)
    open(os.path.join(d, 'py%d.z' % k), 'wb').write(c.compress(data) + c.flush())
print('checked')
sys.exit(1 if bad else 0)
)";

TEST_F(ZlibTest, PythonsZlibInflatesTheStreamsAndTheirStreamsInflateHere) {
  const std::string dir = temp_dir();
  ASSERT_FALSE(dir.empty());
  static uint8_t comp[UTL_ZLIB_TEST_COMP_SIZE], data[UTL_ZLIB_TEST_ALL];
  utl_zlib_test_srand(13);
  const uint32_t rnd_len = utl_zlib_test_fill(data, 20000);
  const struct {
    const uint8_t* p;
    uint32_t n;
  } inputs[2] = {{utl_zlib_test_text, UTL_ZLIB_TEST_TEXT_LEN}, {data, rnd_len}};
  uint32_t written = 0;
  for (uint32_t row = 0; row < UTL_ZLIB_TEST_CFG_CNT; ++row) {
    const utl_zlib_test_cfg& c = utl_zlib_test_cfgs[row];
    // The records that write a whole stream without a preset dictionary.
    if (c.expect != 1 || c.dict || c.random_dict) continue;
    for (uint32_t k = 0; k < 2; ++k) {
      // Reset for each stream, because the compression overwrites the capacity with the length it
      // wrote.
      uint32_t room = sizeof comp;
      ASSERT_EQ(utl_zlib_test_compress(&c, inputs[k].p, inputs[k].n, comp, &room), Z_STREAM_END) << row;
      // The name is row and input, so 12_1 is row 12 on the random data. It starts with a digit
      // and therefore never falls under the names starting with py that the script skips.
      const std::string base = dir + "/" + std::to_string(row) + "_" + std::to_string(k);
      write_file(base + ".z", comp, room);
      write_file(base + ".in", inputs[k].p, inputs[k].n);
      // A record with plain_init set is inflated with 15 window bits whatever its window_bits
      // field holds. Python takes the same signed form, negative for a raw stream.
      const std::string w = std::to_string(c.plain_init ? 15 : c.window_bits);
      write_file(base + ".w", reinterpret_cast<const uint8_t*>(w.data()), w.size());
      ++written;
    }
  }
  // A record added to or removed from the table that passes the filter above changes this count by
  // two.
  EXPECT_EQ(written, 74u);  // 37 records, the text and the random data
  // Each row is level, window bits, memory level and strategy, in the order in which the script
  // splits its line. Memory level 9 and strategy 4 are refused by the deflate set-up here, but a
  // decompressor must still take streams made with them.
  const int32_t py_cfgs[][4] = {{0, 15, 1, 1}, {1, -9, 2, 2}, {6, 15, 8, 0}, {9, -15, 9, 0}, {2, 9, 3, 3}, {4, -12, 5, 0}, {9, 13, 7, 4}};
  std::string lines;
  for (const auto& p : py_cfgs)
    lines += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]) + "\n";
  write_file(dir + "/py.cfg", reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
  write_file(dir + "/py.in", data, rnd_len);
  write_file(dir + "/check.py", reinterpret_cast<const uint8_t*>(PY), strlen(PY));
  std::string out;
  EXPECT_EQ(run("/usr/bin/python3 " + dir + "/check.py " + dir + " 2>&1", &out), 0) << out;
  // The script prints this word after both of its halves, so finding it shows that the py streams
  // were written too.
  EXPECT_NE(out.find("checked"), std::string::npos) << out;

  static uint8_t back[UTL_ZLIB_TEST_ALL];
  for (size_t k = 0; k < sizeof py_cfgs / sizeof py_cfgs[0]; ++k) {
    std::vector<uint8_t> z = read_file(dir + "/py" + std::to_string(k) + ".z");
    ASSERT_FALSE(z.empty()) << k;
    // The fields left at zero mean no preset dictionary and no plain_init, so window_bits is used
    // as given and must match the value Python compressed with.
    utl_zlib_test_cfg c{};
    c.expect = 1;
    c.deflate_in = c.inflate_in = static_cast<int32_t>(UTL_ZLIB_TEST_ALL);
    c.flush_end = Z_FINISH;
    c.window_bits = py_cfgs[k][1];
    uint32_t len = rnd_len;
    // Every round expects the same bytes in this static buffer, so without clearing it the result
    // of the previous round could pass for this one.
    memset(back, 0, sizeof back);
    EXPECT_EQ(utl_zlib_test_expand(static_cast<uint32_t>(z.size()), &c, z.data(), back, &len), Z_STREAM_END) << k;
    EXPECT_EQ(len, rnd_len) << k;
    EXPECT_EQ(memcmp(back, data, rnd_len), 0) << k;
  }
  run("rm -rf '" + dir + "'", &out);
  EXPECT_TRUE(kf::kills().empty()) << fatal_line();
}

}  // namespace
