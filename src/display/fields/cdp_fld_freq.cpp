// The frequency field (type 61): a COM or NAV frequency in kHz shown in MHz. The kHz and MHz
// knobs step the stored value in the band's channel spacing, the kHz part wrapping inside the
// MHz; typed digits build a new frequency in the page's edit buffer, each digit checked against
// the digits that can stand at its place and the result kept within the band; ENT on a
// frequency that is not being edited hands it on to the frequency bars.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_fld_freq.h"
#include "cdp_freq_intf.h"

namespace {

constexpr uint16_t KEY_COM_XFER = 2, KEY_NAV_XFER = 27, KEY_VLOC_PRESS = 34, KEY_COM_PRESS = 37,
                   KEY_FREQ_XFER = 82;
constexpr int32_t POINT_AT = 3;

// What differs between the bands: limits, steps and the digits allowed at each place.
struct band {
  bool nav;
  int32_t bottom, top, step;  // kHz
  int32_t m_bottom, m_top;    // MHz
  int32_t over;               // a result above the top becomes this
  bool chan_833;              // 8.33 kHz channel names
  int32_t width;              // characters of the text
};

bool band_of(const cdp_fld_freq_desc* d, band* b) {
  const uint16_t k = d->flags & CDP_FLD_FREQ_BAND;
  if (k == CDP_FLD_FREQ_NAV) {
    *b = {true, 108000, 117950, 50, 108, 117, 117000, false, 6};
    return true;
  }
  if (k != CDP_FLD_FREQ_COM) return false;
  const bool c833 = cdp_freq_get_com_spcng() != 1;
  *b = {false, 118000, c833 ? 136990 : 136975, c833 ? 5 : 25, 118, 136, 136000, c833, 7};
  return true;
}

// The digits allowed at each place of an entry (the point at 3 takes none).
const char* allowed(const band& b, int32_t at) {
  switch (at) {
    case 0: return "1";
    case 1: return b.nav ? "01" : "123";
    case 2:
    case 4: return "0123456789";
    case 5: return b.nav ? "05" : b.chan_833 ? "0123456789" : "0257";
    case 6: return b.nav ? "" : "05";
    default: return "";
  }
}

// ---- knob steps ----

// The kHz part one channel name on per step at 8.33 kHz: 0, 5, 10 and 15 into each 25 kHz block.
int32_t step_833(int32_t k, int32_t s) {
  int32_t off = (k % 25) / 5;
  if (off > 3) off = 3;
  int32_t idx = (k / 25) * 4 + off + s;
  const int32_t blk = idx >= 0 ? idx / 4 : -((-idx + 3) / 4);
  return blk * 25 + (idx - blk * 4) * 5;
}

uint32_t step_khz(const band& b, uint32_t v, int32_t s) {
  int32_t k = static_cast<int32_t>(v % 1000);
  if (b.chan_833)
    k = step_833(k, s);
  else
    k = (k + b.step * s) / b.step * b.step;
  k = ((k % 1000) + 1000) % 1000;  // wraps inside the MHz without carrying
  return v / 1000 * 1000 + static_cast<uint32_t>(k);
}

uint32_t step_mhz(const band& b, uint32_t v, int32_t s) {
  int32_t m = static_cast<int32_t>(v / 1000) + s;
  if (m > b.m_top) m = b.m_bottom;
  if (m < b.m_bottom) m = b.m_top;
  return static_cast<uint32_t>(m) * 1000 + v % 1000;
}

// ---- entry ----

// The buffer read as MHz, rounded to kHz (places still holding '_' count as 0).
int32_t read_khz(const char* buf) {
  char t[CDP_FLD_EDIT_SIZE];
  snprintf(t, sizeof t, "%s", buf);
  for (char* p = t; *p; ++p)
    if (*p == '_') *p = '0';
  return static_cast<int32_t>(std::lround(atof(t) * 1000.0));
}

int32_t limit(const band& b, int32_t khz, bool* outside) {
  *outside = khz > b.top || khz < b.bottom;
  if (khz > b.top) khz = b.over;
  if (khz < b.bottom) khz = b.bottom;
  int32_t r = (khz + b.step / 2) / b.step * b.step;
  if (b.chan_833 && r % 25 == 20) r += khz % 10 == 0 ? 5 : -5;
  if (r > b.top) r = b.top;
  return r;
}

bool editing(cdp_ctx* ctx) { return cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING && cdp_fld_edit_buf(ctx); }

void end_entry(cdp_ctx* ctx) {
  cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
  if (ctx->cur) ctx->cur->rsvd_c = 1;
}

void start_entry(cdp_ctx* ctx, const band& b, uint32_t v) {
  char* buf = cdp_fld_edit_buf(ctx);
  cdp_fld_freq_txt(v, b.nav, buf, CDP_FLD_EDIT_SIZE);
  for (int32_t i = POINT_AT + 1; buf[i]; ++i) buf[i] = '0';
  cdp_fld_set_edit_pos(ctx, 0);
  if (ctx->cur) ctx->cur->rsvd_c = 1;
}

// A typed digit or point at the cursor.
void type_char(cdp_ctx* ctx, const band& b, char c) {
  char* buf = cdp_fld_edit_buf(ctx);
  int32_t e = cdp_fld_edit_pos(ctx);
  if (c == '.') {
    e = POINT_AT + 1;
  } else if (e >= 0 && e < b.width && strchr(allowed(b, e), c)) {
    char was[CDP_FLD_EDIT_SIZE];
    snprintf(was, sizeof was, "%s", buf);
    buf[e] = c;
    bool outside = false;
    const int32_t khz = limit(b, read_khz(buf), &outside);
    if (outside && e == 2) {
      // The MHz are complete and lie outside the band: the digit is refused.
      snprintf(buf, CDP_FLD_EDIT_SIZE, "%s", was);
    } else {
      cdp_fld_freq_txt(static_cast<uint32_t>(khz), b.nav, buf, CDP_FLD_EDIT_SIZE);
      if (e < b.width - 1) ++e;
    }
  }
  if (e == POINT_AT) e = POINT_AT + 1;
  cdp_fld_set_edit_pos(ctx, e);
}

// The buffer's frequency when it is one of the band, else false.
bool entered(cdp_ctx* ctx, const band& b, uint32_t* khz) {
  const char* buf = cdp_fld_edit_buf(ctx);
  if (strchr(buf, '_')) return false;
  const int32_t k = read_khz(buf);
  if (k < b.bottom || k > b.top) return false;
  *khz = static_cast<uint32_t>(k);
  return true;
}

uint32_t store_entry(cdp_ctx* ctx, const band& b, uint32_t* st) {
  uint32_t khz;
  if (!entered(ctx, b, &khz)) return CDP_FLD_REFUSED;
  *st = khz;
  end_entry(ctx);
  return CDP_FLD_ENTERED;
}

// ---- drawing ----

int32_t box_w_of(const cdp_fld_freq_desc* d) {
  if (d->box_w != 0) return d->box_w;
  const cdp_fld_font_slot* f = cdp_fld_get_font(d->style);
  const int32_t n = d->width > CDP_FLD_EDIT_SIZE - 1 ? CDP_FLD_EDIT_SIZE - 1 : d->width;
  int32_t w = (n - 1) * cdp_fld_fnt_spacing(f->font2) + n * f->digit_w;
  if (d->decimals > 0 && (d->flags & CDP_FLD_FREQ_POINT_W)) w += f->dot_w - f->digit_w;
  return w;
}

void draw(cdp_ctx* ctx, const cdp_fld_freq_desc* d, const uint32_t* pos, const band& b, uint32_t v) {
  char text[CDP_FLD_EDIT_SIZE];
  if (ctx->fld_actv && editing(ctx))
    snprintf(text, sizeof text, "%s", cdp_fld_edit_buf(ctx));
  else
    cdp_fld_freq_txt(v, b.nav, text, sizeof text);
  ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
  ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
  cdp_fld_draw_txt_box(ctx, text, "", static_cast<int16_t>(box_w_of(d)), 0, d->style, 0x200);
}

bool is_xfer(const band& b, uint16_t code) {
  return code == KEY_FREQ_XFER || code == (b.nav ? KEY_NAV_XFER : KEY_COM_XFER);
}

uint32_t key(cdp_ctx* ctx, const cdp_fld_freq_desc* d, const band& b, uint32_t* st, const cdp_msg* msg) {
  const uint16_t code = cdp_fld_key_code(msg);
  const bool in_entry = editing(ctx);
  if (code == CDP_KEY_ENT && !in_entry) {
    cdp_freq_notify(*st);
    return CDP_FLD_NOT_TAKEN;
  }
  if (d->flags & CDP_FLD_FREQ_READ_ONLY) return CDP_FLD_NOT_TAKEN;
  if (code == d->khz_key || code == d->khz_key + 1) {
    if (*st == CDP_FLD_FREQ_NONE) return CDP_FLD_NOT_TAKEN;
    const int32_t s = cdp_fld_key_steps(msg);
    if (in_entry) end_entry(ctx);
    *st = code == d->khz_key ? step_khz(b, *st, s) : step_mhz(b, *st, s);
    return CDP_FLD_ENTERED;
  }
  const uint16_t chr = code == CDP_KEY_CHAR ? cdp_fld_key_chr(msg) : 0;
  const bool digit = (chr >= '0' && chr <= '9') || (chr == '.' && d->decimals > 0);
  if (!in_entry) {
    if (!digit) return CDP_FLD_NOT_TAKEN;
    start_entry(ctx, b, *st);
    type_char(ctx, b, static_cast<char>(chr));
    return CDP_FLD_ENTRY;
  }
  if (code == CDP_KEY_ENT || is_xfer(b, code)) return store_entry(ctx, b, st);
  if (code == CDP_KEY_CLR || code == KEY_VLOC_PRESS || code == KEY_COM_PRESS) {
    end_entry(ctx);
    return CDP_FLD_ENTERED;
  }
  if (code == CDP_KEY_BKSP) {
    int32_t e = cdp_fld_edit_pos(ctx) - 1;
    if (e == POINT_AT) --e;
    if (e < 0) e = 0;
    if (e > b.width - 1) e = b.width - 1;
    cdp_fld_set_edit_pos(ctx, e);
    return CDP_FLD_ENTRY;
  }
  if (digit) type_char(ctx, b, static_cast<char>(chr));
  return CDP_FLD_ENTRY;
}

}  // namespace

