// The dump of an aviation-database file. The text is meant for golden comparisons, so every
// line is fixed by the file's bytes alone:
//   file, header, directory, sizes: the header fields, the section directory, the size list;
//   then for each present section "section N <kind> ofst= size= count=" and its records:
//   "  [r] @0xOFFSET <bytes in hex>", followed by lines of decoded fields, indented by four.
//   Sections of 1-byte records (the text pool and other byte pools) are shown as rows of 16
//   bytes, "  @0xOFFSET <bytes>".
// Texts are shown between double quotes with bytes outside 0x20..0x7E (and the quote and
// backslash) as \xNN; positions as 32-bit semicircles with degrees to 7 decimals; the header's
// dates as their two bytes and u16 in stored order.
#include "adb_dump.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "adb_dump_int.h"

namespace adb_dump_int {

// Turns the bytes of an aviation database into text. adb_dump first calls read_dir, which checks
// the directory and fills the section and size tables of dump_ctx; everything after it relies on
// those tables. put_header then prints the header, and put_section takes the present sections in
// number order, printing records in hex and handing them to the decoder named in the kinds table.
// The decoders share the context and append through put to the one string that c.out points to.
// read_dir checks only that sections lie in the file, so record sizes and offsets inside records
// are checked, where they are, by the decoders.
void put(std::string* o, const char* fmt, ...) {
  char b[512];
  va_list ap, ap2;
  va_start(ap, fmt);
  // vsnprintf uses up ap, so the second pass for a long text needs a copy made before the first.
  va_copy(ap2, ap);
  int n = vsnprintf(b, sizeof b, fmt, ap);
  va_end(ap);
  if (n >= 0 && static_cast<size_t>(n) < sizeof b) {
    *o += b;
  } else if (n > 0) {
    // n leaves out the terminator, so a text of 512 characters does not fit b and comes here. The
    // string gets room for 513, and pop_back drops the terminator, which would otherwise end up in
    // the dump.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(&big[0], big.size(), fmt, ap2);
    big.pop_back();
    *o += big;
  }
  va_end(ap2);
}

// Each byte brings its own leading space, so callers print no separator, and a zero len adds
// nothing.
void put_hex(std::string* o, const adb_file& f, uint64_t ofst, uint64_t len) {
  for (uint64_t i = 0; i < len; ++i) put(o, " %02X", adb_file_u8(f, ofst + i));
}

// "lat=<semicircles> (<degrees>) lon=..." of a semicircle pair.
void put_posn(std::string* o, int64_t lat, int64_t lon) {
  // 2^31 semicircles are 180 degrees, so 536870912 shows as 45.0000000. The product is taken in
  // double and does not overflow.
  put(o, "lat=%lld (%.7f) lon=%lld (%.7f)", static_cast<long long>(lat), lat * 180.0 / 2147483648.0,
      static_cast<long long>(lon), lon * 180.0 / 2147483648.0);
}

// The prefix-coded text at pool offset ofst, start bit sb; "none" for no text.
void put_txt(const dump_ctx& c, const char* label, uint32_t ofst, uint32_t sb, uint32_t limit,
             bool suffix) {
  std::string* o = c.out;
  if (ofst == TXT_NONE) {
    put(o, " %s=none", label);
    return;
  }
  put(o, " %s=@0x%05X/%u", label, ofst, sb);
  const sec_ent* pool = c.get(4);
  if (!pool) {
    put(o, " (no text pool)");
    return;
  }
  bool cut;
  // ofst counts from the start of the text pool, so the pool's own offset is added to get a file
  // offset.
  std::string t = adb_dump_prefix_txt(c.f, static_cast<uint64_t>(pool->ofst) + ofst, sb, limit, &cut);
  // With suffix set the last two characters are shown apart: LAKE12 gives LAKE and the suffix 12.
  // A shorter text is shown whole, because size() - 2 would wrap around.
  if (suffix && t.size() >= 2) {
    put(o, " %s suffix=%s", q(t.substr(0, t.size() - 2)).c_str(), q(t.substr(t.size() - 2)).c_str());
  } else {
    put(o, " %s", q(t).c_str());
  }
  if (cut) put(o, " (file ends)");
}

}  // namespace adb_dump_int

using namespace adb_dump_int;

namespace {

// Bounds put_outline and put_acc_boundary alike when entry after entry says that another follows.
const uint32_t MAX_OUTLINE = 65536;   // entries of one outline walk

// The usual reflected CRC-32, one bit at a time: the register starts as all ones and is inverted
// at the end. Shifts bind tighter than ^, so a set low bit means shift first, then apply the
// polynomial. No bytes give 0.
uint32_t crc32_of(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFF;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? c >> 1 ^ 0xEDB88320 : c >> 1;
  }
  return c ^ 0xFFFFFFFF;
}

// Lead byte of record r of the class whose lead index is section li: 4 + the highest i whose
// entry is not above r.
uint32_t lead_byte(const dump_ctx& c, uint32_t li, uint32_t r) {
  const sec_ent* e = c.get(li);
  if (!e) return 4;
  // Going down from the top finds the highest match first. With entry 10 at 120 and entry 11 at
  // 200, record 150 fails at 11, matches at 10 and gets lead byte 14. When two entries hold the
  // same first record, the higher one wins.
  for (int i = 163; i >= 0; --i) {
    uint64_t at = static_cast<uint64_t>(e->ofst) + 3 * i;
    // A short section may hold fewer than 164 entries; those past its end are passed over and the
    // search goes on below them.
    if (at + 3 > c.end(li)) continue;
    // An 18-bit value: a u16 with the low two bits of the next byte as bits 16 and 17. The mask
    // keeps the byte's other bits out of the number.
    uint32_t v = adb_file_u16(c.f, at) | (adb_file_u8(c.f, at + 2) & 3) << 16;
    if (v <= r) return static_cast<uint32_t>(i) + 4;
  }
  return 4;
}

// Identifier and key of a main record: key bytes 0..4 with the lead byte as byte 4.
void put_key(const dump_ctx& c, const uint8_t key[5]) {
  // The five key bytes are wrapped as a small file of their own, so the unpacker that reads
  // records can read a key put together in memory.
  adb_file kf = {key, 5};
  std::string id = adb_dump_trim(adb_dump_unpack_id6(kf, 4, 6));
  put(c.out, "    ident=%s key=%02X%02X%02X%02X%02X", q(id).c_str(), key[4], key[3], key[2], key[1],
      key[0]);
}

// Latitude is 24 bits (an i16 and 8 low bits), longitude 25 bits (an i16 and 9 low bits), both
// scaled by 128 to 32-bit semicircles. An i16 of 16384 with zero low bits is therefore 2^29 or 45
// degrees as latitude, but 2^30 or 90 degrees as longitude. The products are in 64 bits and use
// multiplication, so negative values keep their sign.
void put_rec_posn(const dump_ctx& c, uint64_t at) {
  int64_t lat = (static_cast<int64_t>(adb_file_i16(c.f, at + 2)) * 256 + adb_file_u8(c.f, at + 4)) * 128;
  int64_t lon = (static_cast<int64_t>(adb_file_i16(c.f, at)) * 512 + (adb_file_u16(c.f, at + 5) & 0x1FF)) * 128;
  put(c.out, "    ");
  put_posn(c.out, lat, lon);
  // The word at byte 4 holds the latitude's low byte in bits 0..7 and the longitude's low nine
  // bits in 8..16, so the region number starts at bit 17.
  uint32_t rgn = bits(adb_file_u32(c.f, at + 4), 17, 9);
  put(c.out, " region=%u", rgn);
  const sec_ent* r = c.get(3);
  // A region number beyond the section's count is still printed, just without its code; the size
  // test makes sure that byte 8 belongs to the region record.
  if (r && rgn < r->count && r->size >= 9)
    put(c.out, " %s", q(adb_dump_unpack_sixbit(c.f, r->ofst + static_cast<uint64_t>(rgn) * r->size + 8, 2)).c_str());
  put(c.out, "\n");
}

