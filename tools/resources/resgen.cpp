// resgen: writes the resource library's data (src/resources/res_data.cpp) from the project's own
// sources: the identifier table res_ids.tsv (texts, and what the bitmaps and fonts must be), the
// vector sources of the bitmaps (bitmaps.txt) and their colour maps (maps.txt), the symbol glyphs
// of the fonts (glyphs.txt), and the DejaVu faces, rendered monochrome with FreeType (the map's
// symbol font from their geometric shapes).
//
//   resgen <tools/resources dir> <dejavu font dir> <output .cpp>
//
// The output depends only on its inputs, so a regeneration equals the committed file byte for
// byte. An identifier that the table fixes twice with different content stops the generator.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hwm_pal_bltin.h"

namespace {

constexpr int TXT_CNT = 4889;
constexpr int BM_CNT = 258;
constexpr int MAP_CNT = 85;
constexpr int FNT_CNT = 18;
constexpr uint32_t MAP_NONE = 0xFFFFFFFFu;  // an entry that is not drawn
// Kept colours outside the kernel's boot palette that the maps may hold: each takes an entry of
// the palette quota of the drawing task's group, the smallest of which is 18.
constexpr int MAX_EXTRA = 6;

[[noreturn]] void die(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::fprintf(stderr, "resgen: ");
  std::vfprintf(stderr, fmt, ap);
  std::fprintf(stderr, "\n");
  va_end(ap);
  std::exit(1);
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// A whole decimal number from lo to hi, the whole word and nothing else.
bool whole_in(const std::string& word, long lo, long hi, int* out) {
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos) return false;
  const long v = std::strtol(word.c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  *out = int(v);
  return true;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  if (!in) die("cannot read %s", path.c_str());
  std::vector<std::string> out;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// "\xNN" escapes of the table into bytes.
std::string unescape(const std::string& s, int line) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      if (i + 3 >= s.size() || s[i + 1] != 'x') die("res_ids.tsv:%d: only \\xNN escapes are allowed", line);
      out += static_cast<char>(std::strtol(s.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The identifier table

struct TableRow {
  std::string content, size, depth, info;
  int line;
};
struct Table {
  std::map<int, TableRow> text, bitmap, font;
};

Table read_table(const std::string& path) {
  Table t;
  auto lines = read_lines(path);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& l = lines[n];
    if (l.empty() || l[0] == '#') continue;
    auto f = split(l, '\t');
    if (f.size() != 6) die("%s:%zu: %zu columns, 6 expected", path.c_str(), n + 1, f.size());
    int id = std::atoi(f[1].c_str());
    std::map<int, TableRow>* kind = f[0] == "text" ? &t.text : f[0] == "bitmap" ? &t.bitmap : f[0] == "font" ? &t.font : nullptr;
    if (!kind) die("%s:%zu: unknown kind \"%s\"", path.c_str(), n + 1, f[0].c_str());
    int limit = f[0] == "text" ? TXT_CNT : f[0] == "bitmap" ? BM_CNT : FNT_CNT;
    if (id < 0 || id >= limit) die("%s:%zu: %s id %d out of range", path.c_str(), n + 1, f[0].c_str(), id);
    TableRow row{f[0] == "text" ? unescape(f[2], int(n + 1)) : f[2], f[3], f[4], f[5], int(n + 1)};
    auto it = kind->find(id);
    if (it != kind->end()) {
      const TableRow& o = it->second;
      bool same = f[0] == "text" ? o.content == row.content
                                 : (o.size == row.size && o.depth == row.depth && o.info == row.info);
      if (!same)
        die("%s:%zu: %s %d is fixed twice with different content (first at line %d)", path.c_str(), n + 1,
            f[0].c_str(), id, o.line);
      continue;
    }
    (*kind)[id] = row;
  }
  return t;
}

// ---------------------------------------------------------------------------------------------
// Bitmaps from their vector sources

struct Bitmap {
  int w = 0, h = 0, bpp = 0, map = 0;
  bool has_info = false;
  int info[3] = {0, 0, 0};
  std::vector<int> v;  // pixel values, row by row
  std::vector<uint8_t> packed;
  int stride = 0;
};

struct Grid {
  int w, h;
  std::vector<int>& v;
  void set(int x, int y, int val) {
    if (x >= 0 && y >= 0 && x < w && y < h) v[size_t(y) * w + x] = val;
  }
  void line(int x0, int y0, int x1, int y1, int val) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, e = dx + dy;
    for (int guard = 0; guard < 100000; ++guard) {
      set(x0, y0, val);
      if (x0 == x1 && y0 == y1) break;
      int e2 = 2 * e;
      if (e2 >= dy) { e += dy; x0 += sx; }
      if (e2 <= dx) { e += dx; y0 += sy; }
    }
  }
  // Even-odd fill at the pixel centres, then the outline so that thin shapes keep their edges.
  void poly(const std::vector<double>& p, int val) {
    size_t n = p.size() / 2;
    for (int y = 0; y < h; ++y) {
      double cy = y + 0.5;
      for (int x = 0; x < w; ++x) {
        double cx = x + 0.5;
        bool in = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
          double xi = p[2 * i] + 0.5, yi = p[2 * i + 1] + 0.5, xj = p[2 * j] + 0.5, yj = p[2 * j + 1] + 0.5;
          if ((yi > cy) != (yj > cy) && cx < (xj - xi) * (cy - yi) / (yj - yi) + xi) in = !in;
        }
        if (in) set(x, y, val);
      }
    }
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      line(int(std::lround(p[2 * j])), int(std::lround(p[2 * j + 1])), int(std::lround(p[2 * i])),
           int(std::lround(p[2 * i + 1])), val);
  }
};

// Bounds of the numbers of the bitmap sources, well beyond what the resource bitmaps use (the
// widest is 832 pixels, the tallest 67 rows): every draw command stays a few million pixel
// visits at most.
constexpr int MAX_SIDE = 1024;         // a bitmap's width and height, a disc's radius, a checker's cell
constexpr int MAX_COORD = 4 * MAX_SIDE;  // a coordinate or length, which may reach past the bitmap
constexpr int MAX_VALUE = 255;         // a pixel value (clamped to the bitmap's depth afterwards)
constexpr int MAX_ANGLE = 360;

// What one number of a draw command may be.
struct NumKind {
  const char* name;
  double lo, hi;
  bool whole;
};
constexpr NumKind COORD{"coordinate", -MAX_COORD, MAX_COORD, true};
constexpr NumKind POINT{"coordinate", -MAX_COORD, MAX_COORD, false};
constexpr NumKind LENGTH{"length", 0, MAX_COORD, true};
constexpr NumKind RADIUS{"radius", 0, MAX_SIDE, true};
constexpr NumKind VALUE{"value", 0, MAX_VALUE, true};
constexpr NumKind CELL{"size", 1, MAX_SIDE, true};
constexpr NumKind PHASE{"phase", 0, 1, true};
constexpr NumKind SCALE{"radius", 0, MAX_SIDE, false};
constexpr NumKind ANGLE{"angle", -MAX_ANGLE, MAX_ANGLE, false};

// The kinds of a command's numbers in order; poly's are a value then any number of points.
const std::vector<NumKind>* command_kinds(const std::string& op) {
  static const std::map<std::string, std::vector<NumKind>> kinds = {
      {"fill", {VALUE}},
      {"rect", {COORD, COORD, LENGTH, LENGTH, VALUE}},
      {"frame", {COORD, COORD, LENGTH, LENGTH, VALUE}},
      {"disc", {COORD, COORD, RADIUS, VALUE}},
      {"ring", {COORD, COORD, RADIUS, VALUE}},
      {"line", {COORD, COORD, COORD, COORD, VALUE}},
      {"tri", {POINT, POINT, POINT, POINT, POINT, POINT, VALUE}},
      {"poly", {VALUE}},
      {"checker", {CELL, PHASE}},
      {"hgrad", {VALUE, VALUE}},
      {"vgrad", {VALUE, VALUE}},
      {"plane", {POINT, POINT, SCALE, ANGLE, VALUE}},
  };
  auto it = kinds.find(op);
  return it == kinds.end() ? nullptr : &it->second;
}

// The numbers of a command, each checked against its kind; a bad one stops the generator with
// the file and line.
std::vector<double> command_numbers(const std::string& op, const std::vector<std::string>& words, const char* file,
                                    int line) {
  const std::vector<NumKind>* kinds = command_kinds(op);
  if (!kinds) die("%s:%d: unknown command \"%s\"", file, line, op.c_str());
  std::vector<double> a;
  for (size_t i = 0; i < words.size(); ++i) {
    const char* w = words[i].c_str();
    char* end = nullptr;
    const double v = std::strtod(w, &end);
    if (end == w || *end || !std::isfinite(v)) die("%s:%d: \"%s\" takes numbers, not \"%s\"", file, line, op.c_str(), w);
    const NumKind& k = i < kinds->size() ? (*kinds)[i] : POINT;
    if (v < k.lo || v > k.hi)
      die("%s:%d: \"%s\" %s %s is out of range (%g to %g)", file, line, op.c_str(), k.name, w, k.lo, k.hi);
    if (k.whole && v != std::floor(v)) die("%s:%d: \"%s\" %s %s is not a whole number", file, line, op.c_str(), k.name, w);
    a.push_back(v);
  }
  return a;
}

void draw_command(Grid& g, const std::string& cmd, const char* file, int line) {
  std::istringstream in(cmd);
  std::string op, word;
  in >> op;
  std::vector<std::string> words;
  while (in >> word) words.push_back(word);
  const std::vector<double> a = command_numbers(op, words, file, line);
  auto need = [&](size_t n) {
    if (a.size() != n) die("%s:%d: \"%s\" takes %zu numbers", file, line, op.c_str(), n);
  };
  auto I = [&](size_t i) { return int(a[i]); };
  if (op == "fill") {
    need(1);
    std::fill(g.v.begin(), g.v.end(), I(0));
  } else if (op == "rect") {
    need(5);
    for (int y = I(1); y < I(1) + I(3); ++y)
      for (int xx = I(0); xx < I(0) + I(2); ++xx) g.set(xx, y, I(4));
  } else if (op == "frame") {
    need(5);
    int x0 = I(0), y0 = I(1), x1 = I(0) + I(2) - 1, y1 = I(1) + I(3) - 1;
    g.line(x0, y0, x1, y0, I(4));
    g.line(x0, y1, x1, y1, I(4));
    g.line(x0, y0, x0, y1, I(4));
    g.line(x1, y0, x1, y1, I(4));
  } else if (op == "disc" || op == "ring") {
    need(4);
    int cx = I(0), cy = I(1), r = I(2);
    for (int y = cy - r - 1; y <= cy + r + 1; ++y)
      for (int xx = cx - r - 1; xx <= cx + r + 1; ++xx) {
        int d2 = (xx - cx) * (xx - cx) + (y - cy) * (y - cy);
        bool in = op == "disc" ? d2 <= r * r + r : (d2 <= r * r + r && d2 >= r * r - r);
        if (in) g.set(xx, y, I(3));
      }
  } else if (op == "line") {
    need(5);
    g.line(I(0), I(1), I(2), I(3), I(4));
  } else if (op == "tri") {
    need(7);
    g.poly({a[0], a[1], a[2], a[3], a[4], a[5]}, I(6));
  } else if (op == "poly") {
    if (a.size() < 7 || a.size() % 2 == 0) die("%s:%d: poly takes a value and 3 or more points", file, line);
    g.poly(std::vector<double>(a.begin() + 1, a.end()), I(0));
  } else if (op == "checker") {
    need(2);
    for (int y = 0; y < g.h; ++y)
      for (int xx = 0; xx < g.w; ++xx) g.set(xx, y, ((xx / I(0) + y / I(0) + I(1)) & 1));
  } else if (op == "hgrad" || op == "vgrad") {
    need(2);
    for (int y = 0; y < g.h; ++y)
      for (int xx = 0; xx < g.w; ++xx) {
        int t = op == "hgrad" ? xx : y, n = op == "hgrad" ? g.w : g.h;
        g.set(xx, y, n > 1 ? I(0) + (I(1) - I(0)) * t / (n - 1) : I(0));
      }
  } else if (op == "plane") {
    need(5);
    // An aircraft seen from above, nose up, turned clockwise by the given degrees.
    static const double shape[] = {0, -1, 0.14, -0.55, 0.14, -0.2, 0.95, 0.15, 0.95, 0.3, 0.14, 0.12, 0.1, 0.62,
                                   0.4, 0.82, 0.4, 0.95, 0, 0.86, -0.4, 0.95, -0.4, 0.82, -0.1, 0.62, -0.14, 0.12,
                                   -0.95, 0.3, -0.95, 0.15, -0.14, -0.2, -0.14, -0.55};
    double t = a[3] * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
    std::vector<double> p;
    for (size_t i = 0; i < sizeof shape / sizeof shape[0]; i += 2) {
      double u = shape[i] * a[2], w = shape[i + 1] * a[2];
      p.push_back(a[0] + u * c - w * s);
      p.push_back(a[1] + u * s + w * c);
    }
    g.poly(p, I(4));
  }
}

std::vector<Bitmap> read_bitmaps(const std::string& path) {
  std::vector<Bitmap> out(BM_CNT);
  std::vector<bool> seen(BM_CNT);
  auto lines = read_lines(path);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& l = lines[n];
    if (l.empty() || l[0] == '#') continue;
    size_t colon = l.find(" : ");
    if (colon == std::string::npos) die("%s:%zu: no \" : \"", path.c_str(), n + 1);
    std::istringstream head(l.substr(0, colon));
    int id, bpp;
    std::string size, map, info;
    head >> id >> size >> bpp >> map >> info;
    if (id < 0 || id >= BM_CNT || seen[id]) die("%s:%zu: bad or repeated id", path.c_str(), n + 1);
    seen[id] = true;
    Bitmap& b = out[id];
    const size_t x = size.find('x');
    if (x == std::string::npos || !whole_in(size.substr(0, x), 1, MAX_SIDE, &b.w) ||
        !whole_in(size.substr(x + 1), 1, MAX_SIDE, &b.h))
      die("%s:%zu: bad size", path.c_str(), n + 1);
    if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) die("%s:%zu: bad depth", path.c_str(), n + 1);
    b.bpp = bpp;
    if (map.rfind("map=", 0) != 0) die("%s:%zu: no map", path.c_str(), n + 1);
    if (!whole_in(map.substr(4), 0, MAP_CNT - 1, &b.map)) die("%s:%zu: bad map", path.c_str(), n + 1);
    if (info == "info=none") {
      b.has_info = false;
    } else {
      // Reference x, reference y and radius, one byte each.
      const std::vector<std::string> f = info.rfind("info=", 0) == 0 ? split(info.substr(5), ',') : std::vector<std::string>{};
      if (f.size() != 3) die("%s:%zu: bad info", path.c_str(), n + 1);
      for (int k = 0; k < 3; ++k)
        if (!whole_in(f[k], 0, 255, &b.info[k])) die("%s:%zu: bad info", path.c_str(), n + 1);
      b.has_info = true;
    }
    b.v.assign(size_t(b.w) * b.h, 0);
    Grid g{b.w, b.h, b.v};
    for (const std::string& c : split(l.substr(colon + 3), ';')) {
      std::string cmd = trim(c);
      if (!cmd.empty()) draw_command(g, cmd, "bitmaps.txt", int(n + 1));
    }
    int maxv = (1 << bpp) - 1;
    for (int& v : b.v) v = std::clamp(v, 0, maxv);
    b.stride = (b.w * bpp + 7) / 8;
    b.packed.assign(size_t(b.stride) * b.h, 0);
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w; ++x) {
        int bit = x * bpp;
        b.packed[size_t(y) * b.stride + bit / 8] |= uint8_t(b.v[size_t(y) * b.w + x] << (bit % 8));
      }
  }
  for (int i = 0; i < BM_CNT; ++i)
    if (!seen[i]) die("%s: bitmap %d has no source", path.c_str(), i);
  return out;
}

