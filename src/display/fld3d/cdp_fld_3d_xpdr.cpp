// The 3D transponder box: its entry states (none, digit keys, knob with its first or second
// pair), the marks that hold its local code and mode for two seconds after a send or a mode
// change, the ten-second entry timeout and the 501 ms reply symbol.
#include "cdp_fld_3d_xpdr.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_vec.h"
#include "cdp_main.h"
#include "cdp_mngr_intf.h"
#include "gdi_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {

// Runs the transponder box from the messages its handler receives, with entry progress kept in the
// field's state and the code, clock marks and blink flag in the file-wide g. Opening takes code
// and mode from the client's status; keys and commands then edit g.code locally and send it
// through the client. Drawing does more than paint: it refreshes code and mode from the status
// where no mark holds them, and it expires the marks, so timeouts take effect only when a draw
// arrives.
constexpr uint32_t WHITE = 0xffffffffu, BLACK = 0xff000000u, YELLOW = 0xffffff00u;
constexpr uint32_t HOLD_MS = 2000, EDIT_MS = 10000, REPLY_MS = 501;
constexpr uint8_t ENTRY_NONE = 0, ENTRY_DIGITS = 1, ENTRY_KNOB = 2;
constexpr uint16_t KEY_BKSP = 73, KEY_VAL = 56, KEY_CRSR = 57, KEY_CLR = 32, KEY_ENT = 33, KEY_CHAR = 0x2000;

// Filled by position, so the order must match the members of cdp_fld_3d_xpdr_clnt.
const cdp_fld_3d_xpdr_clnt LIB = {IOP_get_xpdr_status, IOP_get_xpdr_reply_status, IOP_get_xpdr_vfr_code,
                                  IOP_is_xpdr_cnfgd,   IOP_set_xpdr_code,         IOP_set_xpdr_mode,
                                  IOP_set_xpdr_ident,  IOP_set_xpdr_vfr};
const cdp_fld_3d_xpdr_clnt* g_clnt = &LIB;
cdp_fld_3d_xpdr_vals g;

const struct {
  uint8_t mode;
  char text[5];
} MODE_TEXT[6] = {{0, "ON  "}, {1, "ALT "}, {2, "STBY"}, {3, "GND"}, {4, "STBY"}, {5, "STBY"}};

// A clock mark (0 means none, so a mark taken at 0 is 1).
uint32_t mark() {
  const uint32_t now = tsk_usr_get_timer();
  return now ? now : 1;
}
// The unsigned difference carries over a wrap of the timer: a mark of 0xfffffff0 read at 0x10
// gives 32 ms. A mark of 0 has never passed.
bool passed(uint32_t m, uint32_t ms) { return m && tsk_usr_get_timer() - m >= ms; }

// Relies on g.saved holding the code from before the entry, because a refused send falls back to
// it. The sent mark is set even then, so the next draws keep the local code instead of the status.
void send_code(cdp_fld_3d_xpdr_state* s) {
  s->entry = ENTRY_NONE;
  s->digits = 0;
  s->sent = 1;
  g.sent_ms = mark();
  g.edit_ms = 0;
  if (!g_clnt->set_code(g.code)) g.code = g.saved;
}

// Only an open entry restores the saved code; without one, g.code stays as it is. Clearing the
// edit mark lets the next draw take the code from the status again, unless a sent mark still holds
// it.
void cancel(cdp_fld_3d_xpdr_state* s) {
  if (s->entry != ENTRY_NONE) g.code = g.saved;
  s->entry = ENTRY_NONE;
  s->digits = 0;
  g.edit_ms = 0;
}

// A knob entry past its first pair is sent, any other entry cancelled.
void finish(cdp_fld_3d_xpdr_state* s) {
  if (s->entry == ENTRY_KNOB && s->digits > 1) send_code(s);
  else cancel(s);
}