void dec_region(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 9) return;
  // Twelve six-bit characters are 72 bits, which fill bytes 0..8, and the call passes the last of
  // these bytes. The first two characters are the code that put_rec_posn also shows.
  std::string t = adb_dump_unpack_sixbit(c.f, at + 8, 12);
  put(c.out, "    code=%s name=%s\n", q(t.substr(0, 2)).c_str(), q(t.substr(2)).c_str());
}

// A record may hold several 3-byte entries, so the entry number runs across records: with size 6,
// record 3 and j = 1 give entry 7, lead byte 11. A size below 3 gives no entries and no output.
void dec_lead(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) {
  uint32_t per = size / 3;
  for (uint32_t j = 0; j < per; ++j) {
    uint64_t e = at + 3 * j;
    uint32_t v = adb_file_u16(c.f, e) | (adb_file_u8(c.f, e + 2) & 3) << 16;
    uint32_t i = r * per + j;
    if (v == ID_NONE)
      put(c.out, "    lead=%u first=none\n", i + 4);
    else
      put(c.out, "    lead=%u first=%u\n", i + 4, v);
  }
}

// Byte offsets are fixed, while the record size comes from the directory, so the fields past byte
// 23 are printed only when size reaches them. Bit 15 of the word at byte 10 tells whether the
// airport has a detail block, and with it how bytes 22 and 23 are read.
void dec_apt(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) {
  if (size < 24) return;
  const adb_file& f = c.f;
  uint8_t key[5] = {0, 0, static_cast<uint8_t>(adb_file_u8(f, at + 8)), static_cast<uint8_t>(adb_file_u8(f, at + 9)),
                    static_cast<uint8_t>(lead_byte(c, 5, r))};
  uint32_t w4 = adb_file_u32(f, at + 4), e10 = adb_file_u16(f, at + 10);
  uint32_t w12 = adb_file_u32(f, at + 12), w16 = adb_file_u32(f, at + 16), w20 = adb_file_u16(f, at + 20);
  put_key(c, key);
  put(c.out, " id=%u\n", 1000 + r);
  put_rec_posn(c, at);
  // The elevation is stored with 5000 added so that it is never negative in the record: 5433 means
  // 433 ft.
  put(c.out, "    type=%u nav=%u a=%u elev_ft=%d detail=%u\n", bits(w4, 26, 3), bits(w4, 29, 1),
      bits(w4, 30, 2), static_cast<int>(e10 & 0x7FFF) - 5000, e10 >> 15);
  put(c.out, "   ");
  // A 19-bit pool offset and a 3-bit start bit share one word; the city below and the texts of the
  // other classes use the same split.
  put_txt(c, "name", bits(w16, 0, 19), bits(w16, 19, 3), 26, bits(w16, 22, 1));
  put(c.out, "\n   ");
  put_txt(c, "city", bits(w12, 0, 19), bits(w12, 19, 3), 30, false);
  put(c.out, "\n    e2=%u e1=%u t=%u b=%u c=%u d=%u v=%u w=%u\n", bits(w12, 22, 1), bits(w12, 23, 1),
      bits(w12, 24, 5), bits(w12, 30, 2), bits(w16, 23, 1), bits(w16, 24, 1), bits(w20, 0, 13),
      bits(w20, 13, 3));
  // Without a detail block, bytes 22 and 23 hold the runway length and surface. With one, they are
  // the low 16 bits of its offset, and bits 25..31 of w16 are the high seven: 0x01 and 0x2345 make
  // 0x012345.
  if (!(e10 >> 15))
    put(c.out, "    longest_rwy_hft=%u surface=%u\n", adb_file_u8(f, at + 22), adb_file_u8(f, at + 23) & 0xF);
  if (size >= 28)
    put(c.out, "    assoc=%u\n", adb_file_u16(f, at + 25) | (adb_file_u8(f, at + 27) & 3) << 16);
  if (e10 >> 15) {
    put(c.out, "    detail_ofst=0x%06X\n", bits(w16, 25, 7) << 16 | adb_file_u16(f, at + 22));
    put_apt_detail(c, 1000 + r, at);
  }
}

// This key has one more byte of identifier than an airport's. Byte 8 is shared: its upper six bits
// belong to the key and bit 1 is the nav flag, so the mask 0xFC has to stay or the flag would
// change the key.
void dec_int(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) {
  if (size < 11) return;
  const adb_file& f = c.f;
  uint32_t b8 = adb_file_u8(f, at + 8);
  uint8_t key[5] = {0, static_cast<uint8_t>(b8 & 0xFC), static_cast<uint8_t>(adb_file_u8(f, at + 9)),
                    static_cast<uint8_t>(adb_file_u8(f, at + 10)), static_cast<uint8_t>(lead_byte(c, 13, r))};
  put_key(c, key);
  put(c.out, " nav=%u\n", b8 >> 1 & 1);
  put_rec_posn(c, at);
  // The association's top two bits are not next to its u16 but in bits 26 and 27 of the word at
  // byte 4, just above the region number.
  if (size >= 13)
    put(c.out, "    assoc=%u\n", adb_file_u16(f, at + 11) | bits(adb_file_u32(f, at + 4), 26, 2) << 16);
}

// The words read here overlap. n15 covers bytes 15..17, and bits 14 and 15 of w16 are the top two
// bits of byte 17, the ones that n15 does not need for the name's offset and start bit. The suffix
// flag is bit 15 of the frequency word, hence the mask 0x7FFF on the frequency.
void dec_ndb(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) {
  if (size < 18) return;
  const adb_file& f = c.f;
  uint8_t key[5] = {0, 0, static_cast<uint8_t>(adb_file_u8(f, at + 8)), static_cast<uint8_t>(adb_file_u8(f, at + 9)),
                    static_cast<uint8_t>(lead_byte(c, 17, r))};
  uint32_t w4 = adb_file_u32(f, at + 4), f10 = adb_file_u16(f, at + 10), w12 = adb_file_u32(f, at + 12);
  uint32_t n15 = adb_file_u24(f, at + 15), w16 = adb_file_u32(f, at + 16);
  put_key(c, key);
  put(c.out, " freq=%u class=%u nav=%u n=%u\n", f10 & 0x7FFF, bits(w12, 22, 2), bits(w16, 14, 1), bits(w16, 15, 1));
  put_rec_posn(c, at);
  put(c.out, "   ");
  put_txt(c, "name", bits(n15, 0, 19), bits(n15, 19, 3), 26, f10 >> 15);
  put(c.out, "\n   ");
  put_txt(c, "city", bits(w12, 0, 19), bits(w12, 19, 3), 30, false);
  put(c.out, "\n");
  if (size >= 20) put(c.out, "    assoc=%u\n", adb_file_u16(f, at + 18) | bits(w4, 26, 2) << 16);
}

