// The file-system interface run of the self-test selector (selectors 0 and 1) on a unit with a
// data card made by mkfs.fat and mcopy and a booted system flash: it ends, leaves on the card
// and the flash the files its run lists and no open handle or record, the card stays clean for
// fsck.fat, and a second run succeeds on what the first left. Fatal reports return to the run,
// as they do on the unit once the kernel has ended the calling process.
#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fat_card_fixture.h"
#include "fil_jffs.h"
#include "fil_krnl.h"
#include "fil_test_pvg.h"
#include "hwm_nand_chip.h"
#include "hwm_pvg.h"
#include "mem_krnl.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "utl_err.h"
#include "utl_hooks.h"

#ifndef ELF_TEST_IMAGES_DIR
#define ELF_TEST_IMAGES_DIR ""   // not made: the loader cases' test skips
#endif

namespace {

using fatcard::CardTest;

std::string letters(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    s[i] = static_cast<char>('a' + (seed >> 16) % 26);
  }
  return s;
}

// Every fault report of a run as source and text, with a mark for the fatal ones: more than
// the error log keeps of its recent records.
std::vector<std::string> g_reports;

void keep(const void* rec) {
  auto* r = static_cast<const HWM_err_rprt_type*>(rec);
  g_reports.push_back(std::string(r->file_name) + " " + r->msg + (r->err == ERR_ASSERT ? " (fatal)" : ""));
}

bool no_caller(uint32_t*, const char**, uint32_t*) { return false; }
int32_t log_and_keep(const void* rec) {
  keep(rec);
  return HWM_pvg_log_err(rec);
}
// A fatal report logs its record and returns, so that the run goes on with its next step.
void report_and_return(int32_t, const void* rec) { log_and_keep(rec); }
void report_and_kill(int32_t err, const void* rec) { TSK_pvg_kill_process(TSK_PROC_CALLER, 1, err, rec); }

std::set<std::string> listing(const char* dir) {
  std::set<std::string> out;
  int32_t h = FIL_vfs_open(dir, 260, 0);
  if (h <= 0) return {"<" + std::to_string(h) + ">"};
  std::vector<uint8_t> buf(8192);
  int32_t n = FIL_vfs_read_dir_cnt(h, buf.data(), static_cast<uint32_t>(buf.size()), -1);
  for (int32_t off = 0; n > 0 && off < n;) {
    auto* e = reinterpret_cast<const fil_dirent*>(buf.data() + off);
    std::string name(reinterpret_cast<const char*>(buf.data() + off + 24));
    if (name != "." && name != "..") out.insert(name);
    if (!e->rec_len) break;
    off += static_cast<int32_t>(e->rec_len);
  }
  FIL_vfs_close(h);
  return out;
}

class ApiRunTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    make_image(16, 32768);   // the data card's kind
    mcopy("12345", "/crc_test_file_short");
    mcopy("a test file\n", "/testfile.txt");
    mmd("/fil_elf test");
    loader_images_ = put_loader_images();
    nand_ = dir_ + "/sys_nand0";
    ASSERT_TRUE(nand_make_chip(nand_, 0xE600, {}));
    utl_rpt_set_task_hooks(no_caller, report_and_return);
    utl_rpt_set_log_hooks(log_and_keep, hwm_fatal_halt);
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
    boot_with_flash();
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    CardTest::TearDown();
    hwm_nand_sim_close();
    hwm_nand_sim_set_path(nullptr);
    // The card tests that follow boot without a system flash.
    fil_jffs_set_flash(nullptr);
    utl_rpt_set_task_hooks(no_caller, report_and_kill);
    utl_rpt_set_log_hooks(HWM_pvg_log_err, hwm_fatal_halt);
  }
  void boot_with_flash() {
    hwm_simdev_close_all();
    hwm_nand_sim_close();
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    tsk_cur_proc = 0;
    hwm_dev_reset();
    hwm_nand_sim_set_path(nand_.c_str());
    hwm_nand_register();
    ASSERT_EQ(hwm_nand_detect(), 0);
    hwm_nand_sim_seed(12345);
    hwm_card_det_init();
    hwm_simdev_register();
    ASSERT_EQ(fil_vfs_init(), 0);
    ASSERT_NE(fil_jffs_volume(), nullptr);
    ASSERT_TRUE(hwm_card_mounted(0));
  }
  // Bare names of a directory of the image, sorted.
  std::string names_in(const std::string& dir) {
    return fatcard::out("mdir -b -i " + img_ + " '::" + dir + "' | sed 's|/$||; s|.*/||' | sort");
  }
  std::string nand_;
  std::string loader_images_;
};

