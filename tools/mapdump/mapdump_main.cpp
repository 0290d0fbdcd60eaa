// mapdump: mounts a map container image as flash region 7 (basemap) or 25 (airport diagrams)
// through the map container reader, builds the map database list from it and prints every
// point, line and area of every tile and level with its label as GeoJSON on the standard output.
// Usage: mapdump [--region 7|25] <image>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mapdump_host.h"
#include "mdb_area.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mdb_iter.h"
#include "mdb_lbl.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"
#include "mdb_tile_rec.h"

namespace {

// Upper limit on points per area or line; it sizes buf and is passed to each walk call, so the two
// must change together.
constexpr uint16_t MAX_PNTS = 0x7FFF;
// A coordinate unit is 1/2^32 of a full turn: 0x20000000 gives 45 degrees, and the int32_t range
// covers -180 up to just under 180.
constexpr double DEG_PER_UNIT = 360.0 / 4294967296.0;

// One instance serves the whole run: ctx is reselected for each tile, first carries the comma
// state across tiles, and a non-zero err stops the level and tile loops.
struct dumper {
  mdb_tile_ctx ctx{};
  bool first = true;
  int32_t err = 0;
  // Areas and lines share this buffer, so a record must be printed before the next walk call
  // overwrites it.
  std::vector<uint8_t> buf = std::vector<uint8_t>(sizeof(mdb_line_rec) + sizeof(mdb_pnt) * MAX_PNTS);

  // A label that cannot be read gives an empty string, just like no label, and does not end the
  // walk.
  std::string label(uint32_t ofst) {
    if (ofst == MDB_LBL_NONE || ofst == 0) return "";
    char text[256];
    if (mdb_lbl_text(&ctx, ofst, text, sizeof text, 0) != 0) return "";
    return text;
  }

  static std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c >= 0x7F) {
        char u[8];
        snprintf(u, sizeof u, "\\u%04x", c);
        out += u;
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  }

  static std::string coord(int32_t lat, int32_t lon) {
    char b[64];
    // GeoJSON wants longitude first. A unit is about 8.4e-8 degrees, so nine decimals keep
    // neighbouring values distinct.
    snprintf(b, sizeof b, "[%.9f, %.9f]", lon * DEG_PER_UNIT, lat * DEG_PER_UNIT);
    return b;
  }

  void feature(const char* kind, uint16_t type, uint8_t subtype, uint32_t lbl, const std::string& geom) {
    printf("%s\n{\"type\": \"Feature\", \"properties\": {\"tile\": %u, \"level\": %u, \"res\": %u, \"kind\": \"%s\", "
           "\"type\": %u, \"subtype\": %u, \"label\": %s}, \"geometry\": %s}",
           first ? "" : ",", static_cast<unsigned>(ctx.tile_id), static_cast<unsigned>(ctx.iter.lvl),
           static_cast<unsigned>(ctx.lvl_res[ctx.iter.lvl]), kind, static_cast<unsigned>(type),
           static_cast<unsigned>(subtype), json_text(label(lbl)).c_str(), geom.c_str());
    first = false;
  }

  static std::string points(const mdb_pnt* p, uint16_t n, bool ring) {
    std::string s = "[";
    for (uint16_t i = 0; i < n; ++i) s += (i ? ", " : "") + coord(p[i].lat, p[i].lon);
    // A GeoJSON ring must end on its first point: A, B, C is written as A, B, C, A. An empty list
    // stays [].
    if (ring && n) s += ", " + coord(p[0].lat, p[0].lon);
    return s + "]";
  }

  // One walk's result: true to go on.
  bool ok(int32_t r) {
    // 0 means a record was delivered, 2 that one was skipped as too long, and 3 that the walk
    // ended normally; other codes are kept in err. Since 2 also continues, the loops test r == 0
    // again before printing.
    if (r == 0) return true;
    if (r == 2) {
      fprintf(stderr, "mapdump: a feature of more than %u points left out\n", static_cast<unsigned>(MAX_PNTS));
      return true;
    }
    if (r != 3) err = r;
    return false;
  }

