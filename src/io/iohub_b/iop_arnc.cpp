// The ARINC 429 receive channel: opening a port with the filter of its labels, receiving words
// with the parity hold-off, and decoding a label's word by its descriptor.
#include "iop_arnc.h"

#include <cstring>

#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_arnc";

enum : uint32_t { LINE_LBL = 1032, LINE_DEC = 702, SSM_KINDS = 3, FILTER_BYTES = 32 };

// Status by SSM kind and the word's SSM value.
const uint8_t SSM_TBL[SSM_KINDS][4] = {{0, 2, 4, 1}, {1, 2, 4, 1}, {1, 2, 4, 0}};

// Labels already reported as foreign, per port (one report per label).
uint8_t g_foreign_rptd[HWM_ARNC_CHNL_CNT][FILTER_BYTES];

bool lock() { return tsk_usr_reserve_smphr(IOP_ARNC_SEM, -1) == TSK_OK; }
void unlock() { tsk_usr_release_smphr(IOP_ARNC_SEM); }

bool parity_ok(uint32_t w) { return (__builtin_popcount(w) & 1) == 1; }
uint32_t ssm_of(uint32_t w) { return (w >> 29) & 0x3; }
uint32_t sdi_of(uint32_t w) { return (w >> 8) & 0x3; }

int find_row(const iop_arnc_chnl* ch, uint8_t lbl) {
  const iop_arnc_lbl_desc* t = iop_arnc_tbl(ch);
  for (int32_t i = 0; i < ch->cnt; ++i)
    if (t[i].lbl == lbl) return i;
  return -1;
}

void report_foreign(const iop_arnc_chnl* ch, uint8_t lbl) {
  uint8_t* seen = g_foreign_rptd[ch->port < HWM_ARNC_CHNL_CNT ? ch->port : 0];
  if (seen[lbl / 8] & (1u << (lbl % 8))) return;
  seen[lbl / 8] = static_cast<uint8_t>(seen[lbl / 8] | (1u << (lbl % 8)));
  UTL_rpt_err(SRC, LINE_LBL, 0, nullptr);
}

uint32_t from_bcd(uint32_t v) {
  uint32_t n = 0, mul = 1;
  for (int d = 0; d < 8; ++d, v >>= 4, mul *= 10) n += (v & 0xF) * mul;
  return n;
}

// The field lsb..msb moved down to bit 0, sign-extended for signed binary rows.
int32_t extract(const iop_arnc_lbl_desc& r, uint32_t w) {
  const uint32_t up = w << (32 - r.msb);
  const uint32_t down = 31u + r.lsb - r.msb;
  if (r.sgnd && !r.bcd) return static_cast<int32_t>(up) >> down;
  return static_cast<int32_t>(up >> down);
}

// Scaled and integer rows: the number, negated for a signed BCD row with SSM 3; an unsigned BCD
// row (SSM kind 1) with SSM 3 gives status 0 and 0.
int32_t number(const iop_arnc_lbl_desc& r, uint32_t w, uint8_t* sts) {
  int32_t n = extract(r, w);
  if (!r.bcd) return n;
  n = static_cast<int32_t>(from_bcd(static_cast<uint32_t>(n)));
  if (ssm_of(w) == 3) {
    if (r.sgnd) return -n;
    if (r.ssm_kind == 1) {
      *sts = 0;
      return 0;
    }
  }
  return n;
}

bool row_ok(const iop_arnc_chnl* ch, uint32_t idx) { return ch->slots != 0 && idx < static_cast<uint32_t>(ch->cnt); }

// The slot's word and time under the semaphore; false (nothing copied) when it is not had.
bool slot_copy(const iop_arnc_chnl* ch, uint32_t idx, iop_arnc_slot* out) {
  if (!lock()) return false;
  *out = ch->slot[idx];
  unlock();
  return true;
}

uint8_t status_of(const iop_arnc_chnl* ch, const iop_arnc_lbl_desc& r, const iop_arnc_slot& s) {
  if (tsk_usr_get_timer() - s.ms >= r.tmo_ms) return 0;
  const uint32_t sdi = sdi_of(s.word);
  if (r.sdi_chk && sdi != 0 && sdi != ch->sdi) return 0;
  return SSM_TBL[r.ssm_kind < SSM_KINDS ? r.ssm_kind : 0][ssm_of(s.word)];
}

}  // namespace