// What the interface run leaves on the system flash: the files its mapping, rename, link and
// truncation phases made ("copy2" is never made; the flash file system makes no symbolic links,
// so "link1" is not made either). The test, temporary and big files are deleted by the run.
const std::set<std::string> FLASH_LEFT = {"mmap1", "mmap2", "rename1", "symlink1", "truncate1"};
// The card's own files and the one the run leaves: its copy renamed to "rename1" (phase 5
// renames "copy1" away, so it does not stay).
const char CARD_LEFT[] = "crc_test_file_short\nfil_elf test\nrename1\ntestfile.txt\n";

class ApiRunKindTest : public ApiRunTest, public ::testing::WithParamInterface<uint32_t> {};

// Either selector, run twice: the second run deletes and makes again what the first left.
TEST_P(ApiRunKindTest, LeavesOnlyItsListedFilesOnTheFlashAndACleanCardAlsoWhenRunAgain) {
  const uint32_t selector = GetParam();
  const uint32_t files = fil_files_open_cnt();
  uint32_t dentries = 0;
  uint32_t inodes = 0;
  std::vector<std::string> first;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    g_reports.clear();
    FIL_test_ws(selector);
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
    EXPECT_EQ(fil_files_open_cnt(), files);
    EXPECT_EQ(listing("/mnt/sys_nand0"), FLASH_LEFT);
    EXPECT_EQ(FIL_vfs_sync_all(), 0);
    EXPECT_EQ(names_in("/"), CARD_LEFT);
    std::string report;
    EXPECT_EQ(fsck(&report), 0) << report;
    // Every run meets the same refusals in the same order; none is the run's own report, and
    // each over-long path given to open, delete, rename and symlink is refused with the fatal
    // report, never cut short.
    const std::vector<std::string> got = g_reports;
    EXPECT_EQ(std::count(got.begin(), got.end(), "fil_vfs bad path (fatal)"), 6);
    for (const std::string& r : got) EXPECT_NE(r.rfind("fil_test_code_ws", 0), 0u) << r;
    if (run == 1) {
      first = got;
      inodes = fil_inode_free_cnt();
      dentries = fil_dcache_free_cnt();
    }
    EXPECT_EQ(got, first);
    EXPECT_EQ(fil_inode_free_cnt(), inodes);
    EXPECT_EQ(fil_dcache_free_cnt(), dentries);
  }
  EXPECT_EQ(mtype("/crc_test_file_short"), "12345");
  EXPECT_EQ(mtype("/testfile.txt"), "a test file\n");
  EXPECT_EQ(mtype("/rename1"), "Hello World! This is a test file for testing the filesystem.");
}

// The steps of a run that the test watches, with the bytes each computed CRC went over (read
// back through the run's own handle while it is open) and the size a cut file was left at.
struct Watched {
  std::string name;
  int32_t h;
  int64_t a;
  int64_t b;
  int32_t result;
  uint32_t value;
  std::string bytes;
  int64_t size;
};
std::vector<Watched> g_watched;

void watch(const fil_test_step* s) {
  Watched w{s->name, s->h, s->a, s->b, s->result, s->value, {}, -1};
  if (w.name == "crc" && (w.result == ERR_OK || w.result == ERR_INTEGRITY)) {
    int64_t end = w.b ? w.b : FIL_vfs_seek(s->h, 0, 2);
    w.bytes.resize(static_cast<size_t>(end - w.a));
    int64_t at = w.a;
    EXPECT_EQ(FIL_vfs_read_ofst(s->h, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()), &at),
              static_cast<int32_t>(w.bytes.size()));
  }
  if (w.name == "large file cut") {
    fil_stat st{};
    if (FIL_vfs_fstat(s->h, &st) == ERR_OK) w.size = static_cast<int64_t>(st.size);
  }
  g_watched.push_back(std::move(w));
}

std::vector<Watched> watched_named(const std::string& name) {
  std::vector<Watched> out;
  for (const Watched& w : g_watched)
    if (w.name == name) out.push_back(w);
  return out;
}

