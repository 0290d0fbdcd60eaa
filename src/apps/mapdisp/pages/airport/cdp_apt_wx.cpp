// The airport weather texts of the WX view and the WEATHER INFORMATION chart tab: the station
// search in the data-link weather products, the METAR decoded into plain-language lines and
// followed by the report as received, the TAF split at its "FM" groups, and the word wrap of
// both into list lines. The products are outside input: every block, record and text is checked
// against the product's size before it is read, and every text is read under the product's
// semaphore.
#include "cdp_apt_wx.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "adb_srch.h"
#include "cdp_fld.h"
#include "gdi_text_blk.h"
#include "iop_wyk12_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

constexpr const char* SRC = "cdp_apt_wx";

// Byte offsets into the packed product, its METAR and TAF station records, and the limits used on
// them. The last METAR field read is four bytes at 73, so CDP_APT_WX_METAR_REC must be at least
// 77; the last TAF field is four bytes at 8, so its record needs at least 12.
enum : uint32_t {
  OFS_COUNT = 3,
  // METAR station record.
  OFS_DECODED = 4,
  OFS_WIND_DIR = 10,
  OFS_WIND_SPD = 13,
  OFS_GUSTS = 14,
  OFS_VIS_LEN = 16,
  OFS_VIS_OFS = 20,
  OFS_CODES = 26,
  CODES = 12,
  OFS_ALT_IN = 38,
  OFS_ALT_HUND = 39,
  OFS_TEMP = 41,
  OFS_DEWP = 43,
  OFS_LAYERS = 45,
  LAYERS = 4,
  OFS_RPT_LEN = 69,
  OFS_RPT_OFS = 73,
  // TAF station record.
  OFS_TAF_LEN = 4,
  OFS_TAF_OFS = 8,
  VIS_MAX = 11,
  CODE_LIMIT = 35,
  CODE_THUNDER = 4,
  CODE_RAIN = 12,
  ALT_NONE = 100,
  HDR_LEN = 22,          // "\nORIGINAL METAR TEXT:\n"
  TAF_MARGIN = 32,
  // Big enough for a text of CDP_APT_WX_TEXT characters wrapped to CDP_APT_WX_LINES lines, by the
  // same sum cdp_apt_wrap_text uses for its need.
  WRAP_MAX = CDP_APT_WX_TEXT + 2 * CDP_APT_WX_LINES + 2,
};

constexpr uint8_t VAR_DIR = 255, NO_SPD = 255, NO_GUST = 255;

// Indexed by the record's weather code, so the order must not change. CODE_THUNDER and CODE_RAIN
// are positions in this table.
const char* const WX_NAMES[CODE_LIMIT] = {
    "NONE ",     "LIGHT ",     "HEAVY ",     "SHOWERS ",    "THUNDER ",     "LOW DRIFT ",  "SHALLOW ",
    "FREEZING ", "PATCHES ",   "BLOWING ",   "PARTIAL ",    "VICINITY ",    "RAIN ",       "DRIZZLE ",
    "SNOW ",     "LG HAIL ",   "SM HAIL ",   "ICE PLTS ",   "SNOW GRN ",    "ICE CRYSTAL ", "UNKN PREC ",
    "FOG ",      "HAZE ",      "SMOKE ",     "SPRAY ",      "MIST ",        "SAND ",       "DUST ",
    "VOLC ASH ", "SQUALL ",    "SANDSTORM ", "DUSTSTORM ",  "DUST SWIRLS ", "FUNNEL CLD ", "TORNADO ",
};
// Entry 0 of this table and of TYPE_NAMES is a filler: cloud_lines tests the range first and does
// not print it.
const char* const COVER_NAMES[7] = {"", "CLEAR", "CLEAR SKY", "FEW", "SCATTERED", "BROKEN", "OVERCAST"};
const char* const TYPE_NAMES[3] = {"", "CUMULONIMBUS", "TOWERING CUMULUS"};
const char KNOTS[] = "\x83", FEET[] = "\x80", DEG_C[] = "\x8F", INHG[] = "\xAD";

// The three tables below are indexed by size_of() and need a matching row for each display size.
constexpr uint8_t SIZES = 3;
constexpr uint32_t FONT_CODE[SIZES] = {0x1026, 0x0826, 0x0826};
constexpr uint32_t WRAP_CODE[SIZES] = {0x101026, 0x100826, 0x100826};
constexpr int32_t WRAP_W[SIZES] = {250, 226, 226};

