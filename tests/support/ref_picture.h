// Compares an RGBA picture with its reference PNG by ImageMagick (compare -metric AE: 0 differing
// pixels). A differing picture is written beside the build as name_got.png with name_diff.png;
// ORL_WRITE_REFERENCE=1 writes the reference instead.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_write.h"

// True when the picture equals its reference (a missing reference is no match): for waiting on a
// screen until it shows the reviewed picture. The picture is written to out_dir as name_now.png.
inline bool picture_is_reference(const std::string& ref_dir, const std::string& out_dir, const std::string& name, int w,
                                 int h, const std::vector<uint8_t>& rgba) {
  const std::string now = out_dir + "/" + name + "_now.png";
  if (!png_write_rgba(now, w, h, rgba)) return false;
  const std::string cmd = "compare -metric AE " + ref_dir + "/" + name + ".png " + now + " null: 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char out[128] = {};
  if (!fgets(out, sizeof out, p)) out[0] = 0;
  const int st = pclose(p);
  std::remove(now.c_str());
  return st == 0 && std::string(out) == "0";
}

inline void expect_reference_picture(const std::string& ref_dir, const std::string& out_dir, const std::string& name,
                                     int w, int h, const std::vector<uint8_t>& rgba) {
  const std::string ref = ref_dir + "/" + name + ".png";
  const char* write_ref = std::getenv("ORL_WRITE_REFERENCE");
  if (write_ref && std::string(write_ref) == "1") {
    ASSERT_TRUE(png_write_rgba(ref, w, h, rgba));
    return;
  }
  const std::string got = out_dir + "/" + name + "_got.png";
  const std::string diff = out_dir + "/" + name + "_diff.png";
  ASSERT_TRUE(png_write_rgba(got, w, h, rgba));
  const std::string cmd = "compare -metric AE " + ref + " " + got + " " + diff + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char out[128] = {};
  if (!fgets(out, sizeof out, p)) out[0] = 0;
  pclose(p);
  if (std::string(out) == "0") {
    std::remove(got.c_str());
    std::remove(diff.c_str());
  }
  EXPECT_STREQ(out, "0") << name << " differs from " << ref << "; drawn: " << got << ", difference: " << diff;
}
