// Unit addresses and bus traffic in UDP, the IIC transactions on the host's byte port, and the
// video decoder's registers written over it.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <vector>

#include "hwm_dev_host.h"
#include "hwm_krnl.h"
#include "hwm_lru_krnl.h"
#include "hwm_vid_krnl.h"
#include "krnl_fixture.h"
#include "sys_krnl.h"

namespace {

uint32_t ip(const char* dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted, &a);
  return a.s_addr;
}

TEST(LruAddr, TableByUnitAndPort) {
  struct {
    uint32_t bit, port;
    const char* addr;
  } const rows[] = {
      {0x4, 2, "172.16.10.5"}, {0x100, 0, "172.16.10.1"}, {0x100, 1, nullptr}, {0x8000, 2, "172.16.10.32"},
      {0x8000, 3, nullptr},    {0x10, 0, nullptr},        {0x400, 0, "172.16.20.1"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(HWM_get_lru_ip4_addr(r.bit, r.port), r.addr ? ip(r.addr) : 0u) << r.bit << " " << r.port;
  hwm_lru_endpoint e = hwm_lru_endpoint_of(2, 0x200);
  EXPECT_EQ(e.ip4, 0u);   // one address only
  e = hwm_lru_endpoint_of(0, 0x200);
  EXPECT_EQ(e.rx_port, 6002);
  EXPECT_EQ(e.tx_port, 5002);
  e = hwm_lru_endpoint_of(2, 0x4);
  EXPECT_EQ(e.rx_port, 6003);
}

class BusTrafficTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    hwm_lru_reset();
    uint32_t lru = 0x4;
    SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &lru);
    if (SYS_get_this_lru() != 0x4) GTEST_SKIP() << "this unit's bit cannot be set here";
  }
  // An IPv4/UDP datagram from src to dst:port with n payload bytes.
  static std::vector<uint8_t> dgram(const char* src, const char* dst, uint16_t port, uint32_t n) {
    std::vector<uint8_t> d(28 + n, 0);
    d[0] = 0x45;
    d[2] = static_cast<uint8_t>((28 + n) >> 8);
    d[3] = static_cast<uint8_t>(28 + n);
    d[9] = 17;
    uint32_t s = ip(src), t = ip(dst);
    memcpy(&d[12], &s, 4);
    memcpy(&d[16], &t, 4);
    d[22] = static_cast<uint8_t>(port >> 8);
    d[23] = static_cast<uint8_t>(port);
    return d;
  }
};

TEST_F(BusTrafficTest, OnlyDatagramsToThisUnitsPortAreBusTraffic) {
  const uint8_t* pl = nullptr;
  auto ok = dgram("172.16.10.33", "172.16.10.3", 6001, 10);
  EXPECT_TRUE(hwm_lru_bus_traffic(0, ok.data(), ok.size(), nullptr, &pl));
  EXPECT_EQ(pl, ok.data() + 28);
  EXPECT_EQ(hwm_lru_last_peer(0), ip("172.16.10.33"));
  struct {
    const char* dst;
    uint16_t port;
    uint32_t len_cut;   // bytes dropped from the end: a datagram longer than what arrived
  } const refused[] = {{"172.16.10.3", 6003, 0}, {"172.16.10.37", 6001, 0}, {"172.16.10.3", 6001, 5}};
  for (const auto& r : refused) {
    auto d = dgram("172.16.10.40", r.dst, r.port, 10);
    EXPECT_FALSE(hwm_lru_bus_traffic(0, d.data(), d.size() - r.len_cut, nullptr, &pl)) << r.dst << r.port;
  }
  EXPECT_EQ(hwm_lru_last_peer(0), ip("172.16.10.33"));
  auto hdr_only = dgram("172.16.10.40", "172.16.10.3", 6001, 0);
  hdr_only[2] = 0;
  hdr_only[3] = 20;   // total length equals the header length
  EXPECT_FALSE(hwm_lru_bus_traffic(0, hdr_only.data(), hdr_only.size(), nullptr, &pl));
}

class VidTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    dev_host_reset();
    hwm_set_unit_model(18);   // a unit with two video inputs
    hwm_vid_init();
  }
  void TearDown() override {
    hwm_set_unit_model(0);
    KernelTest::TearDown();
  }
};

TEST_F(VidTest, SetUpWritesTheRegisterSequence) {
  const auto& w = g_dev_host.gp_out;
  // Register, value pairs; two register bytes of the reads (129, 128) sit among them.
  ASSERT_GE(w.size(), 34u);
  EXPECT_EQ(std::vector<uint8_t>(w.begin(), w.begin() + 4), (std::vector<uint8_t>{232, 2, 233, 0}));
  EXPECT_EQ(w[32], 129);
  EXPECT_EQ(w[33], 128);
  std::vector<uint8_t> tail(w.end() - 4, w.end());
  EXPECT_EQ(tail, (std::vector<uint8_t>{2, 1, 0, 0}));
  const hwm_vid_state* s = hwm_vid_get_state();
  EXPECT_EQ(s->input, 0);
  EXPECT_EQ(s->mode, 1);
  EXPECT_EQ(s->a, 50);
  EXPECT_TRUE(s->configured[0] && s->configured[1]);
}

TEST_F(VidTest, ConfigureWritesOnlyWhatChanged) {
  g_dev_host.gp_out.clear();
  hwm_vid_rec bad{2, 1, 50, 50, 50};
  EXPECT_EQ(hwm_vid_configure(&bad), -33);
  EXPECT_TRUE(g_dev_host.gp_out.empty());
  hwm_vid_rec r{1, 3, 100, 50, 20};
  EXPECT_EQ(hwm_vid_configure(&r), 0);
  EXPECT_EQ(g_dev_host.gp_out, (std::vector<uint8_t>{0, 4, 2, 0, 9, 255, 11, 51}));
  g_dev_host.gp_out.clear();
  EXPECT_EQ(hwm_vid_configure(&r), 0);
  EXPECT_TRUE(g_dev_host.gp_out.empty());
  EXPECT_EQ(hwm_vid_set_mode(4), -15);
  EXPECT_EQ(hwm_vid_select_input(2), -33);
}

TEST(VidNoInputs, UnitWithoutVideoWritesNothing) {
  dev_host_reset();
  hwm_set_unit_model(0);
  hwm_vid_init();
  EXPECT_TRUE(g_dev_host.gp_out.empty());
  EXPECT_EQ(hwm_vid_select_input(0), -33);
}

TEST(Iic, WriteThenReadGoesThroughTheBytePort) {
  dev_host_reset();
  g_dev_host.gp_in = 0x5A;
  uint8_t reg[2] = {7, 8};
  uint8_t data[3] = {};
  hwm_iic_rqst r{reg, 2, data, 3, 1, 0, 0};
  EXPECT_EQ(hwm_iic_write_read(0x5C, &r), 0);
  EXPECT_EQ(g_dev_host.gp_out, (std::vector<uint8_t>{7, 8}));
  EXPECT_EQ(data[2], 0x5A);
  uint8_t val[1] = {9};
  hwm_iic_rqst w{reg, 1, val, 1, 0, 0, 0};
  EXPECT_EQ(hwm_iic_write(0x5C, &w), 0);
  EXPECT_EQ(g_dev_host.gp_out.back(), 9);
}

}  // namespace
