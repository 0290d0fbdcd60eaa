// Helpers of the chart drawing-layer test logs on the kernel test double: the layer's hooks on the
// card, a run of a logged test on a page canvas, a log's lines, and the check that every logged
// result equals its expected value.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cht_mf_test.h"
#include "fil_pvg.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "krnl_fake.h"

namespace cht_test_log {

inline int32_t open_card(const char* name) { return FIL_vfs_open(name, 0x4, 0); }
inline int32_t read_card(int32_t h, void* buf, uint32_t len) { return FIL_vfs_read(h, buf, len); }
inline int32_t seek_card(int32_t h, int32_t off, int32_t origin) {
  return int32_t(FIL_vfs_seek(h, off, uint32_t(origin)));
}
inline void close_card(int32_t h) { FIL_vfs_close(h); }

// The lines of a log without their CRLF; a last line without one is marked.
inline std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at) + "<no CRLF>");
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A test's log on the card, and its expected log.
inline std::string card_log(const char* name) {
  return slurp(kf::host_path((std::string("/mnt/card0/cht_mf_test_") + name + ".txt").c_str()));
}
inline std::string golden_log(const char* name) {
  return slurp(std::string(CHT_GOLDEN_DIR) + "/cht_mf_test_" + name + ".txt");
}

// The first line that starts with head.
inline std::string line_of(const std::vector<std::string>& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) return l;
  return "(none: " + head + ")";
}

// Every result, flag and extents line returns what it expects; the number of result lines.
inline int expect_all_as_expected(const std::vector<std::string>& lines) {
  const std::regex result("Function on line \\d+ returned: 0x([0-9a-f]+), expected: 0x([0-9a-f]+)");
  const std::regex flag("Function on line \\d+ (?:returned valid handle|set shouldDelete): (\\w+), expected: (\\w+)");
  const std::regex box("Region extents returned by line \\d+: (-?\\d+, -?\\d+, -?\\d+, -?\\d+), expected: (.*)");
  int results = 0;
  for (const std::string& l : lines) {
    std::smatch m;
    const bool is_result = std::regex_match(l, m, result);
    if (is_result || std::regex_match(l, m, flag) || std::regex_match(l, m, box)) {
      EXPECT_EQ(m[1].str(), m[2].str()) << l;
    }
    results += is_result;
  }
  return results;
}

// The layer on the test double with a card: its pool and the card's files.
class LayerOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/mnt/card0"));
    hooks_.pool = TestPools::get().big;
    hooks_.open = open_card;
    hooks_.read = read_card;
    hooks_.seek = seek_card;
    hooks_.close = close_card;
    cht_mf_set_hooks(&hooks_);
    cht_mf_init();
  }
  void TearDown() override { kf::reset(); }
  using test_fn = void (*)(GFX_ctx*, const uint8_t*, cht_mf_dc*);
  std::vector<std::string> run(test_fn fn, const char* log) {
    cht_mf_dc dc{};
    cht_mf_test_copy_canvas(&dc, &page_.ctx);
    fn(&page_.ctx, font_.data(), &dc);
    return lines_of(kf::host_path((std::string("/mnt/card0/cht_mf_test_") + log + ".txt").c_str()));
  }
  TestCanvas page_{1024, 768};
  cht_mf_hooks hooks_{};
  std::vector<uint8_t> font_ = make_test_font();
};

}  // namespace cht_test_log
