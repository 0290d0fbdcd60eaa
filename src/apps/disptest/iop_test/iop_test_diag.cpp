// The diagnostics interface screen: the diagnostic text of the I/O diagnostics interface at every
// refresh, cut at the line's end, and SKEY2's commands to the test runner with the text read
// between them.
#include "iohub_diag_intf.h"
#include "iop_test.h"
#include "tsk_usr.h"
#include "utl.h"

namespace {

enum : uint32_t { TEXT_SIZE = 8001, LINE_SIZE = 300, PAUSE_MS = 1000 };
enum : uint8_t { RUNNER_CMD_ON = 19, RUNNER_CMD_OFF = 20 };

// The unrolled ring text: the screen's, and the one SKEY2 reads.
char g_scrn_text[TEXT_SIZE];
char g_skey2_text[TEXT_SIZE];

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
  if (key != IOP_KEY_SKEY1 + 1) return;
  iop_test_runner_cmd(RUNNER_CMD_ON);
  (void)tsk_usr_suspend(PAUSE_MS);
  g_skey2_text[0] = 0;
  iohub_diag_intf_get_text(g_skey2_text);
  iop_test_runner_cmd(RUNNER_CMD_OFF);
}
