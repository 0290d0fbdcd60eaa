// Test stand-ins of task 45 (maintenance log) and task 20 (database manager).
#include "svc_stand_ins.h"

#include <cstring>

#include "utl_bytes.h"

namespace stand_in {

namespace {

enum : uint32_t { LOG_ENTRY = 64, RTE_MAX = 101, LEG_MAX = 99, WPT_MAX = 999, SCHED_MAX = 8 };

// Copies at most the size the caller gave, so a 64-byte entry asked for with a 40-byte buffer
// arrives as its first 40 bytes. A request without a reply record still returns TSK_OK, and the
// status travels in rp->result, not in the return value.
uint32_t answer(tsk_reply_type* rp, const void* data, uint32_t n, int32_t status, int32_t short_reply = -1) {
  if (!rp) return TSK_OK;
  uint32_t k = n < rp->size ? n : rp->size;
  if (data && rp->buf && k) memcpy(rp->buf, data, k);
  // Set after the copy, so only the reported size shrinks: with 2 here and a 4-byte id, all four
  // bytes are in the buffer while size says 2.
  if (short_reply >= 0) rp->size = static_cast<uint32_t>(short_reply);
  rp->result = status;
  return TSK_OK;
}

}  // namespace

// The index and log number are written over the fill: entry 3 of log 1 is 0xA3 throughout except
// 3, 0 at 8 and 1, 0 at 10.
kf::bytes log_task::entry(uint8_t log, uint16_t i) {
  kf::bytes e(LOG_ENTRY, static_cast<uint8_t>(0xA0 + i));
  utl_put_le16(e.data() + 8, i);
  utl_put_le16(e.data() + 10, log);
  return e;
}

// The replier holds this object's address, so the object must outlive every request to task 45.
void log_task::install() {
  kf::set_replier(45, [this](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    rqsts.push_back(rq);
    if (rq.size() != 68) return answer(rp, nullptr, 0, 10);
    uint16_t code = utl_get_le16(rq.data());
    uint8_t log = rq[8];
    const std::vector<kf::bytes>* l = log < logs.size() ? &logs[log] : nullptr;
    int32_t idx = -1;
    int32_t at = utl_get_le16(rq.data() + 4);
    switch (code) {
      case 0x8003: idx = l && !l->empty() ? 0 : -1; break;
      case 0x8004: idx = l && !l->empty() ? static_cast<int32_t>(l->size()) - 1 : -1; break;
      // The index is widened to 32 bits, so 0xFFFF + 1 does not wrap to entry 0.
      case 0x8005: idx = l && at + 1 < static_cast<int32_t>(l->size()) ? at + 1 : -1; break;
      // An index equal to the size is accepted: in a log of 3 entries, 3 steps back to entry 2,
      // while 0 has no previous.
      case 0x8006: idx = l && at >= 1 && at <= static_cast<int32_t>(l->size()) ? at - 1 : -1; break;
      default: return answer(rp, nullptr, 0, 10);
    }
    // A forced status replaces only the status; an entry that was found is still copied.
    int32_t st = forced_status >= 0 ? forced_status : idx < 0 ? 1 : 0;
    if (idx < 0) return answer(rp, nullptr, 0, st);
    return answer(rp, (*l)[idx].data(), LOG_ENTRY, st);
  });
}

void db_mngr::install() {
  kf::set_replier(20, [this](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    rqsts.push_back(rq);
    if (rq.size() != 72) return answer(rp, nullptr, 0, 10, short_reply);
    uint16_t code = utl_get_le16(rq.data());
    int32_t st = 0;
    uint8_t out[40] = {};
    uint32_t out_n = 0;
    switch (code) {
      case 0x8002:   // create a user waypoint: its id
        utl_put_le32(out, next_wpt++);
        out_n = 4;
        break;
      case 0x8003:   // delete a user waypoint
        st = utl_get_le32(rq.data() + 4) > WPT_MAX ? 10 : 0;
        break;
      case 0x800B: case 0x800C: case 0x8015: {
        uint32_t e = utl_get_le32(rq.data() + 4);
        // The range test comes before any use of sched[e], which has entries 0 to 8.
        if (e > SCHED_MAX || (code == 0x8015 && rq[8] > 2)) {
          st = 7;
          out_n = code == 0x800C ? 40 : 0;   // a zeroed record
        } else if (code == 0x800C) {
          memcpy(out, sched[e], 40);
          out_n = 40;
        } else if (code == 0x8015) {
          memcpy(sched[e], rq.data() + 8, 40);
        } else {
          memset(sched[e], 0, 40);
        }
        break;
      }
      case 0x8018:
        utl_put_le32(out, 9);
        out_n = 4;
        break;
      default:       // route requests: route number at 4, leg number at 5
        st = rq[4] > RTE_MAX || rq[5] > LEG_MAX ? 4 : 0;
        break;
    }
    // Applied after the switch, so a forced failure still uses up a waypoint id or changes a
    // scheduler entry.
    if (forced_status >= 0) st = forced_status;
    return answer(rp, out_n ? out : nullptr, out_n, st, short_reply);
  });
}

}  // namespace stand_in