extern "C" int32_t cdp_fld_freq_box_w(const cdp_fld_freq_desc* d) { return d ? box_w_of(d) : 0; }

extern "C" void cdp_fld_freq_txt(uint32_t khz, bool nav, char* out, size_t size) {
  if (khz == CDP_FLD_FREQ_NONE) {
    snprintf(out, size, "%s", nav ? "___.__" : "___.___");
    return;
  }
  char k[8];
  snprintf(k, sizeof k, "%03u", khz % 1000);
  if (nav) k[2] = 0;
  snprintf(out, size, "%03u.%s", khz / 1000 % 1000, k);
}

extern "C" uint32_t cdp_fld_freq_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                      const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_freq_desc*>(desc);
  auto* st = static_cast<uint32_t*>(state);
  band b;
  if (!band_of(d, &b)) return CDP_FLD_NOT_TAKEN;
  // The box does not depend on the value: a list measures its rows before they are filled.
  if (cdp_fld_msg_op(msg) == CDP_FLD_EV_MEASURE) {
    cdp_fld_txt_box_rect(ctx->fld_extent, *pos, d->style, static_cast<int16_t>(box_w_of(d)));
    return CDP_FLD_TAKEN;
  }
  if (!st) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw(ctx, d, pos, b, *st);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY: {
      if (!cdp_fld_edit_buf(ctx)) return CDP_FLD_NOT_TAKEN;
      const uint32_t r = key(ctx, d, b, st, msg);
      if (r != CDP_FLD_NOT_TAKEN) draw(ctx, d, pos, b, *st);
      return r;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
