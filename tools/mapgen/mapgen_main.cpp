// mapgen: writes a map container image of one tile from a feature source file (FORMAT.md
// section 5): the tile's levels, a grid of subdivisions per level, the features of each cell
// encoded at its level's resolution, their labels, and the container around TRE, RGN and LBL.
// Usage: mapgen <source.tsv> <image>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "map_cntr.h"
#include "map_lbl.h"
#include "map_rgn.h"
#include "map_tile.h"

namespace {

// Turns a source file into the image of one map tile. read_source parses the lines into a source.
// tile_of lays a grid of cells over the region for each level, ties each cell to a parent in the
// level above and has encode_feature append records to the cells' subdivisions. These calls share
// one label table, which fills as features are encoded, so its data are taken only after the last
// of them. main passes the description on to write_tile and write_cntr and puts the result in
// place under its final name. Errors travel as exceptions to main, which prints them and returns
// 1.
struct level_src {
  uint8_t num, res;
  double cell_lat, cell_lon;
};

// The level is matched against a level's number, not its position in the list. A point keeps one
// pair or more here, but a standard point record is made from the first pair alone.
struct feature_src {
  std::string kind;   // P, L, A; XP, XL, XA extended points, lines, areas
  uint8_t level;
  uint16_t type;
  uint8_t prefix;     // highway prefix code 1..6, or 0; the subtype of an extended record
  std::string label;
  std::vector<std::pair<double, double>> pts;   // lon, lat in degrees
};

struct source {
  std::string name = "00000100";
  uint32_t id = 0x100;
  std::string desc;
  double south = 0, north = 0, west = 0, east = 0;
  uint16_t period[2] = {0, 0};     // packed begin and end dates; 0 for none
  uint32_t disp_word = 0;          // the tile's display word
  // The order of the level lines is kept as read. Entry 0 becomes the single subdivision over the
  // whole region, and its cell sizes are not used.
  std::vector<level_src> levels;   // highest first
  std::vector<feature_src> ftrs;
};

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep)) out.push_back(cur);
  // getline yields nothing after a final separator, so without this "a;b;" would give two pieces
  // instead of three, and a tile line with an empty description would fall one field short. An
  // empty string still gives no pieces at all.
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

// A date "YYYY-MM-DD" of 2000..2127 packed as month << 12 | day << 7 | (year - 2000).
uint16_t packed_date(const std::string& text, const std::string& where) {
  unsigned y = 0, m = 0, d = 0;
  char end = 0;
  // The extra %c catches trailing text: "2026-03-05x" converts four items, not three, and is
  // refused.
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &end) != 3 || y < 2000 || y > 2127 || m < 1 || m > 12 ||
      d < 1 || d > 31)
    throw std::runtime_error(where + ": not a date YYYY-MM-DD of 2000 to 2127");
  // For example 2026-03-05 gives 3 << 12 | 5 << 7 | 26 = 0x329A. The year limit of 2127 keeps the
  // offset within its seven bits.
  return static_cast<uint16_t>(m << 12 | d << 7 | (y - 2000));
}

source read_source(const char* path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  source src;
  std::string line;
  // Skipped lines are counted too, so the number in an error message is the line's place in the
  // file.
  for (uint32_t n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split(line, '\t');
    const std::string where = std::string(path) + ":" + std::to_string(n);
    if (f[0] == "tile" && f.size() == 4) {
      src.name = f[1];
      // Base 0 takes both 256 and 0x100; a leading 0 means octal.
      src.id = static_cast<uint32_t>(std::stoul(f[2], nullptr, 0));
      src.desc = f[3];
    } else if (f[0] == "period" && f.size() == 3) {
      src.period[0] = packed_date(f[1], where);
      src.period[1] = packed_date(f[2], where);
    } else if (f[0] == "display" && f.size() == 2) {
      src.disp_word = static_cast<uint32_t>(std::stoul(f[1], nullptr, 16));
    } else if (f[0] == "region" && f.size() == 5) {
      src.south = std::stod(f[1]);
      src.north = std::stod(f[2]);
      src.west = std::stod(f[3]);
      src.east = std::stod(f[4]);
    } else if (f[0] == "level" && f.size() == 5) {
      src.levels.push_back({static_cast<uint8_t>(std::stoi(f[1])), static_cast<uint8_t>(std::stoi(f[2])),
                            std::stod(f[3]), std::stod(f[4])});
    } else if ((f[0] == "P" || f[0] == "L" || f[0] == "A" || f[0] == "XP" || f[0] == "XL" || f[0] == "XA") &&
               f.size() == 6) {
      feature_src ft{f[0], static_cast<uint8_t>(std::stoi(f[1])), static_cast<uint16_t>(std::stoul(f[2], nullptr, 16)),
                     static_cast<uint8_t>(std::stoi(f[3])), f[4], {}};
      for (const std::string& p : split(f[5], ';')) {
        const std::vector<std::string> c = split(p, ' ');
        if (c.size() != 2) throw std::runtime_error(where + ": a point is not \"lon lat\"");
        ft.pts.emplace_back(std::stod(c[0]), std::stod(c[1]));
      }
      // The last letter decides, so P and XP may have a single point while lines and areas need
      // two. An empty coordinate field gives no points and ends here as well.
      if (ft.pts.empty() || (ft.kind.back() != 'P' && ft.pts.size() < 2))
        throw std::runtime_error(where + ": too few points");
      src.ftrs.push_back(std::move(ft));
    } else {
      throw std::runtime_error(where + ": not a source line");
    }
  }
  if (src.levels.size() < 2) throw std::runtime_error("a tile needs its top level and one level of features");
  return src;
}

