// The map tile encoder (see FORMAT.md, section 2).
#include "map_tile.h"

#include <cstring>
#include <stdexcept>

namespace mapgen {

namespace {

// Encodes one tile as three byte vectors: region data, tile tree and labels. Region data comes
// first, because the offsets and kind flags collected while packing the subdivisions go into the
// tree's subdivision records. The tree grows by appending, and each optional section writes its
// start offset into the header already at the front of the vector just before its bytes are added.
// Sections that need a longer header than the caller asked for are either left out or throw.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put24(std::vector<uint8_t>& b, size_t at, int32_t v) {
  // Only the upper 24 of the 32 bits are kept; the low byte is dropped. Going through unsigned
  // keeps the sign bits, so -256 becomes FF FF FF.
  const uint32_t u = static_cast<uint32_t>(v) >> 8;
  for (int i = 0; i < 3; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Subdivision data: the pointers of the second to last present kind, then the kinds in order.
std::vector<uint8_t> subdiv_data(const tile_subdiv& s, uint8_t* flags) {
  int present = 0;
  *flags = 0;
  for (int k = 0; k < 5; ++k)
    if (!s.kind[k].empty()) {
      ++present;
      *flags = static_cast<uint8_t>(*flags | (1u << k));
    }
  std::vector<uint8_t> out;
  if (present == 0) return out;
  // The first present kind needs no pointer, as it starts right after the pointers.
  out.resize(2 * (present - 1));
  int seen = 0;
  for (int k = 0; k < 5; ++k) {
    if (s.kind[k].empty()) continue;
    // Pointers count from the start of this subdivision's data, their own bytes included. With 10
    // bytes of kind 0 and 5 of kind 3 there is one pointer; kind 0 starts at 2, the pointer holds
    // 12 and the flags are 0x09.
    if (seen > 0) put16(out, 2 * (seen - 1), static_cast<uint32_t>(out.size()));
    out.insert(out.end(), s.kind[k].begin(), s.kind[k].end());
    ++seen;
  }
  return out;
}

}  // namespace

tile_files write_tile(const tile_desc& d) {
  tile_files t;
  // Region data.
  t.rgn.assign(d.rgn_len, 0);
  put16(t.rgn, 0, d.rgn_len);
  memcpy(&t.rgn[2], "TAVRIK RGN", 10);
  put16(t.rgn, 0x0C, 1);
  std::vector<uint32_t> ofst;
  std::vector<uint8_t> flags;
  std::vector<uint8_t> data;
  for (const tile_subdiv& s : d.subdivs) {
    uint8_t f = 0;
    const std::vector<uint8_t> sd = subdiv_data(s, &f);
    // An empty subdivision gets the same offset as the one after it.
    ofst.push_back(static_cast<uint32_t>(data.size()));
    flags.push_back(f);
    data.insert(data.end(), sd.begin(), sd.end());
  }
  // Extended sections after the standard data: areas, lines, points, each subdivision's
  // records back to back; xofst[k][i] is subdivision i's start in section k (one more entry
  // ends the last).
  bool ext = false;
  for (const tile_subdiv& s : d.subdivs)
    for (const auto& x : s.xkind) ext = ext || !x.empty();
  const uint16_t rgn_len = ext ? std::max<uint16_t>(d.rgn_len, 0x7D) : d.rgn_len;
  // The longer header replaces the first one whole. This must happen before any data is appended,
  // since assign drops what the vector holds.
  if (rgn_len != d.rgn_len) {
    t.rgn.assign(rgn_len, 0);
    put16(t.rgn, 0, rgn_len);
    memcpy(&t.rgn[2], "TAVRIK RGN", 10);
    put16(t.rgn, 0x0C, 1);
  }
  std::vector<uint32_t> xofst[3];
  std::vector<uint8_t> xdata[3];
  for (int k = 0; k < 3 && ext; ++k) {
    for (const tile_subdiv& s : d.subdivs) {
      xofst[k].push_back(static_cast<uint32_t>(xdata[k].size()));
      xdata[k].insert(xdata[k].end(), s.xkind[k].begin(), s.xkind[k].end());
    }
    // The closing entry equals the section's size, so each list has one more entry than there are
    // subdivisions.
    xofst[k].push_back(static_cast<uint32_t>(xdata[k].size()));
  }
  put32(t.rgn, 0x15, rgn_len);
  put32(t.rgn, 0x19, static_cast<uint32_t>(data.size()));
  t.rgn.insert(t.rgn.end(), data.begin(), data.end());
  for (int k = 0; k < 3 && ext; ++k) {
    put32(t.rgn, 0x1D + 0x1C * k, static_cast<uint32_t>(t.rgn.size()));
    put32(t.rgn, 0x1D + 0x1C * k + 4, static_cast<uint32_t>(xdata[k].size()));
    t.rgn.insert(t.rgn.end(), xdata[k].begin(), xdata[k].end());
  }

  // Tile tree: header, level records, subdivision records and the end value.
  uint8_t lowest = 8;
  for (const tile_level& l : d.levels) lowest = std::min(lowest, l.num);
  // The scratch header is at least 0x9A bytes long, so the fields below can be written without
  // length tests. The resize to tre_len further down cuts off those that a shorter header does not
  // have.
  std::vector<uint8_t> hdr(std::max<size_t>(d.tre_len, 0x9A), 0);
  put16(hdr, 0, d.tre_len);
  memcpy(&hdr[2], "TAVRIK TRE", 10);
  put16(hdr, 0x0C, d.tre_version);
  put16(hdr, 0x0E, d.year);
  hdr[0x10] = d.month;
  hdr[0x11] = d.day;
  hdr[0x12] = d.hour;
  hdr[0x13] = d.minute;
  put24(hdr, 0x15, d.north);
  put24(hdr, 0x18, d.east);
  put24(hdr, 0x1B, d.south);
  put24(hdr, 0x1E, d.west);
  std::vector<uint8_t> lvls;
  for (const tile_level& l : d.levels) {
    uint32_t cnt = 0;
    for (const tile_subdiv& s : d.subdivs) cnt += s.level == l.num;
    // Level 2 with its flag, res 20 and 5 subdivisions is written as 82 14 05 00.
    const uint32_t r = l.num | (l.flag ? 0x80u : 0u) | (uint32_t{l.res} << 8) | (cnt << 16);
    for (int i = 0; i < 4; ++i) lvls.push_back(static_cast<uint8_t>(r >> (8 * i)));
  }
  put32(hdr, 0x21, d.tre_len);
  put32(hdr, 0x25, static_cast<uint32_t>(lvls.size()));
  put32(hdr, 0x29, d.tre_len + static_cast<uint32_t>(lvls.size()));
  if (d.id_field) put32(hdr, 0x74, d.id);
  put32(hdr, 0x3F, d.disp_word);
  put32(hdr, 0x43, d.tile_class);
  put32(hdr, 0x78, d.scale);
  hdr.resize(d.tre_len);
  t.tre = hdr;
  t.tre.insert(t.tre.end(), lvls.begin(), lvls.end());
  for (size_t i = 0; i < d.subdivs.size(); ++i) {
    const tile_subdiv& s = d.subdivs[i];
    std::vector<uint8_t> r(16, 0);
    // The offset has the low 28 bits and the flags of kinds 0 to 3 the top four; the flag of kind
    // 4 goes into bit 15 of the height. Offset 0x100 with flags 0x13 gives 0x30000100 and a height
    // with its top bit set.
    put32(r, 0, ofst[i] | (uint32_t{static_cast<uint8_t>(flags[i] & 0x0F)} << 28));
    put24(r, 4, s.lon);
    put24(r, 7, s.lat);
    put16(r, 10, (s.half_w & 0x7FFF) | (s.last ? 0x8000u : 0u));
    put16(r, 12, (s.half_h & 0x7FFF) | ((flags[i] & 0x10) ? 0x8000u : 0u));
    put16(r, 14, s.child);
    // Records of the lowest level have no child field, so they take 14 bytes instead of 16.
    if (s.level == lowest) r.resize(14);
    t.tre.insert(t.tre.end(), r.begin(), r.end());
  }
  std::vector<uint8_t> end(4, 0);
  // The end value closes the last subdivision's data as the next record's offset closes the
  // others.
  put32(end, 0, static_cast<uint32_t>(data.size()));
  t.tre.insert(t.tre.end(), end.begin(), end.end());
  if (!d.txt_refs.empty() && d.tre_len >= 0x3B) {
    put32(t.tre, 0x31, static_cast<uint32_t>(t.tre.size()));
    put32(t.tre, 0x35, static_cast<uint32_t>(3 * d.txt_refs.size()));
    put16(t.tre, 0x39, 3);
    for (uint32_t r : d.txt_refs)
      for (int i = 0; i < 3; ++i) t.tre.push_back(static_cast<uint8_t>(r >> (8 * i)));
  }

  // Extended subdivision records: one per subdivision and one more, from subdivision 1.
  if (ext) {
    // The fields written below reach up to 0x8A, so a shorter header would have them overwrite the
    // level records.
    if (d.tre_len < 0x8A || d.year <= 2000) throw std::runtime_error("extended records need the extended TRE header");
    const uint32_t at = static_cast<uint32_t>(t.tre.size()), rec = 12;
    // One round more than there are subdivisions picks up the closing entries of xofst. Each
    // record is three 4-byte starts, so 4 subdivisions give 5 records and 60 bytes.
    for (size_t i = 0; i <= d.subdivs.size(); ++i)
      for (int k = 0; k < 3; ++k) {
        std::vector<uint8_t> w(4, 0);
        put32(w, 0, xofst[k][i]);
        t.tre.insert(t.tre.end(), w.begin(), w.end());
      }
    put32(t.tre, 0x7C, at);
    put32(t.tre, 0x80, rec * static_cast<uint32_t>(d.subdivs.size() + 1));
    put16(t.tre, 0x84, rec);
    put32(t.tre, 0x86, 0x7);
  }

  // Type overviews and extended overviews.
  for (int k = 0; k < 3; ++k) {
    if (d.ovw[k].empty()) continue;
    // Each overview has a header slot of 0x0E bytes, so the three need lengths of 0x58, 0x66 and
    // 0x74. An empty overview leaves its slot zero.
    if (d.tre_len < 0x4A + 0x0E * (k + 1)) throw std::runtime_error("an overview past the TRE header");
    put32(t.tre, 0x4A + 0x0E * k, static_cast<uint32_t>(t.tre.size()));
    put32(t.tre, 0x4E + 0x0E * k, static_cast<uint32_t>(d.ovw[k].size()));
    put16(t.tre, 0x52 + 0x0E * k, d.ovw_rec[k]);
    t.tre.insert(t.tre.end(), d.ovw[k].begin(), d.ovw[k].end());
  }
  if (!d.xovw[0].empty() || !d.xovw[1].empty() || !d.xovw[2].empty()) {
    if (d.tre_len < 0x9A || d.year <= 2000) throw std::runtime_error("extended overviews need the extended TRE header");
    // The three extended overviews share one start offset and lie back to back; only their record
    // counts tell them apart.
    put32(t.tre, 0x8A, static_cast<uint32_t>(t.tre.size()));
    put16(t.tre, 0x92, d.xovw_rec);
    for (int k = 0; k < 3; ++k) {
      // xovw_rec must not be 0 here. 8 bytes with a record size of 4 count as 2, and a size that
      // is not a multiple is rounded down.
      put16(t.tre, 0x94 + 2 * k, static_cast<uint32_t>(d.xovw[k].size() / d.xovw_rec));
      t.tre.insert(t.tre.end(), d.xovw[k].begin(), d.xovw[k].end());
    }
  }

  // Labels.
  t.lbl.assign(d.lbl_len, 0);
  put16(t.lbl, 0, d.lbl_len);
  memcpy(&t.lbl[2], "TAVRIK LBL", 10);
  put16(t.lbl, 0x0C, 1);
  // 0x1F is the first length that includes the coding byte at 0x1E. With a shorter header the
  // label data is still appended, but nothing in the header describes it.
  if (d.lbl_len >= 0x1F) {
    put32(t.lbl, 0x15, d.lbl_len);
    put32(t.lbl, 0x19, static_cast<uint32_t>(d.lbl_data.size()));
    // The shift is only recorded; the label data goes in as the caller laid it out.
    t.lbl[0x1D] = d.lbl_shift;
    t.lbl[0x1E] = d.lbl_coding;
  }
  t.lbl.insert(t.lbl.end(), d.lbl_data.begin(), d.lbl_data.end());
  return t;
}

}  // namespace mapgen
