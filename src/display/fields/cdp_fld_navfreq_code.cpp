// The navaid frequency code field (type 93): a code of a fixed number of digits, entered digit
// by digit in the page's edit buffer and completed from the aviation database after every change
// to the lowest navaid code that begins with the digits up to the cursor.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adb_freq_site.h"
#include "cdp_fld_freq.h"

namespace {

constexpr uint16_t KEY_FMS_PRESS = 40;
constexpr uint32_t NO_ID = 0x3FFFF;
constexpr int32_t DIGITS_MAX = 9;  // what an int32 code holds

int32_t digits_of(const cdp_fld_navfreq_code_desc* d) {
  // Zero digits makes the event handler turn down every event. The upper cut keeps the largest
  // entry, 999999999, within int32, so atoi on a full buffer cannot overflow.
  return d->digits < 1 ? 0 : d->digits > DIGITS_MAX ? DIGITS_MAX : d->digits;
}

bool editing(cdp_ctx* ctx) { return cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING; }

// Closes the entry without touching the stored code. The edit length goes back to 1 with the
// cursor, as when an entry starts.
void end_entry(cdp_ctx* ctx) {
  cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
  if (ctx->cur) ctx->cur->rsvd_c = 1;
}

// Zero-padded to the digit count; underscores for none or a code too long for the digits.
void code_txt(int32_t code, int32_t n, char* out, size_t size) {
  // With five digits, 1130 prints as 01130, while 123456 prints six characters and becomes five
  // underscores. The caller's buffer needs n + 1 bytes.
  char t[16];
  snprintf(t, sizeof t, "%0*d", n, code);
  if (code == INT_MAX || code < 0 || static_cast<int32_t>(strlen(t)) > n) {
    memset(out, '_', static_cast<size_t>(n));
    out[n] = 0;
    return;
  }
  snprintf(out, size, "%s", t);
}

void start_entry(cdp_ctx* ctx, int32_t code, int32_t n) {
  char* b = cdp_fld_edit_buf(ctx);
  code_txt(code, n, b, CDP_FLD_EDIT_SIZE);
  // An entry needs digits to step and to look up, so a code that shows as underscores starts from
  // all zeros.
  if (strchr(b, '_')) code_txt(0, n, b, CDP_FLD_EDIT_SIZE);
  cdp_fld_set_edit_pos(ctx, 0);
  if (ctx->cur) ctx->cur->rsvd_c = 1;
}

// Completes the buffer from the database: the lowest code that begins with the digits up to the
// cursor, else underscores behind the cursor.
bool complete(cdp_ctx* ctx, int32_t n) {
  char* b = cdp_fld_edit_buf(ctx);
  const int32_t e = cdp_fld_edit_pos(ctx);
  // atoi stops at the first character that is no digit, so 11___ would read as 11. Filled up with
  // zeros it reads as 11000, which keeps the typed digits in their places.
  for (int32_t i = 0; i < n; ++i)
    if (b[i] == '_') b[i] = '0';
  const int32_t code = atoi(b);
  adb_freq_match list[ADB_FREQ_MATCH_MAX];
  uint32_t cnt = 0;
  bool several = false;
  // The cursor counts from 0, so e + 1 is the number of leading digits that must match.
  if (adb_find_navaid_by_freq(NO_ID, static_cast<uint32_t>(code), static_cast<uint32_t>(e + 1), list, &cnt, &several) &&
      cnt > 0) {
    char t[16];
    code_txt(static_cast<int32_t>(list[0].freq), n, t, sizeof t);
    // A match that does not fit the digit count comes back as underscores and counts as no match.
    if (!strchr(t, '_')) {
      // Only the n digits are copied; the terminator set at the start of the entry stays in place.
      memcpy(b, t, static_cast<size_t>(n));
      return true;
    }
  }
  for (int32_t i = e + 1; i < n; ++i) b[i] = '_';
  return false;
}

uint32_t key(cdp_ctx* ctx, int32_t n, int32_t* st, const cdp_msg* msg) {
  const uint16_t code = cdp_fld_key_code(msg);
  const int32_t s = cdp_fld_key_steps(msg);
  // Past this check an open entry has its cursor within the n digits, which the indexing below
  // relies on. After a stray cursor is dropped, the key is handled as if no entry were open.
  if (editing(ctx) && (cdp_fld_edit_pos(ctx) < 0 || cdp_fld_edit_pos(ctx) >= n)) end_entry(ctx);  // not this field's
  const bool in_entry = editing(ctx);
  switch (code) {
    case CDP_KEY_CLR:
      if (in_entry) {
        end_entry(ctx);
        return CDP_FLD_ENTERED;
      }
      start_entry(ctx, 0, n);
      return CDP_FLD_TAKEN;
    case CDP_KEY_ENT:
      if (!in_entry) return CDP_FLD_NOT_TAKEN;
      // The stored code changes only here, and only when the database has a match. Without one the
      // entry still closes and the old code stays.
      if (complete(ctx, n)) *st = atoi(cdp_fld_edit_buf(ctx));
      end_entry(ctx);
      return CDP_FLD_ENTERED;
    case KEY_FMS_PRESS:
      if (!in_entry) return CDP_FLD_NOT_TAKEN;
      end_entry(ctx);
      return CDP_FLD_ENTERED;
    case CDP_KEY_FMS_VAL: {
      if (!in_entry) {
        // The first turn only opens the entry on the stored code; its steps are not applied.
        start_entry(ctx, *st, n);
        complete(ctx, n);
        return CDP_FLD_ENTRY;
      }
      char* b = cdp_fld_edit_buf(ctx);
      const int32_t e = cdp_fld_edit_pos(ctx);
      const int32_t v = b[e] >= '0' && b[e] <= '9' ? b[e] - '0' : 0;
      // Adding 9 modulo 10 is one step down, so 0 goes to 9, and 9 goes up to 0. A message with
      // several steps still moves the digit by one. An underscore counts as 0.
      if (s != 0) b[e] = static_cast<char>('0' + (v + (s > 0 ? 1 : 9)) % 10);
      complete(ctx, n);
      return CDP_FLD_TAKEN;
    }
    case CDP_KEY_FMS_CRSR: {
      if (!in_entry) return CDP_FLD_NOT_TAKEN;
      // The cursor moves by all the steps of the message and stops at the first and last digit
      // instead of wrapping.
      int32_t e = cdp_fld_edit_pos(ctx) + s;
      if (e < 0) e = 0;
      if (e > n - 1) e = n - 1;
      cdp_fld_set_edit_pos(ctx, e);
      return CDP_FLD_TAKEN;
    }
    case CDP_KEY_CHAR: {
      const uint16_t chr = cdp_fld_key_chr(msg);
      if (chr < '0' || chr > '9') return CDP_FLD_NOT_TAKEN;
      if (!in_entry) start_entry(ctx, 0, n);
      const int32_t e = cdp_fld_edit_pos(ctx);
      cdp_fld_edit_buf(ctx)[e] = static_cast<char>(chr);
      // The lookup reads the cursor, so it has to run before the cursor moves on; otherwise the
      // digit after the typed one would count as entered too.
      complete(ctx, n);
      if (e < n - 1) cdp_fld_set_edit_pos(ctx, e + 1);
      return CDP_FLD_TAKEN;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

int32_t box_w_of(const cdp_fld_navfreq_code_desc* d, int32_t n) {
  if (d->box_w > 0) return d->box_w;
  const cdp_fld_font_slot* f = cdp_fld_get_font(d->style);
  // n digit cells with n - 1 gaps between them.
  return (n - 1) * cdp_fld_fnt_spacing(f->font2) + n * f->digit_w;
}

void draw(cdp_ctx* ctx, const cdp_fld_navfreq_code_desc* d, const uint32_t* pos, int32_t n, int32_t code) {
  char text[CDP_FLD_EDIT_SIZE];
  // The buffer is shown only while this field has the focus, because the edit state belongs to the
  // page and not to the field.
  if (ctx->fld_actv && editing(ctx))
    snprintf(text, sizeof text, "%s", cdp_fld_edit_buf(ctx));
  else
    code_txt(code, n, text, sizeof text);
  ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
  ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
  cdp_fld_draw_txt_box(ctx, text, "", static_cast<int16_t>(box_w_of(d, n)), 0, d->style, 0x200);
}

}  // namespace

extern "C" uint32_t cdp_fld_navfreq_code_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                              const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_navfreq_code_desc*>(desc);
  auto* st = static_cast<int32_t*>(state);
  const int32_t n = digits_of(d);
  if (!st || n == 0) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw(ctx, d, pos, n, *st);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_MEASURE:
      cdp_fld_txt_box_rect(ctx->fld_extent, *pos, d->style, static_cast<int16_t>(box_w_of(d, n)));
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY: {
      if (!cdp_fld_edit_buf(ctx)) return CDP_FLD_NOT_TAKEN;
      const uint32_t r = key(ctx, n, st, msg);
      // A key that was not taken changed nothing on show, so only the others redraw.
      if (r != CDP_FLD_NOT_TAKEN) draw(ctx, d, pos, n, *st);
      return r;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
