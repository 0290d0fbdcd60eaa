// The file layer's self-test entry points: the selector of the file-system runs with its gate, and
// the memory-routine self-tests, the file-memmove and file-memset services driven over files of
// "/shr_mem" with the text they leave handed back to the test page. All run only in the test mode;
// the memory-routine tests touch nothing but their own files in "/shr_mem".
#include "fil_test_pvg.h"

#include <cstring>

#include "fil_jffs.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "krnl_settings.h"
#include "sys_krnl.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const uint32_t OPEN_CREATE_RW = 14;
const uint32_t NEW_FILE_MODE = 0x777;
const uint32_t SEEK_FROM_START = 0;
const char HELLO[] = "Hello World";
const uint32_t HELLO_LEN = sizeof HELLO - 1;
const uint32_t TEST_PATTERN = 0x74736554;   // "Test" in memory order
const uint32_t PATTERN_LEN = 12;
const uint32_t SEL_API_CARD = 0;
const uint32_t SEL_API_FLASH = 1;
const uint32_t SEL_VFS_INTERNALS = 2;
const uint32_t SEL_LOOKUP = 3;
const uint32_t SEL_FLASH_RAM = 4;
const uint32_t SEL_RAM_RENAME = 5;
const uint32_t SEL_FLASH_LIST_B = 6;
const uint32_t SEL_PAGE_LIST = 7;
const uint32_t SEL_MISC = 8;
const uint32_t SEL_IOCTL_NO_PAGES = 9;
const uint32_t SEL_FAT_CARD = 40;
const char SRC[] = "fil_test_code_ws";
const uint32_t LINE_RAM_RENAME_END = 2625;

fil_test_watch_fn g_watch = nullptr;

bool in_test_mode() { return sys_var_mode() == SYS_TEST; }

// The runs write volumes and kernel records: the settings file must allow them.
bool volumes_may_be_written() { return strcmp(krnl_setting("self_test_volumes"), "1") == 0; }

bool system_flash_mounted() { return fil_jffs_volume() != nullptr; }

void close_if_open(int32_t h) {
  if (h > 0) FIL_vfs_close(h);
}

// The memset service once more with the file's operations taken away: it must refuse the file
// and leave it as it is.
void memset_without_file_ops(int32_t h) {
  fil_file* f = fil_vfs_handle_file(h);
  if (!f) return;
  const fil_file_ops* ops = f->f_op;
  f->f_op = nullptr;
  fil_vfs_memset(h, 0, TEST_PATTERN, PATTERN_LEN);
  f->f_op = ops;
}

}  // namespace

extern "C" void fil_test_set_watch(fil_test_watch_fn watch) { g_watch = watch; }

extern "C" void fil_test_watched(const char* name, int32_t h, int64_t a, int64_t b, int32_t result, uint32_t value) {
  if (!g_watch) return;
  const fil_test_step step{name, h, a, b, result, value};
  g_watch(&step);
}

extern "C" void FIL_test_ws(uint32_t selector) {
  uint32_t sel = selector & 0xFF;
  if (!in_test_mode()) return;
  if (!volumes_may_be_written()) {
    hwm_log_msg(ERR_PERM, "self-test %d refused", static_cast<int>(sel));
    return;
  }
  switch (sel) {
    case SEL_API_CARD:
      fil_test_api_cov(0);
      break;
    case SEL_API_FLASH:
      fil_test_api_cov(1);
      break;
    case SEL_VFS_INTERNALS:
      fil_test_vfs_int_cov();
      break;
    case SEL_LOOKUP:
      fil_test_lookup_cov();
      fil_test_no_pages_cov();
      break;
    case SEL_FLASH_RAM:
      // The mount, device-node and loader-flag cases, the first flash list, the RAM file
      // system's cases, the directory-entry-cache cases, the inode cases and the super-block
      // cases of the flash device. The loader-flag case's fatal report ends the calling process
      // at its next kernel entry. The flash cases alter the flash volume's own records: without that volume they
      // would drive a RAM directory of the same name instead.
      fil_test_mount_cov();
      fil_test_special_inode_cov();
      fil_test_loader_flag_cov();
      if (system_flash_mounted()) fil_jffs_self_tests();
      fil_test_ram_cov();
      fil_dcache_test_ws();
      fil_test_inode_cov();
      if (system_flash_mounted()) fil_test_sb_cov();
      break;
    case SEL_RAM_RENAME:
      fil_test_ram_rename_cov();
      // The selector ends the calling process through the fatal report.
      UTL_rpt_err(SRC, LINE_RAM_RENAME_END, UTL_RPT_FATAL, "RAM directory rename case done");
      break;
    case SEL_FLASH_LIST_B:
      fil_test_jffs_list_b();
      break;
    case SEL_PAGE_LIST:
      fil_test_page_list_cov();
      break;
    case SEL_MISC:
      fil_test_misc_cov();
      break;
    case SEL_IOCTL_NO_PAGES:
      fil_test_ioctl_noop_cov();
      fil_test_no_pages_cov();
      break;
    case SEL_FAT_CARD:
      fil_test_fat_cov();
      break;
    default:
      break;
  }
}

extern "C" void FIL_test_memmove(char* buf) {
  if (!buf || !in_test_mode()) return;
  int32_t dst = FIL_vfs_open("/shr_mem/HelloWorld2.txt", OPEN_CREATE_RW, NEW_FILE_MODE);
  int32_t src = FIL_vfs_open("/shr_mem/HelloWorld.txt", OPEN_CREATE_RW, NEW_FILE_MODE);
  FIL_vfs_write(src, HELLO, HELLO_LEN);
  fil_memmove_args a{dst, 0, src, 0, HELLO_LEN};
  FIL_vfs_memmove_swi(&a);
  FIL_vfs_seek(dst, 0, SEEK_FROM_START);
  FIL_vfs_read(dst, buf, HELLO_LEN);
  close_if_open(dst);
  close_if_open(src);
}

extern "C" void FIL_test_memset(char* buf) {
  if (!buf || !in_test_mode()) return;
  int32_t h = FIL_vfs_open("/shr_mem/Test.txt", OPEN_CREATE_RW, NEW_FILE_MODE);
  fil_vfs_memset(h, 0, TEST_PATTERN, PATTERN_LEN);
  FIL_vfs_seek(h, 0, SEEK_FROM_START);
  FIL_vfs_read(h, buf, PATTERN_LEN);
  if (h > 0) memset_without_file_ops(h);
  close_if_open(h);
}
