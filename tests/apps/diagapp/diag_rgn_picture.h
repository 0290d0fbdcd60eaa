// The diagnostics frame region's picture as a PNG: the region holds the display's hardware
// palette indexes, each mapped back to the built-in colour it stands for (one of the 18, an index
// of no built-in colour refused) and written as a binary PPM, which ImageMagick's convert turns
// into a PNG; ImageMagick's compare counts the pixels two such pictures differ in.
#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cdp_diag_intf.h"
#include "gdi_clr.h"
#include "host_files.h"
#include "hwm_usr.h"
#include "utl_bytes.h"

namespace diag_png {

// The area (x, y, w, h) of the region's picture as RGB bytes; empty with *err set when the area
// leaves the picture or a pixel is no built-in colour.
inline std::vector<uint8_t> rgb_of(const uint8_t* rgn, int x, int y, int w, int h, std::string* err) {
  std::vector<uint8_t> out;
  const int pw = utl_get_le16(rgn + CDP_DIAG_WND_W_OFST), ph = utl_get_le16(rgn + CDP_DIAG_WND_H_OFST);
  const int pitch = utl_get_le16(rgn + CDP_DIAG_WND_PITCH_OFST);
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > pw || y + h > ph) {
    *err = "the area leaves the " + std::to_string(pw) + " x " + std::to_string(ph) + " picture";
    return {};
  }
  out.reserve(static_cast<size_t>(w) * h * 3);
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const uint8_t hw = rgn[CDP_DIAG_FRAME_OFST + j * pitch + i];
      const uint8_t c = gdi_clr_rvrs_map[hw];
      uint8_t rgb[3] = {};
      if (c >= GDI_CLR_BLTIN || hwm_usr_get_rgb(gdi_clr_index_map[c], rgb, rgb + 1, rgb + 2) != 0) {
        *err = "palette index " + std::to_string(hw) + " at " + std::to_string(i) + ", " + std::to_string(j) +
               " is no built-in colour";
        return {};
      }
      out.insert(out.end(), rgb, rgb + 3);
    }
  return out;
}

inline bool write_ppm(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << w << " " << h << "\n255\n";
  f.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(f);
}

// The first line a shell command prints, with its exit status.
inline std::string first_line(const std::string& cmd, int* status) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return "";
  char buf[256] = {};
  if (!fgets(buf, sizeof buf, p)) buf[0] = 0;
  *status = pclose(p);
  std::string s = buf;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// ImageMagick's convert from the PPM to a PNG; its message when it fails.
inline std::string ppm_to_png(const std::string& ppm, const std::string& png) {
  int st = 0;
  const std::string msg = first_line("convert " + sh_quote(ppm) + " " + sh_quote(png), &st);
  return st == 0 ? "" : "convert: " + msg;
}

// The number of differing pixels as ImageMagick's compare -metric AE prints it.
inline std::string differing_pixels(const std::string& a, const std::string& b) {
  int st = 0;
  return first_line("compare -metric AE " + sh_quote(a) + " " + sh_quote(b) + " null:", &st);
}

}  // namespace diag_png
