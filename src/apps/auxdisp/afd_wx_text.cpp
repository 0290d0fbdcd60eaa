// The decoded weather text of a station's report in a data-link METAR product: wind, visibility,
// present weather, clouds, temperature, dew point and altimeter from the station's 77-byte
// record, followed by the original report laid out in lines of the window's width. The product
// is outside input: its record count, the text offsets and lengths are checked against its size.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "afd_wx_text.h"
#include "auxdisp_draw.h"
#include "cdp_apt_wx.h"
#include "cdp_fld.h"
#include "gdi_text_blk.h"
#include "iop_wyk12_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

// OFS_COUNT is an offset from the product's start; the other OFS_ values count from the start of
// one station's record. The last field begins at 73 and takes four bytes, which ends the record at
// 77, and the 12 codes from 26 end at 38, where OFS_ALT_IN begins.
enum : uint32_t {
  REC = AFD_WX_STN_REC,
  OFS_COUNT = 3,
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
  OFS_RAW_LEN = 69,
  OFS_RAW_OFS = 73,
  VIS_MAX = 11,
  CODE_LIMIT = 35,
  CODE_THUNDER = 4,
  CODE_RAIN = 12,
  LINE_W = 250,
  RAW_FONT_CODE = 4134,
  SMPHR_MS = 5000,
  FRAME_TEXT = 22,
  RAW_LINES_MAX = 64,
};

// Indexed directly by the code byte, so CODE_LIMIT, CODE_THUNDER and CODE_RAIN must move with the
// table. Entry 0 is not printed, because weather() skips zero codes.
const char* const WX_WORDS[CODE_LIMIT] = {
    "NONE",     "LIGHT",     "HEAVY",       "SHOWERS",   "THUNDER",   "LOW DRIFT", "SHALLOW",
    "FREEZING", "PATCHES",   "BLOWING",     "PARTIAL",   "VICINITY",  "RAIN",      "DRIZZLE",
    "SNOW",     "LG HAIL",   "SM HAIL",     "ICE PLTS",  "SNOW GRN",  "ICE CRYSTAL", "UNKN PREC",
    "FOG",      "HAZE",      "SMOKE",       "SPRAY",     "MIST",      "SAND",      "DUST",
    "VOLC ASH", "SQUALL",    "SANDSTORM",   "DUSTSTORM", "DUST SWIRLS", "FUNNEL CLD", "TORNADO",
};
const char* const COVER_WORDS[7] = {"", "CLEAR", "CLEAR SKY", "FEW", "SCATTERED", "BROKEN", "OVERCAST"};
const char* const TYPE_WORDS[3] = {"", "CUMULONIMBUS", "TOWERING CUMULUS"};
const char FEET[] = "\x80", KNOTS[] = "\x83", DEG_C[] = "\x8F", INHG[] = "\xAD";

// Text appended within the buffer's size; each piece counts its lines.
struct text_buf {
  char* p;
  size_t size;
  size_t len;
  int32_t lines;
  // Once a piece is cut short, len becomes size - 1 and later calls return at once, adding neither
  // text nor lines. With size 10 and len 7, a piece of 5 characters leaves 2 of them and len 9.
  // The attribute counts the hidden this argument, hence 3 and 4.
  void add(int32_t n, const char* fmt, ...) __attribute__((format(printf, 3, 4))) {
    if (len + 1 >= size) return;
    va_list ap;
    va_start(ap, fmt);
    const int w = vsnprintf(p + len, size - len, fmt, ap);
    va_end(ap);
    if (w > 0) len = len + static_cast<size_t>(w) < size ? len + static_cast<size_t>(w) : size - 1;
    lines += n;
  }
};

// The text block's bytes [ofs, ofs + len) when they lie inside it.
const char* in_text(const afd_wx_prod& p, uint32_t ofs, uint32_t len) {
  // The offset is tested first so that the subtraction cannot wrap, as adding ofs and len could.
  // In a block of 100 bytes, offset 90 with length 20 fails because 20 > 10. The result is not
  // zero-terminated.
  if (!p.text || ofs > p.text_size || len > p.text_size - ofs) return nullptr;
  return reinterpret_cast<const char*>(p.text + ofs);
}