void set_mode(cdp_fld_3d_xpdr_state* s, uint8_t mode) {
  s->mode = mode;
  g.mode_ms = mark();
  g_clnt->set_mode(mode);
}

void digit(cdp_fld_3d_xpdr_state* s, uint32_t d) {
  if (d > 7 || s->entry == ENTRY_KNOB) return;
  // The first digit saves the current code for cancel and starts from 0.
  if (s->entry == ENTRY_NONE) {
    g.saved = g.code;
    g.code = 0;
    s->digits = 0;
    s->entry = ENTRY_DIGITS;
  }
  g.edit_ms = mark();
  // The code is kept as a decimal number whose digits are the octal ones: 1, 2, 0, 0 builds 1, 12,
  // 120, 1200. The fourth digit sends it without a further key.
  g.code = g.code * 10 + d;
  if (++s->digits >= 4) send_code(s);
}

void knob(cdp_fld_3d_xpdr_state* s, int8_t steps) {
  // In a knob entry, digits is no count but a position: 1 is the first pair, above 1 the second.
  const bool second = s->digits > 1;
  uint32_t pair = second ? g.code % 100 : g.code / 100;
  // Steps one at a time so that each passes through the pair's skipping of 8 and 9. With 1277 and
  // the first pair chosen, two steps up take 12 to 14 and give 1477; the second pair is untouched.
  for (int32_t i = 0; i < (steps < 0 ? -steps : steps) && i < 128; ++i)
    pair = cdp_fld_3d_xpdr_pair_step(pair, steps > 0);
  g.code = second ? (g.code / 100) * 100 + pair : pair * 100 + g.code % 100;
}

void key(cdp_fld_3d_xpdr_state* s, const cdp_msg* msg) {
  const uint16_t code = cdp_fld_key_code(msg);
  const int8_t steps = cdp_fld_key_steps(msg);
  switch (code) {
    case KEY_CHAR: {
      const uint16_t c = cdp_fld_key_chr(msg);
      if (c >= '0' && c <= '7') digit(s, c - '0');
      break;
    }
    case KEY_BKSP:
      if (s->entry != ENTRY_DIGITS) break;
      g.code /= 10;
      if (s->digits > 0) --s->digits;
      // Deleting the last digit ends the entry and brings back the saved code, rather than leaving
      // 0.
      if (s->digits == 0) cancel(s);
      break;
    case KEY_VAL:
      // The first turn only opens the entry on the first pair; its steps are not applied to the
      // code.
      if (s->entry == ENTRY_NONE) {
        g.saved = g.code;
        s->entry = ENTRY_KNOB;
        s->digits = 1;
        g.edit_ms = mark();
      } else if (s->entry == ENTRY_KNOB) {
        g.edit_ms = mark();
        knob(s, steps);
      }
      break;
    case KEY_CRSR:
      if (s->entry == ENTRY_KNOB && steps != 0) s->digits = steps < 0 ? 1 : 3;
      break;
    case 71:
    case 72:
      if (s->entry == ENTRY_DIGITS) g.edit_ms = mark();
      break;
    case 26: case 28: case 29: case 30: case 31:
      if (s->entry == ENTRY_KNOB && s->digits > 1) send_code(s);
      break;
    case KEY_CLR:
    case 40:
      cancel(s);
      break;
    case KEY_ENT:
      if (s->entry != ENTRY_KNOB) break;
      // On the first pair this key moves on to the second, and pressed again it sends.
      if (s->digits >= 2) send_code(s);
      else s->digits = 3;
      break;
    default:
      break;
  }
}

