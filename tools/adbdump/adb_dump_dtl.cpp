// The dump of an airport's detail block: the list lengths, the runway, frequency, airport-point,
// NDB and localizer lists, the approaches, arrivals and departures with their segments and
// legs, and the final-approach-segment records. Every entry is shown with its offset and bytes
// and then its fields; walks follow the more-entries bits and stop at the end of the list.
#include <cstdio>

#include "adb_dump_int.h"

namespace adb_dump_int {
namespace {

const uint32_t MAX_WALK = 4096;   // entries of one walk, more than any list holds

// Shared by every walk of one airport. put_apt_detail fills in the position once and resets lim
// before each list, so the nested segment and leg walks are bounded by the list that holds them.
struct apt_ctx {
  const dump_ctx* c;
  uint32_t id;          // the airport's waypoint id
  int64_t lat, lon;     // its reference position, semicircles
  uint64_t lim;         // end of the list being walked
};

uint32_t u8(const apt_ctx& a, uint64_t at) { return adb_file_u8(a.c->f, at); }
uint32_t u16(const apt_ctx& a, uint64_t at) { return adb_file_u16(a.c->f, at); }

void entry_line(const apt_ctx& a, const char* what, uint32_t j, uint64_t at, uint64_t len, int ind) {
  put(a.c->out, "%*s%s %u @0x%06X", ind, "", what, j, static_cast<unsigned>(at));
  put_hex(a.c->out, a.c->f, at, len);
  put(a.c->out, "\n");
}

// Position of an airport point from its 5 bytes of offsets.
void put_pt_posn(const apt_ctx& a, uint64_t at) {
  // The two offsets are 20-bit signed values in steps of 128 semicircles: a signed 16-bit high
  // part and a nibble of byte 4, low for latitude and high for longitude. They are stored as
  // airport minus point, hence the subtraction. For example, a latitude word of -1 with nibble 15
  // gives -16 + 15 = -1, which puts the point one step north of the airport.
  uint32_t b4 = u8(a, at + 4);
  int64_t lat = ((a.lat >> 7) - (static_cast<int64_t>(adb_file_i16(a.c->f, at + 2)) * 16 + (b4 & 0xF))) * 128;
  int64_t lon = ((a.lon >> 7) - (static_cast<int64_t>(adb_file_i16(a.c->f, at)) * 16 + (b4 >> 4))) * 128;
  put(a.c->out, " ");
  put_posn(a.c->out, lat, lon);
}

std::string id6(const apt_ctx& a, uint64_t last, uint32_t k) {
  return q(adb_dump_trim(adb_dump_unpack_id6(a.c->f, last, k)));
}

// True when an entry of len bytes at e lies in the list; otherwise says so.
bool in_list(const apt_ctx& a, const char* what, uint32_t j, uint64_t e, uint64_t len, int ind) {
  // An entry that ends exactly at lim is still inside. A length of zero is refused because the
  // walk would then stay on the same entry until MAX_WALK.
  if (e + len <= a.lim && len > 0) return true;
  put(a.c->out, "%*s%s %u outside the list\n", ind, "", what, j);
  return false;
}

void put_runways(apt_ctx& a, uint64_t e) {
  const dump_ctx& c = *a.c;
  for (uint32_t j = 0; j < MAX_WALK; ++j) {
    uint32_t b2 = u8(a, e + 2), f5 = u16(a, e + 5);
    // The fixed part is followed by up to three optional parts, flagged by bits 2, 3 and 4 of f5.
    // With those bits at 0b011 the entry takes s(2) + s(3) + s(4). The bit 4 part is decoded
    // nowhere below, yet it must be counted or the next runway would be read from the wrong
    // offset.
    uint64_t len = c.s(2) + (f5 >> 2 & 1 ? c.s(3) : 0) + (f5 >> 3 & 1 ? c.s(4) : 0) + (f5 >> 4 & 1 ? c.s(5) : 0);
    if (!in_list(a, "runway", j, e, len, 4)) return;
    entry_line(a, "runway", j, e, len, 4);
    uint32_t b3 = u8(a, e + 3);
    put(c.out, "      len_ft=%u surface=%u lighting=%u near=%u suffix=%u bearing=%u r0=%u r1=%u width_ft=%u\n",
        u16(a, e), b2 & 0xF, b2 >> 4 & 7, b3 & 0x1F, b3 >> 5, u8(a, e + 4), f5 & 1, f5 >> 1 & 1, f5 >> 5);
    uint64_t o = e + c.s(2);
    if (f5 >> 2 & 1) {
      put(c.out, "      far_end=%u\n", u8(a, o) & 0x1F);
      o += c.s(3);
    }
    // The elevations are two packed 12-bit signed values. With w8 = 0xF123 and byte 10 = 0xFF, the
    // near end is 0x123 = 291 and the far end is 0xFFF = -1.
    if (f5 >> 3 & 1) {
      uint32_t w8 = u16(a, o + 8);
      put(c.out, "      ends near_dlon=%d near_dlat=%d far_dlon=%d far_dlat=%d near_elev_ft=%d far_elev_ft=%d",
          adb_file_i16(c.f, o), adb_file_i16(c.f, o + 2), adb_file_i16(c.f, o + 4), adb_file_i16(c.f, o + 6),
          sext(w8 & 0xFFF, 12), sext(w8 >> 12 | u8(a, o + 10) << 4, 12));
      if (c.s(4) > 10) {
        uint32_t x = u16(a, o + 11);
        put(c.out, " x=%u x_neg=%u x_add=%u", x & 0x3FFF, x >> 15, u8(a, o + 13));
      }
      put(c.out, "\n");
    }
    if (!(b2 >> 7)) return;
    e += len;
  }
}

// Size of a frequency extension at x.
uint64_t freq_ext_len(const apt_ctx& a, uint64_t x) {
  const dump_ctx& c = *a.c;
  uint32_t fl = u8(a, x), kind = fl >> 1 & 3;
  // The parts are summed in the order put_freqs decodes them, and the two must stay in step. Flags
  // 0x17 mean a sector, two altitudes (kind 3) and a text: s(9) + s(10) + 2 * s(11) + s(13) plus
  // the text bytes.
  uint64_t n = c.s(9) + (fl & 1 ? c.s(10) : 0) + (kind ? c.s(11) : 0) + (kind == 3 ? c.s(11) : 0) +
               (fl >> 3 & 1 ? c.s(12) : 0);
  // The text has to come last: its length byte sits right after the other parts, so it can be
  // found only once n covers them all.
  if (fl >> 4 & 1) n += c.s(13) + u8(a, x + n);
  return n;
}

void put_alt(const dump_ctx& c, const char* label, uint32_t v) {
  // The low 15 bits carry an offset of 5000, so 0x1388 prints as 0. The top bit is shown beside
  // the value and does not scale it. Leg altitudes use another encoding, see put_alt_field.
  put(c.out, " %s=%d hundreds=%u", label, static_cast<int>(v & 0x7FFF) - 5000, v >> 15);
}

void put_freqs(apt_ctx& a, uint64_t e) {
  const dump_ctx& c = *a.c;
  for (uint32_t j = 0; j < MAX_WALK; ++j) {
    uint32_t w0 = u16(a, e), b2 = u8(a, e + 2), b3 = u8(a, e + 3);
    // Bit 7 of byte 2 announces the extension here, while the more-entries bit is the top bit of
    // the first word.
    uint64_t len = c.s(8) + (b2 >> 7 ? freq_ext_len(a, e + c.s(8)) : 0);
    if (!in_list(a, "freq", j, e, len, 4)) return;
    entry_line(a, "freq", j, e, len, 4);
    put(c.out, "      khz=%u type=%u f1=%u pcl=%u ext=%u f2=%u f3=%u f4=%u\n", freq_khz(w0 & 0xFFF), b2 & 0x3F,
        w0 >> 14 & 1, b2 >> 6 & 1, b2 >> 7, b3 & 7, b3 >> 3 & 7, b3 >> 6 & 1);
    if (b2 >> 7) {
      uint64_t x = e + c.s(8);
      uint32_t fl = u8(a, x), kind = fl >> 1 & 3;
      put(c.out, "      ext flags=0x%02X f5=%u", fl, fl >> 5 & 3);
      uint64_t o = x + c.s(9);
      if (fl & 1) {
        uint32_t b = u8(a, o + 2);
        // Each sector bound is 9 bits wide, with its ninth bit kept in byte 2. Bytes 0x68, 0x0A,
        // 0x01 give 0x168 = 360 and 10.
        put(c.out, " sector=%u,%u", u8(a, o) | (b & 1) << 8, u8(a, o + 1) | (b >> 1 & 1) << 8);
        o += c.s(10);
      }
      if (kind) {
        put_alt(c, "alt1_ft", u16(a, o));
        o += c.s(11);
        if (kind == 3) {
          put_alt(c, "alt2_ft", u16(a, o));
          o += c.s(11);
        }
      }
      if (fl >> 3 & 1) {
        put(c.out, " ident=%s", id6(a, o + 2, 4).c_str());
        o += c.s(12);
      }
      // The length byte is only printed here and counted in freq_ext_len; it is not passed to the
      // text decoder. The offset o needs no further step, as the walk moves on by len.
      if (fl >> 4 & 1) {
        bool cut;
        uint32_t tl = u8(a, o);
        std::string t = adb_dump_prefix_txt(c.f, o + c.s(13), 0, 60, &cut);   // from bit 0
        put(c.out, " text_bytes=%u text=%s%s", tl, q(t).c_str(), cut ? " (file ends)" : "");
      }
      put(c.out, "\n");
    }
    if (!(w0 >> 15)) return;
    e += len;
  }
}

void put_points(apt_ctx& a, uint64_t e) {
  const dump_ctx& c = *a.c;
  for (uint32_t j = 0; j < MAX_WALK; ++j) {
    if (!in_list(a, "point", j, e, c.s(18), 4)) return;
    entry_line(a, "point", j, e, c.s(18), 4);
    put(c.out, "      ident=%s", id6(a, e + 8, 5).c_str());
    put_pt_posn(a, e);
    put(c.out, "\n");
    if (!(u8(a, e + 5) & 1)) return;
    e += c.s(18);
  }
}

void put_ndbs(apt_ctx& a, uint64_t e) {
  const dump_ctx& c = *a.c;
  for (uint32_t j = 0; j < MAX_WALK; ++j) {
    if (!in_list(a, "ndb", j, e, c.s(19), 4)) return;
    entry_line(a, "ndb", j, e, c.s(19), 4);
    uint32_t w8 = u16(a, e + 8);
    put(c.out, "      ident=%s freq=%u class=%u", id6(a, e + 7, 3).c_str(), w8 & 0x7FFF, u8(a, e + 10) & 3);
    put_pt_posn(a, e);
    put(c.out, "\n");
    if (!(w8 >> 15)) return;
    e += c.s(19);
  }
}

void put_locs(apt_ctx& a, uint64_t e) {
  const dump_ctx& c = *a.c;
  for (uint32_t j = 0; j < MAX_WALK; ++j) {
    uint32_t w10 = u16(a, e + 10);
    // Bit 9 of this word adds the glideslope part, and bit 10 tells whether another localizer
    // follows.
    uint64_t len = c.s(6) + (w10 >> 9 & 1 ? c.s(7) : 0);
    if (!in_list(a, "localizer", j, e, len, 4)) return;
    entry_line(a, "localizer", j, e, len, 4);
    uint32_t b9 = u8(a, e + 9);
    // Worked values: byte 8 = 46 gives 108000 + 2300 = 110300 kHz; a 9-bit variation of 0x1F6 is
    // -10 half degrees, or -5 degrees; a top nibble of 8 in w10 with byte 12 = 0x70 gives 0x708 =
    // 1800 tenths, or a course of 180 degrees.
    put(c.out, "      ident=%s khz=%u l1=%u l2=%u magvar_half_deg=%d gs=%u course_tenths=%u", id6(a, e + 7, 4).c_str(),
        108000 + 50 * u8(a, e + 8), b9 & 0x7F, b9 >> 7, sext(w10 & 0x1FF, 9), w10 >> 9 & 1,
        w10 >> 12 | u8(a, e + 12) << 4);
    // Bytes 13 and 14 belong to the entry only when the file's size list makes it longer than 13
    // bytes; otherwise they would be the start of whatever follows.
    if (c.s(6) > 13) put(c.out, " angle_a=%u", u8(a, e + 13) >> 5 | u8(a, e + 14) << 3);
    put_pt_posn(a, e);
    put(c.out, "\n");
    if (w10 >> 9 & 1) {
      // The glideslope part opens with its own 5 offset bytes, again relative to the airport and
      // not to the localizer. Its angle follows, 300 meaning 3.00 degrees.
      uint64_t g = e + c.s(6);
      put(c.out, "      glideslope gpa_hundredths=%u", u16(a, g + 5));
      put_pt_posn(a, g);
      put(c.out, "\n");
    }
    if (!(w10 >> 10 & 1)) return;
    e += len;
  }
}

// ---- procedures ----

const char* const leg_names[23] = {"AF", "CA", "CD", "CF", "CI", "CR", "DF", "FA", "FC", "FD", "FM", "HA",
                                   "HF", "HM", "IF", "PI", "RF", "TF", "VA", "VD", "VI", "VM", "VR"};
// The order must match leg_names, since the type number from the file indexes both. It also
// selects the size of the type part as s(29 + type), so RF, number 16, uses s(45).
enum { AF, CA, CD, CF, CI, CR, DF, FA, FC, FD, FM, HA, HF, HM, IF, PI, RF, TF, VA, VD, VI, VM, VR };


// Reading state of one leg. t stays at the type part while x moves past an extension each time fix
// reads one, so fix calls must be made in the order the extensions are stored. Decoded text
// gathers in f and is printed only after the leg's length is known.
struct leg_rd {
  const apt_ctx* a;
  uint64_t t;   // type part
  uint64_t x;   // next extension
  std::string f;

