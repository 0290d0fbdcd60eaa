// The diagnostics interface screen: the diagnostic text of the I/O diagnostics interface at every
// refresh, cut at the line's end; SKEY1's diagnostic commands, each meeting a diagnostic region
// marked not ready; and SKEY2's commands to the test runner with the text read between them.
#include "iohub_diag_intf.h"
#include "iop_test.h"
#include "tsk_usr.h"
#include "utl.h"

namespace {

enum : uint32_t { TEXT_SIZE = 8001, LINE_SIZE = 300, PAUSE_MS = 1000 };
enum : uint8_t { RUNNER_CMD_ON = 19, RUNNER_CMD_OFF = 20 };

// The diagnostics client's region.
const char DIAG_RGN_PATH[] = "/shr_mem/iohub_diag_intf.shr";

// The unrolled ring text: the screen's, and the ones SKEY1 and SKEY2 read.
char g_scrn_text[TEXT_SIZE];
char g_skey1_text[TEXT_SIZE];
char g_skey2_text[TEXT_SIZE];

// The diagnostic commands, the first six each after the region is marked not ready; the page
// marks it ready again when it closes.
void drive_stale_diag() {
  const uint8_t item[IOHUB_DIAG_ITEM_SIZE] = {};
  (void)iop_test_rgn_stale(DIAG_RGN_PATH);
  (void)iohub_diag_intf_send_8012();
  (void)iop_test_rgn_stale(DIAG_RGN_PATH);
  (void)iohub_diag_intf_send_800d();
  (void)iop_test_rgn_stale(DIAG_RGN_PATH);
  (void)iohub_diag_intf_cmd_800c();
  (void)iop_test_rgn_stale(DIAG_RGN_PATH);
  g_skey1_text[0] = 0;
  iohub_diag_intf_get_text(g_skey1_text);
  (void)iop_test_rgn_stale(DIAG_RGN_PATH);
  (void)iohub_diag_intf_set_mask(4);
  (void)iop_test_rgn_stale(DIAG_RGN_PATH);
  (void)iohub_diag_intf_set_item(item);
  g_skey1_text[0] = 0;
  iohub_diag_intf_get_text(g_skey1_text);
}

}  // namespace

extern "C" void iop_test_scrn_diag(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, 100, 100, iop_test_scrn_name(24));
  g_scrn_text[0] = 0;
  iohub_diag_intf_get_text(g_scrn_text);
  char line[LINE_SIZE];
  utl_snprintf(line, sizeof line, "IOP_get_diag_data( buf ), buf = %s", g_scrn_text);
  iop_test_text(c, font, 120, 120, line);
}

extern "C" void iop_test_key_diag(uint16_t key) {
  if (key == IOP_KEY_SKEY1) {
    drive_stale_diag();
    return;
  }
  if (key != IOP_KEY_SKEY1 + 1) return;
  iop_test_runner_cmd(RUNNER_CMD_ON);
  (void)tsk_usr_suspend(PAUSE_MS);
  g_skey2_text[0] = 0;
  iohub_diag_intf_get_text(g_skey2_text);
  iop_test_runner_cmd(RUNNER_CMD_OFF);
}
