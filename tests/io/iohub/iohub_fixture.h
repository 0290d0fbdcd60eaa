// The I/O processes on the kernel test double: the test runs as task 26 (or 27), the system mode
// and this display's unit bit are set, the bus is empty, and helpers build bus frames and packet
// messages and read the layer's reports.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "iohub_b.h"
#include "iohub_c.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_modules_fake.h"
#include "iohub_pkt_intf.h"
#include "krnl_fake.h"
#include "utl_bytes.h"

struct pkt {
  uint16_t id;
  kf::bytes data;
  uint8_t valid = 1;
  uint8_t prio = 30;
  int32_t size = -1;   // the header's size when it differs from the data's
};

inline kf::bytes frame(std::initializer_list<pkt> pkts) {
  kf::bytes f;
  for (const pkt& p : pkts) {
    uint16_t size = static_cast<uint16_t>(p.size >= 0 ? p.size : static_cast<int32_t>(p.data.size()));
    uint8_t h[8] = {static_cast<uint8_t>(p.id), static_cast<uint8_t>(p.id >> 8), static_cast<uint8_t>(size),
                    static_cast<uint8_t>(size >> 8), p.valid, p.prio, 0xEE, 0xEE};
    for (uint8_t b : h) f.push_back(b);
    for (uint8_t b : p.data) f.push_back(b);
  }
  return f;
}

// The packets of a frame as {id, size, valid, prio, first data byte}.
struct frame_pkt {
  uint16_t id, size;
  uint8_t valid, prio, first;
};
inline std::vector<frame_pkt> unpack(const kf::bytes& f) {
  std::vector<frame_pkt> out;
  for (size_t at = 0; at + 8 <= f.size();) {
    uint16_t size = utl_get_le16(&f[at + 2]);
    out.push_back({utl_get_le16(&f[at]), size, f[at + 4], f[at + 5], size ? f[at + 8] : uint8_t{0}});
    at += 8 + size;
  }
  return out;
}

// Packet message 0x8000.
inline kf::bytes pkt_msg(uint16_t id, const kf::bytes& data, uint8_t notify = 0, uint8_t var = 0, uint8_t valid = 1,
                         uint32_t time = 0, int32_t size = -1) {
  kf::bytes m(1316, 0);
  utl_put_le16(&m[0], 0x8000);
  m[4] = notify;
  m[5] = valid;
  m[6] = var;
  utl_put_le16(&m[8], size >= 0 ? static_cast<uint32_t>(size) : static_cast<uint32_t>(data.size()));
  utl_put_le16(&m[10], id);
  utl_put_le32(&m[12], time ? time : kf::ms());
  memcpy(&m[16], data.data(), std::min<size_t>(data.size(), 1300));
  return m;
}

inline kf::bytes msg(uint16_t code, std::initializer_list<uint8_t> payload = {}, size_t size = 1316) {
  kf::bytes m(size, 0);
  utl_put_le16(&m[0], code);
  size_t i = 4;
  for (uint8_t b : payload) m[i++] = b;
  return m;
}