  uint32_t T(uint32_t i) const { return u8(*a, t + i); }
  uint32_t T16(uint32_t i) const { return u16(*a, t + i); }
  void add(const char* fmt, uint32_t v) {
    char b[64];
    snprintf(b, sizeof b, fmt, v);
    f += b;
  }
  // A fix of class byte T[ci] bits 4-7 and index byte T[di]; long form with h.
  uint32_t fix(uint32_t ci, uint32_t di, bool lng, uint32_t h) {
    const dump_ctx& c = *a->c;
    uint32_t cls = T(ci) >> 4, d = T(di);
    // Classes above 3 name a point of this airport: the index byte is enough, so no extension is
    // read and x stays put. The id combines class, index and the low 18 bits of the airport id.
    if (cls > 3) return cls << 26 | d << 18 | (a->id & 0x3FFFF);
    uint32_t idx;
    // Both forms build an 18-bit index. The long one takes 8 bits from the extension and the top 2
    // from h, which the caller finds in the type part: d = 0x34, extension 0x12 and h = 1 give
    // 0x11234. The short one takes all 10 upper bits from the extension. Their sizes come from
    // different size-list entries, so a wrong form would also misplace everything after it.
    if (lng) {
      idx = d | u8(*a, x) << 8 | h << 16;
      x += c.s(54);
    } else {
      idx = d | (u16(*a, x) & 0x3FF) << 8;
      x += c.s(52);
    }
    return cls_base(c, cls) + idx;
  }
};

void put_alt_field(std::string* s, const char* label, uint32_t v) {
  char b[64];
  // The top bit selects the scale: 0x8032 is 50 hundreds, or 5000, while 0x0DAC is 3500 less the
  // offset of 1000, or 2500.
  uint32_t val = v & 0x7FFF, h = v >> 15;
  snprintf(b, sizeof b, " %s=%d h=%u", label, h ? static_cast<int>(val) * 100 : static_cast<int>(val) - 1000, h);
  *s += b;
}

// Decodes the leg at *e; returns false when the walk ends (an invalid type). *more: another leg.
bool put_leg(const apt_ctx& a, uint32_t n, uint64_t* e, bool* more) {
  const dump_ctx& c = *a.c;
  uint64_t at = *e;
  uint32_t h0 = u8(a, at), type = h0 & 0x1F;
  *more = h0 >> 7;
  // The type field has 5 bits, so 23 to 31 can occur. They have no name and no known length, so
  // there is no way to find the next leg and the walk has to stop.
  if (type > 22) {
    entry_line(a, "leg", n, at, c.s(27), 8);
    put(c.out, "          type=%u (no leg) ends the walk\n", type);
    *more = false;
    return false;
  }
  // A leg is laid out as header, type part, fix extensions, altitudes and then the optional block.
  // x therefore starts right behind the type part.
  leg_rd r{&a, at + c.s(27), at + c.s(27) + c.s(29 + type), ""};
  // Printed for leg types whose case below sets no fix of its own.
  uint32_t fix = 0x2C040000 | ((a.id >> 16) & 3) << 16 | 0xFFFF;
  // These defaults suit types whose first byte holds a fix class in bits 4-7, with the altitude
  // flag and the role below it. Where a type starts with a course instead, this byte is part of
  // the course, so its case must reset role and get the altitude flag elsewhere.
  bool has_cstr = true, cstr = (r.T(0) & 1) != 0;
  uint32_t kind = 0, role = r.T(0) >> 1 & 7;
  auto sgn = [&](uint32_t v) {
    char b[16];
    snprintf(b, sizeof b, "%d", static_cast<int16_t>(v));
    r.f += b;
  };
  auto course = [&](uint32_t i) { r.f += " course="; sgn(r.T16(i)); };
  auto dist = [&](uint32_t i, const char* l) {
    // Only 14 bits are distance. The top two bits of the same word hold the altitude kind, which
    // the cases pick up separately.
    r.f += " ";
    r.f += l;
    r.add("=%u", r.T16(i) & 0x3FFF);
  };
  // For legs that end at an altitude, the value lies inside the type part. Clearing has_cstr keeps
  // the code below from reading a trailing altitude that is not there.
  auto alt_tp = [&](uint32_t i) {
    has_cstr = false;
    kind = 1;
    put_alt_field(&r.f, "alt", r.T16(i));
  };
  switch (type) {
    case AF:
      // The fix must be read before the navaid, because each short-form call may consume an
      // extension and the fix's comes first.
      fix = r.fix(0, 1, false, 0);
      r.add(" navaid=0x%X", r.fix(2, 3, false, 0));
      dist(4, "dist");
      kind = r.T16(4) >> 14;
      r.f += " angle1=";
      sgn(r.T16(6));
      r.f += " angle2=";
      sgn(r.T16(8));
      break;
    case CA: case VA:
      role = 0;
      course(0);
      alt_tp(2);
      break;
    case CD: case VD:
      r.add(" navaid=0x%X", r.fix(0, 1, false, 0));
      course(2);
      dist(4, "dme");
      kind = r.T16(4) >> 14;
      break;
    case CF: case FC: case PI:
      fix = r.fix(0, 1, false, 0);
      course(2);
      dist(4, "dist");
      kind = r.T16(4) >> 14;
      break;
    case CI: case VI: case VM:
      role = 0;
      course(0);
      // Byte 0 is course data here, so the altitude flag and kind come from byte 2.
      cstr = (r.T(2) >> 2 & 1) != 0;
      kind = r.T(2) & 3;
      break;
    case CR: case VR:
      r.add(" navaid=0x%X", r.fix(0, 1, true, r.T(6) >> 2 & 3));
      course(2);
      r.f += " radial=";
      sgn(r.T16(4));
      kind = r.T(6) & 3;
      break;
    case DF: case IF: case TF:
      fix = r.fix(0, 1, true, r.T(2) >> 2 & 3);
      kind = r.T(2) & 3;
      break;
    case FA:
      fix = r.fix(0, 1, false, 0);
      course(2);
      alt_tp(4);
      break;
    case FD:
      fix = r.fix(0, 1, false, 0);
      r.add(" navaid=0x%X", r.fix(2, 3, false, 0));
      r.f += " course=";
      sgn(r.T16(6));
      dist(4, "dme");
      kind = r.T16(4) >> 14;
      break;
    case FM:
      fix = r.fix(0, 1, true, r.T(4) >> 2 & 3);
      course(2);
      kind = r.T(4) & 3;
      break;
    case HA:
      // HA keeps the upper index bits above the length in the word at 6, and its word at 4 is the
      // ending altitude. HF and HM have the length at 4 and the index bits in byte 6, so the cases
      // cannot be merged.
      fix = r.fix(0, 1, true, r.T16(6) >> 14);
      course(2);
      r.add(" length=%u", r.T16(6) & 0x3FFF);
      r.add(" time=%u", r.T(0) & 1);
      alt_tp(4);
      break;
    case HF: case HM:
      fix = r.fix(0, 1, true, r.T(6) >> 1 & 3);
      course(2);
      r.add(" length=%u", r.T16(4) & 0x3FFF);
      r.add(" time=%u", r.T(6) & 1);
      kind = r.T16(4) >> 14;
      break;
    case RF: {
      fix = r.fix(0, 1, false, 0);
      r.add(" centre=0x%X", r.fix(2, 3, false, 0));
      uint32_t rad = r.T16(4) & 0x3FFF;
      // A type part longer than 10 bytes has a finer radius digit pair in byte 10. A word of 25
      // tenths with 37 there gives 25 * 100 + 37 = 2537 thousandths.
      if (c.s(45) > 10)
        r.add(" radius_thousandths=%u", rad * 100 + (r.T(10) & 0x7F));
      else
        r.add(" radius_tenths=%u", rad);
      r.f += " angle1=";
      sgn(r.T16(6));
      r.f += " angle2=";
      sgn(r.T16(8));
      kind = r.T16(4) >> 14;
      break;
    }
  }
  // Valid only after the switch, when every fix extension has been passed. The trailing altitudes
  // start here.
  uint64_t p = r.x;
  std::string alts;
  if (has_cstr) {
    if (cstr) {
      put_alt_field(&alts, "alt1", u16(a, p));
      p += c.s(53);
      if (kind == 3) {
        put_alt_field(&alts, "alt2", u16(a, p));
        p += c.s(53);
      }
    } else {
      // The stored kind has only two bits, so 4 cannot come from the file and marks a leg without
      // an altitude constraint.
      kind = 4;
    }
  }
  std::string opt;
  // The block takes s(28) bytes whether or not bit 3 says that its altitude is in use.
  if (h0 >> 6 & 1) {
    uint32_t o0 = u8(a, p);
    char b[64];
    snprintf(b, sizeof b, " turn=%u o0=%u", o0 >> 1 & 3, o0 & 1);
    opt = b;
    if (o0 >> 3 & 1) put_alt_field(&opt, "opt_alt", u16(a, p + 1));
    p += c.s(28);
  }
  // The length is known only now, so the check comes after decoding. Nothing has been printed yet,
  // and a leg that overruns the list yields just this one line. p == at would mean a leg of no
  // length, on which the walk could not advance.
  if (p > a.lim || p == at) {
    put(c.out, "        leg %u outside the list\n", n);
    *more = false;
    return false;
  }
  entry_line(a, "leg", n, at, p - at, 8);
  put(c.out, "          type=%s h5=%u more=%u role=%u kind=%u fix=0x%X%s%s%s\n", leg_names[type], h0 >> 5 & 1,
      h0 >> 7, role, kind, fix, r.f.c_str(), alts.c_str(), opt.c_str());
  *e = p;
  return true;
}

std::string proc_name(const dump_ctx& c, uint32_t idx) {
  const sec_ent* s = c.get(12);
  // Index 0xFFFF means no name. The name starts at byte 3 of the record, so records shorter than 4
  // bytes have none to read.
  if (idx == 0xFFFF || !s || idx >= s->count || s->size < 4) return q("");
  return q(adb_dump_trim(adb_dump_unpack_id6(c.f, s->ofst + static_cast<uint64_t>(idx) * s->size + 3, 5)));
}

// Segments from *e with headers of hsize bytes; false when the walk ended early.
bool put_segments(apt_ctx& a, uint64_t* e, uint32_t hsize) {
  const dump_ctx& c = *a.c;
  // On success *e ends up just behind the last leg, which is where the next approach or procedure
  // starts. After a false return that place is unknown, so the callers give up the whole list.
  for (uint32_t k = 0; k < MAX_WALK; ++k) {
    if (!in_list(a, "segment", k, *e, hsize, 6)) return false;
    uint32_t b0 = u8(a, *e);
    entry_line(a, "segment", k, *e, hsize, 6);
    put(c.out, "        kind=%u name=%s\n", b0 >> 1 & 3, proc_name(c, u16(a, *e + 1)).c_str());
    *e += hsize;
    // A segment has no leg count. At least one leg is expected after the header, and each leg's
    // own top bit says whether another follows.
    bool more = true;
    for (uint32_t n = 0; more && n < MAX_WALK; ++n) {
      if (!in_list(a, "leg", n, *e, c.s(27), 8)) return false;
      if (!put_leg(a, n, e, &more)) return false;
    }
    if (!(b0 & 1)) return true;
  }
  return false;
}

void put_approaches(apt_ctx& a, uint64_t e) {
  const dump_ctx& c = *a.c;
  for (uint32_t j = 0; j < MAX_WALK; ++j) {
    uint32_t b0 = u8(a, e), b3 = u8(a, e + 3), rc = b3 & 0xF;
    // A reference of class 0 to 3 needs one more index byte, stored in an extra part behind the
    // header. It must be counted here or the first segment would be read too early.
    uint64_t hl = c.s(20) + (rc <= 3 ? c.s(21) : 0);
    if (!in_list(a, "approach", j, e, hl, 4)) return;
    entry_line(a, "approach", j, e, hl, 4);
    uint32_t w5 = adb_file_u32(c.f, e + 5), b4 = u8(a, e + 4);
    uint32_t ref = ID_NONE;
    // The 18-bit index is split over byte 4, the extra part and bits 10-11 of w5. Higher classes
    // are points of this airport, as in leg_rd::fix, and class 9 leaves the reference at ID_NONE.
    if (rc <= 3)
      ref = cls_base(c, rc) + (b4 | u8(a, e + c.s(20)) << 8 | bits(w5, 10, 2) << 16);
    else if (rc != 9)
      ref = rc << 26 | b4 << 18 | (a.id & 0x3FFFF);
    put(c.out, "      name=%s kind=%u f6=%u f7=%u f3=%u f12=%u ref_cls=%u ref=0x%X vpa=%u",
        proc_name(c, u16(a, e + 1)).c_str(), b0 >> 1 & 0x1F, b0 >> 6 & 1, b0 >> 7, b3 >> 7, bits(w5, 12, 1), rc,
        ref, bits(w5, 0, 10));
    // The header grew in steps, so the size list decides which tail fields exist: byte 7 needs 8
    // bytes, and the levels and values need 13. The four 6-bit values fill bits 8 to 31 of w9.
    if (c.s(20) >= 8) put(c.out, " fas=%u", u8(a, e + 7));
    if (c.s(20) >= 13) {
      uint32_t b8 = u8(a, e + 8), w9 = adb_file_u32(c.f, e + 9);
      put(c.out, " levels=%u,%u,%u,%u values=%u,%u,%u,%u", b8 & 0xF, b8 >> 4, w9 & 0xF, w9 >> 4 & 0xF,
          bits(w9, 8, 6), bits(w9, 14, 6), bits(w9, 20, 6), bits(w9, 26, 6));
    }
    put(c.out, "\n");
    e += hl;
    if (!put_segments(a, &e, c.s(22))) return;
    if (!(b0 & 1)) return;
  }
}

void put_procs(apt_ctx& a, uint64_t e, const char* what, uint32_t hsize) {
  const dump_ctx& c = *a.c;
  for (uint32_t j = 0; j < MAX_WALK; ++j) {
    if (!in_list(a, what, j, e, hsize, 4)) return;
    // Read before e moves on, since its more-entries bit is needed only after the segments have
    // been walked.
    uint32_t b0 = u8(a, e);
    entry_line(a, what, j, e, hsize, 4);
    put(c.out, "      name=%s\n", q(adb_dump_trim(adb_dump_unpack_id6(c.f, e + 4, 6))).c_str());
    e += hsize;
    if (!put_segments(a, &e, c.s(26))) return;
    if (!(b0 & 1)) return;
  }
}

uint32_t crc32q(const dump_ctx& c, uint64_t at, uint32_t n) {
  uint32_t crc = 0;
  for (uint32_t i = 0; i < n; ++i) {
    crc ^= adb_file_u8(c.f, at + i);
    // This is CRC-32Q run low bit first, so the constant is the polynomial 0x814141AB with its
    // bits reversed. It starts from 0 and has no final inversion.
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? crc >> 1 ^ 0xD5828281 : crc >> 1;
  }
  return crc;
}

char fas_letter(uint32_t v) {
  // Letters are stored as 1 to 26 and 0 is a blank, so 5 becomes E. Other codes pass through,
  // which keeps digits such as 0x30 as they are.
  if (v == 0) return ' ';
  if (v <= 26) return static_cast<char>('A' + v - 1);
  return static_cast<char>(v);
}

void put_fas(apt_ctx& a, uint64_t e) {
  const dump_ctx& c = *a.c;
  for (uint32_t j = 0; j < MAX_WALK; ++j) {
    if (!in_list(a, "fas", j, e, c.s(72), 4)) return;
    entry_line(a, "fas", j, e, c.s(72), 4);
    // The checksum covers the first 36 bytes and is stored right behind them. The fields are
    // decoded only on a match; otherwise the hex line and both checksums are all that is shown.
    uint32_t comp = crc32q(c, e, 36), stored = adb_file_u32(c.f, e + 36);
    put(c.out, "      crc=0x%08X stored=0x%08X valid=%u\n", comp, stored, comp == stored);
    if (comp == stored) {
      std::string apt, rpi;
      // Text is stored last character first. Bytes 1 to 4 holding 15, 6, 19, 11 read as KSFO.
      for (int i = 4; i >= 1; --i) apt += fas_letter(u8(a, e + i));
      for (int i = 11; i >= 8; --i) rpi += static_cast<char>(u8(a, e + i));
      uint32_t b5 = u8(a, e + 5);
      put(c.out, "      op=%u provider=%u airport=%s runway=%u letter=%u apd=%u route=%s rpds=%u rpi=%s\n",
          u8(a, e) & 0xF, u8(a, e) >> 4, q(apt).c_str(), b5 & 0x3F, b5 >> 6, u8(a, e + 6) & 7,
          q(std::string(1, fas_letter(u16(a, e + 5) >> 11))).c_str(), u8(a, e + 7), q(rpi).c_str());
      put(c.out, "      ltp_lat=%d ltp_lon=%d ltp_hgt=%u fpap_dlat=%d fpap_dlon=%d tch=%u gpa=%u cw=%u dlo=%u hal=%u val=%u"
          " n17=%u\n",
          static_cast<int32_t>(adb_file_u32(c.f, e + 12)), static_cast<int32_t>(adb_file_u32(c.f, e + 16)),
          u16(a, e + 20), sext(adb_file_u24(c.f, e + 22), 24), sext(adb_file_u24(c.f, e + 25), 24), u16(a, e + 28),
          u16(a, e + 30), u8(a, e + 32), u8(a, e + 33), u8(a, e + 34), u8(a, e + 35),
          u16(a, e + 40) | (u16(a, e + 42) & 1) << 16);
    }
    // The more-entries bit lies outside the checksummed bytes and is followed even when the
    // checksum does not match. Bit 0 of the same byte is the top bit of n17.
    if (!(u8(a, e + 42) >> 1 & 1)) return;
    e += c.s(72);
  }
}

}  // namespace

uint32_t cls_base(const dump_ctx& c, uint32_t cls) {
  static const uint32_t mains[4] = {8, 16, 20, 26};
  // Ids of the four classes form one run from 1000, each class starting where the one before it
  // ends. Class 2 starts at 1000 + count(8) + count(16). The order of mains therefore fixes every
  // id printed.
  uint32_t b = 1000;
  for (uint32_t t = 0; t < cls && t < 4; ++t) b += c.count(mains[t]);
  return b;
}

void put_apt_detail(const dump_ctx& c, uint32_t apt_id, uint64_t at) {
  const sec_ent* s11 = c.get(11);
  uint32_t w16 = adb_file_u32(c.f, at + 16);
  // The block offset has 23 bits, the upper 7 taken from the top of the word at 16. An upper part
  // of 1 with a low word of 0x0200 gives 0x10200, counted from the start of section 11.
  uint32_t dofs = bits(w16, 25, 7) << 16 | adb_file_u16(c.f, at + 22);
  if (!s11) {
    put(c.out, "    detail: no section 11\n");
    return;
  }
  uint64_t blk = static_cast<uint64_t>(s11->ofst) + dofs, end11 = c.end(11);
  if (blk + s11->size > end11) {
    put(c.out, "    detail @0x%06X outside section 11\n", static_cast<unsigned>(blk));
    return;
  }
  uint32_t flags = adb_file_u16(c.f, blk);
  put(c.out, "    detail @0x%06X flags=0x%04X\n", static_cast<unsigned>(blk), flags);
  uint32_t nset = 0;
  // Each set flag owns one length slot, and the lists begin only after the last slot, so the flags
  // must be counted before any list can be located.
  for (uint32_t b = 0; b < 16; ++b) nset += flags >> b & 1;
  apt_ctx a{&c, apt_id, 0, 0, end11};
  // Latitude has 24 bits and longitude 25, both in steps of 128 semicircles. The shift by 7 in
  // put_pt_posn therefore loses nothing.
  a.lat = (static_cast<int64_t>(adb_file_i16(c.f, at + 2)) * 256 + adb_file_u8(c.f, at + 4)) * 128;
  a.lon = (static_cast<int64_t>(adb_file_i16(c.f, at)) * 512 + (adb_file_u16(c.f, at + 5) & 0x1FF)) * 128;
  uint64_t start = blk + s11->size + static_cast<uint64_t>(nset) * c.s(1);
  uint32_t slot = 0;
  for (uint32_t b = 0; b < 16; ++b) {
    if (!(flags >> b & 1)) continue;
    // Slots are numbered by set flags, not by bit: flags 0x0045 put lists 0, 2 and 6 in slots 0, 1
    // and 2.
    uint32_t len = adb_file_u16(c.f, blk + s11->size + static_cast<uint64_t>(slot) * c.s(1));
    ++slot;
    put(c.out, "    list %u @0x%06X bytes=%u\n", b, static_cast<unsigned>(start), len);
    // A length that reaches beyond section 11 is clipped, so no walk accepts entries from the next
    // section.
    a.lim = start + len < end11 ? start + len : end11;
    switch (b) {
      case 0: put_runways(a, start); break;
      case 1: put_freqs(a, start); break;
      case 2: put_points(a, start); break;
      case 3: put_ndbs(a, start); break;
      case 4: put_locs(a, start); break;
      case 6: put_approaches(a, start); break;
      case 7: put_procs(a, start, "arrival", c.s(23)); break;
      case 8: put_procs(a, start, "departure", c.s(25)); break;
      case 9: put_fas(a, start); break;
      default: break;
    }
    // The next list is found from the stored length, not from where the walk stopped. A list that
    // ended early or has no decoder does not shift the ones after it.
    start += len;
  }
}

}  // namespace adb_dump_int