// Python's zlib.crc32 of each byte string, each kept in a file of its own.
std::vector<uint32_t> zlib_crc32(const std::string& dir, const std::vector<std::string>& datas) {
  std::string args;
  for (size_t k = 0; k < datas.size(); ++k) {
    const std::string path = dir + "/crc" + std::to_string(k) + ".bin";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return {};
    fwrite(datas[k].data(), 1, datas[k].size(), f);
    fclose(f);
    args += " '" + path + "'";
  }
  const std::string got = fatcard::out(
      "/usr/bin/python3 -c 'import sys, zlib; [print(zlib.crc32(open(p, \"rb\").read())) for p in sys.argv[1:]]'" +
      args);
  std::vector<uint32_t> out;
  for (size_t at = 0; at < got.size();) {
    size_t nl = got.find('\n', at);
    if (nl == std::string::npos) nl = got.size();
    if (nl > at) out.push_back(static_cast<uint32_t>(std::stoul(got.substr(at, nl - at))));
    at = nl + 1;
  }
  return out;
}

// Phase 8's CRC cases in their order, with the results the kernel gives them; the two computed
// registers are the complement of Python's zlib.crc32 over the same bytes. Phase 13 cuts its
// 10 650-byte file one byte at a time: exactly 10 651 truncations, each done, down to empty.
TEST_P(ApiRunKindTest, CrcCasesAgreeWithZlibAndTheLargeFileIsCutByteByByteToEmpty) {
  g_watched.clear();
  fil_test_set_watch(watch);
  FIL_test_ws(GetParam());
  fil_test_set_watch(nullptr);
  const std::vector<Watched> crcs = watched_named("crc");
  struct Case {
    bool handle;
    int64_t a;
    int64_t b;
    int32_t result;
  };
  const int64_t text = static_cast<int64_t>(sizeof "Hello World! This is a test file for testing the filesystem." - 1);
  const Case cases[] = {
      {true, 0, text, ERR_OK},          {true, text, 1, ERR_INVAL},      {true, 4099, 1, ERR_INVAL},
      {true, 0, 0, ERR_INTEGRITY},      {false, 0, 0, ERR_BADF},         {false, 4099, 1, ERR_BADF},
      {true, 4099, 1, ERR_BADF},        {true, 0, 0, ERR_INVAL},         {true, 0, 0, ERR_BADF},
  };
  ASSERT_EQ(crcs.size(), std::size(cases));
  std::vector<std::string> datas;
  std::vector<uint32_t> regs;
  for (size_t k = 0; k < crcs.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(crcs[k].h > 0, cases[k].handle);
    EXPECT_EQ(crcs[k].a, cases[k].a);
    EXPECT_EQ(crcs[k].b, cases[k].b);
    EXPECT_EQ(crcs[k].result, cases[k].result);
    if (crcs[k].result == ERR_OK || crcs[k].result == ERR_INTEGRITY) {
      datas.push_back(crcs[k].bytes);
      regs.push_back(crcs[k].value);
    }
  }
  ASSERT_EQ(datas.size(), 2u);
  EXPECT_EQ(datas[0].size(), static_cast<size_t>(text));
  EXPECT_EQ(datas[1], datas[0]);
  const std::vector<uint32_t> zlib = zlib_crc32(dir_, datas);
  ASSERT_EQ(zlib.size(), datas.size());
  for (size_t k = 0; k < zlib.size(); ++k) EXPECT_EQ(~regs[k], zlib[k]) << k;

  const std::vector<Watched> cuts = watched_named("large file cut");
  const int64_t L = 10650;
  ASSERT_EQ(cuts.size(), static_cast<size_t>(L + 1));
  for (size_t k = 0; k < cuts.size(); ++k) {
    const int64_t n = L - static_cast<int64_t>(k);
    ASSERT_EQ(cuts[k].a, n);
    ASSERT_EQ(cuts[k].result, ERR_OK) << n;
    ASSERT_EQ(cuts[k].size, n);
    ASSERT_EQ(cuts[k].h, cuts[0].h);
  }
  EXPECT_EQ(cuts.back().size, 0);
}

INSTANTIATE_TEST_SUITE_P(Selector, ApiRunKindTest, ::testing::Values(0u, 1u),
                         [](const ::testing::TestParamInfo<uint32_t>& i) {
                           return i.param ? std::string("SystemFlash") : std::string("DataCard");
                         });