// The colour maps of maps.txt as written, and the colours its "keep" lines name.
struct MapSrc {
  std::vector<std::vector<uint32_t>> maps;
  std::vector<uint32_t> keep;
};

MapSrc read_maps(const std::string& path) {
  MapSrc src;
  std::vector<std::vector<uint32_t>>& out = src.maps;
  out.resize(MAP_CNT);
  auto lines = read_lines(path);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& l = lines[n];
    if (l.empty() || l[0] == '#') continue;
    size_t colon = l.find(" : ");
    if (colon == std::string::npos) die("%s:%zu: no \" : \"", path.c_str(), n + 1);
    std::istringstream in(l.substr(colon + 3));
    std::string e;
    auto rgb = [&](const std::string& s) {
      int r, g, b;
      if (std::sscanf(s.c_str(), "%d,%d,%d", &r, &g, &b) != 3) die("%s:%zu: bad entry \"%s\"", path.c_str(), n + 1, s.c_str());
      return uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
    };
    if (l.compare(0, colon, "keep") == 0) {
      while (in >> e) src.keep.push_back(rgb(e));
      continue;
    }
    int id = std::atoi(l.c_str());
    if (id < 0 || id >= MAP_CNT || !out[id].empty()) die("%s:%zu: bad or repeated id", path.c_str(), n + 1);
    std::vector<uint32_t> m;
    while (in >> e) {
      if (e == "t") {
        m.push_back(MAP_NONE);
      } else if (e == "ramp") {
        std::string a, b;
        in >> a >> b;
        uint32_t c0 = rgb(a), c1 = rgb(b);
        for (int k = 0; k < 256; ++k) {
          uint32_t c = 0;
          for (int sh = 0; sh < 24; sh += 8) {
            int v0 = int(c0 >> sh & 0xFF), v1 = int(c1 >> sh & 0xFF);
            c |= uint32_t(v0 + (v1 - v0) * k / 255) << sh;
          }
          m.push_back(c);
        }
      } else {
        m.push_back(rgb(e));
      }
    }
    if (m.empty() || m.size() > 256) die("%s:%zu: 1 to 256 entries", path.c_str(), n + 1);
    m.resize(256, MAP_NONE);
    out[id] = m;
  }
  for (int i = 0; i < MAP_CNT; ++i)
    if (out[i].empty()) die("%s: map %d missing", path.c_str(), i);
  return src;
}