// Degrees to units of 2^(32 - res) map units, and to map units.
int32_t to_units(double deg, uint8_t res) { return static_cast<int32_t>(std::llround(deg * std::ldexp(1.0, res) / 360.0)); }
// The cast through uint32_t wraps values past the signed range: 45 degrees is 0x20000000, and 180
// degrees, 2^31, becomes the most negative int32_t.
int32_t to_map(double deg) { return static_cast<int32_t>(static_cast<uint32_t>(std::llround(deg * 4294967296.0 / 360.0))); }

struct grid {
  uint32_t rows, cols;
};

// Counts the cells needed to cover the region, a partly filled last row or column included. The
// small subtraction absorbs rounding: 50.1 - 50 over cells of 0.1 comes out slightly above 1 and
// would otherwise give two rows.
grid grid_of(const source& s, const level_src& l) {
  return {static_cast<uint32_t>(std::ceil((s.north - s.south) / l.cell_lat - 1e-9)),
          static_cast<uint32_t>(std::ceil((s.east - s.west) / l.cell_lon - 1e-9))};
}

// The cell (row-major from the south-west) that holds the centre of the feature's box.
uint32_t cell_of(const source& s, const level_src& l, const feature_src& f) {
  // The limits start reversed, so the first point sets all four.
  double w = 1e9, e = -1e9, so = 1e9, n = -1e9;
  for (const auto& p : f.pts) {
    w = std::min(w, p.first), e = std::max(e, p.first);
    so = std::min(so, p.second), n = std::max(n, p.second);
  }
  const grid g = grid_of(s, l);
  const double lat = (so + n) / 2, lon = (w + e) / 2;
  // Clamping puts a centre outside the region, or on its north or east edge, into the nearest
  // cell: with south 50, four rows of 0.25 and latitude 51 the quotient 4 becomes row 3. The lower
  // limit comes before the cast because a negative double has no defined unsigned value.
  const uint32_t r = std::min(g.rows - 1, static_cast<uint32_t>(std::max(0.0, std::floor((lat - s.south) / l.cell_lat))));
  const uint32_t c = std::min(g.cols - 1, static_cast<uint32_t>(std::max(0.0, std::floor((lon - s.west) / l.cell_lon))));
  return r * g.cols + c;
}

struct cell_box {
  double south, north, west, east;
};

// Undoes the numbering of cell_of: with 4 columns cell 9 is row 2, column 1. Boxes of the last row
// and column are cut at the region's edge, so their centres shift too.
cell_box box_of(const source& s, const level_src& l, uint32_t cell) {
  const grid g = grid_of(s, l);
  const uint32_t r = cell / g.cols, c = cell % g.cols;
  return {s.south + r * l.cell_lat, std::min(s.north, s.south + (r + 1) * l.cell_lat), s.west + c * l.cell_lon,
          std::min(s.east, s.west + (c + 1) * l.cell_lon)};
}

// The tolerance is needed because the edges of parent and child come from different
// multiplications and may differ in the last bits.
bool inside(const cell_box& outer, const cell_box& inner) {
  const double e = 1e-9;
  return inner.south >= outer.south - e && inner.north <= outer.north + e && inner.west >= outer.west - e &&
         inner.east <= outer.east + e;
}

