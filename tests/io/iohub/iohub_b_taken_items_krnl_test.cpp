// Items that I/O process B takes from another display, on the kernel with its registry: B writes
// them in its own task, so each change message of the registry goes from task 26 to itself, and
// B's allowance for its own messages is 7. Ten items taken in one tick, the installed units and
// the pilot's barometric setting last of them, still reach system variables 25 and 4.
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_hsdb_krnl.h"
#include "iohub_b.h"
#include "iohub_modules_fake.h"
#include "iohub_xfil.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tst_usr_stubs.h"
#include "utl_bytes.h"
#include "utl_crc.h"

// The process's code is compiled into this programme beside the kernel library.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using bytes = std::vector<uint8_t>;

constexpr uint32_t MFD1 = 4, PFD1 = 1;
constexpr uint32_t TAG_LRUS = 6005, TAG_BARO = 2015;
constexpr uint32_t NEW_LRUS = 0x00000407;   // PFD1, PFD2, MFD1 and DRU1
constexpr float NEW_BARO = 100000.0f;       // Pa

struct item {
  uint32_t tag, size;
};
// Seven items that all ask for the packet-configuration notice, then more than B's own messages
// can queue: two more of them, the installed units and the barometric setting.
const item ITEMS[] = {{6006, 3684}, {6007, 3684}, {6008, 3684}, {6095, 24},      {6096, 24},
                      {6097, 24},   {6105, 36},   {6106, 36},   {TAG_LRUS, 4},   {TAG_BARO, 4}};

// An item record as another display's registry sharing sends it: crc, size, version, tag, data.
bytes item_rec(uint32_t tag, uint16_t ver, const bytes& data) {
  bytes r(12 + data.size(), 0);
  utl_put_le16(&r[4], static_cast<uint16_t>(data.size()));
  utl_put_le16(&r[6], ver);
  utl_put_le32(&r[8], tag);
  memcpy(&r[12], data.data(), data.size());
  utl_put_le32(&r[0], utl_crc32_calc(&r[4], static_cast<uint32_t>(data.size() + 8), 0xFFFFFFFF));
  return r;
}

bytes value_of(const item& it) {
  bytes d(it.size, static_cast<uint8_t>(it.tag));
  if (it.tag == TAG_LRUS) utl_put_le32(d.data(), NEW_LRUS);
  if (it.tag == TAG_BARO) memcpy(d.data(), &NEW_BARO, 4);
  return d;
}

std::atomic<bool> g_take{false};
std::atomic<int> g_taken{-1};   // items written, once the tick took them
std::atomic<uint32_t> g_took_ms{0xFFFFFFFF};   // kernel milliseconds the taking held the tick up

// In B's task, in the inputs step of one tick (after the bus receive): each item arrives in
// PFD1's data packet, newer than the local one, and the registry sharing takes it.
void take_items() {
  if (!g_take.exchange(false)) return;
  const uint32_t t0 = tsk_usr_get_timer();
  hsdb_ctx* c = iohub_b_ctx();
  const uint16_t row = iop_hsdb_lut(c, XFIL_PKT_DATA_PFD1);
  int written = 0;
  for (const item& it : ITEMS) {
    bytes old(it.size);
    uint16_t ver = 0;
    REG_read_w_version(it.tag, old.data(), it.size, &ver);
    const bytes rec = item_rec(it.tag, static_cast<uint16_t>(ver + 1), value_of(it));
    iop_hsdb_put_var(c, XFIL_PKT_DATA_PFD1, static_cast<uint32_t>(rec.size()), 1, rec.data(), tsk_usr_get_timer());
    c->sts[row].src = PFD1;
    xfil_item_rx(XFIL_PKT_DATA_PFD1, c);
    uint16_t now_ver = 0;
    bytes got(it.size);
    if (REG_read_w_version(it.tag, got.data(), it.size, &now_ver) == 0 && got == value_of(it)) ++written;
  }
  g_took_ms = tsk_usr_get_timer() - t0;
  g_taken = written;
}

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];

void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_iohub_b.exe", 0, g_pair);
      case 2: return start_registry_as_integrity_task();
    }
    return 0;
  });
}

class TakenItemsOnKernel : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(fil_vfs_init(), 0);
    sys_var_init();
    reg_state = REG_STATE_NONE;
    uint32_t own = MFD1, mode = 1;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own), 0);
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_MODE, &mode), 0);
    hwm_hsdb_init();
    FIL_vfs_mkdir("/shr_mem", 0777);
    FIL_vfs_mkdir("/dev", 0x755);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755), 0);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755), 0);
    ASSERT_EQ(FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr"), 0);
    iohub_fake::clear();
    iohub_fake::on_inputs_step(take_items);
    g_take = false;
    g_taken = -1;
    g_took_ms = 0xFFFFFFFF;
    boot_with_operator(operator_main);
    start(HWM_HSDB_TASK);
    ASSERT_EQ(command(2), 0);
  }
  void TearDown() override {
    KernelTest::TearDown();
    iohub_fake::clear();
  }
  int32_t command(uint32_t cmd) { return run_operator_cmd(g_cmd, g_result, cmd); }
  template <typename T>
  static T var(uint32_t n) {
    T v{};
    SYS_pvg_var_ctrl(n, &v);
    return v;
  }
};

TEST_F(TakenItemsOnKernel, MoreItemsInOneTickThanBsOwnMessagesQueueStillReachTheSystemVariables) {
  ASSERT_EQ(command(1), 0);
  for (int k = 0; k < 40 && TSK_pvg_proc_status(8) != 5; ++k) step(50);
  ASSERT_EQ(TSK_pvg_proc_status(8), 5u);
  step(1000);   // the start-up's own messages read
  ASSERT_NE(var<uint32_t>(SYS_VAR_LRUS_PRESENT), NEW_LRUS);

  g_take = true;
  for (int k = 0; k < 40 && g_taken.load() < 0; ++k) step(25);
  ASSERT_EQ(g_taken.load(), static_cast<int>(sizeof ITEMS / sizeof ITEMS[0]));
  // The messages that found B's own queue full came back at once: the kernel lets no task wait
  // for its own queue.
  EXPECT_EQ(g_took_ms.load(), 0u);
  step(500);

  EXPECT_EQ(var<uint32_t>(SYS_VAR_LRUS_PRESENT), NEW_LRUS);
  const float want_alt = static_cast<float>((1.0 - std::pow(NEW_BARO / 101325.0, 0.19022805639356072)) * 44330.77);
  EXPECT_FLOAT_EQ(var<float>(SYS_VAR_ALT_CRCTN), want_alt);
  EXPECT_EQ(TSK_pvg_proc_status(8), 5u);
}

}  // namespace