// The frequency is a byte counting 50 kHz steps above 108000 kHz, so 78 means 111900; 255 stands
// for no frequency. That byte is also the top byte of w10, whose lower 24 bits hold the city text
// and two flags.
void dec_vor(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) {
  if (size < 20) return;
  const adb_file& f = c.f;
  uint8_t key[5] = {0, 0, static_cast<uint8_t>(adb_file_u8(f, at + 8)), static_cast<uint8_t>(adb_file_u8(f, at + 9)),
                    static_cast<uint8_t>(lead_byte(c, 23, r))};
  uint32_t w4 = adb_file_u32(f, at + 4), w10 = adb_file_u32(f, at + 10), w14 = adb_file_u32(f, at + 14);
  uint32_t fc = adb_file_u8(f, at + 13);
  put_key(c, key);
  if (fc == 255)
    put(c.out, " freq=none");
  else
    put(c.out, " freq_khz=%u", 108000 + 50 * fc);
  put(c.out, " class=%u type=%u v1=%u v2=%u nav=%u\n", bits(w4, 27, 2), bits(w4, 29, 3), bits(w4, 26, 1),
      bits(w14, 22, 1), bits(w10, 23, 1));
  put_rec_posn(c, at);
  // Nine signed bits in half degrees: 0x1F0 is -16, or 8 degrees below zero.
  put(c.out, "    decl_half_deg=%d elev_ft=%d\n   ", sext(bits(w14, 23, 9), 9),
      static_cast<int>(adb_file_u16(f, at + 18) & 0x7FFF) - 5000);
  put_txt(c, "name", bits(w14, 0, 19), bits(w14, 19, 3), 26, bits(w10, 22, 1));
  put(c.out, "\n   ");
  put_txt(c, "city", bits(w10, 0, 19), bits(w10, 19, 3), 30, false);
  put(c.out, "\n");
  if (size >= 23)
    put(c.out, "    assoc=%u\n", adb_file_u16(f, at + 20) | (adb_file_u8(f, at + 22) & 3) << 16);
}

void dec_label(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  std::string t;
  // The text ends at the first zero byte, or at the record's end when it fills the whole record
  // and has no terminator.
  for (uint32_t i = 0; i < size; ++i) {
    char ch = static_cast<char>(adb_file_u8(c.f, at + i));
    if (!ch) break;
    t += ch;
  }
  put(c.out, "    text=%s\n", q(t).c_str());
}

void dec_proc_name(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 4) return;
  put(c.out, "    name=%s\n", q(adb_dump_trim(adb_dump_unpack_id6(c.f, at + 3, 5))).c_str());
}

// The frequency run of a site in section fsec from entry offset e: base entries of size(fsec),
// an extension of ext bytes after an entry with bit 14; ext2 more bytes when the extension's
// flags have bit 3 (0: no such block).
void put_freq_run(const dump_ctx& c, uint32_t fsec, uint64_t e, uint32_t ext, uint32_t ext2, bool site2) {
  const sec_ent* fs = c.get(fsec);
  uint64_t end = c.end(fsec);
  // Without the section nothing is printed. The count limits a run whose entries all have the bit
  // for a further one.
  for (uint32_t k = 0; fs && k < 4096; ++k) {
    // Tested for every entry, because the start offset comes from a record and the step from the
    // size list, and neither is known to stay in the section.
    if (e < fs->ofst || e + 2 > end || fs->size < 2) {
      put(c.out, "    freq %u outside section %u\n", k, fsec);
      return;
    }
    uint32_t v = adb_file_u16(c.f, e);
    put(c.out, "    freq %u @0x%06X khz=%u", k, static_cast<unsigned>(e), freq_khz(v & 0xFFF));
    uint64_t nx = e + fs->size;
    // The extension starts right after the base entry. With a base of 2 bytes, ext 3 and ext2 4,
    // the next entry lies 2 bytes on without bit 14, 5 with it, and 9 when the flags also have bit
    // 3.
    if (v >> 14 & 1) {
      uint32_t fl = adb_file_u8(c.f, nx);
      if (site2) {
        put(c.out, " e0=%u e1=%u", fl & 1, fl >> 1 & 3);
        if (fl >> 3 & 1) {
          // The identifier's block comes after the extension, so it has to be read from nx before
          // nx is moved.
          put(c.out, " ident=%s", q(adb_dump_trim(adb_dump_unpack_id6(c.f, nx + ext + 2, 4))).c_str());
          nx += ext2;
        }
      } else {
        put(c.out, " g1=%u g2=%u", fl & 1, fl >> 1 & 3);
      }
      nx += ext;
    }
    put(c.out, "\n");
    // Bit 15 says that another entry follows.
    if (!(v >> 15)) return;
    e = nx;
  }
}

// Byte 8 supplies the missing high bits of two offsets: bits 6 and 7 go to the frequency offset,
// bits 0..2 to the name offset, and bits 3..5 are the name's start bit. Latitude has 15 bits here,
// so it is masked and then sign-extended.
void dec_site2(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 9) return;
  const adb_file& f = c.f;
  uint32_t b8 = adb_file_u8(f, at + 8);
  uint32_t eo = adb_file_u16(f, at + 4) | (b8 >> 6 & 3) << 16;
  uint32_t no = adb_file_u16(f, at + 6) | (b8 & 7) << 16;
  put(c.out, "    lat16=%d lon16=%d", sext(adb_file_u16(f, at + 2) & 0x7FFF, 15), adb_file_i16(f, at));
  put_txt(c, "name", no, b8 >> 3 & 7, 30, false);
  put(c.out, "\n");
  if (eo == ID_NONE) {
    put(c.out, "    freqs=none\n");
    return;
  }
  const sec_ent* fs = c.get(31);
  // The frequency offset counts from the start of section 31. If that section is absent the 0 is
  // not used, since put_freq_run finds it absent too.
  put_freq_run(c, 31, fs ? static_cast<uint64_t>(fs->ofst) + eo : 0, c.s(58), c.s(59), true);
}

void dec_site_name(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 19) return;
  uint32_t b18 = adb_file_u8(c.f, at + 18);
  put(c.out, "   ");
  put_txt(c, "name", adb_file_u16(c.f, at + 10) | (b18 & 7) << 16, b18 >> 3 & 7, 30, false);
  put(c.out, "\n");
}

void dec_site(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 6) return;
  uint32_t first = adb_file_u16(c.f, at + 4) & 0x7FFF;
  put(c.out, "    lat16=%d lon16=%d first_freq=%u\n", adb_file_i16(c.f, at + 2), adb_file_i16(c.f, at), first);
  const sec_ent* fs = c.get(37);
  if (!fs) return;
  // Entry n lies after n entries, each size(37) bytes and S[69] more with bit 14.
  uint64_t e = fs->ofst, end = c.end(37);
  // Entries differ in length, so the start cannot be computed from first alone. With a base of 2
  // bytes and S[69] = 3, two entries of which one has bit 14 put the run 2 + 3 + 2 = 7 bytes into
  // the section. A walk that reaches the end stops, and put_freq_run then reports the entry as
  // outside.
  for (uint32_t n = 0; n < first; ++n) {
    if (e + 2 > end || fs->size == 0) break;
    uint32_t v = adb_file_u16(c.f, e);
    e += fs->size + (v >> 14 & 1 ? c.s(69) : 0);
  }
  put_freq_run(c, 37, e, c.s(69), 0, false);
}

