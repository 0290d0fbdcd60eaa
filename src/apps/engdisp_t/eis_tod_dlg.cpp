// The take-off data and landing field elevation dialogue of the Embraer jet page. The crew's
// temperature and anti-ice choice are stored in item 9124 and sent to the engine units (packet
// 942), which confirm them in their words; the landing field elevation is captured from the
// page, from the route's destination or by steps of 500 and 50 ft and stored in item 2102. The
// softkey messages never wait for queue room, and what was last sent changes only with a send
// that succeeded, so that the next update tries again. Registry items are written on a change.
#include "eis_tod_dlg.h"

#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_main.h"
#include "cdp_pt6a.h"
#include "iohub_pkt_intf.h"
#include "nav_intf.h"
#include "reg_pvg.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {

constexpr float INVALID = CDP_PT6A_INVALID;
constexpr float FT_500_M = EIS_TOD_STEP_500_FT, FT_50_M = EIS_TOD_STEP_50_FT;
constexpr float ADB_NO_ELEV = 1e25f;
constexpr uint32_t LRU_PRIMARY = 0x23;
constexpr uint32_t BIT_NOT_ACCEPTED = 1u << 25, BIT_CHOICE = 1u << 19;
constexpr uint16_t STATUS_WORDS[4] = {969, 975, 981, 987}, CHOICE_WORDS[4] = {973, 979, 985, 991};
enum : uint8_t { NO_WAIT = 0, ITEM_CLOSE = 3, ITEM_GROUND_A = 30, ITEM_GROUND_B = 31, STATE_ON = 255 };
enum : uint8_t { SYS_STATE_PFD = 1 };

uint32_t now() {
  const uint32_t t = tsk_usr_get_timer();
  return t != 0 ? t : 1;   // 0 means "not set"
}

bool passed(uint32_t since, uint32_t ms) { return since != 0 && tsk_usr_get_timer() - since > ms; }

bool word(uint16_t id, uint32_t* v) { return iohub_c_pkt_get_part(id, 0, 4, v) != 0; }

void send_pkt(uint16_t id, uint32_t v) {
  iohub_c_pkt_send(id, &v, 0, sizeof v, 1);
  iohub_c_pkt_rqst(id, IOP_TX_ALL_UNITS);
}

// Item 9124 = {flag, 0, 0, 0, temperature}, written when it differs from the last written.
void store_9124(eis_tod* t, uint8_t flag) {
  uint8_t b[8] = {flag, 0, 0, 0};
  memcpy(b + 4, &t->temp, 4);
  if (memcmp(b, t->item_9124, sizeof b) == 0) return;
  if (REG_write(EIS_TOD_TAG, b, sizeof b) == 0) memcpy(t->item_9124, b, sizeof b);
}

// An edit of the temperature or the anti-ice choice: back to open, unconfirmed.
void edited(eis_tod* t) {
  t->prompt = EIS_TOD_PROMPT_BLANK;
  t->confirm_ms = 0;
  t->accepted = 0;
}

// The elevation of the active route's destination airport, 9.9e24 without one.
float destination_elevation() {
  NAV_state_type nav{};
  NAV_get_state(&nav);
  const uint32_t apt = nav.rte_state == 1 ? udb_intf_get_rte_dest(0) : nav.dto_wpt;
  const float e = adb_apt_get_elev(apt);
  return e == ADB_NO_ELEV || !cdp_pt6a_valid(e) ? INVALID : e;
}

void step_elev(eis_tod* t, float by) {
  if (cdp_pt6a_valid(t->cap_elev)) t->cap_elev += by;
}

// The store of item 43: a value the item's range check refuses is not stored and shows invalid.
void store_elev(eis_tod* t) {
  if (!cdp_pt6a_valid(t->cap_elev) || REG_write(EIS_TOD_TAG_ELEV, &t->cap_elev, sizeof t->cap_elev) != 0)
    t->cap_elev = INVALID;
  t->release_ms = now();
}

uint8_t usable(const eis_tod* t) {
  return !t->active || t->ground_ms == 0 || (t->confirm_ms != 0 && !t->accepted) ? 1 : 0;
}

}  // namespace

extern "C" bool eis_skey_state_send(uint8_t item, uint8_t v1, uint8_t v2, bool short_form) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = EIS_TOD_OP_SKEY;
  m.data[0] = item;
  if (short_form) {
    m.data[1] = STATE_ON;
  } else {
    m.data[1] = v1, m.data[2] = v2, m.data[3] = STATE_ON;
  }
  const bool primary = (SYS_get_this_lru() & LRU_PRIMARY) != 0 || SYS_get_state() == SYS_STATE_PFD;
  return tsk_usr_send_msg(primary ? EIS_TOD_TASK_PRIMARY : EIS_TOD_TASK_OTHER, &m, NO_WAIT, 1) == 0;
}