// A display size beyond the tables falls back to row 0, so the result can index them without a
// further check.
uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

// A received product as its blocks lie in memory, each bounded by the product's size.
struct prod_view {
  const uint8_t* recs;
  uint32_t cnt;
  const uint8_t* text;
  uint32_t text_size;
};

// The product's station records (of rec bytes) and text block, checked against its size.
bool view_of(uint32_t prod, uint32_t rec, prod_view* v) {
  const uint8_t* data = nullptr;
  const uint32_t* size_p = iop_wyk12_get_prod_size(prod);
  if (!size_p || !iop_wyk12_wx_get_prod_data(prod, &data) || !data) return false;
  const uint32_t size = *size_p;
  // blk0 counts from the start of the product, but blk1 counts from blk0, which is why the text is
  // found at data + blk0 + blk1.
  const uint32_t blk0 = iop_wyk12_wx_get_prod_blk(prod, 0), blk1 = iop_wyk12_wx_get_prod_blk(prod, 1);
  // The two-byte count at offset 3 needs at least 5 bytes. Proving blk0 <= size here also keeps
  // size - blk0 below from wrapping round.
  if (size < OFS_COUNT + 2 || blk0 > size) return false;
  const uint32_t cnt = utl_get_le16(data + OFS_COUNT);
  // The product is taken in 64 bits, so a large count cannot wrap to a small number and pass the
  // test.
  if (!iop_wyk12_wx_get_prod_byte17(prod) || uint64_t{cnt} * rec > size - blk0) return false;
  if (blk1 > size - blk0) {
    UTL_rpt_err(SRC, __LINE__, 0, "weather product text block outside the product");
    return false;
  }
  v->recs = data + blk0;
  v->cnt = cnt;
  v->text = data + blk0 + blk1;
  v->text_size = size - blk0 - blk1;
  return true;
}

// The text block's bytes [ofs, ofs + len), or null when they do not lie inside it.
const char* text_at(const prod_view& v, uint32_t ofs, uint32_t len) {
  // Comparing len with what is left avoids the overflow that ofs + len could have. With a text
  // block of 100 bytes, ofs 90 and len 20 fail because 20 > 10. An empty range at the very end is
  // accepted.
  if (ofs > v.text_size || len > v.text_size - ofs) return nullptr;
  return reinterpret_cast<const char*>(v.text + ofs);
}

// Holds the product's semaphore while alive when it could be reserved.
struct prod_lock {
  // Must stay declared before held: members are initialised in declaration order, and held is set
  // by reserving this semaphore.
  uint32_t smphr;
  bool held;
  explicit prod_lock(uint32_t prod)
      : smphr(iop_wyk12_get_prod_id(prod)), held(tsk_usr_reserve_smphr(smphr, CDP_APT_WX_SMPHR_MS) == TSK_OK) {}
  ~prod_lock() {
    if (held) tsk_usr_release_smphr(smphr);
  }
  // A copy would release the same semaphore a second time.
  prod_lock(const prod_lock&) = delete;
  prod_lock& operator=(const prod_lock&) = delete;
};

// A bounded append of formatted lines to a text, counting its lines.
struct lines_buf {
  char* p;
  uint32_t size;
  int32_t lines;
  // Formats one piece, cut to 63 characters, and appends it to p. The caller states in n how many
  // newlines the piece holds; they are not counted here, so a changed format string needs its n
  // changed too.
  void add(int32_t n, const char* fmt, ...) __attribute__((format(printf, 3, 4))) {
    char line[64];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    utl_strncat(p, line, static_cast<int32_t>(size));
    lines += n;
  }
};

// Each code puts its newline in front of the name, so the heading line is closed by the first name
// and the last name by the final newline. Codes 4, 12, 21 give "WEATHER:", "  THUNDERSHOWERS" and
// "  FOG ", counted as 1 + 1 + 1 = 3 lines.
void weather_lines(lines_buf& t, const uint8_t* r) {
  const uint8_t* c = r + OFS_CODES;
  if (c[0] == 0) return;
  t.add(0, "WEATHER:");
  for (uint32_t i = 0; i < CODES; ++i) {
    // Empty and unknown codes are skipped rather than ending the list, and the upper test keeps
    // the index inside WX_NAMES.
    if (c[i] == 0 || c[i] >= CODE_LIMIT) continue;
    // Thunder directly followed by rain becomes one line, and the extra ++i consumes the rain code
    // so that it is not listed again.
    if (c[i] == CODE_THUNDER && i + 1 < CODES && c[i + 1] == CODE_RAIN) {
      t.add(1, "\n  THUNDERSHOWERS");
      ++i;
      continue;
    }
    t.add(1, "\n  %s", WX_NAMES[c[i]]);
  }
  t.add(1, "\n");
}