void dec_navaid_freq(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 6) return;
  put(c.out, "    wpt=%u freq=%u kind=%u\n", adb_file_u16(c.f, at) | (adb_file_u8(c.f, at + 2) & 3) << 16,
      bits(adb_file_u32(c.f, at + 2), 7, 17), adb_file_u8(c.f, at + 5));
}

// A corner of an airspace record at at: latitude, longitude in airspace units (2^22 a circle).
void put_corner(const dump_ctx& c, const char* label, uint64_t at) {
  uint32_t w = adb_file_u16(c.f, at + 4), b = adb_file_u8(c.f, at + 6);
  // Longitude is an i16 and six low bits, split over two bytes: an i16 of 100, b = 5 and 3 in the
  // top bits of w give 100 * 64 + 43 = 6443. Latitude has five low bits, all from b. The lower 13
  // bits of w belong to other fields of the airspace record.
  int32_t lon = adb_file_i16(c.f, at) * 64 + static_cast<int32_t>((b & 7) << 3 | w >> 13);
  int32_t lat = adb_file_i16(c.f, at + 2) * 32 + static_cast<int32_t>(b >> 3);
  put(c.out, " %s=%d,%d", label, lat, lon);
}

// The outline at region offset at: flag byte, short or long form; escapes (short form with the
// longitude delta -64) carry an element code; arcs (codes 2, 3) and circles (4) their records.
void put_outline(const dump_ctx& c, uint64_t at) {
  const sec_ent* s52 = c.get(52);
  uint64_t lo = s52 ? s52->ofst : 0, hi = c.end(52);
  uint32_t arc_pts = 0;
  for (uint32_t n = 0; n < MAX_OUTLINE; ++n) {
    // The flag byte has to be in the section before it is read, because it decides the entry's
    // length; the whole entry is tested again below.
    if (!s52 || at < lo || at + c.s(60) > hi) {
      put(c.out, "      outline leaves section 52\n");
      return;
    }
    uint32_t fl = adb_file_u8(c.f, at);
    bool shrt = fl >> 1 & 1;
    uint64_t len = c.s(60) + (shrt ? c.s(61) : c.s(62));
    // A zero length is refused because the walk would stay on the same entry.
    if (at + len > hi || len == 0) {
      put(c.out, "      outline leaves section 52\n");
      return;
    }
    uint32_t w = adb_file_u16(c.f, at + c.s(60));
    int32_t dlon, dlat;
    // Bits 2..7 of the flag byte are the low six bits of the longitude delta in both forms. In the
    // short form both deltas have 11 bits: flags 0x0B and w = 0x0060 give dlon 2 and dlat 3. The
    // long form has 15 bits for each.
    if (shrt) {
      dlon = sext((w & 0x1F) << 6 | fl >> 2, 11);
      dlat = sext(w >> 5, 11);
    } else {
      dlon = sext((w & 0x1FF) << 6 | fl >> 2, 15);
      dlat = static_cast<int8_t>(adb_file_u8(c.f, at + c.s(60) + 2)) * 128 + static_cast<int32_t>(w >> 9);
    }
    put(c.out, "      @0x%06X", static_cast<unsigned>(at));
    put_hex(c.out, c.f, at, len);
    at += len;
    // While an arc's points are still due, a delta of -64 is an ordinary point, so the escape test
    // must wait until arc_pts is back at 0. Flags 0x03 with w = 0x009F are an escape with code 4.
    if (arc_pts == 0 && shrt && dlon == -64) {
      put(c.out, " escape code=%d", dlat);
      uint32_t rs = dlat == 4 ? c.s(66) : dlat == 2 || dlat == 3 ? c.s(67) : 0;
      if (rs) {
        put(c.out, " record");
        put_hex(c.out, c.f, at, rs);
        uint32_t w0 = adb_file_u32(c.f, at), b4 = adb_file_u8(c.f, at + 4);
        // The centre is two signed 18-bit numbers in 36 bits: the first printed takes the top 14
        // bits of w0 and four bits of the next byte, the second the low 18 bits of w0.
        put(c.out, " centre=%d,%d radius=%u", sext((w0 >> 18) | (b4 & 0xF) << 14, 18), sext(w0 & 0x3FFFF, 18),
            adb_file_u16(c.f, at + 5));
        if (dlat != 4) {
          uint32_t b7 = adb_file_u8(c.f, at + 7);
          put(c.out, " dir=%u points=%u", b7 >> 6 & 1, b7 & 0x3F);
          arc_pts = b7 & 0x3F;
        }
        at += rs;
        put(c.out, "\n");
        // A circle is complete in itself and ends the outline whatever its flag says.
        if (dlat == 4) return;
        // An arc whose flag says that nothing follows still goes on if it has points, as these are
        // stored as entries after the record. The continue skips the flag test at the foot of the
        // loop for this reason.
        if (!(fl & 1) && arc_pts == 0) return;
        continue;
      }
      put(c.out, "\n");
    } else {
      put(c.out, " point dlat=%d dlon=%d\n", dlat, dlon);
      if (arc_pts) --arc_pts;
    }
    if (!(fl & 1)) return;
  }
}

// Bit 4 of byte 20 decides what the 24-bit offset o17 means. If set, it leads to a block of
// altitudes; if clear, the altitudes are in the record and o17 leads to the outline. It is a file
// offset and has no section start added.
void dec_sua(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size, bool first_tbl) {
  if (size < 26) return;
  const adb_file& f = c.f;
  uint32_t w4 = adb_file_u32(f, at + 4), w11 = adb_file_u32(f, at + 11), b20 = adb_file_u8(f, at + 20);
  uint32_t b25 = adb_file_u8(f, at + 25), o17 = adb_file_u24(f, at + 17);
  put(c.out, "   ");
  put_corner(c, "sw", at);
  put_corner(c, "ne", at + 7);
  put(c.out, " start_dlon=%d\n", adb_file_i16(f, at + 14) * 64 + static_cast<int32_t>(adb_file_u8(f, at + 16) & 0x3F));
  put(c.out, "    type=%u block_form=%u floor_flag=%u ceiling_flag=%u", b20 & 0xF, b20 >> 4 & 1, b25 >> 6 & 1,
      b25 >> 7);
  if (b20 >> 4 & 1) {
    // The ceiling is split round the flags: its low eight bits are byte 2 of the block, its high
    // two are bits 10 and 11. A block of 0x7B0864 gives floor 100 and ceiling 0x7B + 2 * 256 =
    // 635.
    uint32_t blk = adb_file_u24(f, o17);
    put(c.out, " alt_block=0x%06X floor=%u floor_agl=%u ceiling=%u ceiling_agl=%u\n", o17, blk & 0x3FF,
        blk >> 12 & 1, (blk >> 16 & 0xFF) | (blk >> 10 & 3) << 8, blk >> 13 & 1);
  } else {
    put(c.out, " floor=%u ceiling=%u outline=0x%06X\n", bits(w4, 0, 10), bits(w11, 0, 10), o17);
  }
  put(c.out, "   ");
  put_txt(c, "name", adb_file_u16(f, at + 21) | (b25 & 7) << 16, bits(w4, 10, 3), 25, false);
  put(c.out, "\n   ");
  put_txt(c, "second", adb_file_u16(f, at + 23) | (b25 >> 3 & 7) << 16, bits(w11, 10, 3), 30, false);
  put(c.out, "\n");
  // Bytes 26..28 are read as an association for section 40 only; dec_sua2 passes false for section
  // 41.
  if (first_tbl && size >= 29) put(c.out, "    assoc=%u\n", adb_file_u24(f, at + 26) & 0x3FFFF);
  if (!(b20 >> 4 & 1)) put_outline(c, o17);
}

