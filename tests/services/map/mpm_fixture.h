// The map task's request task on the kernel test double: the test calls as task 33 of process 13
// with the map region made and the view table empty, and sends requests as a display task would.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_fixture.h"
#include "krnl_fake.h"
#include "mpm.h"
#include "utl_bytes.h"

class MpmTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(MPM_TSK_CTRL);
    kf::set_msg_size(MPM_TSK_CTRL, MPM_MSG_SIZE);
    mpm_ctrl_reset();
    mpm_init();
    ASSERT_NE(mpm_rgn, nullptr);
  }

  struct answer {
    int32_t result;
    kf::bytes data;
  };
  // One request {code, fields from byte 4} of len bytes (the whole message when 0) from a sender.
  static answer rqst(uint16_t code, const kf::bytes& fields, uint32_t len = 0, uint32_t from = 9) {
    kf::bytes m(MPM_MSG_SIZE, 0);
    utl_put_le16(m.data(), code);
    for (size_t i = 0; i < fields.size() && 4 + i < m.size(); ++i) m[4 + i] = fields[i];
    uint8_t rply[MPM_CTRL_IO_MAX] = {};
    uint32_t n = 0;
    int32_t result = -1;
    mpm_ctrl_serve(m.data(), len ? len : MPM_MSG_SIZE, from, rply, &n, &result);
    return {result, kf::bytes(rply, rply + n)};
  }
  // Opens a view: its id, or 255.
  static uint8_t open(uint8_t slot, uint8_t client, uint32_t owner) {
    kf::bytes f = {slot, client, 0, 0, 0, 0, 0, 0};
    utl_put_le32(f.data() + 4, owner);
    answer a = rqst(MPM_RQ_OPEN, f);
    return a.data.size() == 2 && a.data[0] == 0 ? a.data[1] : 255;
  }
  // A control channel on a view with its argument bytes.
  static answer ctrl(uint16_t ch, uint8_t id, const kf::bytes& arg = {}, uint32_t from = 9) {
    kf::bytes f = {static_cast<uint8_t>(ch), static_cast<uint8_t>(ch >> 8), id};
    f.insert(f.end(), arg.begin(), arg.end());
    return rqst(MPM_RQ_CTRL, f, 0, from);
  }
  static mpm_view* view(uint8_t id) { return mpm_view_get(id); }
  // Geometry of w x h pixels for a view.
  static answer geometry(uint8_t id, uint16_t w, uint16_t h) {
    kf::bytes a(10, 0);
    utl_put_le16(a.data() + 6, w);
    utl_put_le16(a.data() + 8, h);
    return ctrl(3, id, a);
  }
  static size_t writes_of(uint32_t tag) {
    size_t n = 0;
    for (const kf::reg_wr& w : kf::reg_writes()) n += w.tag == tag;
    return n;
  }
  static std::vector<std::string> logged() {
    std::vector<std::string> v;
    for (const HWM_err_rprt_type& r : kf::logs()) v.push_back(rec_file(r) + " " + std::to_string(r.line_nmbr));
    return v;
  }
  static std::vector<std::string> fatal() {
    std::vector<std::string> v;
    for (const kf::kill_rec& k : kf::kills()) v.push_back(rec_file(k.rec) + " " + std::to_string(k.rec.line_nmbr));
    return v;
  }
};
