// The TGA loader test's files: their sizes and header fields, and ImageMagick's reader, which
// decodes the good ones to the pixels they were written with and refuses the damaged ones, and the test on the kernel
// test double: every load asked of the system archive, every file written and deleted again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cdp_pg_test_fil.h"
#include "disptest_fixture.h"
#include "krnl_fake.h"
#include "tga_test_files.h"
#include "test_tmp_dir.h"

namespace {

std::vector<uint8_t> file_bytes(uint32_t i) {
  std::vector<uint8_t> b(TGA_TEST_FILE_MAX);
  b.resize(tga_test_file(i, b.data(), static_cast<uint32_t>(b.size())));
  return b;
}

TEST(TgaTestFiles, SizesAndHeaderFields) {
  const struct {
    const char* name;
    uint32_t size;
    uint8_t type;
    uint16_t w, h;
  } cases[] = {{"bad_tga1.tga", 7, 0, 0, 0},           {"bad_tga2.tga", 320, 2, 16, 16},   {"bad_tga3.tga", 18, 2, 32767, 32767},
               {"bad_tga10.tga", 28, 10, 32, 16},      {"bad_tga11.tga", 29, 10, 32, 16},  {"bad_tga12.tga", 35, 10, 32, 16},
               {"good_tga1.tga", 354, 10, 32, 16},     {"good_tga2.tga", 1068, 2, 16, 16}};
  for (uint32_t i = 0; i < TGA_TEST_FILE_CNT; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(tga_test_file_name(i), cases[i].name);
    const std::vector<uint8_t> b = file_bytes(i);
    ASSERT_EQ(b.size(), cases[i].size);
    if (i == 0) {
      EXPECT_EQ(b, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0}));
      continue;
    }
    EXPECT_EQ(b[2], cases[i].type);
    EXPECT_EQ(b[12] | b[13] << 8, cases[i].w);
    EXPECT_EQ(b[14] | b[15] << 8, cases[i].h);
    EXPECT_EQ(b[16], 32);
    EXPECT_EQ(b[17], 0x08);
  }
  uint8_t small[10];
  EXPECT_EQ(tga_test_file(1, small, sizeof small), 0u) << "a buffer too small";
  EXPECT_EQ(tga_test_file(8, small, sizeof small), 0u);
  EXPECT_EQ(tga_test_file_name(8), nullptr);
  const std::vector<uint8_t> footer = file_bytes(7);
  EXPECT_EQ(std::string(footer.end() - 18, footer.end()), std::string("TRUEVISION-XFILE.\0", 18));
}

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The stored B, G, R, A pixel n of the test images.
void stored_pixel(uint32_t n, uint8_t out[4]) {
  out[0] = static_cast<uint8_t>(n * 7u);
  out[1] = static_cast<uint8_t>(n * 13u);
  out[2] = static_cast<uint8_t>(n * 29u);
  out[3] = 0xFF;
}

// The pixels of the run-length image in stored order: runs of 128 and 128 pixels, raw packets of
// 40 and 32, runs of 128 and 56; a run repeats the pixel of its first index.
std::vector<uint32_t> rle_indexes() {
  const struct {
    bool run;
    uint32_t n;
  } plan[] = {{true, 128}, {true, 128}, {false, 40}, {false, 32}, {true, 128}, {true, 56}};
  std::vector<uint32_t> v;
  uint32_t at = 0;
  for (const auto& p : plan) {
    for (uint32_t i = 0; i < p.n; ++i) v.push_back(p.run ? at : at + i);
    at += p.n;
  }
  return v;
}

// ImageMagick (turned upright) reads both good files to the pixels they were written with; it
// refuses every damaged one.
TEST(TgaTestFiles, ImageMagickReadsTheGoodFilesAndRefusesTheDamagedOnes) {
  test_tmp_dir dir;
  std::vector<uint32_t> raw(256);
  for (uint32_t i = 0; i < raw.size(); ++i) raw[i] = i;
  for (uint32_t i = 0; i < TGA_TEST_FILE_CNT; ++i) {
    SCOPED_TRACE(tga_test_file_name(i));
    const std::vector<uint8_t> b = file_bytes(i);
    const std::string path = dir.path() + "/" + tga_test_file_name(i);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    const std::string rgba = run("convert '" + path + "' -auto-orient -depth 8 rgba:- 2>/dev/null");
    if (i < 6) {
      EXPECT_EQ(rgba.size(), 0u) << "a damaged file";
      continue;
    }
    const uint32_t w = i == 6 ? 32 : 16, h = 16;
    const std::vector<uint32_t> idx = i == 6 ? rle_indexes() : raw;
    ASSERT_EQ(rgba.size(), w * h * 4);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        // Stored bottom row first; ImageMagick hands rows top-down as R, G, B, A.
        uint8_t s[4];
        stored_pixel(idx[(h - 1 - y) * w + x], s);
        const uint8_t* d = reinterpret_cast<const uint8_t*>(rgba.data()) + (y * w + x) * 4;
        ASSERT_TRUE(d[0] == s[2] && d[1] == s[1] && d[2] == s[0] && d[3] == s[3]) << x << "," << y;
      }
  }
}

using disptest_test::TestCodeApp;

class TgaTest : public TestCodeApp {};

TEST_F(TgaTest, EveryFileIsWrittenLoadedAndDeleted) {
  // The system archive is there, so every load asks the archive for its entry.
  mkdir(kf::host_path("/mnt").c_str(), 0755);
  mkdir(kf::host_path("/mnt/sys_nand0").c_str(), 0755);
  std::ofstream(kf::host_path("/mnt/sys_nand0/sys_files.tkz")) << "x";
  tga_test();
  uint32_t archive_opens = 0;
  for (const std::string& p : kf::zip_open_paths()) archive_opens += p == "/mnt/sys_nand0/sys_files.tkz";
  EXPECT_EQ(archive_opens, 10u) << "the system texture and the nine test loads";
  for (uint32_t i = 0; i < TGA_TEST_FILE_CNT; ++i) {
    const std::string path = std::string("/mnt/sys_nand0/resources/") + tga_test_file_name(i);
    EXPECT_EQ(kf::open_calls(path.c_str()), 1u) << path;
    struct stat sb;
    EXPECT_NE(stat(kf::host_path(path.c_str()).c_str(), &sb), 0) << path << " deleted";
  }
  EXPECT_EQ(kf::open_files(), 0u);
}

}  // namespace