void dec_sua1(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) { dec_sua(c, at, r, size, true); }
void dec_sua2(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) { dec_sua(c, at, r, size, false); }

void dec_awy(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 8) return;
  uint32_t b5 = adb_file_u8(c.f, at + 5);
  put(c.out, "    ident=%s type=%u first=%u\n", q(adb_dump_unpack_sixbit(c.f, at + 4, 6)).c_str(), b5 & 3,
      (b5 >> 6 & 3) << 16 | adb_file_u16(c.f, at + 6));
}

void dec_ref18(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 3) return;
  uint32_t b2 = adb_file_u8(c.f, at + 2);
  put(c.out, "    value=%u flag=%u\n", adb_file_u16(c.f, at) | (b2 & 3) << 16, b2 >> 2 & 1);
}

// The name is 12 raw bytes, not packed characters, and zero bytes are kept. The version takes
// bytes 13..16, so it needs a record of at least 17 bytes.
void dec_sbas(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 13) return;
  uint32_t b0 = adb_file_u8(c.f, at);
  std::string name;
  for (uint32_t i = 1; i <= 12; ++i) name += static_cast<char>(adb_file_u8(c.f, at + i));
  put(c.out, "    approved=%u provider=%u name=%s", b0 & 1, b0 >> 1 & 0xF, q(name).c_str());
  if (size > 16) put(c.out, " min_version=%u", adb_file_u32(c.f, at + 13));
  put(c.out, "\n");
}

// The low three bits of byte 0 choose one of several layouts for the other five bytes; a kind
// above 4 is printed as no entry.
void dec_awy_entry(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 6) return;
  const adb_file& f = c.f;
  uint32_t b0 = adb_file_u8(f, at), kind = b0 & 7, more = b0 >> 3 & 1;
  put(c.out, "    kind=%u more=%u", kind, more);
  if (kind == 0) {
    uint32_t w = adb_file_u32(f, at + 1), cls = b0 >> 6;
    // The index counts within its class, so the class's base is added to get the waypoint number;
    // both are shown.
    put(c.out, " wpt=%u class=%u index=%u dir=%u w1=%u w2=%u w3=%u\n", cls_base(c, cls) + bits(w, 0, 18), cls,
        bits(w, 0, 18), b0 >> 4 & 3, bits(w, 18, 1), bits(w, 19, 2), bits(w, 21, 1));
  } else if (kind == 1) {
    uint32_t b1 = adb_file_u8(f, at + 1), b3 = adb_file_u8(f, at + 3), w4 = adb_file_u16(f, at + 4);
    // Three 10-bit values, each with a flag in the bit above it. The first begins in the high half
    // of byte 0: b0 = 0x51 and b1 = 0x02 give 5 + 2 * 16 = 37.
    put(c.out, " a1=%u a1_flag=%u a2=%u a2_flag=%u a3=%u a3_flag=%u\n", b0 >> 4 | (b1 & 0x3F) << 4, b1 >> 6 & 1,
        adb_file_u8(f, at + 2) | (b3 & 3) << 8, b3 >> 2 & 1, w4 & 0x3FF, w4 >> 10 & 1);
  } else if (kind == 2 || kind == 3) {
    put(c.out, " value=%d\n", adb_file_i16(f, at + 1));
  } else if (kind == 4) {
    put(c.out, " airway=%u\n", adb_file_u32(f, at + 1) & 0x3FFFF);
  } else {
    put(c.out, " (not an entry)\n");
  }
}

// A grid row of five cells: keys and {count, first index} per cell.
void dec_grid(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 26) return;
  const adb_file& f = c.f;
  int32_t lo = adb_file_i16(f, at), la = adb_file_i16(f, at + 2);
  uint32_t b4 = adb_file_u8(f, at + 4), b25 = adb_file_u8(f, at + 25);
  // The edge keys lie below what an i16 times 4, or times 2, can hold, so they are stored wrapped
  // round. Longitude has 18 bits: 32753 * 4 + 2 = 131014, less 262144, is -131130. Latitude has
  // 17: 32753 * 2 + 1 = 65507, less 131072, is -65565.
  int32_t lon = lo == 32753 && (b4 & 3) == 2 ? -131130 : lo * 4 + static_cast<int32_t>(b4 & 3);
  int32_t lat = la == 32753 && (b4 >> 2 & 1) ? -65565 : la * 2 + static_cast<int32_t>(b4 >> 2 & 1);
  // Bits 16 and 17 of each cell's first index, from two different bytes. A cell word of 0x00050002
  // with 1 here prints as 2@65541.
  uint32_t hi[5] = {b4 >> 3 & 3, b4 >> 5 & 3, b25 & 3, b25 >> 2 & 3, b25 >> 4 & 3};
  put(c.out, "    lat=%d lon=%d cells", lat, lon);
  for (uint32_t k = 0; k < 5; ++k) {
    uint32_t w = adb_file_u32(f, at + 5 + 4 * k);
    put(c.out, " %u@%u", w & 0xFFFF, (w >> 16) | hi[k] << 16);
  }
  put(c.out, "\n");
}

// A centre grid row of six 3643-unit cells: keys (32749 with zero low bits is the grid's west or
// south edge) and {count, first index} per cell.
void dec_acc_grid(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 29) return;
  const adb_file& f = c.f;
  int32_t lo = adb_file_i16(f, at), la = adb_file_i16(f, at + 2);
  uint32_t b4 = adb_file_u8(f, at + 4);
  // The same wrapping as in dec_grid with other edge values: 32749 * 4 = 130996, less 262144, is
  // -131148, which is six rows of 6 * 3643 = 21858 units west of zero. The south edge, -65574, is
  // three such widths.
  int32_t lon = lo == 32749 && (b4 & 3) == 0 ? -131148 : lo * 4 + static_cast<int32_t>(b4 & 3);
  int32_t lat = la == 32749 && !(b4 >> 2 & 1) ? -65574 : la * 2 + static_cast<int32_t>(b4 >> 2 & 1);
  put(c.out, "    lat=%d lon=%d cells", lat, lon);
  for (uint32_t k = 0; k < 6; ++k) {
    // The first index has 16 bits here, with no extra high bits as in dec_grid.
    uint32_t w = adb_file_u32(f, at + 5 + 4 * k);
    put(c.out, " %u@%u", w & 0xFFFF, w >> 16);
  }
  put(c.out, "\n");
}

void dec_acc_item(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 2) return;
  put(c.out, "    centre=%u\n", adb_file_u16(c.f, at));
}

void dec_acc_freq(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 4) return;
  uint32_t w0 = adb_file_u16(c.f, at);
  put(c.out, "    code=%u khz=%u more=%u\n", w0 & 0xFFF, freq_khz(w0 & 0xFFF), adb_file_u16(c.f, at + 2) >> 15);
}