void cloud_lines(lines_buf& t, const uint8_t* r) {
  for (uint32_t k = 0; k < LAYERS; ++k) {
    // A layer takes four bytes: the base in hundreds of feet (25 prints as 2500), then the cover
    // and the cloud type.
    const uint8_t* l = r + OFS_LAYERS + 4 * k;
    const uint32_t base = utl_get_le16(l);
    const uint8_t cover = l[2], type = l[3];
    if (cover < 1 || cover > 6) continue;
    // A clear sky with no base fits on the heading line. Otherwise the first layer adds the
    // heading as a line of its own and therefore counts 2.
    if (k == 0 && cover <= 2 && base == 0)
      t.add(1, "CLOUDS: %s\n", COVER_NAMES[cover]);
    else if (k == 0)
      t.add(2, "CLOUDS:\n  %u%s %s\n", base * 100, FEET, COVER_NAMES[cover]);
    else
      t.add(1, "  %u%s %s\n", base * 100, FEET, COVER_NAMES[cover]);
    if (type == 1 || type == 2) t.add(1, "   %s\n", TYPE_NAMES[type]);
  }
}

void decoded_lines(lines_buf& t, const prod_view& v, const uint8_t* r) {
  // Direction is held in tens of degrees, so 27 prints as 270. The value 255 means variable for
  // the direction and leaves out the line for speed or gusts.
  const uint8_t dir = r[OFS_WIND_DIR], spd = r[OFS_WIND_SPD], gust = r[OFS_GUSTS];
  if (dir == VAR_DIR)
    t.add(1, "WIND DIR: variable\n");
  else
    t.add(1, "WIND DIR: %d\n", dir * 10);
  if (spd != NO_SPD) t.add(1, "WIND SPD: %d%s\n", spd, KNOTS);
  if (gust != 0 && gust != NO_GUST) t.add(1, "WIND GUSTS: %d%s\n", gust, KNOTS);
  const uint32_t vis_len = utl_get_le32(r + OFS_VIS_LEN);
  // The length limit keeps the line well inside the 64-byte buffer of add. The text is not
  // terminated in the product, hence the printed length, which strnlen also ends at an embedded
  // zero byte.
  if (vis_len >= 1 && vis_len <= VIS_MAX) {
    const char* vis = text_at(v, utl_get_le32(r + OFS_VIS_OFS), vis_len);
    if (vis)
      t.add(1, "VISIBILITY: %.*s\n", static_cast<int>(strnlen(vis, vis_len)), vis);
    else
      UTL_rpt_err(SRC, __LINE__, 0, "METAR visibility outside the product");
  }
  weather_lines(t, r);
  cloud_lines(t, r);
  // The cast to a signed 16-bit value keeps temperatures below zero: 0xFFFB prints as -5.
  t.add(1, "TEMPERATURE: %d%s\n", static_cast<int16_t>(utl_get_le16(r + OFS_TEMP)), DEG_C);
  t.add(1, "DEW POINT: %d%s\n", static_cast<int16_t>(utl_get_le16(r + OFS_DEWP)), DEG_C);
  // Whole inches and hundredths are separate bytes. 29 and 5 print as 29.05, and hundredths of 100
  // or more leave the line out.
  if (r[OFS_ALT_HUND] < ALT_NONE) t.add(1, "ALTIMETER: %d.%.2d%s\n", r[OFS_ALT_IN], r[OFS_ALT_HUND], INHG);
}

// The station's report into buf (terminated) when it lies in the text block and leaves room
// beyond its length; false otherwise.
bool report_of(const prod_view& v, uint32_t ofs, uint32_t len, char* buf, uint32_t room) {
  const char* t = text_at(v, ofs, len);
  if (!t) {
    UTL_rpt_err(SRC, __LINE__, 0, "weather report outside the product");
    return false;
  }
  // A length equal to room is refused as well, since the terminator needs one more byte.
  if (len >= room) return false;
  memcpy(buf, t, len);
  buf[len] = 0;
  return true;
}

