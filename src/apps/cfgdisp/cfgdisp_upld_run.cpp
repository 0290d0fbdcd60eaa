// The SYSTEM UPLOAD page's upload run: the checked items of every entry sent one at a time in the
// order of their order numbers, regions to the upload manager after their check and delay and
// configuration files to the configuration manager, each watched to its result; a summary line
// per item and the progress page follow every transition. One step per periodic update.
#include <cstdio>
#include <cstring>

#include "cfgdisp_upld.h"
#include "iop_rgn_file.h"

namespace {

// The two managers number their results differently: 7 is done for a configuration file but failed
// for a region. A status byte must therefore be compared with the codes of the manager it came
// from.
enum : uint8_t {
  CNFG_DONE = 7, CNFG_FAILED = 8, CNFG_CANCEL = 9,
  UPLD_CANCEL = 5, UPLD_DONE = 6, UPLD_FAILED = 7,
};
enum : uint8_t { RESULT_NONE, RESULT_PASS, RESULT_FAIL };
enum : uint8_t { PRGRS_CNFG, PRGRS_CNFG_END, PRGRS_UPLD, PRGRS_UPLD_END };
constexpr uint32_t LAST_LINE = CNFG_UPLD_SMRY_LINES - 1;
const char CARD[] = "/mnt/card0/";

// Null once r->entry has moved past the last entry, which is where select_next leaves it at the
// end of a run.
cnfg_upld_entry* cur_entry(cnfg_upld_run* r, cnfg_upld_desc* d) {
  return r->entry >= 0 && r->entry < d->entry_cnt ? &d->entry[r->entry] : nullptr;
}

void path_of(char* out, uint32_t size, const char* dir, const char* sep, const char* file) {
  snprintf(out, size, "%s%s%s", dir, sep, file);
}

// The size given to snprintf is what remains of the row, so text that does not fit is cut and the
// row stays terminated.
void append(char* line, const char* text) {
  const size_t n = strlen(line);
  snprintf(line + n, CNFG_UPLD_SMRY_W + 1 - n, "%s", text);
}

// State 0: the versions the units report; software already at its description's version is not
// selected unless the user marked it.
void idle(cnfg_upld_desc* d, const cnfg_upld_ops* ops) {
  for (int32_t e = 0; e < d->entry_cnt; ++e) {
    cnfg_upld_entry& en = d->entry[e];
    for (uint32_t i = 0; i < CNFG_UPLD_ITEMS; ++i) {
      cnfg_upld_rgn& it = en.rgn[i];
      char v[8] = {};
      // A failed or absent callback must not leave part of a version behind, so the buffer is
      // zeroed again.
      if (!ops->unit_version || !ops->unit_version(ops->user, it.product, v)) memset(v, 0, sizeof v);
      memcpy(it.unit_version, v, 8);
      // The version may fill all eight bytes without a terminator, so the ninth byte ends the
      // string for the strcmp below.
      it.unit_version[8] = '\0';
    }
    // The first region's version decides for all the software of the entry.
    if (en.rgn_cnt && !en.sw_marked && strcmp(en.rgn[0].version, en.rgn[0].unit_version) == 0) en.sw_sel = 0;
  }
}

// Looks for the item whose order number equals r->order, from 0 to n - 1: with two regions and one
// configuration file the numbers tried are 0, 1 and 2. Regions are searched before configuration
// files, so a region wins if both carry the same number. An item found moves the run to START.
void select_next(cnfg_upld_run* r, cnfg_upld_desc* d) {
  cnfg_upld_entry* e = cur_entry(r, d);
  const uint32_t n = e ? uint32_t(e->rgn_cnt) + e->cfg_cnt : 0;
  if (r->order >= n) {
    // The entry is used up. Numbering starts again at 0 for the next entry, which is looked at on
    // the next tick; the run ends when there is none.
    r->order = 0;
    r->item_type = CNFG_ITEM_NONE;
    if (++r->entry >= d->entry_cnt) r->state = CNFG_RUN_IDLE;
    return;
  }
  if (e->sw_sel)
    for (int32_t i = 0; i < e->rgn_cnt && r->item_type == CNFG_ITEM_NONE; ++i)
      if (e->rgn[i].order == r->order) {
        r->rgn = i;
        r->item_type = CNFG_ITEM_RGN;
      }
  if (r->item_type == CNFG_ITEM_NONE && e->cfg_sel)
    for (int32_t i = 0; i < e->cfg_cnt && r->item_type == CNFG_ITEM_NONE; ++i)
      if (e->cfg[i].order == r->order) {
        r->cfg = i;
        r->item_type = CNFG_ITEM_CFG;
      }
  if (r->item_type == CNFG_ITEM_NONE) {
    ++r->order;   // one order number per tick
    return;
  }
  r->state = CNFG_RUN_START;
  // Makes the first START tick check the region and take a new start time.
  r->stamped = 0;
  r->stamp_ms = 0;
  if (r->item_type == CNFG_ITEM_RGN) cnfg_upld_read_groups(d, e->rgn[r->rgn].file);
}

// A configuration file is handed over at once. A region is checked on its first tick and then
// stays in START, tick after tick, until the delay from its header has passed.
void start_item(cnfg_upld_run* r, cnfg_upld_desc* d, const cnfg_upld_ops* ops) {
  cnfg_upld_entry* e = cur_entry(r, d);
  if (!e) {
    r->state = CNFG_RUN_IDLE;
    return;
  }
  char path[CNFG_UPLD_PATH + CNFG_UPLD_FILE + 2];
  if (r->item_type == CNFG_ITEM_CFG) {
    const cnfg_upld_cfg& c = e->cfg[r->cfg];
    path_of(path, sizeof path, d->base, "/", c.file);
    ops->load_file(ops->user, c.product, path);
    r->state = CNFG_RUN_AWAIT;
    return;
  }
  cnfg_upld_rgn& it = e->rgn[r->rgn];
  path_of(path, sizeof path, CARD, "", it.file);
  const uint32_t now = ops->now_ms(ops->user);
  // The check runs over the file's data, so it is done once per item and not on each tick of the
  // delay.
  if (!r->stamped) {
    if (!ops->rgn_check(ops->user, &it)) {
      // A failed check ends the whole run, and later items are not sent. item_type stays set
      // because summarise still needs it to choose the progress page.
      it.result = RESULT_FAIL;
      r->state = CNFG_RUN_IDLE;
      return;
    }
    r->stamp_ms = now;
    r->stamped = 1;
  }
  uint8_t hdr[IOP_RGN_HDR] = {};
  uint32_t ofst = 0, size = 0;
  iop_rgn_file_get_rgn(path, it.group, it.index, &ofst, &size, hdr);
  // The header gives the delay in seconds: a byte of 3 waits 3000 ms.
  const uint32_t delay_ms = uint32_t(hdr[IOP_RGN_DELAY]) * 1000;
  // The unsigned difference stays right when the millisecond counter wraps. With a delay of 0 the
  // first tick still returns, since 0 <= 0, and the region starts once the clock has advanced.
  if (now - r->stamp_ms <= delay_ms) return;
  // Low byte first: 0x34 followed by 0x12 gives 0x1234.
  const uint16_t param = uint16_t(hdr[IOP_RGN_PARAM] | hdr[IOP_RGN_PARAM + 1] << 8);
  ops->start_rgn(ops->user, path, it.group, it.index, it.product, param);
  r->state = CNFG_RUN_AWAIT;
}

// Follows only the status of the manager that was given the item. A status that is not one of its
// three results leaves the run in AWAIT, to be looked at again on the next tick.
void await_result(cnfg_upld_run* r, cnfg_upld_desc* d, const cnfg_upld_ops* ops, uint8_t cnfg_st, uint8_t upld_st) {
  cnfg_upld_entry* e = cur_entry(r, d);
  if (!e) {
    r->state = CNFG_RUN_IDLE;
    return;
  }
  const bool rgn = r->item_type == CNFG_ITEM_RGN;
  const uint8_t st = rgn ? upld_st : cnfg_st;
  uint8_t& result = rgn ? e->rgn[r->rgn].result : e->cfg[r->cfg].result;
  if (st == (rgn ? UPLD_DONE : CNFG_DONE)) {
    result = RESULT_PASS;
    // The order number moves on only after a pass. item_type is kept until pause ends, because
    // both summarise and pause read it.
    ++r->order;
    r->state = CNFG_RUN_PAUSE;
    r->stamp_ms = ops->now_ms(ops->user);
  } else if (st == (rgn ? UPLD_FAILED : CNFG_FAILED)) {
    result = RESULT_FAIL;
    r->state = CNFG_RUN_IDLE;
    r->item_type = CNFG_ITEM_NONE;
  } else if (st == (rgn ? UPLD_CANCEL : CNFG_CANCEL)) {
    r->state = CNFG_RUN_CANCEL;
  }
}

// After a region the run rests for more than CNFG_UPLD_NEXT_MS; after a configuration file it goes
// on at the next tick. item_type must be cleared here, since select_next searches only while it is
// NONE.
void pause(cnfg_upld_run* r, const cnfg_upld_ops* ops) {
  if (r->item_type == CNFG_ITEM_RGN && ops->now_ms(ops->user) - r->stamp_ms <= CNFG_UPLD_NEXT_MS) return;
  r->item_type = CNFG_ITEM_NONE;
  r->state = CNFG_RUN_SELECT;
}

void set_text(cnfg_upld_run* r, const char* fmt, const char* label) { snprintf(r->text, sizeof r->text, fmt, label); }

// The summary line and the progress page of the transition p -> s.
void summarise(cnfg_upld_run* r, cnfg_upld_desc* d, const cnfg_upld_ops* ops, uint32_t p, uint32_t s) {
  cnfg_upld_entry* e = cur_entry(r, d);
  char* line = r->summary[r->line];
  // An item opens its row here. The outcome is appended to the same row later, and only then does
  // r->line move on.
  if (p == CNFG_RUN_SELECT && s == CNFG_RUN_START && e) {
    const bool rgn = r->item_type == CNFG_ITEM_RGN;
    const uint8_t prod = rgn ? e->rgn[r->rgn].product : e->cfg[r->cfg].product;
    const char* name = ops->prod_name ? ops->prod_name(ops->user, prod, rgn) : "";
    if (rgn) snprintf(r->label, sizeof r->label, "%s %s", name ? name : "", e->rgn[r->rgn].group_name);
    else snprintf(r->label, sizeof r->label, "%s", name ? name : "");
    char text[CNFG_UPLD_LABEL + 40];
    snprintf(text, sizeof text, rgn ? "Upload of %s region....." : "Upload of %s configuration.....", r->label);
    const size_t n = strnlen(text, CNFG_UPLD_SMRY_W);   // the summary's 80 characters
    memcpy(line, text, n);
    line[n] = '\0';
    set_text(r, rgn ? "Uploading %s region" : "Uploading %s configuration", r->label);
    ops->progress(ops->user, rgn ? PRGRS_UPLD : PRGRS_CNFG, r->text);
    // Counts the row just opened, so the item shows while it is still being sent.
    if (r->smry_cnt < LAST_LINE) ++r->smry_cnt;
    return;
  }
  // Cleared by the last branch, which also takes the ticks where the state did not change.
  bool outcome = true;
  if (p == CNFG_RUN_START && s == CNFG_RUN_IDLE) {
    append(line, "CRC FAILED");
  } else if (p == CNFG_RUN_AWAIT && s == CNFG_RUN_PAUSE && e) {
    append(line, "COMPLETED");
    if (r->item_type == CNFG_ITEM_RGN) {
      if (r->rgn == e->rgn_cnt - 1) e->sw_sel = 0;
    } else if (++r->cfg_done >= e->cfg_cnt) {
      // Files are counted as they complete, whatever their place in the table: with two files the
      // first completion leaves cfg_done at 1 and the second clears the selection.
      e->cfg_sel = 0;
      r->cfg_done = 0;
    }
  } else if (p == CNFG_RUN_AWAIT && s == CNFG_RUN_IDLE) {
    append(line, "FAILED");
  } else if (p == CNFG_RUN_CANCEL && s == CNFG_RUN_IDLE) {
    // An empty row means that no item had opened it, as when the cancel comes in the pause after
    // an outcome has moved r->line on.
    if (!line[0]) {
      snprintf(line, CNFG_UPLD_SMRY_W + 1, "Upload.....CANCELED");
      snprintf(r->text, sizeof r->text, "Upload Canceled");
    } else {
      append(line, "CANCELED");
    }
  } else if (p == CNFG_RUN_SELECT && s == CNFG_RUN_IDLE) {
    snprintf(r->text, sizeof r->text, "Upload Complete");
  } else {
    outcome = false;
  }
  if (outcome) {
    if (r->line < LAST_LINE) ++r->line;
    ops->progress(ops->user, r->item_type == CNFG_ITEM_RGN ? PRGRS_UPLD_END : PRGRS_CNFG_END, r->text);
    if (r->smry_cnt < r->line) r->smry_cnt = r->line;
  }
  // Called when the run has gone through its entries or was cancelled. A run stopped by a failed
  // item leaves from START or AWAIT and does not get here.
  if ((p == CNFG_RUN_SELECT || p == CNFG_RUN_CANCEL) && s == CNFG_RUN_IDLE && ops->finished) ops->finished(ops->user);
}

}  // namespace

