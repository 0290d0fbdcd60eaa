// The UDB TEST page: the user-database client against the database manager (process 20), run by
// number on the number-entry page: the manager killed under the client and started again, the
// user waypoints filled up, created twice and listed, and the route requests and readers with
// numbers inside and outside their tables. The result goes to the first line.
#include <cstdio>
#include <cstring>

#include "adb_srch.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "mdb_intf.h"
#include "rte_intf.h"
#include "tsk_usr.h"
#include "udb_intf_rte_edit.h"
#include "udb_intf_wpt.h"

namespace {

// The array lengths go with calls that are given no length: FIND_LIST sizes the list that
// first_found hands to the search, SCHD_REC the record that kill_dbm reads and writes back.
enum : uint32_t {
  WPT_NONE = 0x3FFFF,
  FIND_LIST = 31,
  SCHD_REC = 40,
  CREATE_MAX = UDB_WPT_MAX + 1,   // more creates than the database has room for
  LIST_POS = 1000,
};
const char DBM_IMAGE[] = "sys_dbm.exe";

void set(tst_tsk_page_data* d, const char* text) { snprintf(d->line1, sizeof d->line1, "%s", text); }

// Zeroing first and copying at most one byte less than the field keeps ident terminated, however
// long the given text is.
void named_rec(udb_wpt_rec* r, const char* ident) {
  memset(r, 0, sizeof *r);
  memcpy(r->ident, ident, strnlen(ident, sizeof r->ident - 1));
}

// The search's return code is dropped. A search that leaves first alone yields WPT_NONE, so
// callers must be ready to pass that value on.
uint32_t first_found(const char* ident) {
  uint32_t first = WPT_NONE, list[FIND_LIST];
  uint8_t dup = 0, count = 0;
  adb_wpt_find_by_ident(ident, &first, &dup, list, &count);
  return first;
}

// The manager killed: every request afterwards finds no server; the last one's status is the
// result. The manager is started again whatever the result.
void kill_dbm(tst_tsk_page_data* d) {
  uint32_t pair[2] = {0, 0};
  // The create call supplies the process identifier the kill needs, in pair[0]. A negative return
  // skips the kill, but the requests below are sent all the same.
  if (tsk_usr_create_process(DBM_IMAGE, 0, pair) >= 0) tsk_usr_kill_process(pair[0], 0, 0, nullptr);
  uint8_t schd[SCHD_REC] = {};
  udb_intf_schd_clr(0);
  udb_intf_schd_get(0, schd);
  udb_intf_schd_set(0, schd);
  udb_intf_schd_get_cnt();
  udb_intf_wpt_delete(0);
  udb_wpt_rec rec;
  memset(&rec, 0, sizeof rec);
  uint32_t id = WPT_NONE, status = 0;
  udb_intf_wpt_create(&rec, &id, &status);
  udb_intf_wpt_modify(0, &rec);
  uint8_t answer = 0;
  // This overwrites the status left by the create, so the rename alone decides: 0 reads FAILED,
  // any other value PASSED.
  status = udb_intf_wpt_rename(0, &rec, &answer);
  snprintf(d->line1, sizeof d->line1, "TSK_kill DBM Test %s. UDB Status %d", status != 0 ? "PASSED" : "FAILED", static_cast<int>(status));
  // The restart comes after the text is formatted, so its outcome can't alter the line.
  uint32_t again[2] = {0, 0};
  tsk_usr_create_process(DBM_IMAGE, 0, again);
}

void fill_wpts(tst_tsk_page_data* d) {
  udb_intf_wpt_delete(0);
  uint32_t status = 0;
  // The first non-zero status ends the loop. The line is rewritten on each pass, so it keeps the
  // last attempt, and n counts the create that was refused too.
  for (uint32_t n = 1; n <= CREATE_MAX && status == 0; ++n) {
    char name[8];
    snprintf(name, sizeof name, "%u", static_cast<unsigned>(n));
    udb_wpt_rec rec;
    named_rec(&rec, name);
    // Reset on each pass, so that no create starts with the identifier the previous one returned.
    uint32_t id = WPT_NONE;
    udb_intf_wpt_create(&rec, &id, &status);
    snprintf(d->line1, sizeof d->line1, "Created %d waypoints, status %d", static_cast<int>(n), static_cast<int>(status));
  }
  udb_wpt_rec one;
  named_rec(&one, "1");
  uint8_t answer = 0;
  // The same rename goes out before and after the delete of entry 0. Both answers are dropped, and
  // the line still shows the last create.
  udb_intf_wpt_rename(0, &one, &answer);
  udb_intf_wpt_delete(0);
  udb_intf_wpt_rename(0, &one, &answer);
}

void proc_text(tst_tsk_page_data* d, const char* what, bool sid) {
  // The buffers start empty, so a request that writes nothing also counts as a blank name. Only
  // name is judged; the kinds and transitions are fetched and ignored.
  char name[8] = "", trans1[8] = "", trans2[8] = "";
  uint8_t kind1 = 0, kind2 = 0;
  uint32_t word48 = 0;
  if (sid)
    udb_intf_get_rte_dprt_info(0, name, &kind1, trans1, &word48, &kind2, trans2);
  else
    udb_intf_get_rte_arvl_info(0, name, &kind1, trans1, &kind2, trans2);
  snprintf(d->line1, sizeof d->line1, "%s Current String Test: %s expected BLANK string, received the following %s.", what,
           name[0] == '\0' ? "PASSED" : "FAILED", name);
}

void create_twice(tst_tsk_page_data* d) {
  udb_wpt_rec rec;
  // One record serves both creates, so the second is sure to carry the same ident as the first.
  named_rec(&rec, "CJD");
  uint32_t id = 0, status = 0;
  udb_intf_wpt_create(&rec, &id, &status);
  id = 1;
  // Only this second status is judged, because it replaces the first. The list calls that follow
  // don't touch it.
  udb_intf_wpt_create(&rec, &id, &status);
  udb_intf_wpt_get_by_idx(LIST_POS);
  uint16_t count = 0;
  uint32_t first = WPT_NONE;
  udb_intf_wpt_get_cnt(&count, &first);
  udb_intf_wpt_find("CJD");
  set(d, status == UDB_WPT_EXISTS ? "Create existing waypoint PASSED." : "Create existing waypoint FAILED.");
}

void refused_edits(tst_tsk_page_data* d) {
  // Sent ahead of the table, with the first KIXD the search finds or WPT_NONE; its result does not
  // count.
  udb_intf_rte_rqst_8012(98, 0, first_found("KIXD"), 0);
  const struct {
    uint8_t route, leg;
    uint32_t a, b;
  } cases[] = {{102, 0, 1, 3}, {98, 1, 1, 3}, {99, 1, 1, 3}, {99, 0, 1000, 2000}, {99, 0, 0, 0}, {99, 100, 0, 0}, {99, 0, 0x3FFFF, 0}, {99, 0, 0, 0x3FFFF}};
  bool refused = true;
  // The request stands left of the &&, so every case is sent even after one was accepted. With the
  // operands swapped, the first 0 returned would stop the remaining requests.
  for (const auto& c : cases) refused = udb_intf_rte_rqst_800f(c.route, c.leg, c.a, c.b) != 0 && refused;
  set(d, refused ? "PASSED." : "FAILED.");
}

// No return value is looked at here: PASSED means that all the calls came back.
void out_of_range(tst_tsk_page_data* d) {
  udb_intf_rte_rqst_8007(102, 0);
  udb_intf_rte_rqst_8007(0, 100);
  uint8_t leg[RTE_LEG_SIZE];
  for (uint8_t route : {102, 0}) {
    udb_intf_get_rte_leg(route, 0, leg);
    udb_intf_get_rte_wpt(route, 0);
  }
  udb_intf_get_rte_leg_seg_ref(102, 0, nullptr);
  udb_intf_get_rte_leg_kind(102, 0);
  udb_intf_get_rte_leg_flags(102, 0);
  udb_intf_get_rte_leg_wpt_id(102, 0);
  set(d, "PASSED.");
}

// Numbers 1, 3 and those above 13 have no test and leave the line as it was.
void run(cdp_ctx*, tst_tsk_page_data* d, uint32_t n) {
  switch (n) {
    case 0: kill_dbm(d); break;
    case 2: fill_wpts(d); break;
    case 4: proc_text(d, "SID", true); break;
    case 5: {
      // A zeroed block of the full payload size, so the set-leg request never reads past it. DONE
      // says only that the five requests returned.
      uint8_t block[UDB_RQST_PAYLOAD_SIZE] = {};
      udb_intf_rte_rqst_800e(0, 0, 255, 0);
      udb_intf_rte_rqst_8010(0, 0, 0, 0, 0, 0, 0, 1);
      udb_intf_rte_rqst_8011(0, 0, 0, 0, 0, 0, 1);
      udb_intf_rte_set_leg(0, 0, block);
      udb_intf_rte_rqst_8012(0, 100, 0, 1);
      set(d, "Route Test: DONE");
      break;
    }
    case 6: {
      uint8_t copy = 0;
      const int32_t changed = udb_intf_rte_changed(0, &copy) ? 1 : 0;
      snprintf(d->line1, sizeof d->line1, "Route modified but not updated: %s expected FALSE, received %i.", changed == 0 ? "PASSED" : "FAILED",
               static_cast<int>(changed));
      break;
    }
    case 7: create_twice(d); break;
    case 8: proc_text(d, "STAR", false); break;
    case 9: {
      const int32_t ok = udb_intf_rte_leg_type_test(0, 0) ? 1 : 0;
      snprintf(d->line1, sizeof d->line1, "Route leg valid for activation: %s expected FALSE, received %i.", ok == 0 ? "PASSED" : "FAILED",
               static_cast<int>(ok));
      break;
    }
    case 10: {
      uint8_t leg[RTE_LEG_SIZE];
      udb_intf_get_rte_leg(0, 0, leg);
      set(d, "PASSED.");
      break;
    }
    case 11: {
      // The counts are asked for in turn, and the first one that is not zero ends the chain,
      // leaving the later queries unsent.
      const bool zero = udb_intf_get_rte_seg_leg_cnt(102, 0) == 0 && udb_intf_get_rte_seg_leg_cnt(0, 100) == 0 && udb_intf_get_rte_seg_leg_cnt(0, 0) == 0;
      set(d, zero ? "PASSED." : "FAILED.");
      break;
    }
    case 12: refused_edits(d); break;
    case 13: out_of_range(d); break;
    default: break;
  }
}

}  // namespace

extern "C" {

// Gives access to the same run that the page handler registers, without going through number
// entry.
void cdp_pg_test_udb_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n) { run(ctx, d, n); }

void cdp_pg_test_udb_hndlr(cdp_ctx* ctx) { tst_num_page_hndlr(ctx, "UDB TEST PAGE", run); }

}  // extern "C"