// Appends s[0..n) cut to 255 characters.
void add_part(char* work, uint32_t size, const char* s, size_t n) {
  char part[CDP_APT_WX_PART + 1];
  if (n > CDP_APT_WX_PART) n = CDP_APT_WX_PART;
  memcpy(part, s, n);
  part[n] = 0;
  utl_strncat(work, part, static_cast<int32_t>(size));
}

// The TAF split at every "FM": each part before an "FM" ends with a newline.
void split_taf(const char* rpt, char* work, uint32_t size) {
  work[0] = 0;
  const char* prev = rpt;
  // The search resumes two characters on, past the "FM" just found, while prev stays on it, so
  // each group keeps its "FM" at the start of its line. "AAA FM12 BBB FM15 CCC" becomes "AAA ",
  // "FM12 BBB " and "FM15 CCC".
  for (const char* fm = strstr(rpt, "FM"); fm; fm = strstr(fm + 2, "FM")) {
    add_part(work, size, prev, static_cast<size_t>(fm - prev));
    utl_strncat(work, "\n", static_cast<int32_t>(size));
    prev = fm;
  }
  add_part(work, size, prev, strlen(prev));
}

int32_t count_lines(const char* s) {
  int32_t n = 0;
  for (; *s; ++s) n += *s == '\n';
  return n;
}

}  // namespace

// Wraps text to box_w in the font for the display size and returns the number of lines in out.
// Once there is text to wrap and out has at least 2 bytes, a completed call ends out with a
// newline, which cdp_apt_wx_line relies on. text must not overlap out, because out is cleared
// before text is read.
extern "C" int32_t cdp_apt_wrap_text(char* out, uint32_t out_size, const char* text, int32_t box_w,
                                     int32_t max_lines) {
  if (!out || out_size == 0) return 0;
  out[0] = 0;
  if (!text || out_size < 2) return 0;
  const uint8_t s = size_of();
  const cdp_fld_font_slot* f = cdp_fld_get_font(FONT_CODE[s]);
  const size_t len = strlen(text);
  // Laid out in out when it holds the layout, else in a local buffer for a report's length.
  char local[WRAP_MAX];
  // Allows two extra characters for each permitted line, plus the closing newline and the
  // terminator.
  const size_t need = len + 2 * static_cast<size_t>(max_lines > 0 ? max_lines : 0) + 2;
  char* laid = need <= out_size ? out : need <= sizeof local ? local : nullptr;
  if (!laid) {
    UTL_rpt_err(SRC, __LINE__, 0, "text too long to wrap");
    return 0;
  }
  // Cleared first so that a missing font, or a layout that fails without writing, reads as empty
  // text and gives 0 lines instead of stale bytes.
  laid[0] = 0;
  int32_t n = f && f->font2 ? gdi_layout_text_blk(text, f->font2, WRAP_CODE[s], box_w, max_lines, laid) : -1;
  if (n < 0) n = laid[0] ? max_lines : 0;   // more lines than allowed: cut after the last
  // Cut at the last whole line that fits with its newline and the terminator.
  size_t used = strlen(laid);
  // With out_size 12 and "AAAA\nBBBB\nCCCC" laid out (14 characters), used drops to 10, then back
  // to the newline at 9, leaving "AAAA\nBBBB\n". If there is no newline to cut at, used reaches 0
  // and only a bare newline remains.
  if (used + 2 > out_size) {
    used = out_size - 2;
    while (used > 0 && laid[used] != '\n') --used;
  }
  if (laid != out) memcpy(out, laid, used);
  out[used] = '\n';
  out[used + 1] = 0;
  const int32_t have = count_lines(out);
  // The smaller count wins, because cutting may have dropped lines that the layout counted.
  return have < n ? have : n;
}

extern "C" int32_t cdp_apt_wx_wrap(char* out, uint32_t out_size, const char* raw) {
  return cdp_apt_wrap_text(out, out_size, raw, WRAP_W[size_of()], CDP_APT_WX_LINES);
}

// Copies line n, counted from 0, into row, cutting it to the row's length. A line exists only if a
// newline ends it: in "A\nB\n", n = 1 gives "B" and n = 2 gives false. The row text is emptied
// first, so a false result leaves a blank row.
extern "C" bool cdp_apt_wx_line(const char* text, int32_t n, cdp_apt_txt_row* row) {
  if (!row) return false;
  row->text[0] = 0;
  if (!text || n < 0) return false;
  const char* s = text;
  for (int32_t i = 0; i < n; ++i) {
    s = strchr(s, '\n');
    if (!s) return false;
    ++s;
  }
  const char* e = strchr(s, '\n');
  if (!e) return false;
  size_t len = static_cast<size_t>(e - s);
  if (len > CDP_APT_TXT_ROW_LEN - 1) len = CDP_APT_TXT_ROW_LEN - 1;
  memcpy(row->text, s, len);
  row->text[len] = 0;
  return true;
}