  void level() {
    auto* a = reinterpret_cast<mdb_area_rec*>(buf.data());
    for (int32_t r = mdb_area_first(&ctx, a, MAX_PNTS); ok(r); r = mdb_area_next(&ctx, a, MAX_PNTS))
      if (r == 0)
        feature("area", a->type, a->subtype, a->lbl,
                "{\"type\": \"Polygon\", \"coordinates\": [" + points(a->pnt, a->cnt, true) + "]}");
    auto* l = reinterpret_cast<mdb_line_rec*>(buf.data());
    for (int32_t r = mdb_line_first(&ctx, l, MAX_PNTS); ok(r); r = mdb_line_next(&ctx, l, MAX_PNTS))
      if (r == 0)
        feature("line", l->type, l->subtype, l->lbl,
                "{\"type\": \"LineString\", \"coordinates\": " + points(l->pnt, l->cnt, false) + "}");
    mdb_pnt_rec p{};
    for (int32_t r = mdb_point_first(&ctx, &p); ok(r); r = mdb_point_next(&ctx, &p))
      if (r == 0) feature("point", p.type, p.subtype, p.lbl, "{\"type\": \"Point\", \"coordinates\": " + coord(p.lat, p.lon) + "}");
  }

  void tile() {
    for (uint8_t lvl = ctx.lvl_lowest; lvl < ctx.lvl_highest && err == 0; ++lvl) {
      if (ctx.lvl_cnt[lvl] == 0) continue;
      // Selection goes by resolution, and feature() prints ctx.iter.lvl. A level whose resolution
      // leads to a different index is skipped, so that other level is not printed under this turn
      // of the loop.
      if (mdb_level_for_res(&ctx, ctx.lvl_res[lvl]) != ctx.lvl_res[lvl] || ctx.iter.lvl != lvl) continue;
      level();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  uint32_t rgn = 7;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--region") == 0 && i + 1 < argc) {
      // Text that is not a number becomes 0 here and is refused by the region check below.
      rgn = static_cast<uint32_t>(atoi(argv[++i]));
    } else {
      path = argv[i];
    }
  }
  if (!path || (rgn != 7 && rgn != 25)) {
    fprintf(stderr, "usage: mapdump [--region 7|25] <image>\n");
    return 2;
  }
  // The image has to be loaded before the reader starts, because flash reads are answered from it
  // and fail beyond its size.
  if (!mapdump_load_region(path, rgn)) {
    fprintf(stderr, "mapdump: cannot read %s\n", path);
    return 1;
  }
  mdb_img_init();
  mdb_img_updt_rgn_status();
  const uint32_t vol = mdb_img_rgn_to_vol(static_cast<uint16_t>(rgn));
  mdb_img_vol_info info{};
  if (mdb_img_get_vol_info(vol, &info) != 0) {
    fprintf(stderr, "mapdump: %s is not a map container image\n", path);
    return 1;
  }
  mdb_lst_clear();
  mdb_bld_db_lst_build();
  dumper d;
  // Printed only after the container is accepted, so earlier failures leave the standard output
  // empty.
  printf("{\"type\": \"FeatureCollection\", \"description\": %s, \"features\": [", dumper::json_text(info.desc).c_str());
  uint32_t tiles = 0;
  for (uint16_t t = mdb_tile_next(MDB_NO_TILE, 3); t != MDB_NO_TILE && d.err == 0; t = mdb_tile_next(t, 3)) {
    // The top three bits of a tile number hold its volume: 0x2005 belongs to volume 1.
    if ((t >> 13) != vol) continue;
    if (mdb_tile_select(&d.ctx, t) != 0) {
      fprintf(stderr, "mapdump: tile %u does not open\n", static_cast<unsigned>(t));
      d.err = 1;
      break;
    }
    ++tiles;
    d.tile();
  }
  mdb_tile_close(&d.ctx);
  // Reached after a failed walk too, so the JSON is still closed and the features printed so far
  // stay parseable.
  printf("\n]}\n");
  if (d.err) fprintf(stderr, "mapdump: the walk ended with %d\n", static_cast<int>(d.err));
  if (tiles == 0) fprintf(stderr, "mapdump: no tile\n");
  // A fault report makes the exit status 1 even if all tiles were printed; an overlong feature
  // left out does not by itself.
  return d.err || tiles == 0 || mapdump_fault_cnt() ? 1 : 0;
}
