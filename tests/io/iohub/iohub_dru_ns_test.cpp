// The weather radar's data reaching I/O process C over the kernel's data bus: inside a user and
// network namespace of its own, where the units' fixed addresses exist on lo, process 11 (the real
// task library, beside process 8) runs on the kernel of MFD1 (172.16.10.3) with its bus through the host's port 0
// in its UDP form, and the radar (bus address 0x400) is a peer on 172.16.10.33 that announces
// itself with hello probes and then sends crafted bus frames on C's pipe: a DRU_STATUS and a
// sweep of DRU_WTHR_DATA radials. The region read through the weather-radar client holds the
// status and every radial at its index, and the recording file on the card, walked record by
// record by python3's struct, holds each radial packet as it was sent.
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hsdb_capture.h"
#include "hsdb_udp_link.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "iohub_dru_intf.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "netns_main.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"
#include "test_tmp_dir.h"

// The host's port code is compiled into this programme beside the kernel library, which holds
// some of the same globals; only a global of two different sizes would be a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

int main(int argc, char** argv) { return netns_test_main(argc, argv); }

namespace {

using bytes = std::vector<uint8_t>;

constexpr uint32_t RADAR = 0x400;
constexpr uint8_t PIPE_C = 1;
constexpr uint16_t PKT_STATUS = 206, PKT_WTHR = 209;
constexpr uint32_t TAG_LRUS = 6005, TAG_DRU_CNFG = 6200;
constexpr uint16_t CNFG_WORD = 550;
constexpr uint32_t RUN_MAX_MS = 15000;
const char DATA_DIR[] = "/mnt/card0/dru_data";
const char DATA_FILE[] = "/mnt/card0/dru_data/dru_data.bin";
constexpr int16_t ANGLES[] = {-8192, -4096, 0, 4096, 8192};   // scan kind 0: indexes 0, 64, 128, 192, 256

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];
uint8_t g_sts[IOHUB_DRU_STS_SIZE];
std::vector<iohub_dru_radial> g_radials(257);
uint32_t g_radial_cnt = 0, g_first = 0, g_last = 0;
std::string g_file;

void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_iohub_b.exe", 0, g_pair);
      case 5: return TSK_pvg_create_process("sys_iohub_c.exe", 0, g_pair);
      case 2: {
        int32_t r = start_registry_as_integrity_task();
        const uint32_t lrus = OWN | RADAR;
        uint8_t cnfg[60] = {};
        utl_put_le16(cnfg + 2, CNFG_WORD);
        if (r == 0) r = REG_write(TAG_LRUS, &lrus, sizeof lrus);
        return r != 0 ? r : REG_write(TAG_DRU_CNFG, cnfg, sizeof cnfg);
      }
      case 3: {
        // The status and the radials, as the weather-radar page reads them: every radial newer
        // than the time given but the newest, which may still be changing.
        if (!iohub_dru_get_sts(g_sts)) return -1;
        uint32_t time = 1;
        g_radial_cnt = iohub_dru_get_radials(&time, &g_first, &g_last, g_radials.data());
        return 0;
      }
      case 4: g_file = read_task_file(DATA_FILE); return 0;
    }
    return 0;
  });
}

// A radial of scan kind 0 at an angle, in the mode of the status below, with its returns.
bytes radial(int16_t angle, uint8_t sweep) {
  bytes p(20 + 64, 0);
  p[0] = 0x5A;
  utl_put_le16(&p[2], CNFG_WORD);
  p[11] = 8;   // the status's mode
  p[12] = sweep;
  p[13] = 0;
  utl_put_le16(&p[14], static_cast<uint16_t>(angle));
  for (size_t i = 20; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + angle);
  return p;
}

bytes status() {
  bytes s(52, 0);
  s[20] = 8;
  return s;
}

// One bus datagram from the radar on C's pipe: the kernel's 16-byte header, then the packet
// behind its 8-byte header.
bytes frame(uint16_t seq, uint16_t id, const bytes& data) {
  bytes f(16 + 8 + data.size(), 0);
  utl_put_le32(&f[0], OWN);
  utl_put_le32(&f[4], RADAR);
  f[8] = PIPE_C;
  utl_put_le16(&f[12], seq);
  utl_put_le16(&f[14], static_cast<uint16_t>(8 + data.size()));
  utl_put_le16(&f[16], id);
  utl_put_le16(&f[18], static_cast<uint16_t>(data.size()));
  f[20] = 1;    // valid
  f[21] = 30;   // priority
  memcpy(&f[24], data.data(), data.size());
  return f;
}