extern "C" {

// Separate from cnfg_upld_run_start, which leaves the summary alone, so without this call the rows
// of a new run follow those of the last.
void cnfg_upld_run_clear_smry(cnfg_upld_run* r) {
  memset(r->summary, 0, sizeof r->summary);
  r->line = 0;
  r->smry_cnt = 0;
}

// Resets the position and every item's result but not the selections, which decide what
// select_next picks.
void cnfg_upld_run_start(cnfg_upld_run* r, cnfg_upld_desc* d) {
  r->entry = 0;
  r->rgn = r->cfg = r->cfg_done = 0;
  r->order = 0;
  r->item_type = CNFG_ITEM_NONE;
  r->stamp_ms = 0;
  r->stamped = 0;
  r->state = CNFG_RUN_SELECT;
  for (int32_t e = 0; e < d->entry_cnt; ++e)
    for (uint32_t i = 0; i < CNFG_UPLD_ITEMS; ++i) d->entry[e].rgn[i].result = d->entry[e].cfg[i].result = RESULT_NONE;
}

// Runs one step of the state held on entry, then lets a cancel override the new state, and last
// gives summarise the pair of old and new states. While known is false both status bytes are
// ignored, so AWAIT holds and no cancel is seen.
void cnfg_upld_run_tick(cnfg_upld_run* r, cnfg_upld_desc* d, const cnfg_upld_ops* ops, bool known, uint8_t cnfg_st,
                        uint8_t upld_st) {
  const uint32_t p = r->state;
  switch (p) {
    case CNFG_RUN_IDLE: idle(d, ops); break;
    case CNFG_RUN_SELECT: select_next(r, d); break;
    case CNFG_RUN_START: start_item(r, d, ops); break;
    case CNFG_RUN_AWAIT:
      if (known) await_result(r, d, ops, cnfg_st, upld_st);
      break;
    case CNFG_RUN_PAUSE: pause(r, ops); break;
    // CANCEL lasts one tick and ends here, which gives summarise the CANCEL to IDLE transition
    // that it reports.
    default: r->state = CNFG_RUN_IDLE; break;
  }
  // A cancel asked on the progress page ends a run that is under way.
  if (p != CNFG_RUN_CANCEL && p != CNFG_RUN_IDLE && r->state != CNFG_RUN_IDLE && known &&
      (cnfg_st == CNFG_CANCEL || upld_st == UPLD_CANCEL))
    r->state = CNFG_RUN_CANCEL;
  // Must follow the cancel test, so that the state reported is the one the next tick starts from.
  summarise(r, d, ops, p, r->state);
  r->prev = p;
}

}  // extern "C"