mapgen::tile_subdiv subdiv_of(uint8_t level, uint8_t res, const cell_box& b) {
  const double clat = (b.south + b.north) / 2, clon = (b.west + b.east) / 2;
  // One unit of margin holds the points rounded to the level's units on the cell's edge.
  const int32_t hw = to_units((b.east - b.west) / 2, res) + 1, hh = to_units((b.north - b.south) / 2, res) + 1;
  // At resolution 24 a cell 1 degree wide has a half width of 23302 + 1 units and passes; one of
  // 1.5 degrees has 34954 and does not.
  if (hw > 0x7FFF || hh > 0x7FFF) throw std::runtime_error("a cell too large for its level's resolution");
  mapgen::tile_subdiv sd{};
  sd.level = level;
  // The centre is rounded to the level's units before it is scaled up, so its low 32 - res bits
  // are zero and encode_feature can shift it back without loss. The shift is done unsigned because
  // the value may be negative.
  sd.lat = static_cast<int32_t>(static_cast<uint32_t>(to_units(clat, res)) << (32 - res));
  sd.lon = static_cast<int32_t>(static_cast<uint32_t>(to_units(clon, res)) << (32 - res));
  sd.half_w = static_cast<uint16_t>(hw);
  sd.half_h = static_cast<uint16_t>(hh);
  return sd;
}

void encode_feature(const feature_src& f, uint8_t res, mapgen::tile_subdiv& sd, mapgen::lbl_table& lbl) {
  // Centre and points must be in the same units of the level, since the encoders get both.
  const mapgen::unit_pnt centre{sd.lon >> (32 - res), sd.lat >> (32 - res)};
  std::vector<mapgen::unit_pnt> pts;
  for (const auto& p : f.pts) pts.push_back({to_units(p.first, res), to_units(p.second, res)});
  // Names are stored in capitals; the map's label shaping gives them mixed case.
  std::string text = f.label;
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (f.kind[0] == 'X') {
    // Extended records: the type less its kind's base, the prefix field as the subtype.
    const int k = f.kind[1] == 'A' ? 0 : f.kind[1] == 'L' ? 1 : 2;
    // An extended point of type 0x102 is thus stored as 2, and the difference must fit one byte.
    const uint16_t base = k == 0 ? 0x80 : k == 1 ? 0x40 : 0x100;
    if (f.type < base || f.type - base > 0xFF) throw std::runtime_error("an extended type below its kind's base");
    const std::vector<uint8_t> rec =
        mapgen::encode_ext(k, static_cast<uint8_t>(f.type - base), f.prefix, lbl.add(text), centre, pts);
    sd.xkind[k].insert(sd.xkind[k].end(), rec.begin(), rec.end());
    return;
  }
  if (f.type > 0x7F) throw std::runtime_error("a standard type above 0x7F");
  // The prefix goes in after the capitals are made and becomes part of the label's text, as its
  // first byte.
  if (f.prefix) text.insert(text.begin(), static_cast<char>(f.prefix));
  const uint32_t l = lbl.add(text);
  std::vector<uint8_t> rec;
  // The index follows the order of tile_subdiv::kind: 0 points, 2 lines, 3 areas. Indexed points
  // and the fifth kind are not produced here.
  int k = 0;
  if (f.kind == "P") {
    rec = mapgen::encode_point(static_cast<uint8_t>(f.type), l, centre, pts[0]);
  } else {
    rec = mapgen::encode_poly(static_cast<uint8_t>(f.type), l, centre, pts);
    k = f.kind == "L" ? 2 : 3;
  }
  sd.kind[k].insert(sd.kind[k].end(), rec.begin(), rec.end());
}