// Selector 2, the internal cases: the kernel's refusals in the cases' order, nothing left on the
// flash or "/shr_mem", and on the card only the directory "SHORT" with its seven files, whose
// handles stay open as the run leaves them, as do those of the loader's test images. Once they
// are closed every directory entry and inode the run took is free again.
TEST_F(ApiRunTest, InternalCasesMeetTheRefusalsInTurnAndLeaveOnlyTheListedFilesOpen) {
  const std::set<std::string> ram = listing("/shr_mem");
  const std::set<std::string> dev = listing("/dev");
  fil_shrink_dcache(FIL_DENTRY_CNT);
  const uint32_t dentries = fil_dcache_free_cnt();
  const uint32_t inodes = fil_inode_free_cnt();
  auto supers_in_use = [] {
    uint32_t n = 0;
    for (uint32_t k = 0; k < FIL_SB_CNT; ++k) n += fil_super_at(k) != nullptr;
    return n;
  };
  const uint32_t supers = supers_in_use();
  const uint32_t tpages = fil_jffs_tpages_used();
  g_reports.clear();
  FIL_test_ws(2);
  // The translation case's block came from the pool and went back to it.
  EXPECT_EQ(fil_jffs_tpages_used(), tpages);
  // The type cases' super blocks all fail their set-up and go back to the pool.
  EXPECT_EQ(supers_in_use(), supers);
  const std::string beyond = "fil_read_write write beyond the largest file";
  const std::string not_readable = "fil_vfs file not open for reading";
  const std::string denial = "fil_perm write denial given back that was not taken";
  const std::string no_handle = "fil_vfs handle not of this process";
  const std::string in_use = "fil_dll library range in use";
  std::vector<std::string> expected = {
      // Counts of a record, the internal unlink of a mount point, a command outside the range on
      // a card file's record, the lookup of no handle.
      "fil_files open file released more often than taken",
      "fil_delete_rename unlink of a mount point",
      "fil_ioctl unknown file command",
      "fil_vfs handle not of this process",
      // The internal rename and unlink on local records: a directory onto a file, a directory
      // that cannot rename, the unlink of a mount point.
      "fil_delete_rename rename between a directory and a file",
      "fil_delete_rename directory cannot rename",
      "fil_delete_rename unlink of a mount point",
      // An ioctl request out of range.
      "fil_ioctl unknown file command",
      // The common write routine: a negative length, then a file passing 0x8000000 bytes from
      // 0x7FFFFFF, a position past it, an append with no buffer, and the lowered maximum twice.
      "fil_read_write negative count (fatal)", beyond, beyond, "fil_read_write unreadable source", beyond, beyond,
      // A record given back at a count of 0 (its last-use release on local copies reports nothing).
      "fil_files open file released more often than taken",
      // The 41st open of one file.
      "fil_vfs process has all its files open (fatal)",
      // Write denials given back that were not taken.
      denial, denial, denial,
      // Program header 0 of no file, and the four loader steps on no file.
      no_handle, no_handle, no_handle, no_handle, no_handle,
      // A node of no type with the cache full, then the directory reads and their odd handles.
      "fil_vfs device node of no device type (fatal)",
      not_readable, not_readable, not_readable, not_readable, not_readable, not_readable,
      // The internal directory read of a record without file operations.
      "fil_dir file cannot be read as a directory",
      "fil_vfs handle not of this process", "fil_vfs handle not of this process",
  };
  // With the test images on the card: the second mapping of the two images mapped twice and the
  // mapping of the one image mapped again after its map-and-init each finds its range in use.
  if (!loader_images_.empty()) {
    const auto at = std::find(expected.begin(), expected.end(), "fil_vfs device node of no device type (fatal)");
    expected.insert(at, {in_use, in_use, in_use});
  }
  ASSERT_GE(g_reports.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(g_reports.begin(), g_reports.begin() + expected.size()), expected);
  // Then the directory-tree copies onto the source's parent (refused at its first entry, a file or
  // a directory as the flash lists them) and of the entries of "/dev", which are no files, and the
  // over-long rmdir last.
  const std::vector<std::string> copies(g_reports.begin() + expected.size(), g_reports.end());
  ASSERT_FALSE(copies.empty());
  EXPECT_EQ(copies.back(), "fil_vfs bad path (fatal)");
  EXPECT_EQ(std::count(copies.begin(), copies.end(), "fil_usr directory entry not copied (fatal)"), 2);
  for (size_t k = 0; k + 1 < copies.size(); ++k) EXPECT_EQ(copies[k].rfind("fil_usr ", 0), 0u) << copies[k];
  EXPECT_EQ(listing("/mnt/sys_nand0"), std::set<std::string>{});
  EXPECT_EQ(listing("/shr_mem"), ram);
  EXPECT_EQ(listing("/dev"), dev);   // the ioctl case's link is gone
  // The seven short files, and the ten test images with the library one of them needs.
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), loader_images_.empty() ? 7u : 18u);
  fil_close_proc_files(0);
  fil_shrink_dcache(FIL_DENTRY_CNT);
  EXPECT_EQ(fil_dcache_free_cnt(), dentries);
  EXPECT_EQ(fil_inode_free_cnt(), inodes);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(names_in("/"), "SHORT\ncrc_test_file_short\nfil_elf test\ntestfile.txt\n");
  EXPECT_EQ(names_in("/fil_elf test"), loader_images_);
  EXPECT_EQ(names_in("/SHORT"), "SHORT.TXT\nSHORT1.TXT\nSHORT2.TXT\nSHORT3.TXT\nSHORT4.TXT\nSHORT5.TXT\nSHORT6.TXT\n");
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
  EXPECT_EQ(mtype("/testfile.txt"), "a test file\n");
}