class DruOnTheKernelsBus : public KernelTest {
 protected:
  void SetUp() override {
    if (!in_own_namespace()) GTEST_SKIP() << "no user and network namespace of its own here (unshare -rn refused)";
    add_unit_addresses(UNIT_IP, PEER_IP);
    if (HasFatalFailure()) return;
    KernelTest::SetUp();
    bus_unit_kernel_setup(OWN);
    if (HasFatalFailure()) return;
    // The data card holds the (empty) recording file: process 11 appends to it, never makes it.
    FIL_vfs_mkdir("/mnt/card0", 0x755);
    ASSERT_EQ(FIL_vfs_mkdir(DATA_DIR, 0x755), 0);
    const int32_t h = FIL_vfs_open(DATA_FILE, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
    ASSERT_GE(h, 0);
    FIL_vfs_close(h);
    // The operator of class 2, which may write the configuration items.
    op_desc_[0] = test_desc(operator_main, 40, "operator");
    op_desc_[0].cls = 2;
    op_hdr_ = test_hdr(17, 1, op_ids_, op_desc_);
    load(17, &op_hdr_);
    boot();
    start(1);
    start(HWM_HSDB_TASK);
    ASSERT_TRUE(idle());
    ASSERT_EQ(command(2), 0);
  }
  void TearDown() override {
    KernelTest::TearDown();   // the tasks end before the link and the port go
    hwm_hsdb_set_link(nullptr);
    delete g_port;
    g_port = nullptr;
  }
  int32_t command(uint32_t cmd) { return run_operator_cmd(g_cmd, g_result, cmd); }

 private:
  int32_t op_ids_[1] = {1};
  tsk_desc_type op_desc_[1];
  tsk_hdr_type op_hdr_;
};

TEST_F(DruOnTheKernelsBus, CraftedStatusAndRadialsReachTheRegionAndTheRecording) {
  g_port = new CEthrPort(PEER_IP, UNIT_RX, PEER_RX);
  g_port->start_threads();
  peer radar;
  radar.bit = RADAR;
  ASSERT_TRUE(radar.open());
  // Process 8 first: process 11 waits for it to run.
  ASSERT_EQ(command(1), 0);
  ASSERT_EQ(command(5), 0);
  EXPECT_EQ(11u, g_pair[0]);

  std::vector<bytes> sent;
  uint16_t seq = 1;
  size_t next = 0;          // the next radial to send
  uint32_t statuses = 0;    // statuses sent: the radar sends one every 250 ms
  // Time scale 1: one tick a millisecond of real time, so that the probes keep their usual pace;
  // what reached the region is judged by its contents, never by this clock.
  const auto t0 = std::chrono::steady_clock::now();
  uint32_t done_at = 0;
  for (uint32_t ms = 0; ms < RUN_MAX_MS; ++ms) {
    if (ms % 100 == 0) radar.hello(tsk_ms_counter);
    step(1);
    radar.drain();
    const bool ready = TSK_pvg_proc_status(11) == 5 && (HWM_pvg_hsdb_get_lrus_online() & RADAR);
    if (ready && ms % 250 == 0) {
      const bytes f = frame(seq++, PKT_STATUS, status());
      radar.to_unit(f.data(), f.size());
      ++statuses;
    }
    // The radials once the first statuses were taken.
    if (ready && statuses >= 2 && ms % 250 == 125 && next < std::size(ANGLES)) {
      sent.push_back(radial(ANGLES[next], 1));
      const bytes f = frame(seq++, PKT_WTHR, sent.back());
      radar.to_unit(f.data(), f.size());
      ++next;
    }
    if (next == std::size(ANGLES) && !done_at) done_at = ms;
    if (done_at && ms > done_at + 1500) break;   // the last frame taken and the file synced
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(ms + 1));
  }
  ASSERT_EQ(std::size(ANGLES), sent.size()) << "process 11 state " << TSK_pvg_proc_status(11) << ", units online 0x"
                                            << std::hex << HWM_pvg_hsdb_get_lrus_online();

  ASSERT_EQ(0, command(3));
  EXPECT_EQ(8, g_sts[20]) << "the status's mode";
  ASSERT_EQ(std::size(ANGLES) - 1, g_radial_cnt);
  EXPECT_EQ(0u, g_first);
  EXPECT_EQ(192u, g_last);
  for (size_t k = 0; k + 1 < std::size(ANGLES); ++k) {
    const uint32_t idx = static_cast<uint32_t>((ANGLES[k] + 8192) * 256 / 16384);
    SCOPED_TRACE(idx);
    const iohub_dru_radial& r = g_radials[idx];
    EXPECT_EQ(1, r.valid);
    EXPECT_EQ(0, memcmp(r.data, sent[k].data() + 20, 64)) << "the returns";
  }

  // The recording, walked by python3's struct: each record {uint32 L, L bytes} is one radial
  // packet as sent, in order.
  ASSERT_EQ(0, command(4));
  test_tmp_dir tmp;
  const std::string& dir = tmp.path();
  const std::string rec_path = dir + "/dru_rec.bin", want_path = dir + "/dru_want.bin";
  std::ofstream(rec_path, std::ios::binary) << g_file;
  {
    std::ofstream w(want_path, std::ios::binary);
    for (const bytes& p : sent) w.write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
  }
  std::string out;
  const int rc = run("/usr/bin/python3 -c \"\n"
                     "import struct, sys\n"
                     "d = open(sys.argv[1], 'rb').read(); w = open(sys.argv[2], 'rb').read()\n"
                     "at = 0; recs = []\n"
                     "while at < len(d):\n"
                     "    (n,) = struct.unpack_from('<I', d, at); recs.append(d[at + 4:at + 4 + n]); at += 4 + n\n"
                     "assert at == len(d), 'a record runs past the end'\n"
                     "want = [w[k * 84:(k + 1) * 84] for k in range(len(w) // 84)]\n"
                     "assert recs == want, '%d records, %d sent' % (len(recs), len(want))\n"
                     "print('records', len(recs))\n\" " +
                         rec_path + " " + want_path,
                     &out);
  EXPECT_EQ(0, rc) << out;
  EXPECT_NE(std::string::npos, out.find("records 5")) << out;
  unlink(rec_path.c_str());
  unlink(want_path.c_str());
}

}  // namespace