// The boundary at region offset at, in grid units: flag byte (S[63]), short (S[64]) or long
// (S[65]) form; escapes (short form with the longitude delta -1024) carry an element code, and
// arcs (codes 2, 3) and circles (4) a record that the boundary passes over.
void put_acc_boundary(const dump_ctx& c, uint64_t at) {
  const sec_ent* s38 = c.get(38);
  uint64_t lo = s38 ? s38->ofst : 0, hi = c.end(38);
  for (uint32_t n = 0; n < MAX_OUTLINE; ++n) {
    // Outside the section the flag byte is not read and counts as 0; the test after the length is
    // known then reports it.
    uint32_t fl = s38 && at >= lo && at + c.s(63) <= hi ? adb_file_u8(c.f, at) : 0;
    bool shrt = fl >> 1 & 1;
    uint64_t len = c.s(63) + (shrt ? c.s(64) : c.s(65));
    // The length must be more than the flag byte's part, so an entry without delta bytes is
    // refused as well.
    if (!s38 || at < lo || at + len > hi || len <= c.s(63)) {
      put(c.out, "      boundary leaves section 38\n");
      return;
    }
    uint32_t w = adb_file_u16(c.f, at + c.s(63));
    int32_t dlon, dlat;
    if (shrt) {
      // The short form is the same as in put_outline. The long form has more range: 12 + 6 = 18
      // bits of longitude and 13 + 4 = 17 bits of latitude.
      dlon = sext((w & 0x1F) << 6 | fl >> 2, 11);
      dlat = sext(w >> 5, 11);
    } else {
      dlon = sext((w & 0xFFF) << 6 | fl >> 2, 18);
      dlat = sext((adb_file_u16(c.f, at + c.s(63) + 2) & 0x1FFF) << 4 | w >> 12, 17);
    }
    put(c.out, "      @0x%06X", static_cast<unsigned>(at));
    put_hex(c.out, c.f, at, len);
    at += len;
    // -1024 is the lowest value of an 11-bit delta. Unlike in put_outline, the walk does not count
    // an arc's points, so this value is an escape wherever it appears in the short form.
    if (shrt && dlon == -1024) {
      put(c.out, " escape code=%d", dlat);
      uint32_t rs = dlat == 4 ? c.s(66) : dlat == 2 || dlat == 3 ? c.s(67) : 0;
      if (rs) {
        put(c.out, " record");
        put_hex(c.out, c.f, at, rs);
        // The record is stepped over, not decoded. A circle does not end the boundary here; only
        // bit 0 of the flags does.
        at += rs;
      }
      put(c.out, "\n");
    } else {
      put(c.out, " point dlat=%d dlon=%d\n", dlat, dlon);
    }
    if (!(fl & 1)) return;
  }
}

// A centre: its box and boundary start in grid units, its boundary, and its frequency list.
void dec_acc(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 18) return;
  const adb_file& f = c.f;
  uint32_t w14 = adb_file_u32(f, at + 14), first = adb_file_u16(f, at + 12) & 0x3FFF;
  // West and south have their low bits in w14, at 24..25 and 26: an i16 of -100 with 3 gives -397.
  // East and north have none and are multiples of 4 and 2. The low 24 bits of w14 are the
  // boundary's file offset.
  int32_t west = adb_file_i16(f, at) * 4 + static_cast<int32_t>(bits(w14, 24, 2));
  int32_t south = adb_file_i16(f, at + 2) * 2 + static_cast<int32_t>(bits(w14, 26, 1));
  put(c.out, "    box=%d,%d..%d,%d start=%d,%d first_freq=%u boundary=0x%06X\n", south, west,
      adb_file_i16(f, at + 6) * 2, adb_file_i16(f, at + 4) * 4, south, west + adb_file_i16(f, at + 8), first,
      w14 & 0xFFFFFF);
  put_acc_boundary(c, w14 & 0xFFFFFF);
  const sec_ent* fs = c.get(39);
  if (!fs || fs->size < 4) return;
  // The record gives only the first entry; the list ends with the entry whose second word has bit
  // 15 clear. If the section runs out before that, the line after the loop says so.
  for (uint32_t k = first; k < fs->count; ++k) {
    uint64_t e = static_cast<uint64_t>(fs->ofst) + static_cast<uint64_t>(k) * fs->size;
    uint32_t w0 = adb_file_u16(f, e);
    put(c.out, "    freq %u khz=%u\n", k - first, freq_khz(w0 & 0xFFF));
    if (!(adb_file_u16(f, e + 2) >> 15)) return;
  }
  put(c.out, "    frequencies leave section 39\n");
}

// 3-byte items: a u16 and bits 0..1 of byte 2 as bits 16..17.
void dec_item18(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size, const char* label) {
  if (size < 3) return;
  put(c.out, "    %s=%u\n", label, adb_file_u16(c.f, at) | (adb_file_u8(c.f, at + 2) & 3) << 16);
}
void dec_airway_no(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) { dec_item18(c, at, r, size, "airway"); }
void dec_rec_idx(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) { dec_item18(c, at, r, size, "index"); }
void dec_sua_item(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) { dec_item18(c, at, r, size, "airspace"); }

void dec_sua_cls(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 2) return;
  put(c.out, "    style=%u group=%u\n", adb_file_u8(c.f, at) & 0xF, adb_file_u8(c.f, at + 1) & 7);
}

void dec_height(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 36) return;
  put(c.out, "    row=%d col=%d values", static_cast<int8_t>(adb_file_u8(c.f, at)),
      sext(adb_file_u8(c.f, at + 1) & 0xF, 4) * 30);
  // Thirty 9-bit values take 270 bits, 34 bytes after the two key bytes, hence the size of 36.
  // Value 5 starts at bit 45: byte 5, shift 5. The shift is at most 7, and 7 + 9 = 16, so one u16
  // always holds the whole value.
  for (uint32_t k = 0; k < 30; ++k) {
    uint32_t bit = 9 * k;
    put(c.out, "%c%u", k ? ',' : '=', (adb_file_u16(c.f, at + 2 + bit / 8) >> (bit % 8)) & 0x1FF);
  }
  put(c.out, "\n");
}

void dec_info(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 17) return;
  uint32_t b0 = adb_file_u8(c.f, at), b1 = adb_file_u8(c.f, at + 1), b2 = adb_file_u8(c.f, at + 2);
  put(c.out, "    surface_default=%u hard_limit=%u type_default=%u type_none=%u b2_low=%u special_surface=%u"
      " info=", b0 & 0xF, b0 >> 4, b1 & 0xF, b1 >> 4, b2 & 0xF, b2 >> 4);
  // The info values are printed in this order, not as stored, and the dump's text depends on it.
  // Bytes 3..6 appear only in the hex row.
  static const uint32_t order[10] = {7, 10, 12, 8, 11, 13, 9, 14, 15, 16};
  for (uint32_t t = 0; t < 10; ++t) put(c.out, "%s%u", t ? "," : "", adb_file_u8(c.f, at + order[t]));
  put(c.out, "\n");
}

void dec_datum(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 22) return;
  put(c.out, "    name=%s ellipsoid=%u dx=%d dy=%d dz=%d\n", q(adb_dump_unpack_sixbit(c.f, at + 14, 20)).c_str(),
      adb_file_u8(c.f, at + 15), adb_file_i16(c.f, at + 16), adb_file_i16(c.f, at + 18), adb_file_i16(c.f, at + 20));
}

float f32_at(const adb_file& f, uint64_t at) {
  uint32_t v = adb_file_u32(f, at);
  float x;
  // Copies the bits as they are; converting v to float would give the number's value instead.
  memcpy(&x, &v, 4);
  return x;
}

