// The chart renderer's tests: the drawing layer with a pool, its file calls on a host directory
// of chart files, and little-endian writers for the files the tests build.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cht_blk.h"
#include "cht_mf.h"
#include "gfx_rgn_pool.h"
#include "krnl_fake.h"
#include "ttf_text.h"

namespace rend_test {

// Gives renderer tests a working drawing layer and a way to build chart files byte by byte. A test
// fills a Bytes, writes it with write_chart_file, and the layer reads it back through the file
// hooks, which use real host calls on this directory. The directory is empty text until
// SetUpTestSuite sets it, so no file may be written or opened before then.
inline std::string& chart_dir() {
  static std::string dir;
  return dir;
}

inline const char* font_dir() { return "/fonts"; }
// Any face but Arial is returned as the caller's own pointer, not a copy.
inline const char* font_face(const char* face) {
  return std::string(face) == "Arial" ? "LiberationSans-Regular.ttf" : face;
}
inline int32_t ppi() { return 124; }
inline int16_t colour(uint32_t rgb) { return int16_t(rgb % 250 + 3); }
inline int32_t open_file(const char* name) { return ::open((chart_dir() + "/" + name).c_str(), O_RDONLY); }
inline int32_t read_file(int32_t h, void* buf, uint32_t len) { return int32_t(::read(h, buf, len)); }
inline int32_t seek_file(int32_t h, int32_t off, int32_t origin) { return int32_t(::lseek(h, off, origin)); }
inline void close_file(int32_t h) { ::close(h); }
inline void done() {}

// Bytes of a file under construction.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint32_t v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  // Low byte first, so 0x1234 is stored as 34 12; u8 drops the higher bits.
  Bytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  Bytes& f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return u32(v);
  }
  // Pads with zeros or cuts to the width; text that fills the width gets no ending zero.
  Bytes& text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    return *this;
  }
  Bytes& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // Overwrites bytes already appended, without a bounds check. Patch sizes and offsets before
  // seal, or the checksum no longer matches.
  void put16(size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
  }
  void put32(size_t at, uint32_t v) {
    put16(at, v);
    put16(at + 2, v >> 16);
  }
  // Appends the CRC-32Q of everything so far.
  Bytes& seal() { return u32(cht_crc32q_update(0, b.data(), uint32_t(b.size()))); }
};

inline void write_chart_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(chart_dir() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class RendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/fonts"));
    std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                               kf::host_path("/fonts/LiberationSans-Regular.ttf"),
                               std::filesystem::copy_options::overwrite_existing);
    TestPools::get();
    // SetUpTestSuite runs once for each suite using this fixture, but the font code is started
    // once per process.
    static bool ttf_started = false;
    if (!ttf_started) ttf_init();
    ttf_started = true;
    chart_dir() = kf::root() + "/charts";
    std::filesystem::create_directories(chart_dir());
  }
  static void TearDownTestSuite() { kf::reset(); }
  void SetUp() override {
    // The hooks are given by position, so their order must follow the struct. They are set before
    // cht_mf_init, afresh for each test.
    const cht_mf_hooks h{TestPools::get().big, font_dir, font_face, ppi, colour, open_file, read_file, seek_file,
                         close_file, done, nullptr};
    cht_mf_set_hooks(&h);
    cht_mf_init();
  }
};

}  // namespace rend_test