// Selector 2's copy of the card's database goes to a scratch file beside the unit's own, is
// found equal to the card's and removed: the unit's database keeps its bytes and record, and
// the card is unchanged.
// The directory-entry case fills the cache: once every one of its 230 entries is in use the next
// entry is refused with -26, and after the run every entry it took is free again.
TEST_F(ApiRunTest, InternalCasesFillTheEntryCacheToItsRefusalAndGiveItBack) {
  fil_shrink_dcache(FIL_DENTRY_CNT);
  const uint32_t dentries = fil_dcache_free_cnt();
  g_watched.clear();
  fil_test_set_watch(watch);
  FIL_test_ws(2);
  fil_test_set_watch(nullptr);
  const std::vector<Watched> full = watched_named("dcache full");
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].result, ERR_NOMEM);
  EXPECT_EQ(full[0].value, 0u);   // no entry free, none left to shrink
  EXPECT_GT(full[0].a, 0);
  EXPECT_LE(full[0].a, static_cast<int64_t>(FIL_DENTRY_CNT));
  fil_close_proc_files(0);
  fil_shrink_dcache(FIL_DENTRY_CNT);
  EXPECT_EQ(fil_dcache_free_cnt(), dentries);
}

// The value of a defined symbol of a loader test image as pyelftools reads it through the image's
// dynamic segment, as the loader does (-1: none); the image without section headers has no other.
int64_t pyelftools_symbol(const std::string& path, const std::string& name) {
  const std::string got = fatcard::out(
      "/usr/bin/python3 -c 'import sys; from elftools.elf.elffile import ELFFile; "
      "e = ELFFile(open(sys.argv[1], \"rb\")); d = [g for g in e.iter_segments() if g[\"p_type\"] == \"PT_DYNAMIC\"][0]; "
      "[print(s[\"st_value\"]) for s in d.iter_symbols() if s.name == sys.argv[2] and s[\"st_shndx\"] != \"SHN_UNDEF\"]' '" +
      path + "' " + name);
  return got.empty() || !isdigit(static_cast<unsigned char>(got[0])) ? -1 : std::stoll(got);
}

// pyelftools' System V hash of each name.
std::vector<uint32_t> pyelftools_hash(const std::vector<std::string>& names) {
  std::string args;
  for (const std::string& n : names) args += " '" + n + "'";
  const std::string got = fatcard::out(
      "/usr/bin/python3 -c 'import sys; from elftools.elf.hash import ELFHashSection as H; "
      "[print(H.elf_hash(n)) for n in sys.argv[1:]]'" + args);
  std::vector<uint32_t> out;
  std::istringstream in(got);
  for (std::string line; std::getline(in, line);) out.push_back(static_cast<uint32_t>(std::stoul(line)));
  return out;
}