// Makes the row's field group show the row's own text. The pointers lead into the row itself, so
// it must be set up where it will stay; a plain copy would still point at the original.
extern "C" void cdp_apt_txt_row_init(cdp_apt_txt_row* row) {
  if (!row) return;
  row->vals[0] = row->text;
  row->grp.sel = 0;
  row->grp.states = row->vals;
}

// Returns the index of the first matching record, or -1. The caller must have checked that count
// records of rec_size bytes are readable, as view_of does; the identifier is read from a record's
// first four bytes.
extern "C" int32_t cdp_apt_wx_find_stn(const uint8_t* recs, uint32_t rec_size, const adb_apt_info* apt,
                                       uint32_t count) {
  if (!recs || !apt || rec_size < 4) return -1;
  int32_t sc[2];
  geo_posn_rad_to_scir(sc, apt->lat, apt->lon);
  // An airport outside the data-link coverage gets no station, even if its identifier is in the
  // product.
  if (!iop_wyk12_in_cvrg(sc[0], sc[1])) return -1;
  const char* id = apt->ident;
  if (id[4] == 0) {
    for (uint32_t i = 0; i < count; ++i)
      if (memcmp(recs + rec_size * i, id, 4) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  if (id[3] == 0) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* r = recs + rec_size * i;
      if (memcmp(r + 1, id, 3) != 0) continue;
      char full[5];
      memcpy(full, r, 4);
      full[4] = 0;
      uint32_t first = 0x3FFFF;
      uint8_t dup = 0, n = 0;
      adb_wpt_list found;
      adb_wpt_find_by_ident_cls(ADB_CLS_APT, full, &first, &dup, found, &n);
      if (n == 0) return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// Builds the text in two passes over the same buffers: the report goes to raw and is wrapped into
// out, then raw is reused for the decoded lines, and the joined result is copied back to out. On
// false, out and raw may hold partial text and lines is not set.
extern "C" bool cdp_apt_wx_metar(const adb_apt_info* apt, uint32_t prod, char* out, uint32_t out_size, char* raw,
                                 uint32_t raw_size, int32_t* lines) {
  if (!apt || !out || !raw || !lines || out_size == 0 || raw_size == 0 || prod >= IOP_WYK12_PRODS) return false;
  if (iop_wyk12_wx_get_prod_byte2(prod) == 0) return false;
  // Taken before view_of and held until return, because the view and the record pointer r lead
  // straight into the product.
  prod_lock lock(prod);
  if (!lock.held) return false;
  prod_view v{};
  if (!view_of(prod, CDP_APT_WX_METAR_REC, &v)) return false;
  const int32_t i = cdp_apt_wx_find_stn(v.recs, CDP_APT_WX_METAR_REC, apt, v.cnt);
  if (i < 0 || static_cast<uint32_t>(i) >= v.cnt) return false;
  const uint8_t* r = v.recs + CDP_APT_WX_METAR_REC * static_cast<uint32_t>(i);
  raw[0] = 0;
  if (!report_of(v, utl_get_le32(r + OFS_RPT_OFS), utl_get_le32(r + OFS_RPT_LEN), raw, raw_size)) return false;
  // Must come before raw is cleared below, since raw still holds the only copy of the report made
  // here.
  int32_t n = cdp_apt_wx_wrap(out, out_size, raw);
  if (r[OFS_DECODED] != 1) {
    *lines = n;
    return true;
  }
  raw[0] = 0;
  lines_buf t{raw, raw_size, 0};
  decoded_lines(t, v, r);
  const size_t room = out_size < raw_size ? out_size : raw_size;
  // The joined text is built in raw and then copied to out, so it must fit the smaller of the two,
  // terminator included. With a room of 800, 500 + 277 + 22 = 799 passes and one character more
  // fails.
  if (strlen(out) + strlen(raw) + HDR_LEN >= room) return false;
  utl_strncat(raw, "\nORIGINAL METAR TEXT:\n", static_cast<int32_t>(raw_size));
  utl_strncat(raw, out, static_cast<int32_t>(raw_size));
  memcpy(out, raw, strlen(raw) + 1);
  *lines = n + t.lines + 2;
  return true;
}

// The report is first copied to out, split from there into work, and then wrapped back into out,
// so the two buffers must be distinct.
extern "C" bool cdp_apt_wx_taf(const adb_apt_info* apt, uint32_t prod, char* out, uint32_t out_size, char* work,
                               uint32_t work_size, int32_t* lines) {
  if (!apt || !out || !work || !lines || out_size == 0 || work_size == 0 || prod >= IOP_WYK12_PRODS) return false;
  if (iop_wyk12_wx_get_prod_byte2(prod) == 0) return false;
  prod_lock lock(prod);
  if (!lock.held) return false;
  prod_view v{};
  if (!view_of(prod, CDP_APT_WX_TAF_REC, &v)) return false;
  const int32_t i = cdp_apt_wx_find_stn(v.recs, CDP_APT_WX_TAF_REC, apt, v.cnt);
  if (i < 0 || static_cast<uint32_t>(i) >= v.cnt) return false;
  const uint8_t* r = v.recs + CDP_APT_WX_TAF_REC * static_cast<uint32_t>(i);
  const uint32_t len = utl_get_le32(r + OFS_TAF_LEN);
  // The margin leaves space in work for the newlines that split_taf adds. The sum is taken in 64
  // bits because len comes from the product and could wrap.
  if (!(uint64_t{len} + TAF_MARGIN < work_size && len < out_size)) return false;
  if (!report_of(v, utl_get_le32(r + OFS_TAF_OFS), len, out, out_size)) return false;
  split_taf(out, work, work_size);
  *lines = cdp_apt_wx_wrap(out, out_size, work);
  return true;
}

namespace {
// Never null, since the setter turns null back into the built-in function; cdp_apt_wx_app_metar
// can therefore call it without a test.
cdp_apt_wx_metar_fn g_metar_fn = cdp_apt_wx_metar;
}

extern "C" void cdp_apt_wx_set_metar_fn(cdp_apt_wx_metar_fn fn) { g_metar_fn = fn ? fn : cdp_apt_wx_metar; }

extern "C" bool cdp_apt_wx_app_metar(const adb_apt_info* apt, uint32_t prod, char* out, uint32_t out_size, char* raw,
                                     uint32_t raw_size, int32_t* lines) {
  return g_metar_fn(apt, prod, out, out_size, raw, raw_size, lines);
}

// Fills both texts for one airport. No sizes are passed, so metar, taf and scratch must each hold
// CDP_APT_WX_TEXT bytes; scratch is shared by the calls in turn and keeps nothing for the caller.
extern "C" void cdp_apt_wx_fetch(uint32_t apt, char* metar, int32_t* metar_lines, char* taf, int32_t* taf_lines,
                                 char* scratch) {
  if (!metar || !metar_lines || !taf || !taf_lines || !scratch) return;
  const auto none = [](char* t, int32_t* n) {
    strcpy(t, "NONE\n");
    *n = 1;
  };
  if (apt == 0x3FFFF) {
    none(metar, metar_lines);
    none(taf, taf_lines);
    return;
  }
  adb_apt_info info;
  adb_apt_get_info(apt, &info);
  const uint32_t T = CDP_APT_WX_TEXT;
  // The B product is tried only when A passes its byte test but yields no report. Whatever a
  // failed attempt left in metar is overwritten by the next attempt or by "NONE".
  const bool m = iop_wyk12_wx_get_prod_byte16(CDP_APT_WX_METAR_A) != 0 &&
                 (cdp_apt_wx_app_metar(&info, CDP_APT_WX_METAR_A, metar, T, scratch, T, metar_lines) ||
                  cdp_apt_wx_app_metar(&info, CDP_APT_WX_METAR_B, metar, T, scratch, T, metar_lines));
  if (!m) none(metar, metar_lines);
  const bool t = iop_wyk12_wx_get_prod_byte16(CDP_APT_WX_TAF_A) != 0 &&
                 (cdp_apt_wx_taf(&info, CDP_APT_WX_TAF_A, taf, T, scratch, T, taf_lines) ||
                  cdp_apt_wx_taf(&info, CDP_APT_WX_TAF_B, taf, T, scratch, T, taf_lines));
  if (!t) none(taf, taf_lines);
}