class iohub_fx : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::hsdb_set_online(0);
    iohub_fake::clear();
    iohub_b_pkt_reset_mapping();   // a reader's mapping of an earlier test's store
    iohub_c_pkt_reset_mapping();
    set_mode(1);
    set_unit(4);
    kf::set_ms(100000);
  }
  void TearDown() override {
    kf::reset();   // ends the task threads of the test
    kf::hsdb_set_online(0);
  }
  static void set_mode(uint8_t m) { kf::var_set(28, &m, 1); }
  static void set_unit(uint32_t u) { kf::var_set(35, &u, 4); }
  // I/O process B's store and bus context, made as its start-up makes them.
  static hsdb_ctx* start_b() {
    kf::set_caller(IOHUB_B_TASK);
    iohub_b_pkt_init();
    return iohub_b_ctx();
  }
  // I/O process B's configuration manager and its region, started before the stores as the
  // process's own start does: a store built after it reads this test's item states, and nothing
  // reads the region of an earlier test, which the reset has taken away.
  static void start_cnfg_mngr() {
    kf::set_caller(IOHUB_B_TASK);
    cnfg_mngr_init();
  }
  static hsdb_ctx* start_c() {
    kf::set_caller(IOHUB_C_TASK);
    iohub_c_pkt_init();
    return iohub_c_ctx();
  }
  // The process running as its task, past its start and its first wait.
  static hsdb_ctx* run_b() {
    kf::set_caller(IOHUB_B_TASK);
    kf::start_task(IOHUB_B_TASK, iohub_b_main_loop, IOHUB_B_PROC, "IOHUB_b_main", IOHUB_B_MSG_SIZE);
    EXPECT_TRUE(kf::post(IOHUB_B_TASK, TSK_EVNT_START));
    EXPECT_TRUE(kf::post(IOHUB_B_TASK, TSK_EVNT_START));
    return iohub_b_ctx();
  }
  static hsdb_ctx* run_c() {
    kf::set_caller(IOHUB_C_TASK);
    kf::set_proc_status(IOHUB_B_PROC, 5);
    kf::start_task(IOHUB_C_TASK, iohub_c_main_loop, IOHUB_C_PROC, "IOHUB_c_main", IOHUB_C_MSG_SIZE);
    EXPECT_TRUE(kf::post(IOHUB_C_TASK, TSK_EVNT_START));
    EXPECT_TRUE(kf::post(IOHUB_C_TASK, TSK_EVNT_START));
    return iohub_c_ctx();
  }
  // Makes the ids active (as a packet list of mode 1 would) and rebuilds both lists.
  static void enable(hsdb_ctx* c, std::initializer_list<uint16_t> ids) {
    std::vector<iop_pkt_list_ent> list;
    for (uint16_t id : ids) list.push_back({id, 1, 0});
    list.push_back({0xFFFF, 0, 0});
    std::vector<uint8_t> claimed(c->id_cnt, 0);
    iop_pkt_list_apply(c, claimed.data(), list.data(), 1);
    iop_hsdb_tbl_chk(c);
  }
  static const pkt_sts& sts(hsdb_ctx* c, uint16_t id) { return c->sts[iop_hsdb_lut(c, id)]; }
  static const uint8_t* data(hsdb_ctx* c, uint16_t id) { return c->data + c->tbl[iop_hsdb_lut(c, id)].ofst; }
  // The texts of the reports logged so far from a source with a line ("" for a report without text).
  static std::vector<std::string> reports(const char* src, uint32_t line) {
    std::vector<std::string> out;
    for (const HWM_err_rprt_type& r : kf::logs())
      if (strcmp(r.file_name, src) == 0 && r.line_nmbr == line) out.push_back(r.msg);
    return out;
  }
  static size_t report_cnt() { return kf::logs().size(); }

  // I/O process D's store with the two-byte command packets of the two transponders (210 and
  // 223), through which the transponder interface asks them for their configuration.
  static void d_store_for_xpdr_cmds() {
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{210, 2}, {223, 2}}), nullptr);
    for (uint16_t id : {210, 223}) kf::iop_store_pkt(kf::IOP_STORE_D, id, kf::bytes(2, 0));
  }
  // The packets sent to I/O process D (message 0x8000) as {id, data}, and the ids asked to be
  // transmitted (0x8001), in the order they went.
  static std::vector<std::pair<uint16_t, kf::bytes>> d_pkts() {
    std::vector<std::pair<uint16_t, kf::bytes>> v;
    for (const kf::sent& s : kf::sends()) {
      if (s.to != IOP_TSK_D || s.op() != IOP_MSG_PKT || s.data.size() < 16) continue;
      const uint16_t len = utl_get_le16(&s.data[8]);
      v.push_back({utl_get_le16(&s.data[10]), kf::bytes(s.data.begin() + 16, s.data.begin() + 16 + len)});
    }
    return v;
  }
  static std::vector<uint32_t> d_tx_rqsts() {
    std::vector<uint32_t> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_D && s.op() == IOP_MSG_TX_RQST) v.push_back(s.u32(4));
    return v;
  }
};