uint16_t key_of(uint32_t c) { return hwm_pal_key(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)); }

bool in_boot_palette(uint32_t c) {
  for (const auto& p : BLTIN)
    if (hwm_pal_key(p[0], p[1], p[2]) == key_of(c)) return true;
  return false;
}

// A colour 0x00RRGGBB in CIE L*a*b* (sRGB, D65 white), where distances follow what the eye sees:
// shades keep their hue where the palette has one near (in plain RGB, dark greens turn grey).
struct Lab {
  double l, a, b;
};

Lab lab_of(uint32_t c) {
  auto linear = [](uint32_t v) {
    double x = double(v & 0xFF) / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  double r = linear(c >> 16), g = linear(c >> 8), b = linear(c);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// The boot colour nearest to c in L*a*b*; the earlier entry on a tie.
uint32_t nearest_boot(uint32_t c) {
  const Lab p = lab_of(c);
  double best = -1;
  uint32_t best_c = 0;
  for (const auto& e : BLTIN) {
    uint32_t bc = uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
    Lab q = lab_of(bc);
    double d = (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
    if (best < 0 || d < best) {
      best = d;
      best_c = bc;
    }
  }
  return best_c;
}

// Fits every drawn entry of the maps to the kernel's boot palette, so that filling them from a
// display task allocates no palette entry: a kept colour stays as it is, any other becomes the
// nearest boot colour. Returns the number of distinct kept colours the boot palette lacks.
int fit_maps_to_boot_palette(MapSrc& src) {
  std::vector<uint16_t> extra;
  for (auto& m : src.maps)
    for (uint32_t& c : m) {
      if (c == MAP_NONE) continue;
      if (std::find(src.keep.begin(), src.keep.end(), c) == src.keep.end()) {
        c = nearest_boot(c);
      } else if (!in_boot_palette(c) && std::find(extra.begin(), extra.end(), key_of(c)) == extra.end()) {
        extra.push_back(key_of(c));
      }
    }
  if (int(extra.size()) > MAX_EXTRA)
    die("maps.txt keeps %zu colours outside the boot palette, at most %d may be", extra.size(), MAX_EXTRA);
  return int(extra.size());
}

// ---------------------------------------------------------------------------------------------
// Fonts

struct FontSpec {
  const char* face;
  int cell, ascent, leading;
};
// Cell heights and cap heights (ascent - leading) of fonts 0 to 15.
const FontSpec FONT_SPECS[16] = {
    {"DejaVuSans.ttf", 9, 8, 1},          {"DejaVuSans-Bold.ttf", 9, 8, 1},     {"DejaVuSansMono.ttf", 9, 8, 1},
    {"DejaVuSans.ttf", 11, 10, 1},        {"DejaVuSans-Bold.ttf", 11, 10, 1},   {"DejaVuSansMono.ttf", 11, 10, 1},
    {"DejaVuSans.ttf", 16, 14, 2},        {"DejaVuSans-Bold.ttf", 16, 14, 2},   {"DejaVuSansMono.ttf", 16, 14, 2},
    {"DejaVuSans-Bold.ttf", 17, 14, 1},   {"DejaVuSans.ttf", 19, 17, 2},        {"DejaVuSans-Bold.ttf", 19, 17, 2},
    {"DejaVuSansCondensed-Bold.ttf", 19, 17, 2}, {"DejaVuSans-Bold.ttf", 21, 19, 2}, {"DejaVuSans-Bold.ttf", 22, 20, 2},
    {"DejaVuSans-Bold.ttf", 27, 25, 2},
};
constexpr int SPACING = 1;
constexpr int FIRST_CODE = 0x01;
constexpr int CODE_CNT = 255;

struct Glyph {
  int adv = 0;
  std::vector<uint8_t> ink;  // cell rows x adv columns, 1 = ink
};

FT_Library g_ft;

FT_Face open_face(const std::string& dir, const char* name) {
  FT_Face f;
  std::string p = dir + "/" + name;
  if (FT_New_Face(g_ft, p.c_str(), 0, &f)) die("cannot open %s", p.c_str());
  return f;
}

// Renders code point ucs monochrome: ink rows relative to the baseline (top = rows above it).
struct Ink {
  int w = 0, h = 0, top = 0, left = 0, adv = 0;
  std::vector<uint8_t> px;
};
Ink render(FT_Face f, uint32_t ucs) {
  Ink k;
  if (FT_Load_Char(f, ucs, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) return k;
  FT_Bitmap& bm = f->glyph->bitmap;
  k.w = int(bm.width);
  k.h = int(bm.rows);
  k.top = f->glyph->bitmap_top;
  k.left = f->glyph->bitmap_left;
  k.adv = int((f->glyph->advance.x + 32) >> 6);
  k.px.assign(size_t(k.w) * k.h, 0);
  for (int y = 0; y < k.h; ++y)
    for (int x = 0; x < k.w; ++x)
      k.px[size_t(y) * k.w + x] = (bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1;
  return k;
}

// The pixel size at which the capitals of the face are cap rows high.
int size_for_cap(FT_Face f, int cap) {
  int best = 4;
  for (int s = 4; s < 80; ++s) {
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(s));
    Ink h = render(f, 'H');
    if (h.h <= cap) best = s;
    if (h.h > cap) break;
  }
  return best;
}

// Trims blank columns at both sides of a glyph's ink.
void trim_cols(Ink& k) {
  int l = k.w, r = -1;
  for (int y = 0; y < k.h; ++y)
    for (int x = 0; x < k.w; ++x)
      if (k.px[size_t(y) * k.w + x]) {
        l = std::min(l, x);
        r = std::max(r, x);
      }
  if (r < 0) {
    k.w = 0;
    k.px.clear();
    return;
  }
  Ink t = k;
  t.w = r - l + 1;
  t.left = k.left + l;
  t.px.assign(size_t(t.w) * t.h, 0);
  for (int y = 0; y < k.h; ++y)
    for (int x = 0; x < t.w; ++x) t.px[size_t(y) * t.w + x] = k.px[size_t(y) * k.w + x + l];
  k = t;
}

// Places ink into a glyph cell at column x0 with its top row at cell row y0, clipping to the cell.
void blit_ink(Glyph& g, int cell, const Ink& k, int x0, int y0) {
  for (int y = 0; y < k.h; ++y)
    for (int x = 0; x < k.w; ++x) {
      int cx = x0 + x, cy = y0 + y;
      if (k.px[size_t(y) * k.w + x] && cx >= 0 && cx < g.adv && cy >= 0 && cy < cell) g.ink[size_t(cy) * g.adv + cx] = 1;
    }
}

// The cell row of a glyph's top. A cell keeps few rows below the baseline, and a glyph whose
// ink lies wholly below them (the underscore at most sizes) sits on the cell's last rows instead
// of being cut off whole; a descender that reaches past them keeps its place.
int row_in_cell(const FontSpec& fs, const Ink& k) {
  const int top = fs.ascent - k.top;
  if (top < fs.cell || k.h == 0) return top;
  return std::max(0, fs.cell - k.h);
}

// One symbol glyph of glyphs.txt at one font size. A glyph whose advance reads "digit" is as
// wide as the font's digits (digit_w), and its x coordinates are hundredths of that width, so that
// it can stand in for a digit without moving the text around it.
Glyph draw_symbol(const std::string& src, int line, const FontSpec& fs, FT_Face face, FT_Face small_face, int size,
                  int small_size, int digit_w) {
  size_t colon = src.find(" : ");
  std::istringstream head(src.substr(0, colon));
  std::string code, adv_word;
  head >> code >> adv_word;
  const bool digit = adv_word == "digit";
  char* end = nullptr;
  const long adv = std::strtol(adv_word.c_str(), &end, 10);
  if (!digit && (adv_word.empty() || *end != '\0' || adv < 1)) die("glyphs.txt:%d: bad advance \"%s\"", line, adv_word.c_str());
  int cap = fs.ascent - fs.leading;
  Glyph g;
  g.adv = digit ? digit_w : std::max(1, int(std::lround(adv * cap / 100.0)));
  g.ink.assign(size_t(fs.cell) * g.adv, 0);
  const double x_unit = digit ? std::max(1, g.adv - 1) : cap;
  auto X = [&](double v) { return int(std::lround(v * x_unit / 100.0)); };
  auto Y = [&](double v) { return fs.leading + int(std::lround(v * (cap - 1) / 100.0)); };
  std::vector<int> vals(g.ink.size(), 0);
  Grid gv{g.adv, fs.cell, vals};
  for (const std::string& c : split(src.substr(colon + 3), ';')) {
    std::istringstream in(trim(c));
    std::string op;
    in >> op;
    if (op.empty()) continue;
    if (op == "small") {
      std::string text;
      int row;
      in >> text >> row;
      FT_Set_Pixel_Sizes(small_face, 0, FT_UInt(small_size));
      std::vector<Ink> ks;
      int w = 0, hh = 0;
      for (char ch : text) {
        Ink k = render(small_face, uint8_t(ch));
        trim_cols(k);
        w += k.w + (ks.empty() ? 0 : 1);
        hh = std::max(hh, k.top);
        ks.push_back(k);
      }
      int x = std::max(0, (g.adv - w) / 2);
      int base = row == 0 ? fs.leading + hh : fs.ascent;  // baseline row below the letters
      for (const Ink& k : ks) {
        blit_ink(g, fs.cell, k, x, base - k.top);
        x += k.w + 1;
      }
    } else if (op == "uni") {
      std::string hex;
      in >> hex;
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
      Ink k = render(face, uint32_t(std::strtoul(hex.c_str(), nullptr, 16)));
      trim_cols(k);
      blit_ink(g, fs.cell, k, std::max(0, (g.adv - k.w) / 2), fs.ascent - k.top);
    } else {
      std::vector<double> a;
      double v;
      while (in >> v) a.push_back(v);
      std::string cmd;
      auto num = [&](double d, bool is_y, bool is_len) {
        return std::to_string(is_len ? std::max(1, X(d)) : is_y ? Y(d) : X(d));
      };
      if (op == "line" && a.size() == 4) {
        cmd = "line " + num(a[0], 0, 0) + " " + num(a[1], 1, 0) + " " + num(a[2], 0, 0) + " " + num(a[3], 1, 0) + " 1";
      } else if ((op == "ring" || op == "disc") && a.size() == 3) {
        cmd = op + " " + num(a[0], 0, 0) + " " + num(a[1], 1, 0) + " " + std::to_string(std::max(1, X(a[2]))) + " 1";
      } else if (op == "tri" && a.size() == 6) {
        cmd = "tri";
        for (int i = 0; i < 6; ++i) cmd += " " + num(a[i], i % 2 == 1, 0);
        cmd += " 1";
      } else if ((op == "rect" || op == "frame") && a.size() == 4) {
        cmd = op + " " + num(a[0], 0, 0) + " " + num(a[1], 1, 0) + " " + num(a[2], 0, 1) + " " +
              std::to_string(std::max(1, int(std::lround(a[3] * (cap - 1) / 100.0)))) + " 1";
      } else {
        die("glyphs.txt:%d: bad command \"%s\"", line, trim(c).c_str());
      }
      draw_command(gv, cmd, "glyphs.txt", line);
    }
  }
  for (size_t i = 0; i < vals.size(); ++i)
    if (vals[i]) g.ink[i] = 1;
  return g;
}

std::vector<uint8_t> pack_font(int cell, int ascent, int leading, int descent, int spacing, uint8_t byte3,
                               int first, int count, int dflt, const std::vector<std::vector<uint8_t>>& glyph_data,
                               const std::vector<int>& advs) {
  std::vector<uint8_t> hdr(36 + 4 * size_t(count), 0);
  std::vector<uint8_t> area;
  auto put16 = [](std::vector<uint8_t>& v, size_t o, uint32_t x) {
    v[o] = uint8_t(x);
    v[o + 1] = uint8_t(x >> 8);
  };
  auto put32 = [&](std::vector<uint8_t>& v, size_t o, uint32_t x) {
    put16(v, o, x & 0xFFFF);
    put16(v, o + 2, x >> 16);
  };
  for (int i = 0; i < count; ++i) {
    if (area.size() % 2) area.push_back(0);
    uint32_t off = uint32_t(area.size());
    area.insert(area.end(), glyph_data[size_t(i)].begin(), glyph_data[size_t(i)].end());
    size_t e = 36 + 4 * size_t(i);
    put16(hdr, e, off & 0xFFFF);
    hdr[e + 2] = uint8_t(off >> 16);
    hdr[e + 3] = uint8_t(advs[size_t(i)]);
  }
  while (hdr.size() % 4) hdr.push_back(0);
  uint32_t area_off = uint32_t(hdr.size());
  put16(hdr, 0, 32);
  hdr[2] = 0;
  hdr[3] = byte3;
  put32(hdr, 8, 32);
  put32(hdr, 12, 36);
  put32(hdr, 16, area_off);
  put16(hdr, 20, 0);
  put16(hdr, 22, uint32_t(cell));
  put16(hdr, 24, uint32_t(ascent));
  put16(hdr, 26, uint32_t(leading));
  put16(hdr, 28, uint32_t(spacing));
  put16(hdr, 30, uint32_t(descent));
  put16(hdr, 32, uint32_t(count));
  hdr[34] = uint8_t(first);
  hdr[35] = uint8_t(dflt);
  std::vector<uint8_t> out = hdr;
  out.insert(out.end(), area.begin(), area.end());
  while (out.size() % 4) out.push_back(0);
  put32(out, 4, uint32_t(out.size()));
  return out;
}

std::vector<uint8_t> raster_font(const std::string& dir, const FontSpec& fs, const std::vector<std::string>& symbols,
                                 const std::vector<int>& symbol_lines) {
  FT_Face face = open_face(dir, fs.face);
  FT_Face small_face = open_face(dir, "DejaVuSansCondensed-Bold.ttf");
  int cap = fs.ascent - fs.leading;
  int size = size_for_cap(face, cap);
  int small_size = size_for_cap(small_face, std::max(3, (cap * 45 + 50) / 100));
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  // Digits share one advance so that numbers line up in their fields.
  int digit_w = 0;
  for (char d = '0'; d <= '9'; ++d) {
    Ink k = render(face, uint8_t(d));
    trim_cols(k);
    digit_w = std::max(digit_w, k.w);
  }
  std::map<int, Glyph> glyphs;
  for (size_t i = 0; i < symbols.size(); ++i) {
    int code = int(std::strtol(symbols[i].c_str(), nullptr, 16));
    glyphs[code] = draw_symbol(symbols[i], symbol_lines[i], fs, face, small_face, size, small_size, digit_w);
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  for (int code = 0x20; code <= 0xFF; ++code) {
    if (glyphs.count(code)) continue;
    if (code >= 0x7F && code < 0xAE) continue;  // the symbol glyphs above
    uint32_t ucs = code == 0x7F ? 0x20 : uint32_t(code);
    Ink k = render(face, ucs);
    int space_adv = std::max(2, k.adv - SPACING);
    trim_cols(k);
    Glyph g;
    if (k.w == 0) {
      g.adv = code == 0xA0 || code == 0x20 || code == 0x7F ? space_adv : space_adv;
      g.ink.assign(size_t(fs.cell) * g.adv, 0);
    } else if (code >= '0' && code <= '9') {
      g.adv = digit_w;
      g.ink.assign(size_t(fs.cell) * g.adv, 0);
      blit_ink(g, fs.cell, k, (digit_w - k.w) / 2, fs.ascent - k.top);
    } else {
      g.adv = std::min(k.w, 255);
      g.ink.assign(size_t(fs.cell) * g.adv, 0);
      blit_ink(g, fs.cell, k, 0, row_in_cell(fs, k));
    }
    glyphs[code] = g;
  }
  FT_Done_Face(face);
  FT_Done_Face(small_face);
  std::vector<std::vector<uint8_t>> data(CODE_CNT);
  std::vector<int> advs(CODE_CNT);
  for (int i = 0; i < CODE_CNT; ++i) {
    int code = FIRST_CODE + i;
    Glyph g;
    if (glyphs.count(code)) g = glyphs[code];  // other control codes: empty glyphs
    int bpr = (g.adv + 7) / 8;
    std::vector<uint8_t> rows(size_t(bpr) * fs.cell, 0);
    for (int y = 0; y < fs.cell; ++y)
      for (int x = 0; x < g.adv; ++x)
        if (g.ink[size_t(y) * g.adv + x]) rows[size_t(y) * bpr + x / 8] |= uint8_t(1u << (x % 8));
    data[size_t(i)] = rows;
    advs[size_t(i)] = g.adv;
  }
  return pack_font(fs.cell, fs.ascent, fs.leading, fs.cell - fs.ascent, SPACING, 0, FIRST_CODE, CODE_CNT,
                   '?' - FIRST_CODE, data, advs);
}

// The stroke font: the outlines of DejaVu Sans as pen strokes of signed 7-bit steps.
struct StrokeSink {
  std::vector<uint16_t> words;
  int cur_u = 0, cur_v = 0;
  double scale;
  void step_to(int u, int v, bool pen_up) {
    for (int guard = 0; guard < 1000 && (u != cur_u || v != cur_v || pen_up); ++guard) {
      int du = std::clamp(u - cur_u, -64, 63), dv = std::clamp(v - cur_v, -64, 63);
      words.push_back(uint16_t((du & 0x7F) | ((dv & 0x7F) << 8) | (pen_up ? 0x80 : 0)));
      cur_u += du;
      cur_v += dv;
      if (pen_up && u == cur_u && v == cur_v) break;
    }
  }
  int U(const FT_Vector* p) const { return int(std::lround(p->x / 64.0)); }
  int V(const FT_Vector* p) const { return -int(std::lround(p->y / 64.0)); }
  FT_Vector last{};
};
int sk_move(const FT_Vector* to, void* u) {
  auto* s = static_cast<StrokeSink*>(u);
  s->step_to(s->U(to), s->V(to), true);
  s->last = *to;
  return 0;
}
int sk_line(const FT_Vector* to, void* u) {
  auto* s = static_cast<StrokeSink*>(u);
  s->step_to(s->U(to), s->V(to), false);
  s->last = *to;
  return 0;
}
int sk_conic(const FT_Vector* c, const FT_Vector* to, void* u) {
  auto* s = static_cast<StrokeSink*>(u);
  FT_Vector p0 = s->last;
  for (int i = 1; i <= 4; ++i) {
    double t = i / 4.0, a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, d = t * t;
    FT_Vector q{FT_Pos(a * double(p0.x) + b * double(c->x) + d * double(to->x)),
                FT_Pos(a * double(p0.y) + b * double(c->y) + d * double(to->y))};
    s->step_to(s->U(&q), s->V(&q), false);
  }
  s->last = *to;
  return 0;
}
int sk_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
  auto* s = static_cast<StrokeSink*>(u);
  FT_Vector p0 = s->last;
  for (int i = 1; i <= 4; ++i) {
    double t = i / 4.0, a = (1 - t) * (1 - t) * (1 - t), b = 3 * (1 - t) * (1 - t) * t, c = 3 * (1 - t) * t * t, d = t * t * t;
    FT_Vector q{FT_Pos(a * double(p0.x) + b * double(c1->x) + c * double(c2->x) + d * double(to->x)),
                FT_Pos(a * double(p0.y) + b * double(c1->y) + c * double(c2->y) + d * double(to->y))};
    s->step_to(s->U(&q), s->V(&q), false);
  }
  s->last = *to;
  return 0;
}

std::vector<uint8_t> stroke_font(const std::string& dir) {
  const int cell = 32, ascent = 26, leading = 2, first = 0x20, count = 0x7F - 0x20;
  FT_Face face = open_face(dir, "DejaVuSans.ttf");
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(size_for_cap(face, ascent - leading)));
  std::vector<std::vector<uint8_t>> data(count);
  std::vector<int> advs(count);
  FT_Outline_Funcs fn{sk_move, sk_line, sk_conic, sk_cubic, 0, 0};
  for (int i = 0; i < count; ++i) {
    StrokeSink s;
    if (FT_Load_Char(face, FT_ULong(first + i), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0) {
      FT_Outline_Decompose(&face->glyph->outline, &fn, &s);
      advs[size_t(i)] = std::min(255, int((face->glyph->advance.x + 32) >> 6));
    }
    if (s.words.empty()) s.words.push_back(0x80);  // a glyph without strokes: one pen-up word
    s.words.back() |= 0x8000;
    for (uint16_t w : s.words) {
      data[size_t(i)].push_back(uint8_t(w));
      data[size_t(i)].push_back(uint8_t(w >> 8));
    }
  }
  FT_Done_Face(face);
  return pack_font(cell, ascent, leading, cell - ascent, 2, 1, first, count, '?' - first, data, advs);
}

// The map's symbol font: the marks of the base map's points, drawn with the glyph that the map
// database gives a point (its symbol code). Each mark is a geometric shape of DejaVu Sans, its ink
// ink_h rows high and centred on the cell's middle row, so that a mark drawn centred on its
// baseline position lies centred on the point. The larger places get the larger marks. Small
// hollow shapes lose their strokes at these sizes, so the marks are solid but for the largest.
struct MapSymbol {
  int code;
  uint32_t ucs;
  int ink_h;
};
const MapSymbol MAP_SYMBOLS[] = {
    {0x22, 0x25A3, 9},  // the largest cities: a square with a square inside
    {0x23, 0x25CF, 7},  // cities and towns: a disc
    {0x24, 0x25CF, 5},  // small towns: a small disc
    {0x25, 0x25C6, 7},  // other places: a diamond
    {0x26, 0x25AA, 3},  // a point without a mark of its own: a small square
    {0xAC, 0x25B2, 7},  // the two kinds of one point type: a triangle up
    {0xAD, 0x25BC, 7},  //   and a triangle down
};
constexpr int SYMBOL_CELL = 11, SYMBOL_FIRST = 0x20, SYMBOL_CNT = 0xAE - SYMBOL_FIRST;

// A mark: the shape drawn large from its outline and reduced to ink_h rows, a pixel inked when
// the shape covers at least half of it. Drawn at the target size, the face's small shapes lose
// their symmetry (hinted) or their thin strokes (unhinted).
constexpr int SHAPE_ZOOM = 16;
Glyph map_symbol(FT_Face face, const MapSymbol& m) {
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(m.ink_h * SHAPE_ZOOM));
  if (FT_Load_Char(face, m.ucs, FT_LOAD_NO_HINTING) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
    die("DejaVu Sans does not draw U+%04X", unsigned(m.ucs));
  const FT_Bitmap& bm = face->glyph->bitmap;
  const int bw = int(bm.width), bh = int(bm.rows);
  if (bw == 0 || bh == 0) die("U+%04X has no ink", unsigned(m.ucs));
  // The shape's ink height spans the mark's rows; its width keeps the shape's proportions. A
  // mark's pixel covers px x px pixels of the large drawing.
  const double px = double(bh) / m.ink_h;
  const int w = std::max(1, int(std::lround(bw / px)));
  Glyph g;
  g.adv = w;
  g.ink.assign(size_t(SYMBOL_CELL) * g.adv, 0);
  const int top = (SYMBOL_CELL - m.ink_h) / 2;
  for (int y = 0; y < m.ink_h; ++y)
    for (int x = 0; x < w; ++x) {
      const int y0 = int(y * px), y1 = std::min(bh, int((y + 1) * px));
      const int x0 = int(double(x) * bw / w), x1 = std::min(bw, int(double(x + 1) * bw / w));
      long sum = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx, ++n) sum += bm.buffer[sy * bm.pitch + sx];
      if (n && sum * 2 >= n * 255) g.ink[size_t(top + y) * g.adv + x] = 1;
    }
  return g;
}

std::vector<uint8_t> map_symbol_font(const std::string& dir) {
  FT_Face face = open_face(dir, "DejaVuSans.ttf");
  std::vector<std::vector<uint8_t>> data(SYMBOL_CNT);
  std::vector<int> advs(SYMBOL_CNT, 0);
  for (const MapSymbol& m : MAP_SYMBOLS) {
    const Glyph g = map_symbol(face, m);
    const int bpr = (g.adv + 7) / 8;
    std::vector<uint8_t> rows(size_t(bpr) * SYMBOL_CELL, 0);
    for (int y = 0; y < SYMBOL_CELL; ++y)
      for (int x = 0; x < g.adv; ++x)
        if (g.ink[size_t(y) * g.adv + x]) rows[size_t(y) * bpr + x / 8] |= uint8_t(1u << (x % 8));
    data[size_t(m.code - SYMBOL_FIRST)] = rows;
    advs[size_t(m.code - SYMBOL_FIRST)] = g.adv;
  }
  FT_Done_Face(face);
  // Every code without a mark of its own shows the small square of '&'; the cell has no leading,
  // so its middle row lies half the cell above the baseline.
  for (int i = 0; i < SYMBOL_CNT; ++i)
    if (advs[size_t(i)] == 0) {
      data[size_t(i)] = data[size_t('&' - SYMBOL_FIRST)];
      advs[size_t(i)] = advs[size_t('&' - SYMBOL_FIRST)];
    }
  return pack_font(SYMBOL_CELL, SYMBOL_CELL, 0, 0, 0, 0, SYMBOL_FIRST, SYMBOL_CNT, '&' - SYMBOL_FIRST, data, advs);
}

// ---------------------------------------------------------------------------------------------
// Output

struct Out {
  std::string s;
  void f(const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    s += buf;
  }
  void bytes(const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < b.size(); ++i) f("%s0x%02X,%s", i % 16 == 0 ? "  " : "", b[i], i % 16 == 15 || i + 1 == b.size() ? "\n" : " ");
  }
};

std::string c_string(const std::string& t) {
  std::string o = "\"";
  for (unsigned char c : t) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += char(c);
    } else if (c < 0x20 || c > 0x7E) {
      char b[8];
      std::snprintf(b, sizeof b, "\\%03o", c);
      o += b;
    } else {
      o += char(c);
    }
  }
  return o + "\"";
}