void command(cdp_fld_3d_xpdr_state* s, uint8_t c) {
  IOP_xpdr_status_type st;
  switch (c) {
    case 0:
      // An open entry is settled before the ident goes out: a knob entry on its second pair is
      // sent, any other dropped.
      finish(s);
      g_clnt->set_ident(1);
      break;
    case 1:
      // Marked first so that draws leave the code picked below in place for the hold time. Without
      // a status, no VFR request is sent and only the shown code changes.
      g.sent_ms = mark();
      if (g_clnt->get_status(&st)) {
        const bool on = !st.xpdr_vfr;
        g_clnt->set_vfr(on);
        g.code = on ? st.vfr_code : st.squawk;
      } else {
        g.code = g_clnt->get_vfr_code(g.choice);
      }
      s->digits = 0;
      g.edit_ms = 0;
      break;
    case 3: set_mode(s, IOP_XPDR_STBY); break;
    case 4: set_mode(s, IOP_XPDR_ON); break;
    case 5: set_mode(s, IOP_XPDR_ALT); break;
    case 6: set_mode(s, IOP_XPDR_GND); break;
    case 7: g.choice = 0; break;
    case 8: g.choice = 1; break;
    case 17:
      if (s->entry != ENTRY_DIGITS) break;
      g.code /= 10;
      if (s->digits > 0) --s->digits;
      if (s->digits == 0) cancel(s);
      break;
    case 18:
      cancel(s);
      break;
    default:
      // Commands 9 to 16 are the digits 0 to 7, so 12 enters a 3.
      if (c >= 9 && c <= 16) digit(s, c - 9u);
      break;
  }
}

void open(cdp_fld_3d_xpdr_state* s) {
  memset(s, 0, sizeof *s);
  const uint8_t choice = 0;
  // Clears the marks too, so the first draw with a status reads code and mode from it.
  g = {};
  g.choice = choice;
  IOP_xpdr_status_type st;
  if (g_clnt->get_status(&st)) {
    g.code = st.squawk;
    s->mode = st.xpdr_mode;
  } else {
    g.code = g_clnt->get_vfr_code(0);
  }
  g.saved = g.code;
}

// A code of up to 4 digits, n digits wide, bounded.
void code_text(uint32_t code, uint32_t n, char* out, size_t size) {
  char fmt[16];
  // Builds the format first: n of 4 gives "%04u", which prints code 21 as "0021".
  snprintf(fmt, sizeof fmt, "%%0%" PRIu32 PRIu32, n);
  snprintf(out, size, fmt, code % 10000u);
}

void draw_code(const cdp_fld_3d_xpdr_desc& d, float x, float y, const cdp_fld_3d_xpdr_state* s, uint32_t colour) {
  const float dw = cdp_mngr_intf_str_width(d.code_font, "0", d.code_h);
  const float tx = x + 53.0f, ty = y + 5.0f;
  auto plain = [&](const char* t, float at, uint32_t c) {
    const gdi_text_plc p = {at, ty, d.code_font, d.code_h, BLACK, c, 0.0f, 0.0f, 0.0f};
    gdi_draw_text(&p, t);
  };
  // Draws a filled block, digits character widths wide with a one-unit margin, and the text in
  // black on it. An empty text leaves just the block.
  auto reverse = [&](const char* t, float at, float digits) {
    const gdi_text_plc p = {at, ty, d.code_font, d.code_h, BLACK, colour, 0.0f, 0.0f, 0.0f};
    gdi_usr_color_u32(colour);
    gdi_usr_begin(51);
    gdi_usr_vertex3f(at - 1, ty - 1, 0), gdi_usr_vertex3f(at + digits * dw + 1, ty - 1, 0),
        gdi_usr_vertex3f(at + digits * dw + 1, ty + d.code_h + 1, 0), gdi_usr_vertex3f(at - 1, ty + d.code_h + 1, 0);
    gdi_usr_end();
    gdi_text_plc q = p;
    q.fg = BLACK;
    if (t[0]) gdi_draw_text(&q, t);
  };
  char t[16];
  if (s->entry == ENTRY_NONE) {
    if (sys_usr_get_var36()) {
      if (g.highlight) reverse("", tx, 4);
      return;
    }
    code_text(g.code, 4, t, sizeof t);
    plain(t, tx, colour);
  } else if (s->entry == ENTRY_KNOB) {
    code_text(g.code / 100, 2, t, sizeof t);
    // While the first pair is being set, the second is not drawn at all.
    if (s->digits <= 1) {
      reverse(t, tx, 2);
    } else {
      plain(t, tx, colour);
      code_text(g.code % 100, 2, t, sizeof t);
      reverse(t, tx + 2 * dw, 2);
    }
  } else {
    // A width of 0 would still print a "0", so an empty entry gets an empty text.
    if (s->digits == 0) t[0] = 0;
    else code_text(g.code, s->digits, t, sizeof t);
    reverse(t, tx, 4);
    if (g.highlight && s->digits < 4) {
      const float bx = tx + s->digits * dw;
      gdi_usr_color_u32(s->digits == 0 ? BLACK : colour);
      gdi_usr_begin(51);
      gdi_usr_vertex3f(bx, ty, 0), gdi_usr_vertex3f(bx + dw, ty, 0), gdi_usr_vertex3f(bx + dw, ty + d.code_h, 0),
          gdi_usr_vertex3f(bx, ty + d.code_h, 0);
      gdi_usr_end();
    }
  }
}