// A layer is four bytes: a little-endian height in hundreds of feet, the cover and the type. A
// first layer of height 25 and cover 3 gives a heading line and "2500" with FEW, so it counts two
// lines.
void clouds(text_buf& t, const uint8_t* r) {
  for (uint32_t k = 0; k < LAYERS; ++k) {
    const uint8_t* l = r + OFS_LAYERS + 4 * k;
    const uint16_t h = utl_get_le16(l);
    const uint8_t cover = l[2], type = l[3];
    if (cover < 1 || cover > 6) continue;
    if (k == 0 && (cover == 1 || cover == 2) && h == 0)
      t.add(1, "CLOUDS: %s\n", COVER_WORDS[cover]);
    else if (k == 0)
      t.add(2, "CLOUDS:\n  %d%s %s\n", h * 100, FEET, COVER_WORDS[cover]);
    else
      t.add(1, "  %d%s %s\n", h * 100, FEET, COVER_WORDS[cover]);
    if (type == 1 || type == 2) t.add(1, "   %s\n", TYPE_WORDS[type]);
  }
}

// A zero first code drops the whole section, but a later zero is merely skipped. The newline comes
// before each word and a last one closes the section, so codes 1 and 12 count three lines:
// heading, LIGHT and RAIN.
void weather(text_buf& t, const uint8_t* r) {
  const uint8_t* c = r + OFS_CODES;
  if (c[0] == 0) return;
  t.add(0, "WEATHER:");
  for (uint32_t i = 0; i < CODES; ++i) {
    if (c[i] == 0 || c[i] >= CODE_LIMIT) continue;
    // The twelfth code is never joined.
    if (c[i] == CODE_THUNDER && i + 1 < CODES - 1 && c[i + 1] == CODE_RAIN) {
      t.add(1, "\n  %s", "THUNDERSHOWERS");
      // Steps over the rain code, which the joined word already covers.
      ++i;
      continue;
    }
    t.add(1, "\n  %s", WX_WORDS[c[i]]);
  }
  t.add(1, "\n");
}

void decode(text_buf& t, const afd_wx_prod& p, const uint8_t* r) {
  // The direction is in tens of degrees, so 27 prints 270. 255 stands for a variable direction,
  // while in speed and gusts it suppresses the line.
  const uint8_t dir = r[OFS_WIND_DIR], spd = r[OFS_WIND_SPD], gust = r[OFS_GUSTS];
  if (dir == 255)
    t.add(1, "WIND DIR: variable\n");
  else
    t.add(1, "WIND DIR: %d\n", dir * 10);
  if (spd != 255) t.add(1, "WIND SPD: %d%s\n", spd, KNOTS);
  if (gust != 0 && gust != 255) t.add(1, "WIND GUSTS: %d%s\n", gust, KNOTS);
  const uint32_t vl = utl_get_le32(r + OFS_VIS_LEN);
  // A length of 0 or above VIS_MAX, or a range outside the text block, leaves out the visibility
  // line without failing the report.
  const char* vis = vl >= 1 && vl <= VIS_MAX ? in_text(p, utl_get_le32(r + OFS_VIS_OFS), vl) : nullptr;
  if (vis) t.add(1, "VISIBILITY: %.*s\n", static_cast<int>(vl), vis);
  weather(t, r);
  clouds(t, r);
  // The cast restores the sign: bytes FB FF read as 65531 and print as -5.
  t.add(1, "TEMPERATURE: %d%s\n", static_cast<int16_t>(utl_get_le16(r + OFS_TEMP)), DEG_C);
  t.add(1, "DEW POINT: %d%s\n", static_cast<int16_t>(utl_get_le16(r + OFS_DEWP)), DEG_C);
  // Hundredths are padded to two digits, so 29 and 5 print as 29.05; a value of 100 or more drops
  // the line.
  if (r[OFS_ALT_HUND] < 100) t.add(1, "ALTIMETER: %d.%.2d%s\n", r[OFS_ALT_IN], r[OFS_ALT_HUND], INHG);
}

}  // namespace