const iop_arnc_lbl_desc* iop_arnc_tbl(const iop_arnc_chnl* ch) {
  return reinterpret_cast<const iop_arnc_lbl_desc*>(static_cast<uintptr_t>(ch->tbl));
}

extern "C" void iop_arnc_open(iop_arnc_chnl* ch) {
  if (lock()) {
    ch->perr_ms = 0;
    for (int32_t i = 0; i < ch->cnt; ++i) ch->slot[i] = {IOP_ARNC_NO_DATA_WORD, 0};
    unlock();
  }
  HWM_arnc_open_type rec{};
  const iop_arnc_lbl_desc* t = iop_arnc_tbl(ch);
  for (int32_t i = 0; i < ch->cnt; ++i) rec.cfg[t[i].lbl / 8] = static_cast<uint8_t>(rec.cfg[t[i].lbl / 8] | (1u << (t[i].lbl % 8)));
  rec.speed = ch->line;
  rec.rx_enable = 1;
  rec.chnl = ch->port;
  memset(g_foreign_rptd[ch->port < HWM_ARNC_CHNL_CNT ? ch->port : 0], 0, FILTER_BYTES);
  ch->handle = HWM_pvg_arnc_open(&rec);
}

extern "C" void iop_arnc_rcv(iop_arnc_chnl* ch) {
  if (!ch->slots) return;
  const uint32_t now = tsk_usr_get_timer();
  uint32_t words[IOP_ARNC_READ_MAX];
  const int32_t n = HWM_pvg_arnc_read(words, IOP_ARNC_READ_MAX, static_cast<uint32_t>(ch->handle));
  // A driver error, or a count the buffer cannot hold, reads nothing this tick.
  if (n <= 0 || n > static_cast<int32_t>(IOP_ARNC_READ_MAX)) return;
  if (!lock()) return;
  for (int32_t k = 0; k < n; ++k) {
    const uint32_t w = words[k];
    if (!parity_ok(w)) {
      ch->perr_ms = now;
      continue;
    }
    if (now - ch->perr_ms <= IOP_ARNC_PERR_HIDE_MS) continue;
    const int row = find_row(ch, static_cast<uint8_t>(w & 0xFF));
    if (row < 0) {
      report_foreign(ch, static_cast<uint8_t>(w & 0xFF));
      continue;
    }
    ch->slot[row] = {w, now};
  }
  unlock();
}

extern "C" bool iop_arnc_get_raw(uint32_t idx, iop_arnc_val* out, iop_arnc_chnl* ch, uint32_t* ms) {
  out->sts = 0;
  out->u = 0;
  if (!row_ok(ch, idx)) return false;
  iop_arnc_slot s;
  if (!slot_copy(ch, idx, &s)) return false;
  if (ms) *ms = s.ms;
  out->sts = status_of(ch, iop_arnc_tbl(ch)[idx], s);
  out->u = s.word;
  return out->sts == 1;
}

extern "C" bool iop_arnc_get(uint32_t idx, iop_arnc_val* out, iop_arnc_chnl* ch, uint32_t* ms) {
  iop_arnc_get_raw(idx, out, ch, ms);
  if (!row_ok(ch, idx)) return false;
  const iop_arnc_lbl_desc& r = iop_arnc_tbl(ch)[idx];
  const uint32_t w = out->u;
  switch (r.dec) {
    case IOP_ARNC_DEC_SCALED: {
      const int32_t n = number(r, w, &out->sts);
      out->f = r.scale * static_cast<float>(n);
      break;
    }
    case IOP_ARNC_DEC_INT:
      out->i = number(r, w, &out->sts);
      break;
    case IOP_ARNC_DEC_RAW:
      break;
    case IOP_ARNC_DEC_LEFT:
      out->u = static_cast<uint32_t>(static_cast<int32_t>(w) >> (r.lsb - 1)) << (31 - (r.msb - r.lsb));
      break;
    default:
      UTL_rpt_err(SRC, LINE_DEC, UTL_RPT_FATAL, nullptr);
      out->sts = 0;
      return false;
  }
  return out->sts == 1;
}