void draw(cdp_ctx* ctx, const cdp_fld_3d_xpdr_desc& d, float x, float y, cdp_fld_3d_xpdr_state* s) {
  const cdp_fld_cut_box_desc bd = {24, 0, WHITE, d.fill, d.code_w + 6.0f, d.code_h + 10.0f, 1.0f};
  // Packs x into the low half and y into the high half. The cast through uint16_t keeps a negative
  // x from spreading its sign into y: x -1 and y 2 give 0x0002ffff.
  const uint32_t pos = static_cast<uint16_t>(static_cast<int16_t>(x)) |
                       static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(y))) << 16;
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  cdp_fld_cut_box_evnt(ctx, &bd, &pos, nullptr, &m);
  IOP_xpdr_status_type st;
  uint8_t reply = 0;
  const bool ok = g_clnt->get_status(&st);
  const bool replied = g_clnt->get_reply(&reply) && reply;
  const char* name = g_clnt->is_cnfgd(0) && g_clnt->is_cnfgd(1) ? (g.choice ? "XPDR2" : "XPDR1") : "XPDR";
  if (ok) {
    const gdi_text_plc p = {x + 3.0f, y + 6.0f, 2, 12.0f, BLACK, WHITE, 0.0f, 0.0f, 0.0f};
    gdi_draw_text(&p, name);
    // With either mark set the local code stands; without this test each draw would overwrite a
    // half-typed entry with the status.
    if (!g.sent_ms && !g.edit_ms) g.code = st.xpdr_vfr ? st.vfr_code : st.squawk;
    // Only a draw without a running mark takes a new one, so continued replies don't lengthen the
    // current showing.
    if (replied && !g.reply_ms) g.reply_ms = mark();
    g.ident = st.ident_data != 0;
    if (!g.mode_ms) s->mode = st.xpdr_mode;
  }
  // Expiry comes after the status was copied, so the local value lasts through this draw and the
  // next one picks up the status. It runs even when the status call fails.
  if (passed(g.sent_ms, HOLD_MS)) g.sent_ms = 0;
  if (passed(g.edit_ms, EDIT_MS)) {
    // Read before finish, which resets entry and digits. The timeout flag is set only when the
    // entry was cancelled, not when it was sent.
    const bool knob_sent = s->entry == ENTRY_KNOB && s->digits > 1;
    finish(s);
    if (!knob_sent) s->timed_out = 1;
  }
  if (passed(g.mode_ms, HOLD_MS)) g.mode_ms = 0;
  g.reply_shown = g.reply_ms && tsk_usr_get_timer() - g.reply_ms < REPLY_MS;
  if (g.reply_ms && !g.reply_shown) g.reply_ms = 0;
  const bool stby = s->mode == IOP_XPDR_STBY || s->mode == IOP_XPDR_FORCE_STBY || s->mode == IOP_XPDR_RELEASE_STBY;
  const uint32_t colour = stby ? WHITE : d.code_clr;
  if (ok) {
    draw_code(d, x, y, s, colour);
    const gdi_text_plc p = {x + 110.0f, y + 5.0f, d.code_font, d.code_h, BLACK, colour, 0.0f, 0.0f, 0.0f};
    gdi_draw_text(&p, g.ident ? "IDNT" : cdp_fld_3d_xpdr_mode_text(s->mode));
    if (g.reply_shown) {
      gdi_usr_color_u32(WHITE);
      const cdp_fld_3d_sym_rec sym = {0, x + d.code_w + 2.0f, y + 3.0f, 16.0f, 16.0f, 1.0f, 0.0f};
      gdi_draw_tex_sym(32, &sym);
    }
    return;
  }
  cdp_fld_draw_fail_x_3d(x, y, x + d.code_w + 6.0f, y + d.code_h + 6.0f);
  char t[16];
  snprintf(t, sizeof t, "%s FAIL", name);
  const gdi_text_plc p = {x + (d.code_w + 6.0f) / 2.0f, y + (d.code_h + 10.0f) / 2.0f, 2, 12.0f, BLACK, YELLOW,
                          0.5f, 0.5f, 0.0f};
  gdi_draw_text(&p, t);
}

}  // namespace