// The table's bitmap and font rows must describe what the sources give.
void check_table(const Table& t, const std::vector<Bitmap>& bms) {
  for (const auto& [id, r] : t.bitmap) {
    const Bitmap& b = bms[size_t(id)];
    if (r.size != "-") {
      int w, h;
      if (std::sscanf(r.size.c_str(), "%dx%d", &w, &h) != 2 || w != b.w || h != b.h)
        die("res_ids.tsv:%d: bitmap %d is %dx%d in bitmaps.txt, %s in the table", r.line, id, b.w, b.h, r.size.c_str());
    }
    if (r.depth != "-" && std::atoi(r.depth.c_str()) != b.bpp)
      die("res_ids.tsv:%d: bitmap %d depth differs from bitmaps.txt", r.line, id);
    if (r.info == "none" && b.has_info) die("res_ids.tsv:%d: bitmap %d must have no info record", r.line, id);
  }
  for (const auto& [id, r] : t.font) {
    int cell = id < 16 ? FONT_SPECS[id].cell : id == 16 ? 32 : SYMBOL_CELL;
    if (std::atoi(r.size.c_str()) != cell) die("res_ids.tsv:%d: font %d cell height differs", r.line, id);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) die("usage: resgen <tools/resources dir> <dejavu font dir> <output .cpp>");
  std::string src = argv[1], fonts = argv[2];
  Table table = read_table(src + "/res_ids.tsv");
  std::vector<Bitmap> bms = read_bitmaps(src + "/bitmaps.txt");
  MapSrc map_src = read_maps(src + "/maps.txt");
  const int extra_colours = fit_maps_to_boot_palette(map_src);
  const std::vector<std::vector<uint32_t>>& maps = map_src.maps;
  check_table(table, bms);
  std::vector<std::string> symbols;
  std::vector<int> symbol_lines;
  {
    auto lines = read_lines(src + "/glyphs.txt");
    for (size_t n = 0; n < lines.size(); ++n)
      if (!lines[n].empty() && lines[n][0] != '#') {
        if (lines[n].find(" : ") == std::string::npos) die("glyphs.txt:%zu: no \" : \"", n + 1);
        symbols.push_back(lines[n]);
        symbol_lines.push_back(int(n + 1));
      }
  }
  if (FT_Init_FreeType(&g_ft)) die("FreeType does not start");
  std::vector<std::vector<uint8_t>> fnt;
  for (int i = 0; i < 16; ++i) fnt.push_back(raster_font(fonts, FONT_SPECS[i], symbols, symbol_lines));
  fnt.push_back(stroke_font(fonts));
  fnt.push_back(map_symbol_font(fonts));
  FT_Done_FreeType(g_ft);

  Out o;
  o.f("// Generated by resgen from tools/resources (res_ids.tsv, bitmaps.txt, maps.txt, glyphs.txt) and the\n");
  o.f("// DejaVu faces; `ninja resources_regen` rewrites it. Do not edit.\n");
  o.f("#include \"res_data.h\"\n\n");
  o.f("// Texts by identifier; identifiers that the table does not fix read \"[id]\".\n");
  o.f("const char* const res_txt_tbl[RES_TXT_CNT] = {\n");
  for (int i = 0; i < TXT_CNT; ++i) {
    auto it = table.text.find(i);
    std::string t = it != table.text.end() ? it->second.content : "[" + std::to_string(i) + "]";
    o.f("  %s,\n", c_string(t).c_str());
  }
  o.f("};\n\n");
  o.f("// Pixels of all bitmaps, each starting on a 4-byte boundary.\n");
  std::vector<uint8_t> pix;
  std::vector<size_t> offs;
  for (const Bitmap& b : bms) {
    while (pix.size() % 4) pix.push_back(0);
    offs.push_back(pix.size());
    pix.insert(pix.end(), b.packed.begin(), b.packed.end());
  }
  o.f("alignas(4) static const uint8_t BM_PIX[%zu] = {\n", pix.size());
  o.bytes(pix);
  o.f("};\n\n");
  o.f("const GFX_bm res_bm_tbl[RES_BM_CNT] = {\n");
  for (size_t i = 0; i < bms.size(); ++i)
    o.f("  {const_cast<uint8_t*>(BM_PIX + %zu), %d, %d, %d, 0, %d},\n", offs[i], bms[i].h, bms[i].w, bms[i].bpp, bms[i].stride);
  o.f("};\n\n");
  o.f("const uint8_t res_bm_map_idx[RES_BM_CNT] = {\n");
  for (size_t i = 0; i < bms.size(); ++i) o.f("%s%d,%s", i % 16 == 0 ? "  " : "", bms[i].map, i % 16 == 15 || i + 1 == bms.size() ? "\n" : " ");
  o.f("};\n\n");
  std::vector<int> info_idx;
  int n_info = 0;
  o.f("const uint8_t res_bm_info[RES_INFO_CNT][3] = {\n");
  for (const Bitmap& b : bms) {
    if (b.has_info) {
      o.f("  {%d, %d, %d},\n", b.info[0], b.info[1], b.info[2]);
      info_idx.push_back(n_info++);
    } else {
      info_idx.push_back(0xFFFF);
    }
  }
  o.f("};\n\n");
  if (n_info != 218) die("%d info records, 218 expected", n_info);
  o.f("const uint16_t res_bm_info_idx[RES_BM_CNT] = {\n");
  for (size_t i = 0; i < info_idx.size(); ++i)
    o.f("%s0x%04X,%s", i % 12 == 0 ? "  " : "", info_idx[i], i % 12 == 11 || i + 1 == info_idx.size() ? "\n" : " ");
  o.f("};\n\n");
  o.f("// Colour maps as 0x00RRGGBB, 0xFFFFFFFF for an entry that is not drawn. All colours are the\n");
  o.f("// kernel's boot colours except %d kept one%s that a display task allocates.\n", extra_colours,
      extra_colours == 1 ? "" : "s");
  o.f("const uint32_t res_map_rgb[RES_MAP_CNT][256] = {\n");
  for (const auto& m : maps) {
    o.f("  {\n");
    for (size_t i = 0; i < m.size(); ++i) o.f("%s0x%08X,%s", i % 8 == 0 ? "    " : "", m[i], i % 8 == 7 ? "\n" : " ");
    o.f("  },\n");
  }
  o.f("};\n\n");
  for (size_t i = 0; i < fnt.size(); ++i) {
    o.f("alignas(4) static const uint8_t FNT_%zu[%zu] = {\n", i, fnt[i].size());
    o.bytes(fnt[i]);
    o.f("};\n\n");
  }
  o.f("const uint8_t* const res_fnt_tbl[RES_FNT_CNT] = {\n");
  for (size_t i = 0; i < fnt.size(); ++i) o.f("  FNT_%zu,\n", i);
  o.f("};\n\n");
  o.f("const uint8_t res_fnt_style[RES_FNT_CNT] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 0};\n");

  FILE* f = std::fopen(argv[3], "wb");
  if (!f) die("cannot write %s", argv[3]);
  std::fwrite(o.s.data(), 1, o.s.size(), f);
  std::fclose(f);
  return 0;
}