// Selector 2's loader cases. The header case: the hashes of "" to "xxxx" agree with pyelftools';
// program header 0 of no file and of a 10-byte file cannot be read, nor can the header of the
// 10-byte file, and 60 digits are no ELF header. The image case: the four steps on no file find
// no header; each test image of the card goes through its steps, each damaged one refused by
// the step that meets its damage (a second mapping of one image finds its range in use); the
// images' handles and the library handle of the one needed library stay open, and the pages
// the images were mapped to are given back.
TEST_F(ApiRunTest, LoaderCasesTakeEachTestImageThroughItsStepsAndGiveItsPagesBack) {
  if (loader_images_.empty()) GTEST_SKIP() << "the loader's test images are not made";
  g_watched.clear();
  g_reports.clear();
  fil_test_set_watch(watch);
  FIL_test_ws(2);
  fil_test_set_watch(nullptr);

  const std::vector<Watched> hashes = watched_named("elf hash");
  ASSERT_EQ(hashes.size(), 5u);
  std::vector<std::string> names;
  for (const Watched& w : hashes) names.push_back(std::string(static_cast<size_t>(w.a), 'x'));
  EXPECT_EQ(names.front(), "");
  const std::vector<uint32_t> oracle = pyelftools_hash(names);
  ASSERT_EQ(oracle.size(), hashes.size());
  for (size_t k = 0; k < hashes.size(); ++k) EXPECT_EQ(hashes[k].value, oracle[k]) << names[k];

  std::vector<std::string> reads;
  for (const Watched& w : g_watched)
    if (w.name == "elf read hdr" || w.name == "elf read phdr")
      reads.push_back(w.name + (w.h > 0 ? " file " : " none ") + std::to_string(w.result));
  EXPECT_EQ(reads, (std::vector<std::string>{"elf read phdr none -1", "elf read hdr file -1", "elf read phdr file -1",
                                             "elf read hdr file -15"}));

  const char* const IMAGES[] = {"sys_cdp_skey.exe",  "sys_cdp_skey2.exe", "sys_iohub_b.exe",
                                "only_prog_hdr.exe", "bad_shf_flags.exe", "sys_cdp_skey_bad_dll_needed.exe",
                                "truncated_section.exe", "resbank.dll", "bad_dynamic_sec.exe",
                                "bad_mmap_addr.exe"};
  auto loader_steps = [&IMAGES] {
    std::vector<std::string> steps;
    for (const Watched& w : g_watched) {
      if (w.name.rfind("elf ", 0) != 0 || w.name == "elf hash" || w.name.find("read") != std::string::npos) continue;
      const std::string image = w.a < 0 ? "none" : IMAGES[w.a];
      // A symbol found is shown by name when its value is the one pyelftools reads.
      if (w.name == "elf find symbol" && w.result > 0 &&
          w.result == pyelftools_symbol(std::string(ELF_TEST_IMAGES_DIR) + "/" + image, "test"))
        steps.push_back(image + ": " + w.name + " test");
      else
        steps.push_back(image + ": " + w.name + " " + std::to_string(w.result));
    }
    return steps;
  };
  const std::vector<std::string> expected = {
      "none: elf map sections -24", "none: elf map and init -24", "none: elf load needed -24",
      "none: elf find symbol -24",
      "sys_cdp_skey.exe: elf map sections 0", "sys_cdp_skey.exe: elf map and init -26",
      "sys_cdp_skey.exe: elf load needed 0", "sys_cdp_skey.exe: elf find symbol test",
      "sys_cdp_skey2.exe: elf map sections 0",
      "sys_iohub_b.exe: elf map sections 0", "sys_iohub_b.exe: elf map and init -26",
      "sys_iohub_b.exe: elf load needed 0", "sys_iohub_b.exe: elf find symbol 0",
      "only_prog_hdr.exe: elf map and init 0", "only_prog_hdr.exe: elf load needed 0",
      "only_prog_hdr.exe: elf find symbol test",
      "bad_shf_flags.exe: elf map sections -15", "bad_shf_flags.exe: elf map and init -15",
      "sys_cdp_skey_bad_dll_needed.exe: elf map and init 0", "sys_cdp_skey_bad_dll_needed.exe: elf map sections -26",
      "sys_cdp_skey_bad_dll_needed.exe: elf load needed -1", "sys_cdp_skey_bad_dll_needed.exe: elf find symbol test",
      "truncated_section.exe: elf map sections -15",
      "resbank.dll: elf load needed 0",
      "bad_dynamic_sec.exe: elf load needed -15",
      "bad_mmap_addr.exe: elf map sections -15",
  };
  EXPECT_EQ(loader_steps(), expected);

  // No page of the images' range is mapped in the process any more.
  mem_aspace* as = &mem_aspace_tbl[0];
  for (mem_list* n = as->areas.next; n != &as->areas; n = n->next) {
    const mem_area* a = FIL_ENTRY(n, mem_area, link);
    EXPECT_FALSE(a->start < 0x5AA00000u && a->end > 0x5A000000u) << std::hex << a->start;
  }
  // The seven short files, the ten images and the library the skey image needs.
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 18u);
  // A second run maps each image where the first did, and its steps give the same results.
  g_watched.clear();
  fil_test_set_watch(watch);
  FIL_test_ws(2);
  fil_test_set_watch(nullptr);
  EXPECT_EQ(loader_steps(), expected);
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 36u);
  fil_close_proc_files(0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(names_in("/fil_elf test"), loader_images_);
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
}

