// The weather-region producer: the region's fixed places and the products' record layouts.
#include "wx_producer.h"

#include <cstring>

#include "iop_wx_rgn.h"

namespace wxp {

namespace {

// The receiver's catalogue: where each product's data lie in the region and how large they may
// be (the map's client keeps its own copy of the same table).
struct cat_row {
  // Byte offset from the start of the region, and the room reserved there in bytes.
  uint32_t at, size;
};
// Indexed by product number, not sorted by offset. The areas adjoin without gaps: row 17 ends at
// 791836 + 409600 = 1201436, where row 8 begins. A size or offset changed alone therefore makes a
// product overlap its neighbour.
const cat_row CATALOGUE[24] = {
    {3356, 788480},    {1807521, 10240},  {2413386, 788480}, {4089441, 788480}, {1658017, 149504},
    {2361361, 52025},  {3392330, 9728},   {3363658, 28672},  {1201436, 432005}, {1633441, 24576},
    {3888737, 200704}, {3489098, 33024},  {3685985, 200704}, {3522122, 163863}, {3201866, 161792},
    {3402058, 87040},  {3886689, 2048},   {791836, 409600},  {4960921, 393216}, {5354137, 6144},
    {4877921, 3000},   {4880921, 80000},  {5360281, 80000},  {5440281, 10461},
};

// The coverage data fill the space between products 1 and 5, and the two single bytes follow
// directly after product 23.
enum : uint32_t {
  CVRG_AT = 1817761,
  CVRG_MAX = 543600,
  PERIOD_AT = 5450742,
  WIND_ALT_AT = 5450743,
};

void put8(bytes& b, uint8_t v) { b.push_back(v); }
void put16(bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low byte first whatever the host's order: 0x01020304 becomes 04 03 02 01.
void put32(bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void puti(bytes& b, int32_t v) { put32(b, static_cast<uint32_t>(v)); }
// Overwrites in place and does not grow the buffer, so b must already hold at + 4 bytes.
void set32(bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void time3(bytes& b, uint8_t d, uint8_t h, uint8_t m) {
  put8(b, d);
  put8(b, h);
  put8(b, m);
}
// The one's complement, -lon - 1: -100 is stored as 99. Applying it twice gives the longitude
// back. Only the area and TFR products store longitudes this way; the others write them plain.
int32_t cmpl(int32_t lon) { return ~lon; }

// A product of a header, an item table (block 0) and a pool (block 1 from block 0).
product assemble(const bytes& hdr, const bytes& tbl, const bytes& pool) {
  product p;
  p.data = hdr;
  p.data.insert(p.data.end(), tbl.begin(), tbl.end());
  p.data.insert(p.data.end(), pool.begin(), pool.end());
  // Block 0 is the table's offset in the data, but block 1 counts from the table's start. With a
  // 4-byte header and a 34-byte table they are 4 and 34, and the pool begins at 38.
  p.blk[0] = static_cast<uint32_t>(hdr.size());
  p.blk[1] = static_cast<uint32_t>(tbl.size());
  return p;
}

// A string reference into the pool.
void str_ref(bytes& rec, bytes& pool, const std::string& s) {
  // Length first, then offset, which must be taken before the text is appended. No terminator is
  // written, so the length alone ends the string.
  put32(rec, static_cast<uint32_t>(s.size()));
  put32(rec, static_cast<uint32_t>(pool.size()));
  pool.insert(pool.end(), s.begin(), s.end());
}

}  // namespace

// Returns the region so that calls can be chained. A number of 24 or more is ignored, and adding a
// product again replaces it.
region& region::add(uint32_t n, const product& p, const status& s) {
  if (n < 24) {
    prods[n] = p;
    sts[n] = s;
    present[n] = true;
  }
  return *this;
}

// The buffer must hold REGION_SIZE bytes. On false it is left partly filled, with the products
// before the oversized one already written.
bool produce_into(const region& r, uint8_t* d) {
  memset(d, 0, REGION_SIZE);
  for (uint32_t n = 0; n < 24; ++n) {
    if (!r.present[n]) continue;
    const status& st = r.sts[n];
    iop_wx_rgn_put_status(d, n, st.state, st.valid, st.range_limit, st.enabled, st.shown);
    if (r.prods[n].data.size() > CATALOGUE[n].size) return false;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!r.prods[n].data.empty()) memcpy(d + CATALOGUE[n].at, r.prods[n].data.data(), r.prods[n].data.size());
    for (uint32_t m = 0; m < 16; ++m) iop_wx_rgn_put_blk(d, n, m, r.prods[n].blk[m]);
  }
  iop_wx_rgn_put_text(d, r.status_text.c_str());
  if (r.cvrg.size() > CVRG_MAX) return false;
  if (!r.cvrg.empty()) memcpy(d + CVRG_AT, r.cvrg.data(), r.cvrg.size());
  d[PERIOD_AT] = r.period;
  d[WIND_ALT_AT] = r.wind_alt;
  return true;
}

uint32_t product_at(uint32_t n, uint32_t* size) {
  // 0 cannot be mistaken for a place, as the lowest offset is 3356; size is then left untouched.
  if (n >= 24) return 0;
  if (size) *size = CATALOGUE[n].size;
  return CATALOGUE[n].at;
}

// Three bytes a run, a 16-bit length and a code. Nothing marks the end of a row, so a reader needs
// the row index.
bytes runs_of(const std::vector<row>& rows) {
  bytes b;
  for (const row& rw : rows)
    for (const run& u : rw) {
      put16(b, u.len);
      put8(b, u.code);
    }
  return b;
}

// The run data (block 0) and the row index (block 1) after a header.
static product raster_of(const bytes& hdr, const grid& g) {
  bytes runs, index;
  for (const row& rw : g.row_runs) {
    // Each entry is the byte offset of its row within the run data, noted before the row is
    // appended. Rows of two runs and one run give 0 and 6; an empty row shares its offset with the
    // next.
    put32(index, static_cast<uint32_t>(runs.size()));
    const bytes one = runs_of({rw});
    runs.insert(runs.end(), one.begin(), one.end());
  }
  return assemble(hdr, runs, index);
}

product precip(const grid& g) {
  bytes h(IOP_WX_RGN_PRECIP_HDR);
  iop_wx_rgn_put_precip_hdr(h.data(), {g.lat, g.lon, g.ref_lat, g.day, g.hour, g.minute, g.type_flag, g.cols, g.rows,
                                       g.cell_m});
  return raster_of(h, g);
}

product grid_prod(const grid& g) {
  bytes h;
  puti(h, g.lat);
  puti(h, g.lon);
  time3(h, g.day, g.hour, g.minute);
  puti(h, g.ref_lat);
  put16(h, g.cols);
  put16(h, g.rows);
  put16(h, g.cell_m);
  // The legend makes the header's length vary: the runs start at 21 plus its size, which block 0
  // records.
  h.insert(h.end(), g.legend.begin(), g.legend.end());
  return raster_of(h, g);
}

product areas(const std::vector<area_item>& items, uint8_t day, uint8_t hour, uint8_t minute) {
  bytes h, tbl, pool;
  time3(h, day, hour, minute);
  put8(h, static_cast<uint8_t>(items.size()));
  for (const area_item& it : items) {
    put8(tbl, it.kind);
    // Eight bytes a point, so a triangle has length 24. The table entry is 17 bytes with its two
    // zero words, and the count in the header is a single byte.
    put32(tbl, static_cast<uint32_t>(8 * it.pts.size()));
    put32(tbl, static_cast<uint32_t>(pool.size()));
    put32(tbl, 0);
    put32(tbl, 0);
    for (const pt& p : it.pts) {
      puti(pool, p.lat);
      puti(pool, cmpl(p.lon));
    }
  }
  return assemble(h, tbl, pool);
}

product tfrs(const std::vector<tfr_rec>& recs, uint8_t day, uint8_t hour, uint8_t minute) {
  bytes h, tbl, pool;
  time3(h, day, hour, minute);
  put16(h, static_cast<uint16_t>(recs.size()));
  for (const tfr_rec& t : recs) {
    str_ref(tbl, pool, t.short_name);
    put32(tbl, 0);
    put32(tbl, 0);
    str_ref(tbl, pool, t.long_name);
    str_ref(tbl, pool, t.floor);
    str_ref(tbl, pool, t.ceil);
    str_ref(tbl, pool, t.eff);
    str_ref(tbl, pool, t.exp);
    put32(tbl, 0);
    put32(tbl, 0);
    puti(tbl, t.north);
    puti(tbl, cmpl(t.west));
    puti(tbl, t.south);
    puti(tbl, cmpl(t.east));
    // An element takes 19 bytes. A shape_len of 0 or more is written instead of the true length,
    // so a test can state a wrong one.
    put32(tbl, t.shape_len >= 0 ? static_cast<uint32_t>(t.shape_len) : static_cast<uint32_t>(19 * t.shape.size()));
    // Must come after the strings are in the pool and before the elements are, or the offset would
    // not point at the shape.
    put32(tbl, static_cast<uint32_t>(pool.size()));
    for (const tfr_elem& e : t.shape) {
      put8(pool, e.kind);
      put8(pool, e.part);
      puti(pool, e.a);
      puti(pool, cmpl(e.b));
      puti(pool, e.c);
      // For kind 1 the fourth value is a longitude and is complemented like b; for other kinds it
      // is written as it is.
      puti(pool, e.kind == 1 ? cmpl(e.d) : e.d);
      put8(pool, e.dir);
    }
  }
  return assemble(h, tbl, pool);
}

product metars(const std::vector<metar_ent>& ents, uint8_t day, uint8_t hour, uint8_t minute) {
  bytes h, tbl;
  time3(h, day, hour, minute);
  put16(h, static_cast<uint16_t>(ents.size()));
  for (const metar_ent& e : ents) {
    // Always four bytes: a shorter ident is padded with zeros, a longer one cut.
    for (size_t i = 0; i < 4; ++i) put8(tbl, i < e.ident.size() ? static_cast<uint8_t>(e.ident[i]) : 0);
    put8(tbl, e.cat);
  }
  return assemble(h, tbl, {});
}

product cells(const std::vector<cell>& cs, uint8_t day, uint8_t hour, uint8_t minute) {
  bytes h, tbl;
  time3(h, day, hour, minute);
  put16(h, static_cast<uint16_t>(cs.size()));
  for (const cell& c : cs) {
    // The zero fillers keep the fields at their places in a 26-byte record.
    for (int i = 0; i < 5; ++i) put8(tbl, 0);
    put8(tbl, c.base);
    put8(tbl, c.top);
    put16(tbl, 0);
    puti(tbl, c.lat);
    puti(tbl, c.lon);
    put16(tbl, c.dir);
    put8(tbl, c.speed);
    for (int i = 0; i < 5; ++i) put8(tbl, 0);
    put8(tbl, c.shown);
  }
  return assemble(h, tbl, {});
}

product counties(const std::vector<county>& cs, uint8_t day, uint8_t hour, uint8_t minute) {
  bytes h, tbl;
  time3(h, day, hour, minute);
  put16(h, static_cast<uint16_t>(cs.size()));
  for (const county& c : cs) {
    bytes rec(46, 0);
    // A name of 14 or more bytes fills its field with no terminator.
    memcpy(rec.data(), c.name.data(), c.name.size() < 14 ? c.name.size() : 14);
    set32(rec, 32, static_cast<uint32_t>(c.lat));
    set32(rec, 36, static_cast<uint32_t>(c.lon));
    rec[44] = c.kind;
    rec[45] = c.present;
    tbl.insert(tbl.end(), rec.begin(), rec.end());
  }
  return assemble(h, tbl, {});
}

product frz_lvl(const std::vector<std::vector<segment>>& levels, const std::vector<int>& counts) {
  bytes h;
  time3(h, 1, 0, 0);
  product p;
  p.data = h;
  // A fixed layout without blocks: ten levels of 16386 bytes, each with 1024 start points, 1024
  // end points and a 16-bit count. With the 3-byte time that is 163863, exactly the room of
  // product 13.
  p.data.resize(3 + 10 * 16386, 0);
  for (size_t l = 0; l < levels.size() && l < 10; ++l) {
    const size_t base = 3 + 16386 * l;
    for (size_t i = 0; i < levels[l].size() && i < 1024; ++i) {
      bytes s;
      puti(s, levels[l][i].a.lat);
      puti(s, levels[l][i].a.lon);
      memcpy(p.data.data() + base + 8 * i, s.data(), 8);
      bytes e;
      puti(e, levels[l][i].b.lat);
      puti(e, levels[l][i].b.lon);
      // Ends lie in an array of their own, so segment i is split between 8 * i and 8192 + 8 * i.
      memcpy(p.data.data() + base + 8192 + 8 * i, e.data(), 8);
    }
    // An entry in counts overrides the real number of segments.
    const int n = l < counts.size() ? counts[l] : static_cast<int>(levels[l].size());
    p.data[base + 16384] = static_cast<uint8_t>(n);
    p.data[base + 16385] = static_cast<uint8_t>(n >> 8);
  }
  return p;
}

product cyclones(const std::vector<storm>& ss, uint8_t day, uint8_t hour, uint8_t minute) {
  bytes h, tbl, pool;
  time3(h, day, hour, minute);
  put8(h, static_cast<uint8_t>(ss.size()));
  for (const storm& s : ss) {
    put32(tbl, static_cast<uint32_t>(s.name.size()));
    put32(tbl, static_cast<uint32_t>(pool.size()));
    pool.insert(pool.end(), s.name.begin(), s.name.end());
    put32(tbl, 0);
    // Taken after the name is appended: a first storm with a 5-letter name has its track at 5.
    // Each track point takes 12 bytes.
    put32(tbl, static_cast<uint32_t>(pool.size()));
    put8(tbl, static_cast<uint8_t>(s.track.size()));
    for (int i = 0; i < 3; ++i) put8(tbl, 0);
    for (const track_pt& t : s.track) {
      time3(pool, t.day, t.hour, t.minute);
      put8(pool, 0);
      puti(pool, t.lat);
      puti(pool, t.lon);
    }
  }
  return assemble(h, tbl, pool);
}

}  // namespace wxp