// A float as %.9g; every NaN as "nan" (printf would show its sign).
std::string f32_txt(float x) {
  // Nine significant digits tell any two different floats apart, so a change of one bit in a
  // number shows in the dump.
  char b[32];
  if (std::isnan(x))
    snprintf(b, sizeof b, "nan");
  else
    snprintf(b, sizeof b, "%.9g", static_cast<double>(x));
  return b;
}

void dec_ellipsoid(const dump_ctx& c, uint64_t at, uint32_t, uint32_t size) {
  if (size < 23) return;
  put(c.out, "    name=%s a=%s f=%s\n", q(adb_dump_unpack_sixbit(c.f, at + 22, 20)).c_str(),
      f32_txt(f32_at(c.f, at)).c_str(), f32_txt(f32_at(c.f, at + 4)).c_str());
}

// Only record 0 is decoded. Its texts have fixed lengths, 13 bytes from 8 and 23 from 21, and end
// where the words at 44 and 48 begin.
void dec_upload(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) {
  if (r != 0 || size < 52) return;
  std::string t8, t21;
  for (uint32_t i = 0; i < 13; ++i) t8 += static_cast<char>(adb_file_u8(c.f, at + 8 + i));
  for (uint32_t i = 0; i < 23; ++i) t21 += static_cast<char>(adb_file_u8(c.f, at + 21 + i));
  put(c.out, "    word0=%u word1=%u text8=%s text21=%s word44=%u word48=%u\n", adb_file_u32(c.f, at),
      adb_file_u32(c.f, at + 4), q(t8).c_str(), q(t21).c_str(), adb_file_u32(c.f, at + 44), adb_file_u32(c.f, at + 48));
}

// The variation grid: its header record, then the i16 values at the stride of size(44).
void dec_mag_var(const dump_ctx& c, uint64_t at, uint32_t r, uint32_t size) {
  if (r == 0) {
    put(c.out, "    lat_step=%u lon_step=%u columns=%u\n", adb_file_u8(c.f, at), adb_file_u16(c.f, at + 2) & 0x1FF,
        adb_file_u16(c.f, at + 6) & 0x1FF);
    return;
  }
  // A directory may have fewer than 44 sections, so the index is tested first; a stride of 0 would
  // divide by zero below and is replaced by 2.
  uint32_t stride = c.sec.size() > 44 && c.sec[44].size ? c.sec[44].size : 2;
  uint64_t first = static_cast<uint64_t>(r - 1) * size;   // bytes after the header record
  // Values are spaced by the stride, not by this section's records, so k is the first value
  // starting at or after the record. With size 12 and stride 8, record 2 covers bytes 12..23 after
  // the header record: k = 19 / 8 = 2, at byte 16, which is byte 4 of the record.
  uint64_t k = (first + stride - 1) / stride;
  if (k * stride >= first + size) return;
  put(c.out, "    values@%llu", static_cast<unsigned long long>(k));
  for (; k * stride + 2 <= first + size; ++k) put(c.out, " %d", adb_file_i16(c.f, at + (k * stride - first)));
  put(c.out, "\n");
}

// at is the record's file offset, r its number from 0 and size the section's record size. size
// comes from the file, so a decoder has to test it before relying on a field.
typedef void (*rec_dec)(const dump_ctx&, uint64_t at, uint32_t r, uint32_t size);

// Ties a section number to the name shown in the dump and to a decoder; a null dec leaves the
// records in hex only.
struct sec_kind {
  uint32_t n;
  const char* name;
  rec_dec dec;
};

const sec_kind kinds[] = {
    {2, "sizes", nullptr},
    {3, "regions", dec_region},
    {4, "text_pool", nullptr},
    {5, "airport_lead_index", dec_lead},
    {6, "airport_grid", dec_grid},
    {7, "airport_id_table", dec_rec_idx},
    {8, "airports", dec_apt},
    {9, "airport_name_index", dec_rec_idx},
    {10, "airport_city_index", dec_rec_idx},
    {11, "airport_details", nullptr},
    {12, "procedure_names", dec_proc_name},
    {13, "intersection_lead_index", dec_lead},
    {14, "intersection_grid", dec_grid},
    {15, "intersection_id_table", dec_rec_idx},
    {16, "intersections", dec_int},
    {17, "ndb_lead_index", dec_lead},
    {18, "ndb_grid", dec_grid},
    {19, "ndb_id_table", dec_rec_idx},
    {20, "ndbs", dec_ndb},
    {21, "ndb_name_index", dec_rec_idx},
    {22, "ndb_city_index", dec_rec_idx},
    {23, "vor_lead_index", dec_lead},
    {24, "vor_grid", dec_grid},
    {25, "vor_id_table", dec_rec_idx},
    {26, "vors", dec_vor},
    {27, "vor_name_index", dec_rec_idx},
    {28, "vor_city_index", dec_rec_idx},
    {29, "airspace_classes", dec_sua_cls},
    {30, "sites_b", dec_site2},
    {31, "site_b_frequencies", nullptr},
    {32, "centre_grid", dec_acc_grid},
    {33, "centre_grid_items", dec_acc_item},
    {34, "site_names", dec_site_name},
    {35, "centres", dec_acc},
    {36, "sites", dec_site},
    {37, "site_frequencies", nullptr},
    {38, "centre_boundaries", nullptr},
    {39, "centre_frequencies", dec_acc_freq},
    {40, "airspaces_1", dec_sua1},
    {41, "airspaces_2", dec_sua2},
    {42, "airspace_grid", dec_grid},
    {43, "airspace_grid_items", dec_sua_item},
    {46, "airways", dec_awy},
    {47, "airway_entries", dec_awy_entry},
    {48, "airway_refs", dec_ref18},
    {49, "lighting_names", dec_label},
    {50, "surface_names", dec_label},
    {51, "frequency_type_names", dec_label},
    {52, "airspace_outlines", nullptr},
    {53, "height_grid", dec_height},
    {56, "vor_type_names", dec_label},
    {57, "airport_type_names", dec_label},
    {61, "airspace_names_1", dec_label},
    {62, "airspace_names_2", dec_label},
    {64, "approach_type_names", dec_label},
    {67, "information", dec_info},
    {69, "airspace_group_names", dec_label},
    {71, "navaid_frequency_index", dec_navaid_freq},
    {72, "datums", dec_datum},
    {73, "ellipsoids", dec_ellipsoid},
    {74, "airway_grid", dec_grid},
    {75, "airway_numbers", dec_airway_no},
    {76, "upload_block", dec_upload},
    {77, "variation_grid", dec_mag_var},
    {78, "names_78", dec_label},
    {79, "names_79", dec_label},
    {80, "sbas_providers", dec_sbas},
};

// Null for a number not in the table; put_section then shows the section as plain records, so new
// section numbers still dump.
const sec_kind* kind_of(uint32_t n) {
  for (const sec_kind& k : kinds)
    if (k.n == n) return &k;
  return nullptr;
}