extern "C" uint32_t cdp_fld_3d_xpdr_pair_step(uint32_t pair, bool up) {
  // The pair is two octal digits written in decimal, so 8 and 9 are stepped over: up from 17 goes
  // through 18 to 20, down from 20 through 19 to 17. Going up, 77 becomes 80 and wraps to 0; down
  // from 0 gives 77. A pair above 77 counts as 0.
  uint32_t p = pair > 77 ? 0 : pair;
  if (up) {
    ++p;
    if (p % 10 == 8) p += 2;
    if (p > 77) p = 0;
  } else if (p == 0) {
    p = 77;
  } else {
    --p;
    if (p % 10 == 9) p -= 2;
  }
  return p;
}

extern "C" const char* cdp_fld_3d_xpdr_mode_text(uint8_t mode) {
  for (const auto& r : MODE_TEXT)
    if (r.mode == mode) return r.text;
  // An unknown mode gives an empty string, never null, so the result can be drawn directly.
  return "";
}

// Keeps the pointer, not a copy, so the caller's table must outlive its use here.
extern "C" void cdp_fld_3d_xpdr_set_clnt(const cdp_fld_3d_xpdr_clnt* c) { g_clnt = c ? c : &LIB; }

extern "C" const cdp_fld_3d_xpdr_vals* cdp_fld_3d_xpdr_vals_get(void) { return &g; }

extern "C" uint32_t cdp_fld_3d_xpdr_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                         const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_xpdr_desc d;
  // Copied out because the descriptor is packed and may lie at an unaligned address.
  memcpy(&d, desc, sizeof d);
  auto* s = static_cast<cdp_fld_3d_xpdr_state*>(state);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_BLINK_ON: g.highlight = 1; break;
    case CDP_FLD_EV_BLINK_OFF: g.highlight = 0; break;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE: draw(ctx, d, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), s); break;
    case CDP_FLD_EV_OPEN: open(s); break;
    case CDP_XPDR_CMD: command(s, msg->data[0]); break;
    case CDP_FLD_EV_KEY:
      key(s, msg);
      // Keys leave dspch_state untouched, unlike the cases that break, which mark the message
      // handled, and unknown messages, which are set to be delivered on.
      return CDP_FLD_NOT_TAKEN;
    default:
      ctx->dspch_state = CDP_DSPCH_DELIVER;
      return CDP_FLD_NOT_TAKEN;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  return CDP_FLD_NOT_TAKEN;
}