// The first case's last step: the flash translation lookup of page 4400 of no file finds no slot,
// and the loader asked to load the unit's database (a data file) gives no library, leaves no
// handle open and the database as it was.
TEST_F(ApiRunTest, TheFirstCaseFindsNoPageOfNoFileAndNoImageInTheUnitsDatabase) {
  const std::string unit_db = letters(30000, 5);
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/avtn_db.bin", 14, 0x777);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_write(h, unit_db.data(), static_cast<uint32_t>(unit_db.size())), static_cast<int32_t>(unit_db.size()));
  FIL_vfs_close(h);
  g_watched.clear();
  fil_test_set_watch(watch);
  FIL_test_ws(2);
  fil_test_set_watch(nullptr);
  const std::vector<Watched> xlat = watched_named("xlat lookup");
  ASSERT_EQ(xlat.size(), 1u);
  EXPECT_EQ(xlat[0].a, 4400);
  EXPECT_EQ(xlat[0].result, ERR_NOENT);
  const std::vector<Watched> load = watched_named("load data file");
  ASSERT_EQ(load.size(), 1u);
  EXPECT_EQ(load[0].result, 0);
  // Only the short files the run lists stay open, and the loader's test images with their library.
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), loader_images_.empty() ? 7u : 18u);
  fil_close_proc_files(0);
  h = FIL_vfs_open("/mnt/sys_nand0/avtn_db.bin", 4, 0);
  ASSERT_GT(h, 0);
  std::string got(unit_db.size() + 1, '\0');
  EXPECT_EQ(FIL_vfs_read(h, got.data(), static_cast<uint32_t>(got.size())), static_cast<int32_t>(unit_db.size()));
  FIL_vfs_close(h);
  EXPECT_EQ(got.substr(0, unit_db.size()), unit_db);
}

TEST_F(ApiRunTest, TheCardsDatabaseIsCopiedBesideTheUnitsOneWhichStaysAsItWas) {
  const std::string card_db = letters(50000, 3);
  const std::string unit_db = letters(30000, 4);
  mmd("/ldr_sys");
  mcopy(card_db, "/ldr_sys/avtn_db.bin");
  boot_with_flash();
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/avtn_db.bin", 14, 0x777);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_write(h, unit_db.data(), static_cast<uint32_t>(unit_db.size())), static_cast<int32_t>(unit_db.size()));
  FIL_vfs_close(h);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  hwm_err_log_reset();
  const uint32_t logged = hwm_err_rpt_count();
  FIL_test_ws(2);
  // A copy that differed from the card's would be logged.
  for (const HWM_err_rprt_type& r : krnl_reports_since(logged)) EXPECT_EQ(strstr(r.msg, "database"), nullptr) << r.msg;
  fil_close_proc_files(0);
  EXPECT_EQ(listing("/mnt/sys_nand0"), std::set<std::string>{"avtn_db.bin"});
  h = FIL_vfs_open("/mnt/sys_nand0/avtn_db.bin", 4, 0);
  ASSERT_GT(h, 0);
  std::string got(unit_db.size() + 1, '\0');
  EXPECT_EQ(FIL_vfs_read(h, got.data(), static_cast<uint32_t>(got.size())), static_cast<int32_t>(unit_db.size()));
  FIL_vfs_close(h);
  EXPECT_EQ(got.substr(0, unit_db.size()), unit_db);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(mtype("/ldr_sys/avtn_db.bin"), card_db);
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
}

}  // namespace