void put_section(const dump_ctx& c, uint32_t n) {
  const sec_ent& e = c.sec[n];
  const sec_kind* k = kind_of(n);
  put(c.out, "section %u %s ofst=0x%06X size=%u count=%u\n", n, k ? k->name : "records", e.ofst, e.size, e.count);
  if (e.size == 1 || n == 11) {
    // A byte pool (section 11: blocks in 2-byte units): rows of 16 bytes.
    uint64_t len = static_cast<uint64_t>(e.size) * e.count;
    // The last row holds what is left: 40 bytes give rows of 16, 16 and 8.
    for (uint64_t i = 0; i < len; i += 16) {
      put(c.out, "  @0x%06X", static_cast<unsigned>(e.ofst + i));
      put_hex(c.out, c.f, e.ofst + i, len - i < 16 ? len - i : 16);
      put(c.out, "\n");
    }
    return;
  }
  // Records without bytes would print count empty lines, so the section line is all there is.
  if (e.size == 0) return;
  for (uint32_t r = 0; r < e.count; ++r) {
    uint64_t at = static_cast<uint64_t>(e.ofst) + static_cast<uint64_t>(r) * e.size;
    put(c.out, "  [%u] @0x%06X", r, static_cast<unsigned>(at));
    put_hex(c.out, c.f, at, e.size);
    put(c.out, "\n");
    if (k && k->dec) k->dec(c, at, r, e.size);
  }
}

void put_date(std::string* o, const adb_file& f, const char* label, uint64_t at) {
  put(o, " %s=%u,%u,%u", label, adb_file_u8(f, at), adb_file_u8(f, at + 1), adb_file_u16(f, at + 2));
}

// Keeps the full length with any zero bytes, which q then shows as \x00.
std::string raw_txt(const adb_file& f, uint64_t at, uint32_t len) {
  std::string t;
  for (uint32_t i = 0; i < len; ++i) t += static_cast<char>(adb_file_u8(f, at + i));
  return t;
}

void put_header(const dump_ctx& c) {
  const adb_file& f = c.f;
  std::string* o = c.out;
  uint32_t crc = crc32_of(f.p, f.n);
  // The result is inverted at the end, so 0xFFFFFFFF means that the register itself came to 0.
  // That happens when the last four bytes hold, low byte first, the register of all bytes before
  // them without the final inversion.
  put(o, "file bytes=%zu crc32=0x%08X check=%s\n", f.n, crc, crc == 0xFFFFFFFF ? "good" : "bad");
  put(o, "header\n  cycle=%d", static_cast<int16_t>(adb_file_u16(f, 129)));
  put_date(o, f, "effective", 131);
  put_date(o, f, "expiry", 135);
  put_date(o, f, "third", 139);
  put(o, " bytes14_16=%u,%u,%u\n", adb_file_u8(f, 143), adb_file_u8(f, 144), adb_file_u8(f, 145));
  put(o, "  type=0x%02X\n", adb_file_u8(f, 146));
  put(o, "  part_number=%s\n", q(adb_dump_unpack_sixbit(f, 158, 16)).c_str());
  put(o, "  name=%s\n", q(raw_txt(f, 159, 30)).c_str());
  put(o, "  text1=%s\n", q(raw_txt(f, 189, 25)).c_str());
  put(o, "  text2=%s\n", q(raw_txt(f, 214, 25)).c_str());
  put(o, "  region_check=0x%08X\n", adb_file_u32(f, f.n - 4));
  put(o, "directory entry_size=%u count=%u\n", c.ent_size, c.sec[1].count);
  for (uint32_t n = 1; n < c.sec.size(); ++n) {
    const sec_ent& e = c.sec[n];
    if (e.ofst == SEC_ABSENT)
      put(o, "  section %u absent\n", n);
    else
      put(o, "  section %u ofst=0x%06X size=%u count=%u\n", n, e.ofst, e.size, e.count);
  }
  // sizes[0] is a filler so that S numbers start at 1; it is left out of the count and the list.
  put(o, "sizes count=%u\n", c.sizes.empty() ? 0 : static_cast<unsigned>(c.sizes.size() - 1));
  for (uint32_t k = 1; k < c.sizes.size(); ++k) put(o, "  S[%u]=%u\n", k, c.sizes[k]);
}

// The record size has its high byte first: bytes 01 2C mean 300.
sec_ent read_ent(const adb_file& f, uint64_t at) {
  return {adb_file_u24(f, at), adb_file_u8(f, at + 3) << 8 | adb_file_u8(f, at + 4), adb_file_u24(f, at + 5)};
}

// Reads the directory and the size list; checks that every present section lies in the file.
int read_dir(dump_ctx* c, std::string* err) {
  const adb_file& f = c->f;
  char b[200];
  if (f.n < 512 + 8 + 4) {
    snprintf(b, sizeof b, "not an aviation database: %zu bytes is too short for a header and directory", f.n);
    *err = b;
    return ADB_DUMP_NOT_DB;
  }
  sec_ent d = read_ent(f, 512);
  // The directory's first entry describes the directory itself, so it must give offset 512. An
  // entry is 8 bytes as read_ent reads it, so a smaller entry size is refused.
  if (d.ofst != 512 || d.size < 8 || d.count == 0) {
    snprintf(b, sizeof b, "not an aviation database: no section directory at offset 512");
    *err = b;
    return ADB_DUMP_NOT_DB;
  }
  c->ent_size = d.size;
  // Worked out in 64 bits, since a 16-bit size times a 24-bit count can pass 32 bits and would
  // wrap to a small number that passes the test.
  if (static_cast<uint64_t>(512) + static_cast<uint64_t>(d.size) * d.count > f.n) {
    snprintf(b, sizeof b, "file cut short: the directory of %u sections ends past its %zu bytes", d.count, f.n);
    *err = b;
    return ADB_DUMP_CUT;
  }
  // One slot more than sections, so that a section's number is its index; slot 0 stays absent.
  c->sec.assign(d.count + 1, sec_ent{SEC_ABSENT, 0, 0});
  c->sec[1] = d;
  for (uint32_t n = 2; n <= d.count; ++n) {
    sec_ent e = read_ent(f, 512 + static_cast<uint64_t>(d.size) * (n - 1));
    c->sec[n] = e;
    // An absent section's marker is no real offset, so it must not reach the range test.
    if (e.ofst == SEC_ABSENT) continue;
    uint64_t end = static_cast<uint64_t>(e.ofst) + static_cast<uint64_t>(e.size) * e.count;
    if (end > f.n) {
      snprintf(b, sizeof b, "file cut short: section %u ends at %llu, past its %zu bytes", n,
               static_cast<unsigned long long>(end), f.n);
      *err = b;
      return ADB_DUMP_CUT;
    }
  }
  if (const sec_ent* s = c->get(2)) {
    c->sizes.assign(s->count + 1, 0);
    // An entry size below 2 cannot hold a u16, so the sizes are then taken as 0.
    for (uint32_t k = 1; k <= s->count; ++k)
      c->sizes[k] = s->size >= 2 ? adb_file_u16(f, s->ofst + static_cast<uint64_t>(k - 1) * s->size) : 0;
  }
  return ADB_DUMP_OK;
}

}  // namespace

// out is emptied before the checks and gets the text only at the end, so after a failure it is
// empty and err holds the message. On success err is left as it was.
int adb_dump(const uint8_t* p, size_t n, std::string* out, std::string* err) {
  dump_ctx c;
  c.f = {p, n};
  std::string o;
  c.out = &o;
  out->clear();
  int rc = read_dir(&c, err);
  if (rc != ADB_DUMP_OK) return rc;
  put_header(c);
  // Starts at 2 because section 1 is the directory, which put_header has already shown.
  for (uint32_t s = 2; s < c.sec.size(); ++s)
    if (c.sec[s].present()) put_section(c, s);
  *out = std::move(o);
  return ADB_DUMP_OK;
}