extern "C" {

int32_t afd_wx_find_stn(const afd_wx_prod* p, const adb_apt_info* apt) {
  if (!p || !p->recs || !apt) return -1;
  return cdp_apt_wx_find_stn(p->recs, REC, apt, p->cnt);
}

// On success the view points into data without copying, so it is valid only as long as data is.
// With blk0 5, blk1 800 and size 1000, the texts get 195 bytes; 10 records (770 bytes) fit, 11
// (847) are refused.
bool afd_wx_prod_view(const uint8_t* data, uint32_t size, uint32_t blk0, uint32_t blk1, afd_wx_prod* out) {
  if (!data || !out || size < OFS_COUNT + 2 || blk0 > size) return false;
  const uint8_t* b0 = data + blk0;
  const uint32_t cnt = utl_get_le16(data + OFS_COUNT);
  // Block 1 (the texts) lies at blk0 + blk1; the records run from block 0 to there.
  if (blk1 > size - blk0) return false;
  const uint32_t rec_room = blk1;
  if (uint64_t{cnt} * REC > rec_room) return false;
  out->recs = b0;
  out->cnt = cnt;
  out->text = b0 + blk1;
  out->text_size = size - blk0 - blk1;
  return true;
}

// Scratch serves twice: first for the terminated copy of the original report, then for the decoded
// text. False can also come after out has been filled, so a caller must go by the result and not
// by what out holds.
bool afd_wx_metar_text_of(const afd_wx_prod* p, const adb_apt_info* apt, char* out, uint32_t out_size, char* scratch,
                          uint32_t scratch_size, int32_t* lines) {
  if (!p || !out || !scratch || !lines || out_size == 0 || scratch_size == 0) return false;
  out[0] = 0;
  scratch[0] = 0;
  const int32_t n = afd_wx_find_stn(p, apt);
  if (n < 0) return false;
  const uint8_t* r = p->recs + REC * static_cast<uint32_t>(n);
  const uint32_t raw_len = utl_get_le32(r + OFS_RAW_LEN);
  const char* raw = in_text(*p, utl_get_le32(r + OFS_RAW_OFS), raw_len);
  if (!raw || raw_len + 1 > scratch_size) {
    scratch[0] = 0;
    return false;
  }
  memcpy(scratch, raw, raw_len);
  scratch[raw_len] = 0;
  // The report laid out in lines of the window's width in the second size of the report's font
  // code, then a new line.
  const cdp_fld_font_slot* slot = cdp_fld_get_font(RAW_FONT_CODE);
  const uint8_t* f = slot && slot->font2 ? slot->font2 : afd_font(AFD_CAP_TEXT);
  const uint32_t metrics = slot && slot->font2 ? cdp_fld_get_font_metrics(RAW_FONT_CODE, 0) : 0;
  std::vector<char> lay(raw_len + 2 * RAW_LINES_MAX + 2);
  const int32_t raw_lines = gdi_layout_text_blk(scratch, f, metrics, LINE_W, RAW_LINES_MAX, lay.data());
  // The 2 covers the added newline and the terminator.
  if (raw_lines < 0 || strlen(lay.data()) + 2 > out_size) return false;
  snprintf(out, out_size, "%s\n", lay.data());
  *lines = raw_lines;
  // Without the decoded mark the original report alone is a complete, successful result.
  if (r[OFS_DECODED] != 1) return true;

  // Scratch may be overwritten here because the laid-out report is already in out, and decode()
  // reads from the product itself. The first byte is cleared because add() writes nothing when the
  // size is 1.
  text_buf t{scratch, scratch_size, 0, 0};
  scratch[0] = 0;
  decode(t, *p, r);
  const size_t laid = strlen(out);
  // Needs room for both texts, the heading and a terminator: 100 decoded and 80 laid-out
  // characters need at least 203 bytes.
  if (laid + t.len + FRAME_TEXT >= out_size) return false;
  char* tail = out + t.len + FRAME_TEXT;
  // The ranges overlap when the report is longer than the shift, so memcpy would not do here. The
  // extra byte carries the terminator along.
  memmove(tail, out, laid + 1);
  memcpy(out, scratch, t.len);
  // FRAME_TEXT is the heading's length without its terminator, which would otherwise cut the text
  // off before the report. The heading adds two lines, one of them blank.
  memcpy(out + t.len, "\nORIGINAL METAR TEXT:\n", FRAME_TEXT);
  *lines += t.lines + 2;
  return true;
}

// The view points into the product's own data, so the semaphore is held until the text is built.
// After the reserve there is one way out, which keeps the release on both success and failure.
bool afd_wx_metar_text(const adb_apt_info* apt, uint32_t prod, char* out, uint32_t out_size, char* scratch,
                       uint32_t scratch_size, int32_t* lines) {
  if (prod >= IOP_WYK12_PRODS || iop_wyk12_wx_get_prod_state(prod) == 0) return false;
  const uint32_t smphr = iop_wyk12_get_prod_id(prod);
  if (tsk_usr_reserve_smphr(smphr, SMPHR_MS) != TSK_OK) return false;
  bool ok = false;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  afd_wx_prod p{};
  // The order matters: the size is filled in by the second call and must be known before the view
  // is checked against it.
  if (iop_wyk12_wx_get_prod_data(prod, &data) && iop_wyk12_get_prod_loc(prod, &size) >= 0 &&
      afd_wx_prod_view(data, size, iop_wyk12_wx_get_prod_blk(prod, 0), iop_wyk12_wx_get_prod_blk(prod, 1), &p))
    ok = afd_wx_metar_text_of(&p, apt, out, out_size, scratch, scratch_size, lines);
  tsk_usr_release_smphr(smphr);
  return ok;
}

}  // extern "C"
