// The terrain database writer: lays out the headers, tables and coded grids of the three
// databases in the order the task-side reader expects them.
#include "tdb_write.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tdb_enc.h"

namespace tdbgen {

namespace {

// Builds each database in one growing byte vector. Headers and record tables are reserved as zeros
// and filled in place with put16 and put32, while coded grids and obstacle entries are appended
// behind them, so a stored offset is the vector's size just before the append. Terrain and airport
// elevations pass through code_grid to raw_sample and encode_grid; obstacles are sorted into cells
// instead. The three writers finish with append_crc, and set_header_record may then be applied to
// the result, replacing that trailer.
constexpr uint32_t HDR = 152, LAYER_HDR = 28, BAND_HDR = 44, BLK_REC = 28, APT_REC = 48, OBST_REC = 12,
                   CELL_REC = 10, CELL_MAX = 1280, NO_DATA = 0xFFFFFFFFu;
// 90 and 180 degrees at 5965200 units a degree.
constexpr int32_t LAT_MAX = 536868000, LON_HALF = 1073736000;
constexpr char NOTICE[] = "DEMO DATA - NOT FOR NAVIGATION";
constexpr char LABEL[] = "DEMO DATA";

// Least significant byte first: 0x1234 is stored as 34 12. The two bytes must already exist, since
// nothing here grows the vector.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Grows the vector by two bytes and fills them, so the value lands at the current end.
void app16(std::vector<uint8_t>& b, uint32_t v) {
  b.resize(b.size() + 2);
  put16(b, b.size() - 2, v);
}
void app32(std::vector<uint8_t>& b, uint32_t v) {
  b.resize(b.size() + 4);
  put32(b, b.size() - 4, v);
}

// The header record's fields (see db_header), as offsets in the database.
enum : size_t {
  REC_DAY = 16, REC_MONTH = 18, REC_YEAR = 20, REC_DESC = 48, REC_PART = 88, REC_REV = 134,
  REC_DAY2 = 146, REC_MONTH2 = 148, REC_YEAR2 = 150, REC_END = 152,
  PART_LEN = 32, REV_LEN = 6,
};

// A database's first bytes: the label "DEMO DATA" and, in its header record's description, the
// notice; the record's other fields blank (a database without a header record).
std::vector<uint8_t> with_description(size_t header_end) {
  // header_end must reach past the notice, which takes bytes 48 to 77. The writers below ask for
  // at least 156 bytes. Neither text is stored with its terminator; the zeros around it serve as
  // one.
  std::vector<uint8_t> b(header_end, 0);
  memcpy(b.data(), LABEL, sizeof LABEL - 1);
  memcpy(b.data() + REC_DESC, NOTICE, sizeof NOTICE - 1);
  return b;
}

// Clears the whole field first so that a shorter text leaves nothing of a longer one behind. The
// text must fit the field; check_header keeps it at least one byte shorter, so a zero always
// follows it.
void put_text(std::vector<uint8_t>& b, size_t at, size_t field, const std::string& text) {
  memset(b.data() + at, 0, field);
  memcpy(b.data() + at, text.data(), text.size());
}

void put_date(std::vector<uint8_t>& b, size_t day, size_t month, size_t year, const db_date& d) {
  put16(b, day, d.day);
  put16(b, month, d.month);
  put16(b, year, d.year);
}

// Expects month 1 to 12, as it indexes the table with month - 1. February has 29 days in 2000 and
// 2024 but 28 in 2100.
uint32_t days_in(uint32_t month, uint32_t year) {
  static const uint8_t DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The month is tested before days_in is called, so the table lookup stays in range.
bool date_valid(const db_date& d) {
  return d.year >= 1990 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= days_in(d.month, d.year);
}

void check_header(const db_header& h) {
  if (h.part.empty() || h.part.size() >= PART_LEN || h.rev.empty() || h.rev.size() >= REV_LEN)
    throw std::invalid_argument("tdb_write: a part number is 1 to 31 characters, a revision 1 to 5");
  // From revision 2.01 on a record names a board-code record elsewhere in the database, which
  // this writer does not lay out.
  if (h.rev.compare("2.01") >= 0) throw std::invalid_argument("tdb_write: revisions from 2.01 on are not written");
  // The first date is required. A second date with year 0 counts as absent and is not checked.
  if (!date_valid(h.first) || (h.second.year && !date_valid(h.second)))
    throw std::invalid_argument("tdb_write: a header date is not a calendar date from 1990");
}

// The limit is the NO_DATA marker itself, so a real offset can never be mistaken for a missing
// grid.
uint32_t checked_ofst(size_t v) {
  if (v >= NO_DATA) throw std::length_error("tdb_write: database larger than 4 GB");
  return static_cast<uint32_t>(v);
}

// One coded quadrant or airport grid: its stream and its highest raw sample (-32767 when no
// sample has data).
struct coded {
  std::vector<uint8_t> stream;
  int32_t max_raw = ELEV_INVALID;
};

// Converts elevations to raw samples, finds their maximum and codes them. A stream is made even
// when no sample has data; the callers decide whether to keep it.
coded code_grid(const std::vector<int32_t>& elev, uint32_t rows, uint32_t cols, int32_t bias, uint32_t near) {
  coded c;
  std::vector<int32_t> raw(elev.size());
  bool any = false;
  for (size_t i = 0; i < elev.size(); ++i) {
    raw[i] = raw_sample(elev[i], bias, near);
    // Samples without data become raw 0 but must not count toward the maximum. A real elevation
    // clamped to 0 does count, so a maximum of 0 still means that there is data.
    if (elev[i] != ELEV_INVALID) {
      any = true;
      c.max_raw = std::max(c.max_raw, raw[i]);
    }
  }
  if (!any) c.max_raw = ELEV_INVALID;
  c.stream = encode_grid(raw, rows, cols, near);
  return c;
}

// Guards the divisions and halvings in write_terrain: block sizes must not be zero, and the sample
// counts must be even to split into quadrants. The 64-bit casts keep the remainders signed; in
// 32-bit unsigned arithmetic -240 % 120 would give 16 instead of 0.
void check_band(const band_spec& b) {
  if (b.blk_h == 0 || b.blk_w == 0 || b.spc_lat == 0 || b.spc_lon == 0 || b.rows > 120 || b.cols > 120 ||
      b.rows % 2 || b.cols % 2 || b.near > 30 || b.south >= b.north || b.west >= b.east ||
      b.south % static_cast<int64_t>(b.blk_h) || b.north % static_cast<int64_t>(b.blk_h) ||
      b.west % static_cast<int64_t>(b.blk_w) || b.east % static_cast<int64_t>(b.blk_w) || b.south < -LAT_MAX ||
      b.north > LAT_MAX || b.west < -LON_HALF || b.east > LON_HALF) {
    throw std::invalid_argument("tdb_write: band out of range or not aligned to its blocks");
  }
}

}  // namespace

int32_t raw_sample(int32_t elev, int32_t bias, uint32_t near) {
  if (elev == ELEV_INVALID) return 0;
  // The upper limit is lowered by near so that a sample reconstructed too high by that much still
  // fits 14 bits. With bias 1000 and near 2, 250 becomes 1250, 16000 becomes 16381 and -1200
  // becomes 0.
  return std::clamp(elev + bias, 0, 16383 - static_cast<int32_t>(near));
}

void append_crc(std::vector<uint8_t>& db) {
  // zlib returns the CRC with its final inversion, and inverting again gives the bare register.
  // Stored least significant byte first, it brings a register that is run on over these four bytes
  // to zero.
  const uint32_t reg = ~static_cast<uint32_t>(crc32_z(0, db.data(), db.size()));
  app32(db, reg);
}

void set_header_record(std::vector<uint8_t>& db, const db_header& h) {
  // Checked before the first change, so a refused header leaves the database as it was.
  check_header(h);
  // 156 bytes is the least that holds the record area, which ends at 152, and the four CRC bytes.
  if (db.size() < REC_END + 4) throw std::invalid_argument("tdb_write: not a written database");
  db.resize(db.size() - 4);   // the CRC register, made again below
  // The fields are overwritten completely, so calling this again replaces an earlier record. An
  // absent second date is written as it stands, normally as zeros.
  put_date(db, REC_DAY, REC_MONTH, REC_YEAR, h.first);
  put_date(db, REC_DAY2, REC_MONTH2, REC_YEAR2, h.second);
  put_text(db, REC_PART, PART_LEN, h.part);
  put_text(db, REC_REV, REV_LEN, h.rev);
  append_crc(db);
}

std::vector<uint8_t> write_terrain(const terrain_spec& spec, const elev_fn& elev) {
  const uint32_t nl = static_cast<uint32_t>(spec.layers.size());
  // One more 28-byte slot than there are layers: the slot at 128 holds the bias and layer count in
  // its last four bytes, and layer 1 starts at 156.
  std::vector<uint8_t> b = with_description(128 + LAYER_HDR * (nl + 1));
  put16(b, HDR, static_cast<uint16_t>(spec.bias));
  put16(b, HDR + 2, nl);
  for (uint32_t l = 0; l < nl; ++l) {
    const auto& bands = spec.layers[l];
    const size_t lh = 128 + LAYER_HDR * (l + 1);
    const size_t tbl = b.size();
    put32(b, lh + 20, checked_ofst(tbl));
    put32(b, lh + 24, static_cast<uint32_t>(bands.size()));
    // All band headers of a layer are reserved together before the first block table, so they stay
    // contiguous. Later appends may move the vector's storage, which is why positions are kept as
    // indices and not as pointers.
    b.resize(tbl + BAND_HDR * bands.size());
    for (size_t n = 0; n < bands.size(); ++n) {
      const band_spec& bs = bands[n];
      // Must come before the divisions below; it also ensures that they leave no remainder.
      check_band(bs);
      const uint32_t brows = static_cast<uint32_t>((static_cast<int64_t>(bs.north) - bs.south) / bs.blk_h);
      const uint32_t bcols = static_cast<uint32_t>((static_cast<int64_t>(bs.east) - bs.west) / bs.blk_w);
      const size_t bh = tbl + BAND_HDR * n;
      const size_t blk_tbl = b.size();
      const uint32_t f[] = {static_cast<uint32_t>(bs.south), static_cast<uint32_t>(bs.west),
                            static_cast<uint32_t>(bs.north), static_cast<uint32_t>(bs.east),
                            bs.blk_h, bs.blk_w, bs.spc_lat, bs.spc_lon, checked_ofst(blk_tbl)};
      for (int i = 0; i < 9; ++i) put32(b, bh + 4 * i, f[i]);
      put16(b, bh + 36, bs.rows);
      put16(b, bh + 38, bs.cols);
      // The block records are reserved zeroed right behind what is already written, and the
      // streams of the blocks follow the complete table.
      b.resize(blk_tbl + static_cast<size_t>(BLK_REC) * brows * bcols);
      const uint32_t qr = bs.rows / 2, qc = bs.cols / 2;
      // Block rows run from south to north, and blocks within a row from west to east.
      for (uint32_t br = 0; br < brows; ++br) {
        for (uint32_t bc = 0; bc < bcols; ++bc) {
          const size_t rec = blk_tbl + static_cast<size_t>(BLK_REC) * (br * bcols + bc);
          const int64_t lat0 = bs.south + static_cast<int64_t>(br) * bs.blk_h;
          const int64_t lon0 = bs.west + static_cast<int64_t>(bc) * bs.blk_w;
          coded q[4];
          bool any = false;
          for (uint32_t k = 0; k < 4; ++k) {
            std::vector<int32_t> g(static_cast<size_t>(qr) * qc);
            // Bit 1 of k selects the northern half and bit 0 the eastern half: 0 is south-west, 1
            // south-east, 2 north-west, 3 north-east.
            const int64_t qlat = lat0 + (k >> 1) * (bs.blk_h / 2), qlon = lon0 + (k & 1) * (bs.blk_w / 2);
            for (uint32_t r = 0; r < qr; ++r) {
              for (uint32_t c = 0; c < qc; ++c) {
                g[r * qc + c] = elev(static_cast<int32_t>(qlat + static_cast<int64_t>(r) * bs.spc_lat),
                                     static_cast<int32_t>(qlon + static_cast<int64_t>(c) * bs.spc_lon));
              }
            }
            q[k] = code_grid(g, qr, qc, spec.bias, bs.near);
            // A quadrant without data keeps its maximum of -32767 and a length of 0, and adds no
            // bytes to the block.
            if (q[k].max_raw == ELEV_INVALID) q[k].stream.clear();
            any |= q[k].max_raw != ELEV_INVALID;
          }
          size_t total = 0;
          for (const auto& c : q) total += c.stream.size();
          // The total goes into a 16-bit field. Each quadrant's length is part of it and so fits
          // as well.
          if (total > 0xFFFF) throw std::length_error("tdb_write: block streams longer than 65535 bytes");
          put16(b, rec, static_cast<uint32_t>(total));
          put16(b, rec + 2, bs.near);
          for (uint32_t k = 0; k < 4; ++k) put16(b, rec + 8 + 2 * k, static_cast<uint16_t>(q[k].max_raw));
          for (uint32_t k = 0; k < 4; ++k) put16(b, rec + 20 + 2 * k, static_cast<uint32_t>(q[k].stream.size()));
          if (!any) {
            // A block without any data gets the marker in place of an offset, and nothing is
            // appended for it.
            put32(b, rec + 16, NO_DATA);
            continue;
          }
          // The offset points at the 32-bit total length; the quadrant streams follow it in the
          // order of k without gaps.
          put32(b, rec + 16, checked_ofst(b.size()));
          app32(b, static_cast<uint32_t>(total));
          for (const auto& c : q) b.insert(b.end(), c.stream.begin(), c.stream.end());
        }
      }
    }
  }
  append_crc(b);
  return b;
}

std::vector<uint8_t> write_airports(const airport_spec& spec) {
  std::vector<apt_grid> apts = spec.airports;
  // Sorts a copy, as the caller's list is const. Keys compare byte by byte, and equal keys are all
  // kept.
  std::sort(apts.begin(), apts.end(), [](const apt_grid& a, const apt_grid& b) { return a.key < b.key; });
  const uint32_t n = static_cast<uint32_t>(apts.size());
  if (n > 0xFFFF) throw std::length_error("tdb_write: too many airports");
  std::vector<uint8_t> b = with_description(162 + static_cast<size_t>(APT_REC) * n);
  put16(b, HDR, static_cast<uint16_t>(spec.bias));
  put16(b, HDR + 2, n);
  put16(b, HDR + 4, spec.range);
  put32(b, HDR + 6, static_cast<uint32_t>(spec.resolution));
  for (uint32_t i = 0; i < n; ++i) {
    const apt_grid& a = apts[i];
    if (a.key.size() != 6 || a.rows > 80 || a.cols > 80 || a.near > 30 || a.spc_lat == 0 || a.spc_lon == 0 ||
        a.elev.size() != static_cast<size_t>(a.rows) * a.cols) {
      throw std::invalid_argument("tdb_write: airport grid out of range");
    }
    const size_t rec = 162 + static_cast<size_t>(APT_REC) * i;
    memcpy(b.data() + rec, a.key.data(), 6);
    // North and east are the last units inside the grid, not the edge beyond it: south 0 with 80
    // rows of 100 units gives 7999.
    const uint32_t f[] = {static_cast<uint32_t>(a.south), static_cast<uint32_t>(a.west),
                          static_cast<uint32_t>(a.south + static_cast<int32_t>(a.rows * a.spc_lat) - 1),
                          static_cast<uint32_t>(a.west + static_cast<int32_t>(a.cols * a.spc_lon) - 1), a.spc_lat,
                          a.spc_lon};
    for (int k = 0; k < 6; ++k) put32(b, rec + 8 + 4 * k, f[k]);
    put16(b, rec + 38, a.rows);
    put16(b, rec + 40, a.cols);
    put16(b, rec + 42, a.near);
    // Coded before no_grid is looked at, because the record holds the highest sample even when the
    // grid itself is left out.
    const coded c = code_grid(a.elev, a.rows, a.cols, spec.bias, a.near);
    put16(b, rec + 44, static_cast<uint16_t>(c.max_raw));
    if (a.no_grid) {
      put32(b, rec + 32, NO_DATA);
      continue;
    }
    if (c.stream.size() > 0xFFFF) throw std::length_error("tdb_write: airport stream longer than 65535 bytes");
    put32(b, rec + 32, checked_ofst(b.size()));
    put16(b, rec + 36, static_cast<uint32_t>(c.stream.size()));
    app32(b, static_cast<uint32_t>(c.stream.size()));
    b.insert(b.end(), c.stream.begin(), c.stream.end());
  }
  append_crc(b);
  return b;
}

std::vector<uint8_t> write_obstacles(const obstacle_spec& spec) {
  // Whole cells must cover the range exactly; the positivity tests come first because the values
  // are divisors.
  if (spec.cell_h <= 0 || spec.cell_w <= 0 || LAT_MAX % spec.cell_h || LON_HALF % spec.cell_w) {
    throw std::invalid_argument("tdb_write: obstacle cells do not divide the earth");
  }
  // Cells of 5 degrees give 72 to a row and 36 rows, 2592 in all.
  const uint32_t per_row = static_cast<uint32_t>(2 * LON_HALF / spec.cell_w);
  const uint32_t cells = per_row * static_cast<uint32_t>(2 * LAT_MAX / spec.cell_h);
  std::vector<std::vector<const obstacle*>> in(cells);
  for (const obstacle& o : spec.obstacles) {
    // The northern and eastern limits are excluded, since a point on them would index one row or
    // column past the last.
    if (o.lat < -LAT_MAX || o.lat >= LAT_MAX || o.lon < -LON_HALF || o.lon >= LON_HALF) {
      throw std::invalid_argument("tdb_write: obstacle outside the earth");
    }
    // Cells are numbered from the south-west corner, eastward first. With 5-degree cells, latitude
    // and longitude 0 fall into column 36 of row 18, cell 1332.
    const uint32_t c = static_cast<uint32_t>((static_cast<int64_t>(o.lon) + LON_HALF) / spec.cell_w) +
                       static_cast<uint32_t>((static_cast<int64_t>(o.lat) + LAT_MAX) / spec.cell_h) * per_row;
    // Only pointers into spec.obstacles are kept, which stay valid because the list is not changed
    // during the call.
    in[c].push_back(&o);
    if (in[c].size() > CELL_MAX) throw std::length_error("tdb_write: more than 1280 obstacles in a cell");
  }
  std::vector<uint8_t> b = with_description(172 + static_cast<size_t>(CELL_REC) * cells);
  put32(b, 160, static_cast<uint32_t>(spec.cell_h));
  put32(b, 164, static_cast<uint32_t>(spec.cell_w));
  put16(b, 168, spec.bias);
  for (uint32_t c = 0; c < cells; ++c) {
    const size_t rec = 172 + static_cast<size_t>(CELL_REC) * c;
    // An empty cell gets the marker as its offset, and its count stays 0 from the reservation.
    if (in[c].empty()) {
      put32(b, rec, NO_DATA);
      continue;
    }
    put32(b, rec, checked_ofst(b.size()));
    put32(b, rec + 4, static_cast<uint32_t>(in[c].size()));
    for (const obstacle* o : in[c]) {
      app32(b, static_cast<uint32_t>(o->lat));
      app32(b, static_cast<uint32_t>(o->lon));
      app16(b, static_cast<uint16_t>(o->top + spec.bias));
      // The height above ground sits above two low bits, of which bit 1 is the light: 100 m
      // lighted gives 402.
      app16(b, static_cast<uint16_t>((o->agl * 4) | (o->lighted ? 2 : 0)));
    }
  }
  append_crc(b);
  return b;
}

}  // namespace tdbgen
