// The configuration manager's product table as its tests plug it in.
#include "cnfg_prod_tbl_fake.h"

#include <cstdio>

#include "iohub_cnfg_mngr.h"
#include "iop_airframe_cnfg_ini_file_intf.h"
#include "iop_alert_cnfg_ini_file_intf.h"
#include "iop_hsdb_cnfg.h"

namespace cnfg_fake {
namespace {
// Calls are kept in the order made, and calls() hands out a reference to this vector itself, so a
// test that needs them after clear() must copy them first. All four variables last as long as the
// process and carry over from one test to the next unless cleared.
std::vector<op_call> g_calls;
uint8_t g_result = 1;
bool g_text = false;
std::function<void(const std::string&, uint8_t)> g_on_op;

// The call is logged before the hook runs, so the hook already finds it in calls(). The result is
// read afterwards, so a set_result made inside the hook decides this very call.
uint8_t note(const char* op, uint8_t prod) {
  g_calls.push_back({op, prod, 0});
  if (g_on_op) g_on_op(op, prod);
  return g_result;
}
}  // namespace

const std::vector<op_call>& calls() { return g_calls; }
void clear() {
  g_calls.clear();
  g_result = 1;
  g_text = false;
  g_on_op = nullptr;
}
void set_result(uint8_t r) { g_result = r; }
void set_status_text(bool on) { g_text = on; }
void on_op(std::function<void(const std::string&, uint8_t)> fn) { g_on_op = std::move(fn); }

}  // namespace cnfg_fake

namespace {
using cnfg_fake::note;

uint8_t load(uint8_t prod, const char*) { return note("load", prod); }
uint8_t rqst(uint8_t prod, uint8_t, const uint8_t*) { return note("rqst", prod); }
uint8_t apply(uint8_t prod, uint8_t, uint8_t, const uint8_t*, const uint8_t*, uint32_t) { return note("apply", prod); }
uint8_t send(uint8_t prod, uint8_t, uint8_t, const uint8_t*, const uint8_t*, uint32_t) { return note("send", prod); }
uint8_t verify(uint8_t prod, uint8_t, const uint8_t*) { return note("verify", prod); }
uint8_t wait(uint8_t prod, uint8_t, uint8_t, const uint8_t*) { return note("wait", prod); }
uint8_t store(uint8_t prod, uint8_t, uint8_t, const uint8_t*, const uint8_t*, uint32_t) { return note("store", prod); }
// Does not go through note: the hook is not run and set_result has no effect here. With the text
// switched on, product 5 in state 3 writes "5 STATE 3"; otherwise text is left untouched. The
// buffer must hold CNFG_MNGR_TEXT_SIZE bytes.
bool status(uint8_t prod, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  cnfg_fake::g_calls.push_back({"status", prod, state});
  if (!cnfg_fake::g_text) return false;
  snprintf(text, CNFG_MNGR_TEXT_SIZE, "%u STATE %u", prod, state);
  return true;
}

constexpr cnfg_prod_row full(uint32_t prod) { return {prod, load, rqst, apply, send, verify, wait, store, status}; }
}  // namespace

// Each row stands at the index equal to its product number, 0 to 26, so a new row must keep that
// order. Rows 0, 1, 23 and 24 do not use the recording operations, so their calls do not show in
// calls().
const cnfg_prod_row cnfg_prod_tbl[CNFG_PROD_CNT] = {
    {0, iop_airframe_cnfg_load, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {1, iop_hsdb_cnfg_load, nullptr, nullptr, iop_hsdb_cnfg_send, nullptr, nullptr, nullptr, nullptr},
    full(2),  full(3),  full(4),  full(5),  full(6),  full(7),  full(8),  full(9),
    full(10), full(11), full(12), full(13), full(14), full(15), full(16), full(17), full(18),
    full(19), full(20), full(21), full(22),
    {23, iop_alert_cnfg_load, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, iop_alert_cnfg_status},
    {24, iop_alert_cnfg_load, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, iop_alert_cnfg_status},
    full(25), full(26),
};

// The tests' products have no start-up operations.
extern "C" void cnfg_prod_start_ops(void) {}