extern "C" void eis_pg_skey_states(eis_tod* t, bool forced) {
  if (!t) return;
  const uint8_t ground = t->ground_ms != 0 ? 1 : 0;
  if (forced || ground != t->sent_ground) {
    const bool a = eis_skey_state_send(ITEM_GROUND_A, STATE_ON, ground, false);
    const bool b = eis_skey_state_send(ITEM_GROUND_B, STATE_ON, ground, false);
    if (a && b) t->sent_ground = ground;
  }
  t->panel = t->active && t->ground_ms != 0 ? 1 : 0;
  const uint8_t c = usable(t);
  if (!forced && c == t->sent_c) return;
  bool ok = true;
  for (uint8_t item : {uint8_t{32}, uint8_t{33}, uint8_t{37}}) ok = eis_skey_state_send(item, 0, c, false) && ok;
  for (uint8_t item : {uint8_t{34}, uint8_t{35}}) ok = eis_skey_state_send(item, STATE_ON, c, false) && ok;
  if (ok) t->sent_c = c;
}

extern "C" void eis_tod_open(eis_tod* t) {
  if (!t) return;
  memset(t, 0, sizeof *t);
  memset(t->item_9124, 0xFF, sizeof t->item_9124);
  t->anti_ice = 1;
  t->prompt = EIS_TOD_PROMPT_BLANK;
  t->cap_elev = INVALID;
  t->ground_ms = now();
  // The states sent first are the opposite of the present ones, so that the forced send counts.
  t->sent_ground = 0, t->sent_c = 0xFF;
  uint8_t v = 0;
  if (REG_read(EIS_TOD_TAG_9099, &v, 1) != 0) v = 0;
  if (v == 0) send_pkt(EIS_TOD_PKT_943, 0);
  store_9124(t, 0);
  eis_pg_skey_states(t, true);
}

extern "C" void eis_tod_item(eis_tod* t, uint8_t item, float shown_elev) {
  if (!t) return;
  switch (item) {
    case 21:
      t->active = 1;
      edited(t);
      eis_pg_skey_states(t, true);
      break;
    case 22:
      t->captured = 1;
      t->cap_elev = cdp_pt6a_valid(shown_elev) ? shown_elev : INVALID;
      t->release_ms = 0;
      break;
    case 30:
    case 31: send_pkt(EIS_TOD_PKT_943, item == 30 ? 1 : 0); break;
    case 32:
    case 33:
      t->temp += item == 32 ? -1.0f : 1.0f;
      edited(t);
      store_9124(t, 0);
      break;
    case 34:
    case 35:
      t->anti_ice = item == 34 ? 1 : 0;
      edited(t);
      break;
    case 36: t->active = 0; break;
    case 37:
      t->confirm_ms = now();
      t->accepted = 0;
      t->prompt = EIS_TOD_PROMPT_BLANK;
      store_9124(t, 1);
      send_pkt(EIS_TOD_PKT_ANTI_ICE, t->anti_ice);
      break;
    case 38: t->cap_elev = destination_elevation(); break;
    case 39: step_elev(t, FT_500_M); break;
    case 40: step_elev(t, -FT_500_M); break;
    case 41: step_elev(t, FT_50_M); break;
    case 42: step_elev(t, -FT_50_M); break;
    case 43: store_elev(t); break;
    case 44:
      t->captured = 0;
      t->release_ms = 0;
      break;
    default: break;
  }
}

extern "C" bool eis_tod_accepted(void) {
  uint32_t v = 0, first = 0;
  for (uint16_t id : STATUS_WORDS)
    if (!word(id, &v) || (v & BIT_NOT_ACCEPTED)) return false;
  for (uint32_t i = 0; i < 4; ++i) {
    if (!word(CHOICE_WORDS[i], &v)) return false;
    if (i == 0) first = v & BIT_CHOICE;
    if ((v & BIT_CHOICE) != first) return false;
  }
  return true;
}

extern "C" void eis_tod_confirm_step(eis_tod* t, float eng_temp) {
  if (!t) return;
  const bool ok = eis_tod_accepted();
  if (t->panel && passed(t->confirm_ms, EIS_TOD_ACCEPT_MS) && !t->accepted) {
    store_9124(t, 0);
    if (ok) {
      t->accepted = 1;
      t->prompt = EIS_TOD_PROMPT_BLANK;
    } else {
      t->prompt = EIS_TOD_PROMPT_NOT_ACCEPTED;
      t->confirm_ms = 0;
    }
  } else if (ok && t->panel && passed(t->confirm_ms, EIS_TOD_CLOSE_MS)) {
    t->confirm_ms = 0;
    eis_pg_skey_states(t, false);
    eis_skey_state_send(ITEM_CLOSE, 0, 0, true);
    t->active = 0;
  }
  if (!t->panel && cdp_pt6a_valid(eng_temp)) t->temp = std::round(eng_temp);
}

extern "C" void eis_tod_ground(eis_tod* t, bool on_ground) {
  if (!t) return;
  if (!on_ground) {
    t->ground_ms = 0;
    return;
  }
  if (t->ground_ms != 0) return;
  t->ground_ms = now();
  send_pkt(EIS_TOD_PKT_943, 1);
  t->anti_ice = 0;
  send_pkt(EIS_TOD_PKT_ANTI_ICE, 0);
}

extern "C" void eis_tod_release_step(eis_tod* t) {
  if (!t || !passed(t->release_ms, EIS_TOD_RELEASE_MS)) return;
  t->captured = 0;
  t->release_ms = 0;
}
