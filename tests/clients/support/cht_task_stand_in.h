// A stand-in of the chart task (task 17) on the kernel test double: it answers the chart
// client's requests, by request code or all alike, with data and a status, keeps the last
// request, and builds the chart task's region in which the longer answers are published.
#pragma once
#include <cstring>
#include <map>
#include <vector>

#include "cht_intf.h"
#include "krnl_fake.h"
#include "utl_bytes.h"

namespace stand_in {

struct cht_task {
  struct answer_t {
    kf::bytes data;
    int32_t status = 0;
  };
  std::map<uint16_t, answer_t> by_code;   // answers by request code
  answer_t all;                           // every other request
  bool answers_all = false;
  kf::bytes last;
  std::vector<kf::bytes> log;             // every request, in order
  int calls = 0;

  // The chart task answers every request with data and status.
  void answer(const kf::bytes& data, int32_t status = 0) {
    all = {data, status};
    answers_all = true;
    install();
  }
  // ... or the requests with this code.
  void answer_code(uint16_t code, const kf::bytes& data, int32_t status = 0) {
    by_code[code] = {data, status};
    install();
  }
  void install() {
    kf::set_replier(CHT_TSK, [this](const kf::bytes& rq, tsk_reply_type* rp) {
      last = rq;
      log.push_back(rq);
      ++calls;
      const uint16_t code = rq.size() >= 2 ? static_cast<uint16_t>(rq[0] | rq[1] << 8) : 0;
      const auto it = by_code.find(code);
      if (it == by_code.end() && !answers_all) {
        rp->size = 0;
        rp->result = -1;
        return 0u;
      }
      const answer_t& a = it != by_code.end() ? it->second : all;
      const uint32_t n = std::min<uint32_t>(rp->size, static_cast<uint32_t>(a.data.size()));
      if (n) memcpy(rp->buf, a.data.data(), n);
      rp->size = n;
      rp->result = a.status;
      return 0u;
    });
  }
  static kf::bytes i32(int32_t v) {
    kf::bytes b(4);
    utl_put_le32(b.data(), static_cast<uint32_t>(v));
    return b;
  }
  // The region, built (empty) at the first call.
  uint8_t* rgn = nullptr;
  uint8_t* region() { return rgn ? rgn : (rgn = kf::iop_build_region(CHT_INTF_PATH, CHT_INTF_SIZE)); }
  // Publishes note i: its text, truncated flag and the dates (month, day, year each).
  void note(uint32_t i, const char* text, uint8_t trunc, uint8_t em, uint8_t ed, uint16_t ey, uint8_t xm,
                   uint8_t xd, uint16_t xy) {
    uint8_t* n = region() + CHT_OFS_NOTES + CHT_NOTE_SIZE * i;
    memset(n, 0, CHT_NOTE_SIZE);
    memcpy(n, text, strnlen(text, CHT_NOTE_TEXT));
    n[1024] = trunc;
    n[1026] = em;
    n[1027] = ed;
    utl_put_le16(n + 1028, ey);
    n[1030] = xm;
    n[1031] = xd;
    utl_put_le16(n + 1032, xy);
  }
};

}  // namespace stand_in