// Works in three passes: assign the cells of each level to parents, number the subdivisions, then
// build them. The numbers must be known before building, since a subdivision names a child in the
// level below it.
mapgen::tile_desc tile_of(const source& s, mapgen::lbl_table& lbl) {
  mapgen::tile_desc d;
  d.id = s.id;
  d.disp_word = s.disp_word;
  d.north = to_map(s.north);
  d.south = to_map(s.south);
  d.east = to_map(s.east);
  d.west = to_map(s.west);
  for (const level_src& l : s.levels) d.levels.push_back({l.num, l.res, false});
  // Subdivisions level by level from the top, each level's cells grouped by their parents.
  struct slot {
    uint32_t cell, parent;   // parent: index into the level above
  };
  std::vector<std::vector<slot>> order(s.levels.size());
  order[0] = {{0, 0}};
  for (size_t li = 1; li < s.levels.size(); ++li) {
    const grid g = grid_of(s, s.levels[li]);
    for (uint32_t pi = 0; pi < order[li - 1].size(); ++pi) {
      const cell_box pb = li == 1 ? cell_box{s.south, s.north, s.west, s.east}
                                  : box_of(s, s.levels[li - 1], order[li - 1][pi].cell);
      for (uint32_t c = 0; c < g.rows * g.cols; ++c) {
        const cell_box cb = box_of(s, s.levels[li], c);
        const double mlat = (cb.south + cb.north) / 2, mlon = (cb.west + cb.east) / 2;
        // The half-open test on the cell's middle gives a cell on a shared edge to one parent
        // only.
        if (mlat < pb.south || mlat >= pb.north || mlon < pb.west || mlon >= pb.east) continue;
        // Cells of a level must nest in those above: with parents 1 degree wide and children of
        // 0.4, the child from 0.8 to 1.2 crosses an edge and stops the run.
        if (!inside(pb, cb)) throw std::runtime_error("a cell that its parent does not hold");
        order[li].push_back({c, pi});
      }
    }
  }
  std::vector<uint32_t> first_num(s.levels.size());
  // Numbers start at 1 and run on through the levels: with 1, 4 and 16 subdivisions the levels
  // start at 1, 2 and 6. The size is added before li moves on.
  for (size_t li = 0, next = 1; li < s.levels.size(); next += order[li].size(), ++li)
    first_num[li] = static_cast<uint32_t>(next);
  for (size_t li = 0; li < s.levels.size(); ++li) {
    const level_src& l = s.levels[li];
    for (size_t i = 0; i < order[li].size(); ++i) {
      const uint32_t c = order[li][i].cell;
      const cell_box cb = li == 0 ? cell_box{s.south, s.north, s.west, s.east} : box_of(s, l, c);
      mapgen::tile_subdiv sd = subdiv_of(l.num, l.res, cb);
      // Children of one parent stand next to each other in the order, so a change of parent marks
      // the end of its list.
      sd.last = i + 1 == order[li].size() || order[li][i + 1].parent != order[li][i].parent;
      if (li + 1 < s.levels.size()) {
        // The first match has the lowest number; the siblings follow it up to the one marked last.
        for (size_t k = 0; k < order[li + 1].size(); ++k) {
          if (order[li + 1][k].parent == i) {
            sd.child = static_cast<uint16_t>(first_num[li + 1] + k);
            break;
          }
        }
      }
      for (const feature_src& f : s.ftrs)
        if (li > 0 && f.level == l.num && cell_of(s, l, f) == c) encode_feature(f, l.res, sd, lbl);
      d.subdivs.push_back(std::move(sd));
    }
  }
  for (const feature_src& f : s.ftrs)
    if (f.level == s.levels[0].num) throw std::runtime_error("features on the top level are never read");
  // Taken after the loops above because encode_feature adds labels until the last subdivision is
  // built.
  d.lbl_coding = lbl.coding();
  d.lbl_data = lbl.data();
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mapgen <source.tsv> <image>\n";
    return 2;
  }
  try {
    const source s = read_source(argv[1]);
    mapgen::lbl_table lbl(6);
    const mapgen::tile_files t = mapgen::write_tile(tile_of(s, lbl));
    mapgen::cntr_opts o;
    o.desc = s.desc;
    o.word_b = static_cast<uint16_t>(1 | (126 << 8));
    o.period[0] = s.period[0];
    o.period[1] = s.period[1];
    const std::vector<uint8_t> img =
        mapgen::write_cntr(o, {{s.name, "TRE", t.tre, 0}, {s.name, "RGN", t.rgn, 0}, {s.name, "LBL", t.lbl, 0}});
    // The image is written under a temporary name first, so the target name is touched only once
    // all data have been written.
    const std::string tmp = std::string(argv[2]) + ".tmp";
    std::ofstream out(tmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(img.data()), static_cast<std::streamsize>(img.size()));
    out.close();
    // Closing flushes the stream, so a late write error shows up only in the state tested here.
    if (!out || std::rename(tmp.c_str(), argv[2]) != 0) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "mapgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
