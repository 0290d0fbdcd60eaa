// The unit configuration pages on the kernel test double: the configuration application started
// as task 3 in configuration mode with this display as MFD1, a page of the page table opened and
// driven by its messages, and the configuration manager's requests (0x8013 to I/O process B)
// read back from the sends.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_popup.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_prod_info.h"
#include "iop_unit_cnfg_intf.h"
#include "krnl_fake.h"

class CfgUnitPage : public ::testing::Test {
 protected:
  enum : uint32_t { IOP_B_TASK = 26 };

  void SetUp() override {
    kf::reset();
    __atomic_store_n(iop_prod_data_desc.slot, nullptr, __ATOMIC_RELEASE);
    __atomic_store_n(iohub_cnfg_mngr_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    iop_hux_cnfg_reset_cache();   // the audio panels' cache lives as long as the library: each test starts one
    kf::hsdb_set_online(0);
    kf::set_caller(CFG_TASK);
    kf::set_proc_status(1, 5);
    const uint32_t own_unit = 4;   // MFD1
    kf::var_set(35, &own_unit, sizeof own_unit);
    const uint8_t mode = 2;
    kf::var_set(28, &mode, 1);
  }
  void TearDown() override {
    __atomic_store_n(iop_prod_data_desc.slot, nullptr, __ATOMIC_RELEASE);
    __atomic_store_n(iohub_cnfg_mngr_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    kf::reset();
  }

  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static cdp_page_hndlr row(uint32_t r) { return cfg_page_tbl[r].handler; }
  static kf::bytes msg_bytes(const cdp_msg& m) {
    return kf::bytes(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
  }
  static std::string fault() {
    if (kf::kills().empty() && kf::logs().empty()) return "";
    const HWM_err_rprt_type& r = kf::kills().empty() ? kf::logs().back() : kf::kills().back().rec;
    return std::string(r.file_name, strnlen(r.file_name, 21)) + " line " + std::to_string(r.line_nmbr);
  }
  static void set_present(uint32_t bits) { kf::var_set(25, &bits, sizeof bits); }
  static void run() { ASSERT_TRUE(kf::post(CFG_TASK, 0x2)) << fault(); }
  static void start() {
    kf::start_task(CFG_TASK, cdp_main_task, CFG_PROC, "CDP_config");
    ASSERT_TRUE(kf::post(CFG_TASK, 0x10)) << fault();
    run();
  }
  // Starts the application and opens the page of row r; its first update has run.
  void open(uint32_t r) {
    start();
    cdp_main_goto_page(ctx(), -1, row(r), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row(r));
    page = ctx()->top;
    update();
  }
  void to_page(uint16_t op, uint8_t b0 = 0, uint8_t b1 = 0) {
    cdp_msg m{};
    m.op = op;
    m.page = cdp_main_page_ref(page);
    m.data[0] = b0;
    m.data[1] = b1;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  void update() { to_page(CDP_OP_UPDATE); }
  void redraw() { to_page(CDP_OP_DRAW); }
  void answer(uint8_t choice, uint8_t question) { to_page(CDP_OP_CONFIRM_RESULT, choice, question); }
  static void key(uint16_t code, int8_t steps = 1) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[0] = uint8_t(steps);
    m.data[2] = uint8_t(code);
    m.data[3] = uint8_t(code >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static void softkey(uint8_t index) {
    cdp_msg m{};
    m.op = CDP_OP_SKEY_PRESS;
    m.data[0] = index;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // Back to the page below the top one.
  static void back() {
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
  static std::vector<iohub_cnfg_mngr_rqst> rqsts() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_B_TASK && s.op() == IOHUB_CNFG_MNGR_RQST && s.data.size() >= sizeof(iohub_cnfg_mngr_rqst)) {
        iohub_cnfg_mngr_rqst r;
        memcpy(&r, s.data.data(), sizeof r);
        out.push_back(r);
      }
    return out;
  }
  // The configuration manager's requests of one action (4: a record written, 5: a copy set into
  // or taken from the unit).
  static std::vector<iohub_cnfg_mngr_rqst> rqsts_of(uint8_t action) {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == action) out.push_back(r);
    return out;
  }
  // How many reports came from a source whose name starts with src.
  static size_t reports_from(const char* src) {
    size_t n = 0;
    for (const HWM_err_rprt_type& r : kf::logs())
      if (std::string(r.file_name, strnlen(r.file_name, 21)).rfind(src, 0) == 0) ++n;
    return n;
  }
  // The pop-up list's choice of item (0x8047) to the page.
  void choose(uint16_t item) {
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = uint8_t(item);
    m.data[3] = uint8_t(item >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  template <typename T>
  T* data() const {
    return static_cast<T*>(page->data);
  }

  cdp_page_inst* page = nullptr;
};
