/*
 * Wraps the registry access to one 60-byte record between SYS_enter_krnl and SYS_exit_krnl, with a
 * message sent after each write.
 */
#include "demo_clnt.h"

#include <cstring>

#include "reg_pvg.h"
#include "tsk_pvg.h"
#include "utl_err.h"

namespace {
constexpr uint32_t TAG_FAILURES = 2116;
constexpr uint32_t REC_SIZE = 60;
constexpr uint32_t ITEM_CAS_ALERTS = 27;
constexpr uint32_t TASK_AIRCRAFT_SIM = 30;
constexpr uint16_t MSG_SETTING_CHANGED = 0x8010;
constexpr uint32_t MSG_SIZE = 204;
}  // namespace

extern "C" void demo_get_2116(uint8_t* buf) {
  SYS_enter_krnl();
  int32_t r = reg_read(TAG_FAILURES, buf, REC_SIZE, nullptr);
  if (r != ERR_OK) {
    // Every unit working, the alerts off.
    uint8_t dflt[REC_SIZE];
    memset(dflt, 1, sizeof dflt);
    dflt[ITEM_CAS_ALERTS] = 0;
    // The default is stored as well as returned, so a later read can find a record.
    reg_write(TAG_FAILURES, dflt, REC_SIZE, nullptr);
    memcpy(buf, dflt, REC_SIZE);
  }
  SYS_exit_krnl();
}

extern "C" void demo_set_2116(const uint8_t* rec) {
  SYS_enter_krnl();
  reg_write(TAG_FAILURES, rec, REC_SIZE, nullptr);
  uint8_t msg[MSG_SIZE] = {};
  // Bytes 0 and 1 take the message number, bytes 4 to 7 the tag; the rest stay zero.
  memcpy(msg, &MSG_SETTING_CHANGED, 2);
  memcpy(msg + 4, &TAG_FAILURES, 4);
  TSK_pvg_send_msg(TASK_AIRCRAFT_SIM, msg, 0, 0);
  SYS_exit_krnl();
}
