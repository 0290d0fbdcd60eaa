// The zip-archive suite of the FIL TEST page: three stages over the archives of an input
// directory, writing only below an output directory. Stage 1 and stage 2 give the zip calls bad
// arguments, missing, full and damaged archives, which each call must refuse; stage 3 extracts,
// checks passwords, zips trees (stored, deflated, AES of every strength, through a work file),
// reads every entry of a copied archive at its edges and deletes them one by one, and refuses the
// damaged archives with their codes. The first step that does not give its expected result is
// reported as a fatal fault with its line and ends the suite with that result.
#include "fil_zip_test.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "fil_zip.h"
#include "fil_zip_tree.h"
#include "krnl_sttng_pvg.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "FIL_zip_test";

// LINE_STAGE_1 and LINE_STAGE_2 go out from FIL_zip_test as a second report after the failing
// step's own line. The two EOCD offsets are the 16-bit entry counts in a zip archive's end record:
// entries on this disk at byte 8, entries in all at byte 10.
enum : uint32_t {
  LINE_STAGE_1 = 203,
  LINE_STAGE_2 = 213,
  PATH_SIZE = 256,
  OPEN_RD = FIL_ZIP_O_READ,                                    // 4
  OPEN_RW = FIL_ZIP_O_READ | FIL_ZIP_O_WRITE,                  // 6
  OPEN_NEW = FIL_ZIP_O_READ | FIL_ZIP_O_WRITE | FIL_ZIP_O_CREAT,  // 14
  FILE_RD = 4,
  FILE_PERM = 0x777,
  NAME_BUF = 168,
  EXTRA_BUF = 11,
  READ_BUF = 1024,
  WORK_OK = FIL_ZIP_INFLATE_WORK,      // 46920
  WORK_SHORT = FIL_ZIP_INFLATE_WORK - 1,
  RAW_OPTS = FIL_ZIP_OPT_NO_CHECK | FIL_ZIP_OPT_DIRECT_SEEK,  // 3
  EOCD_CNT_DISK = 8,
  EOCD_CNT = 10,
  EXTRA_AES = 0x9901,
  EXTRA_NONE = 0x9902,
  FROM_START = 0,
  FROM_HERE = 1,
  FROM_END = 2,
};

// A fixed text that is neither archive password.
const char WRONG_PW[] = "qwertyuiopas";

// The settings the kernel keeps for the configuration and the system-loader archives.
const char* cfg_password() { return krnl_setting("cfg_arch_password_1"); }
const char* ldr_password() { return krnl_setting("ldr_password_1"); }

// The state of one run: the two directories and the first failing step.
struct zip_suite {
  // Both directory pointers are kept as the caller passed them, without a copy, so the texts must
  // stay valid for the whole run.
  const char* in;
  const char* out;
  char arch[PATH_SIZE];   // A: the input's "zip_test.zip"
  int32_t result;
};

// A result that stands for a failed step: a step that should have been refused and gave 0 (or a
// count) still ends the suite with an error.
int32_t failing(int32_t r) { return r < 0 ? r : ERR_INVAL; }

// Reports the step and keeps its result; false, so that the stage returns at once.
bool fail_at(zip_suite* s, uint32_t line, int32_t r) {
  // A refusal code passes through unchanged, while 0 or a positive value becomes ERR_INVAL. A step
  // that wrongly gave 1 therefore still ends the suite with a negative result.
  s->result = failing(r);
  UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
  return false;
}

// Needs a zip_suite pointer named s in scope and a function that returns bool. On failure it
// leaves that function at once, so anything open or temporarily altered must be put right before
// the check. The line reported is the one where the macro is used, also through the two macros
// below.
#define ZT_EXPECT(ok, r)                            \
  do {                                              \
    if (!(ok)) return fail_at(s, __LINE__, (r));    \
  } while (0)
// The argument is a call with effects, so its value is taken once into zt_r. ZT_EXPECT would
// otherwise run the call again to get the value to report.
#define ZT_REFUSED(r)                               \
  do {                                              \
    const int32_t zt_r = (r);                       \
    ZT_EXPECT(zt_r < 0, zt_r);                      \
  } while (0)
// A mismatch keeps a negative code and turns anything else into ERR_INVAL: with ERR_PERM wanted, a
// call that gives ERR_OK ends the suite with ERR_INVAL. The do-while form makes it one statement,
// which lets it stand under an if without braces.
#define ZT_EQ(r, want)                              \
  do {                                              \
    const int32_t zt_r = (r);                       \
    ZT_EXPECT(zt_r == (want), zt_r);                \
  } while (0)

// dir + "/" + name, cut to an empty text when it does not fit.
void join(char* out, const char* dir, const char* name) {
  // snprintf gives the length the whole text would need, without the closing zero: 255 characters
  // fit in 256 bytes, 256 do not. The text is emptied instead of left cut, because a shortened
  // path could name some other file.
  if (snprintf(out, PATH_SIZE, "%s/%s", dir, name) >= static_cast<int>(PATH_SIZE)) out[0] = 0;
}

// A name of one plain component: no separator, no "..", not empty.
bool plain_name(const char* name) {
  // Both dot names have to go, since they would lead remove_below to the output directory itself
  // or to its parent, and it deletes whole trees.
  if (!name || !*name || strcmp(name, "..") == 0 || strcmp(name, ".") == 0) return false;
  return strchr(name, '/') == nullptr && strchr(name, '\\') == nullptr && strchr(name, ':') == nullptr;
}

// Removes out + "/" + name (its tree when it is a directory) when it is there: only a plain name
// directly below the output directory is taken, so nothing outside it is removed.
int32_t remove_below(const zip_suite* s, const char* name) {
  if (!plain_name(name)) return ERR_INVAL;
  char p[PATH_SIZE];
  join(p, s->out, name);
  if (!p[0]) return ERR_NAMETOOLONG;
  // The directory test comes first because a tree and a single file are removed by different
  // calls.
  if (fil_usr_dir_exists(p)) return fil_usr_rm_dir_tree(p);
  if (fil_usr_exists(p)) return fil_usr_delete(p);
  // Nothing there counts as success, so a stage can clear the leftovers of an earlier run before a
  // step without knowing whether there are any.
  return ERR_OK;
}

// Changes the counts in the open archive's memory, which lets a test pretend that the archive has
// more entries than it holds. Both fields get the same number, cut to 16 bits, so 0xFFFF is the
// highest count. Callers put the true count back before they close the archive.
void set_count(fil_zip_arch* a, uint32_t n) {
  utl_put_le16(a->eocd + EOCD_CNT_DISK, static_cast<uint16_t>(n));
  utl_put_le16(a->eocd + EOCD_CNT, static_cast<uint16_t>(n));
}

// The entry-open block of the suite: name, extra-field and read buffers, and the inflate work
// area of work bytes, with window bits, the value 254 and memory 0xFFFF as the stream setup.
struct open_block {
  char name[NAME_BUF];
  uint8_t extra[EXTRA_BUF];
  uint8_t io[READ_BUF];
  alignas(16) uint8_t work[WORK_OK];
  fil_zip_open_prm prm;
};
// One shared block serves every entry that the suite opens, which keeps its more than 48 KB off
// the stack. A second open would be given the same buffers, so each handle is closed before the
// next call of block.
open_block g_blk;

// Fills the shared parameters and returns a pointer to them, good until the next call. The
// buffers' contents are left alone, and stage3_extra_field relies on that when it reads the extra
// field after the close. work is the size told to the open call, not the size of the area, so
// WORK_SHORT can claim one byte less than is there.
const fil_zip_open_prm* block(uint32_t work, int32_t window_bits, uint32_t opts = 0) {
  memset(&g_blk.prm, 0, sizeof g_blk.prm);
  g_blk.prm.opts = opts;
  g_blk.prm.name_buf = g_blk.name;
  g_blk.prm.name_size = sizeof g_blk.name;
  g_blk.prm.extra_buf = g_blk.extra;
  g_blk.prm.extra_size = sizeof g_blk.extra;
  g_blk.prm.io_buf = g_blk.io;
  g_blk.prm.io_size = sizeof g_blk.io;
  g_blk.prm.work = g_blk.work;
  g_blk.prm.work_size = work;
  g_blk.prm.window_bits = window_bits;
  g_blk.prm.level = 254;
  g_blk.prm.mem_level = 0xFFFF;
  return &g_blk.prm;
}

// ---- stage 1: argument checks A ----

bool stage1_contexts(zip_suite* s) {
  static fil_zip_ent e;
  memset(&e, 0, sizeof e);
  // These checks answer true or false and have no code of their own, so a 1 is handed over, which
  // becomes ERR_INVAL.
  ZT_EXPECT(!fil_zip_ent_check(&e, nullptr), 1);
  // Method 99 marks an AES entry in the zip format. Everything else in the record is still zero,
  // so the check must turn it down even with the read flag set.
  utl_put_le16(e.cen + FIL_ZIP_CEN_METHOD, 99);
  e.oflags = FIL_ZIP_O_READ;
  ZT_EXPECT(!fil_zip_ent_check(&e, nullptr), 1);
  int32_t idx = 0;
  ZT_REFUSED(fil_zip_find_encrypted(nullptr, 0, &idx));
  return true;
}

bool stage1_no_archive(zip_suite* s) {
  ZT_REFUSED(fil_zip_file("?a", 0, "?a", nullptr, nullptr));
  ZT_REFUSED(fil_zip_file("?a", 0, "/test", nullptr, nullptr));
  ZT_REFUSED(fil_zip_file("?a", 0, "/test2", "test2", nullptr));
  ZT_REFUSED(fil_zip_add_path(nullptr, 0, "?a", nullptr));
  ZT_REFUSED(fil_zip_add_file_hndl(nullptr, 0, 0, "\\test"));
  ZT_REFUSED(fil_zip_close(nullptr));
  return true;
}

// A full archive takes no entry and has no entry 0xFFFE; the entry at the count is none.
bool stage1_full_archive(zip_suite* s, fil_zip_arch* a) {
  const int32_t cnt = fil_zip_get_entry_cnt(a);
  ZT_EXPECT(cnt >= 0, cnt);
  // The file is opened while the count is still true, so that a failed open can return without
  // leaving a forged count behind.
  const int32_t fh = fil_usr_open(s->arch, FILE_RD, 0);
  ZT_EXPECT(fh > 0, fh);
  // Until the true count is back, the results are only stored. A macro here would return at once
  // and leave the archive with the false count and the file open.
  set_count(a, 0xFFFF);
  const int32_t add = fil_zip_add_file_hndl(a, 0, fh, "\\test");
  const int32_t del = fil_zip_del_entry(a, 0xFFFE);
  set_count(a, static_cast<uint32_t>(cnt));
  fil_usr_close(fh);
  ZT_EQ(add, ERR_NFILE);
  // With a count of 0xFFFF, or 65535, the index 65534 is the last one in range by number, but no
  // record stands behind it.
  ZT_EQ(del, ERR_INVAL);
  ZT_REFUSED(fil_zip_del_entry(a, cnt));
  return true;
}

bool stage1_lookups_and_opens(zip_suite* s, fil_zip_arch* a) {
  ZT_REFUSED(fil_zip_find_entry(a, nullptr, 0));
  ZT_REFUSED(fil_zip_find_entry(a, "\\namewithbackslash", 0));
  ZT_EQ(fil_zip_open_entry_idx(nullptr, 0, OPEN_RD, block(WORK_OK, 15)), ERR_INVAL);
  // A work area one byte short of the inflate's: refused, or, where this build's stream takes
  // less, an entry that still reads back whole.
  int32_t h = fil_zip_open_entry_idx(a, 0, OPEN_RD, block(WORK_SHORT, 15));
  const bool reads = fil_zip_is_hndl(h) && fil_zip_verify_ent(h, nullptr);
  if (fil_zip_is_hndl(h)) fil_zip_close_hndl(h);
  ZT_EXPECT(!fil_zip_is_hndl(h) || reads, h);
  h = fil_zip_open_entry(a, "test", FIL_ZIP_O_CREAT, block(WORK_OK, 0));
  // Closes a handle that should not have been given, so that it does not stay open when the next
  // line ends the stage.
  if (fil_zip_is_hndl(h)) fil_zip_close_hndl(h);
  ZT_EXPECT(!fil_zip_is_hndl(h), h);
  return true;
}

bool stage1_damaged(zip_suite* s) {
  static fil_zip_arch b;
  char p[PATH_SIZE];
  for (const char* name : {"bad_zip_no_cd.zip", "bad_zip_invalid_cd_end_sig.zip"}) {
    join(p, s->in, name);
    const int32_t r = fil_zip_open(p, OPEN_RW, &b, nullptr);
    // An archive that opened against expectation is closed before the check, which returns at
    // once. r keeps the open's result, not that of the close.
    if (r == ERR_OK) fil_zip_close(&b);
    ZT_REFUSED(r);
  }
  // These three archives are tested through extraction rather than through the open, and a refusal
  // with any code will do.
  for (const char* name : {"bad_zip_invalid_cd_sig.zip", "bad_zip_unsupported_bzip_compr.zip", "bad_zip_invalid_name.zip"}) {
    join(p, s->in, name);
    ZT_REFUSED(fil_zip_extract_all(p, s->out, nullptr));
  }
  return true;
}

bool stage1_extracts(zip_suite* s, fil_zip_arch* a) {
  ZT_REFUSED(fil_zip_rewind_hndl(0));
  ZT_REFUSED(fil_zip_use_tmp_file(nullptr, 0));
  ZT_REFUSED(fil_zip_extract_named(nullptr, nullptr, nullptr, nullptr, nullptr));
  ZT_REFUSED(fil_zip_extract_named("?a", "?a", "?a", "?a", "?a"));
  ZT_REFUSED(fil_zip_extract_named(s->arch, "?a", s->out, nullptr, nullptr));
  char long_name[171];
  // 10 letters and 160 times 'g' make a name of 170 characters, with the closing zero in the last
  // of the 171 bytes.
  memcpy(long_name, "nametolong", 10);
  memset(long_name + 10, 'g', 160);
  long_name[170] = 0;
  const int32_t cnt = fil_zip_get_entry_cnt(a);
  for (int32_t i = 0; i < cnt; ++i) {
    ZT_REFUSED(fil_zip_extract_entry(nullptr, i, s->out, nullptr));
    ZT_REFUSED(fil_zip_extract_entry(a, i, "invalid_dir_name", "dst_file"));
    ZT_REFUSED(fil_zip_extract_entry(a, i, s->out, long_name));
  }
  ZT_REFUSED(fil_zip_extract(0, 0, nullptr, 0));
  char p[PATH_SIZE];
  join(p, s->in, "bad_zip_invalid_cd_end_sig.zip");
  ZT_REFUSED(fil_zip_extract_all(p, "output_dir", nullptr));
  ZT_REFUSED(fil_zip_extract_range(nullptr, s->out, 0, 0));
  ZT_REFUSED(fil_zip_get_entry_cnt(nullptr));
  ZT_REFUSED(fil_zip_close_ent(nullptr));
  ZT_REFUSED(fil_zip_del_entry(nullptr, 0));
  ZT_REFUSED(fil_zip_add_file_hndl(nullptr, 0, 0, "test"));
  return true;
}

bool stage1(zip_suite* s) {
  if (!stage1_contexts(s) || !stage1_no_archive(s)) return false;
  static fil_zip_arch a;
  ZT_EQ(fil_zip_open(s->arch, OPEN_RW, &a, cfg_password()), ERR_OK);
  const bool ok = stage1_full_archive(s, &a) && stage1_lookups_and_opens(s, &a) && stage1_damaged(s) &&
                  stage1_extracts(s, &a);
  // The archive is closed whether or not the steps passed. ok is looked at before the close
  // result, so a failed step's result is not replaced by that of the close.
  const int32_t r = fil_zip_close(&a);
  if (!ok) return false;
  ZT_EQ(r, ERR_OK);
  return true;
}

// ---- stage 2: argument checks B ----

bool stage2_handles(zip_suite* s) {
  uint32_t crc = 0;
  ZT_EXPECT(!fil_zip_hndl_crc(0, &crc), 1);
  ZT_EXPECT(!fil_zip_hndl_crc_cont(0, &crc), 1);
  ZT_REFUSED(fil_zip_stat_entry(nullptr, nullptr, nullptr));
  fil_stat st;
  ZT_REFUSED(fil_zip_fstat_hndl(0, &st));
  uint8_t b[4];
  // Here the exact code counts: an invalid handle must give ERR_BADF, where the steps around it
  // accept any refusal.
  ZT_EQ(zip_entry_read_ofst(0, b, 1, 0), ERR_BADF);
  return true;
}

bool stage2_zipping(zip_suite* s) {
  ZT_REFUSED(fil_zip_dir("?a", 0, "?a", nullptr, nullptr));
  char src[PATH_SIZE], dst[PATH_SIZE], tmp[PATH_SIZE];
  join(src, s->in, "nametolongggggggg_dir");
  join(dst, s->out, "nametolongggggggg_dir.zip");
  remove_below(s, "nametolongggggggg_dir.zip");
  ZT_REFUSED(fil_zip_dir(dst, FIL_ZIP_FL_DIRS, src, nullptr, nullptr));
  remove_below(s, "nametolongggggggg_dir.zip");
  join(tmp, s->out, "nametolongggggggg_dir.zip.zcdtmp");
  // A directory is put where the archive's work file would go, so the zip call cannot create that
  // file and has to fail.
  fil_usr_mkdir(tmp, FILE_PERM);
  const int32_t r = fil_zip_dir(dst, FIL_ZIP_FL_DIRS | FIL_ZIP_FL_TMP_FILE, src, nullptr, nullptr);
  // Both leftovers go before the result is checked, because a failed check returns and would leave
  // the blocking directory behind.
  remove_below(s, "nametolongggggggg_dir.zip.zcdtmp");
  remove_below(s, "nametolongggggggg_dir.zip");
  ZT_REFUSED(r);
  return true;
}

bool stage2_reads_and_sizes(zip_suite* s) {
  uint8_t b[4];
  // A count of 0 passes as well as an error: the step fails only if a byte is delivered.
  ZT_EXPECT(fil_zip_read_hndl(0, b, 1) < 1, 1);
  ZT_EXPECT(zip_entry_seek(0, 0, FROM_START) < 1, 1);
  ZT_REFUSED(fil_zip_verify_arch("?a", nullptr));
  ZT_REFUSED(fil_zip_verify_range(nullptr, 0, 0));
  ZT_REFUSED(fil_zip_extract_file(s->arch, "sys_krnl.bin", "output", "test", nullptr));
  char path[PATH_SIZE], name[PATH_SIZE];
  ZT_REFUSED(fil_zip_add_dir_path(nullptr, 0, "?a", path, sizeof path, name, sizeof name));
  ZT_EXPECT(!fil_zip_has_entry("badarchive", "test", nullptr), 1);
  for (int i = 0; i < 2; ++i) {
    const int64_t t = fil_zip_get_total_size("badarchive", nullptr);
    ZT_EXPECT(t < 0, static_cast<int32_t>(t));
  }
  ZT_EXPECT(fil_zip_sum_sizes(nullptr, 0, 0) < 0, 1);
  static fil_zip_arch a;
  ZT_EQ(fil_zip_open(s->arch, OPEN_RD, &a, cfg_password()), ERR_OK);
  const int32_t cnt = fil_zip_get_entry_cnt(&a);
  // The count is raised by one so that the range reaches an index without a record. With 5 entries
  // the count becomes 6, and the range 0 to 5 includes index 5, which the directory does not hold.
  // The sum must then be an error and not a partial total.
  set_count(&a, static_cast<uint32_t>(cnt + 1));
  const int64_t sum = fil_zip_sum_sizes(&a, 0, cnt);
  set_count(&a, static_cast<uint32_t>(cnt));
  fil_zip_close(&a);
  ZT_EXPECT(sum < 0, static_cast<int32_t>(sum));
  const int32_t pw = fil_zip_chk_password("badarchive", cfg_password());
  // ERR_PERM is the answer to a wrong password, so an archive that cannot be opened must fail with
  // some other code.
  ZT_EXPECT(pw < 0 && pw != ERR_PERM, pw);
  return true;
}

bool stage2(zip_suite* s) { return stage2_handles(s) && stage2_zipping(s) && stage2_reads_and_sizes(s); }

// ---- stage 3: function checks ----

bool stage3_archive(zip_suite* s) {
  static fil_zip_arch a;
  // Opening for writing and closing without a change must leave the archive usable, which the
  // read-only open after it then shows.
  ZT_EQ(fil_zip_open(s->arch, OPEN_RW, &a, cfg_password()), ERR_OK);
  ZT_EQ(fil_zip_close(&a), ERR_OK);
  ZT_EQ(fil_zip_open(s->arch, OPEN_RD, &a, cfg_password()), ERR_OK);
  const int32_t cnt = fil_zip_get_entry_cnt(&a);
  int32_t r = cnt < 0 ? cnt : int32_t{ERR_OK};
  // Entries are tested one at a time, as the range i to i, and the first bad result stops the loop
  // and is kept until the archive is closed.
  for (int32_t i = 0; r == ERR_OK && i < cnt; ++i) r = fil_zip_test_entries(&a, i, i);
  fil_zip_close(&a);
  ZT_EQ(r, ERR_OK);
  const int64_t total = fil_zip_get_total_size(s->arch, cfg_password());
  ZT_EXPECT(total >= 0, static_cast<int32_t>(total));
  char dir[PATH_SIZE];
  // The tree extracted here is the source for the zip steps in stage3_zip_trees,
  // stage3_aes_strengths and stage3_zip_in_zip, so this function has to run before them.
  join(dir, s->out, "unzip_test");
  ZT_EQ(remove_below(s, "unzip_test"), ERR_OK);
  // The archive must open up both without a password and with one that it does not need.
  ZT_EQ(fil_zip_chk_password(s->arch, nullptr), ERR_OK);
  ZT_EQ(fil_zip_chk_password(s->arch, cfg_password()), ERR_OK);
  ZT_EQ(fil_zip_extract_all(s->arch, dir, cfg_password()), ERR_OK);
  return true;
}

bool stage3_encrypted(zip_suite* s) {
  const struct {
    const char* arch;
    const char* dir;
    bool loader;
    bool wrong;
  } sets[] = {{"zip_test_enc_aes256_cfg_pwd.zip", "unzip_test_enc_aes256_cfg_pwd", false, true},
              {"zip_test_enc_orig_cfg_pwd.zip", "unzip_test_enc_orig_cfg_pwd", false, false},
              {"zip_test_enc_mult_sys_pwd.zip", "unzip_test_enc_mult_sys_pwd", true, true}};
  for (uint32_t i = 0; i < sizeof sets / sizeof sets[0]; ++i) {
    char arch[PATH_SIZE], dir[PATH_SIZE];
    join(arch, s->in, sets[i].arch);
    join(dir, s->out, sets[i].dir);
    const char* pw = sets[i].loader ? ldr_password() : cfg_password();
    ZT_EQ(remove_below(s, sets[i].dir), ERR_OK);
    // The attempt without a password comes before the good one and must give ERR_PERM, not merely
    // some error.
    ZT_EQ(fil_zip_extract_all(arch, dir, nullptr), ERR_PERM);
    if (sets[i].wrong) ZT_EQ(fil_zip_chk_password(arch, WRONG_PW), ERR_PERM);
    if (i == 0) ZT_EQ(fil_zip_chk_password(arch, nullptr), ERR_PERM);
    ZT_EQ(fil_zip_chk_password(arch, pw), ERR_OK);
    ZT_EQ(fil_zip_extract_all(arch, dir, pw), ERR_OK);
  }
  return true;
}

bool stage3_zip_trees(zip_suite* s) {
  char src[PATH_SIZE];
  join(src, s->out, "unzip_test");
  // The last two rows write the same archive name, and each row removes the former file first. The
  // row that succeeds must stay last, because stage3_extra_field opens that archive. The name has
  // 33 characters and the suffix ".zcdtmp" 7, together 40, so 39 is the most a file name may have.
  const struct {
    const char* arch;
    uint32_t flags;
    const char* prefix;
    bool cfg;
    int32_t want;
  } zips[] = {{"unzip_testno_recursion.zip", 2, "test_dir_name", false, ERR_OK},
              {"unzip_test1.zip", 50, nullptr, false, ERR_OK},
              {"unzip_test2.zip", 20, nullptr, false, ERR_OK},
              // The work file "unzip_test_enc_aes256_cfg_pwd.zip.zcdtmp" has one character more
              // than a file name may have: the archive is made without it.
              {"unzip_test_enc_aes256_cfg_pwd.zip", 52, nullptr, true, ERR_NAMETOOLONG},
              {"unzip_test_enc_aes256_cfg_pwd.zip", 52 & ~FIL_ZIP_FL_TMP_FILE, nullptr, true, ERR_OK}};
  for (const auto& z : zips) {
    char arch[PATH_SIZE];
    join(arch, s->out, z.arch);
    ZT_EQ(remove_below(s, z.arch), ERR_OK);
    ZT_EQ(fil_zip_dir(arch, z.flags, src, z.prefix, z.cfg ? cfg_password() : nullptr), z.want);
  }
  return true;
}

// The AES entry's extra field, copied by the open and looked up by id in its central record.
bool stage3_extra_field(zip_suite* s) {
  char arch[PATH_SIZE];
  join(arch, s->out, "unzip_test_enc_aes256_cfg_pwd.zip");
  static fil_zip_arch a;
  ZT_EQ(fil_zip_open(arch, OPEN_RD, &a, cfg_password()), ERR_OK);
  int32_t idx = -1;
  bool ok = fil_zip_find_encrypted(&a, 0, &idx) == 0;
  int32_t h = ok ? fil_zip_open_entry_idx(&a, idx, OPEN_RD, block(WORK_OK, 15)) : ERR_NOENT;
  if (ok && !fil_zip_is_hndl(h)) {
    // Does the work of fail_at by hand, because the archive must be closed before the return and
    // the report carries the address of the failed open's result.
    s->result = failing(h);
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, reinterpret_cast<const char*>(&h));
    fil_zip_close(&a);
    return false;
  }
  uint8_t got[EXTRA_BUF] = {}, other[EXTRA_BUF];
  int32_t aes = ERR_INVAL, none = 0, past = 0;
  if (ok) {
    static char name[NAME_BUF];
    fil_zip_dir_ent rec{};
    rec.name = name;
    rec.name_size = sizeof name;
    ok = fil_zip_get_dir_entry(&a, idx, &rec) == ERR_OK;
    aes = fil_zip_get_extra(&a, &rec, got, sizeof got, EXTRA_AES);
    none = fil_zip_get_extra(&a, &rec, other, sizeof other, EXTRA_NONE);
    // A record past the archive's end, which lies on 1000 bytes further.
    const uint32_t size = a.size;
    // The record is moved to the true end of the archive and the size is raised by 1000. For a
    // size of 5000 the offset is 5000 and the claimed end 6000: the offset looks valid against the
    // size, yet the file has no data there.
    rec.cen_ofst = size;
    a.size = size + 1000;
    past = fil_zip_get_extra(&a, &rec, other, sizeof other, EXTRA_NONE);
    // The true size goes back before the handle and the archive are closed.
    a.size = size;
    fil_zip_close_hndl(h);
  }
  fil_zip_close(&a);
  ZT_EXPECT(ok, ERR_NOENT);
  // The whole field comes back: a 4-byte header with id and length, then 7 bytes of data. The
  // maker letters "AE" follow the 2-byte version, which puts them at bytes 6 and 7.
  ZT_EQ(aes, EXTRA_BUF);
  ZT_EXPECT(got[6] == 'A' && got[7] == 'E', ERR_INTEGRITY);
  // The open's copy is still in the shared block after the close, as no other entry has been
  // opened since.
  ZT_EXPECT(memcmp(got, g_blk.extra, sizeof got) == 0, ERR_INTEGRITY);
  ZT_REFUSED(none);
  ZT_REFUSED(past);
  return true;
}

bool stage3_aes_strengths(zip_suite* s) {
  const struct {
    const char* arch;
    uint32_t strength;
  } sets[] = {{"unzip_test_enc_aes192_cfg_pwd.zip", 2}, {"unzip_test_enc_aes128_cfg_pwd.zip", 1}};
  char src[PATH_SIZE];
  join(src, s->out, "unzip_test");
  for (const auto& z : sets) {
    char arch[PATH_SIZE];
    join(arch, s->out, z.arch);
    ZT_EQ(remove_below(s, z.arch), ERR_OK);
    static fil_zip_arch a;
    ZT_EQ(fil_zip_open(arch, OPEN_NEW, &a, cfg_password()), ERR_OK);
    // Strength 0 must be refused, and the attempt must not stop the valid strength from being set
    // right after it. All four results are checked only once the archive is closed.
    const int32_t zero = fil_zip_set_aes_strength(&a, 0);
    const int32_t set = fil_zip_set_aes_strength(&a, z.strength);
    static char path[PATH_SIZE], name[PATH_SIZE];
    const int32_t add = set == ERR_OK ? fil_zip_add_dir_path(&a, 20, src, path, sizeof path, name, sizeof name) : set;
    const int32_t close = fil_zip_close(&a);
    ZT_REFUSED(zero);
    ZT_EQ(set, ERR_OK);
    ZT_EQ(add, ERR_OK);
    ZT_EQ(close, ERR_OK);
  }
  return true;
}

bool stage3_zip_in_zip(zip_suite* s) {
  char src[PATH_SIZE], inner[PATH_SIZE], outer[PATH_SIZE], dir[PATH_SIZE];
  join(src, s->out, "unzip_test");
  join(inner, s->out, "unzip_test_no_compr.zip");
  join(outer, s->out, "unzip_test_zip_in_zip.zip");
  join(dir, s->out, "unzip_test_no_compr");
  ZT_EQ(remove_below(s, "unzip_test_no_compr.zip"), ERR_OK);
  ZT_EQ(fil_zip_dir(inner, 16, src, nullptr, nullptr), ERR_OK);
  ZT_EQ(remove_below(s, "unzip_test_zip_in_zip.zip"), ERR_OK);
  ZT_EQ(fil_zip_file(outer, 17, inner, nullptr, nullptr), ERR_OK);
  ZT_EQ(remove_below(s, "unzip_test_no_compr"), ERR_OK);
  ZT_EQ(fil_zip_extract_all(outer, dir, nullptr), ERR_OK);
  return true;
}

// The entry's edges: the last byte read three ways, nothing at or past the end.
bool read_edges(zip_suite* s, int32_t h, int32_t size) {
  uint8_t b[3], buf[32];
  ZT_EQ(zip_entry_read_ofst(h, buf, 32, size - 1), 1);
  b[0] = buf[0];
  ZT_EQ(zip_entry_seek(h, -1, FROM_END), size - 1);
  // A read of no bytes must not move the position, or the next read would miss the last byte.
  ZT_EQ(fil_zip_read_hndl(h, buf, 0), 0);
  ZT_EQ(fil_zip_read_hndl(h, &b[1], 1), 1);
  ZT_EQ(zip_entry_seek(h, 0, FROM_START), 0);
  ZT_EQ(zip_entry_seek(h, size - 1, FROM_HERE), size - 1);
  ZT_EQ(fil_zip_read_hndl(h, &b[2], 1), 1);
  ZT_EXPECT(b[0] == b[1] && b[1] == b[2], ERR_INTEGRITY);
  ZT_EQ(zip_entry_read_ofst(h, buf, 32, size), 0);
  ZT_EXPECT(zip_entry_read_ofst(h, buf, 32, size + 1) <= 0, 1);
  ZT_EQ(fil_zip_read_hndl(h, buf, 32), 0);
  // The pattern shows whether a read of length 0 writes into the buffer: all 32 bytes must still
  // be 0x5A afterwards.
  memset(buf, 0x5A, sizeof buf);
  ZT_EXPECT(zip_entry_read_ofst(h, buf, 0, 0) <= 0, 1);
  for (uint8_t c : buf) ZT_EXPECT(c == 0x5A, ERR_INTEGRITY);
  ZT_REFUSED(zip_entry_seek(h, size + 1, FROM_START));
  return true;
}

// One entry opened by name and checked against its directory record; raw: the stored stream
// read directly, without the CRC checks.
bool check_entry(zip_suite* s, fil_zip_arch* a, const char* path, const fil_zip_dir_ent* rec, bool raw) {
  const char* name = rec->name;
  const int32_t idx = fil_zip_find_entry(a, name, 0);
  ZT_EXPECT(idx >= 0, idx);
  int32_t h = fil_zip_open_entry_idx(a, idx, OPEN_RD, block(WORK_OK, 15));
  ZT_EXPECT(fil_zip_is_hndl(h), h);
  fil_zip_close_hndl(h);
  ZT_EXPECT(fil_zip_has_entry(path, name, cfg_password()), 0);
  // One byte longer than the name buffer, to make room for the leading slash.
  char slashed[NAME_BUF + 1];
  snprintf(slashed, sizeof slashed, "/%s", name);
  fil_zip_has_entry(path, slashed, cfg_password());   // a leading separator: the call's own answer
  h = fil_zip_open_entry(a, name, OPEN_RD, block(WORK_OK, 15, raw ? uint32_t{RAW_OPTS} : 0u));
  ZT_EXPECT(fil_zip_is_hndl(h), h);
  fil_stat by_name, by_hndl;
  const int32_t st1 = fil_zip_stat_entry(a, name, &by_name);
  const int32_t st2 = fil_zip_fstat_hndl(h, &by_hndl);
  const uint32_t usize = utl_get_le32(rec->cen + FIL_ZIP_CEN_USIZE);
  bool ok = st1 == ERR_OK && st2 == ERR_OK && by_name.size == usize && by_hndl.size == usize &&
            by_name.mtime == by_hndl.mtime && by_name.mode == by_hndl.mode && by_name.attr == by_hndl.attr && by_name.blocks == by_hndl.blocks;
  uint32_t crc = 0, cont = 0;
  if (ok && !raw) {
    ok = fil_zip_hndl_crc(h, &crc) && crc == utl_get_le32(rec->cen + FIL_ZIP_CEN_CRC);
    // The pass before has moved the read position, so each further CRC pass first seeks back to
    // the start. A running CRC that begins at 0 and covers the whole entry must equal the one-call
    // CRC. The last pass shows that the result pointer may be null.
    ok = ok && zip_entry_seek(h, 0, FROM_START) == 0 && fil_zip_hndl_crc_cont(h, &cont) && cont == crc;
    ok = ok && zip_entry_seek(h, 0, FROM_START) == 0 && fil_zip_hndl_crc_cont(h, nullptr);
  }
  // read_edges runs only if the checks so far passed and the entry has at least one byte. After an
  // earlier mismatch edges is true, so that the mismatch itself is reported below. If read_edges
  // fails, it has already reported its step, and the function just closes the handle and returns.
  const bool edges = !ok || usize == 0 || read_edges(s, h, static_cast<int32_t>(usize));
  fil_zip_close_hndl(h);
  if (!edges) return false;
  ZT_EXPECT(ok, ERR_INTEGRITY);
  return true;
}

bool delete_entry(zip_suite* s, fil_zip_arch* a, const char* name) {
  ZT_EQ(fil_zip_del_entry_name(a, name), ERR_OK);
  // The second delete must find nothing, which also means that each name may occur only once in
  // the archive.
  ZT_REFUSED(fil_zip_del_entry_name(a, name));
  const int32_t h = fil_zip_open_entry(a, name, OPEN_RD, block(WORK_OK, 15));
  if (fil_zip_is_hndl(h)) fil_zip_close_hndl(h);
  ZT_EXPECT(!fil_zip_is_hndl(h), h);
  return true;
}

// The start value is fixed, so the first run after program start draws the same sequence each
// time. Later runs carry on from where the last one stopped.
uint32_t g_seed = 0x2545F491u;
uint32_t next_random() {
  g_seed = g_seed * 1103515245u + 12345u;
  // The low 8 bits are dropped because in a generator of this kind they repeat after short
  // periods.
  return g_seed >> 8;
}

// Every entry of a copy of A read at its edges and deleted, in a random order.
bool stage3_entries(zip_suite* s) {
  char path[PATH_SIZE];
  join(path, s->out, "unzip_test_empty.zip");
  ZT_EQ(remove_below(s, "unzip_test_empty.zip"), ERR_OK);
  // The destination comes first. The deletions below work on this copy, so the input archive keeps
  // its entries.
  ZT_EQ(fil_usr_copy_file(path, s->arch), ERR_OK);
  static fil_zip_arch a;
  ZT_EQ(fil_zip_open(path, OPEN_RW, &a, cfg_password()), ERR_OK);
  const int32_t n = fil_zip_get_entry_cnt(&a);
  bool ok = n >= 0;
  int32_t round = 0;
  // The loop allows one round more than there are entries. With 3 entries, rounds 0 to 2 delete
  // them and round 3 finds no record and breaks with round at 3. An entry left over would take
  // round to 4, and a directory error would stop it early; the comparison with n catches both.
  for (; ok && round <= n; ++round) {
    const int32_t cnt = fil_zip_get_entry_cnt(&a);
    // With one entry or none the index is 0, which also avoids a division by zero. In the empty
    // archive the record lookup then fails and ends the loop.
    const int32_t idx = cnt > 1 ? static_cast<int32_t>(next_random() % static_cast<uint32_t>(cnt)) : 0;
    static char name[NAME_BUF];
    fil_zip_dir_ent rec{};
    rec.name = name;
    rec.name_size = sizeof name;
    if (fil_zip_get_dir_entry(&a, idx, &rec) != ERR_OK) break;
    ok = check_entry(s, &a, path, &rec, false);
    // Method 0 means stored without compression, so the entry's bytes can also be read directly
    // from the archive.
    if (ok && utl_get_le16(rec.cen + FIL_ZIP_CEN_METHOD) == 0) ok = check_entry(s, &a, path, &rec, true);
    ok = ok && delete_entry(s, &a, name);
  }
  const int32_t closed = fil_zip_close(&a);
  if (!ok) return false;
  ZT_EQ(round, n);
  ZT_EQ(closed, ERR_OK);
  // The archive is opened again to show that the deletions reached the file and not just the count
  // in memory.
  ZT_EQ(fil_zip_open(path, OPEN_RW, &a, cfg_password()), ERR_OK);
  const int32_t left = fil_zip_get_entry_cnt(&a);
  fil_zip_close(&a);
  ZT_EQ(left, 0);
  return true;
}

bool stage3_damaged(zip_suite* s) {
  char p[PATH_SIZE], dst[PATH_SIZE];
  ZT_EQ(remove_below(s, "unzip_bad_test"), ERR_OK);
  join(p, s->in, "bad_zip_test.zip");
  ZT_EQ(fil_zip_extract_all(p, s->out, nullptr), ERR_NAMETOOLONG);
  // Damaged content must be noticed by extraction and by verification alike, both with
  // ERR_INTEGRITY.
  for (const char* name : {"bad_zip_corrupted_file.zip", "bad_zip_corrupted_file_nocompr.zip"}) {
    join(p, s->in, name);
    ZT_EQ(fil_zip_extract_all(p, s->out, nullptr), ERR_INTEGRITY);
    ZT_EQ(fil_zip_verify_arch(p, nullptr), ERR_INTEGRITY);
  }
  join(p, s->in, "bad_zip_invalid_file_hdr_sig.zip");
  ZT_REFUSED(fil_zip_extract_all(p, s->out, nullptr));
  ZT_REFUSED(fil_zip_verify_arch(p, nullptr));
  join(p, s->out, "unzip_bad_test");
  join(dst, s->out, "unzip_bad_test1.zip");
  ZT_EQ(remove_below(s, "unzip_bad_test1.zip"), ERR_OK);
  ZT_EQ(fil_zip_dir(dst, 20, p, nullptr, nullptr), ERR_OK);
  join(dst, s->out, "dev_directory.zip");
  ZT_EQ(remove_below(s, "dev_directory.zip"), ERR_OK);
  ZT_REFUSED(fil_zip_dir(dst, 20, "/dev", nullptr, nullptr));
  fil_usr_sync_all();
  return true;
}

// The order matters: stage3_archive makes the tree that later steps zip, and stage3_zip_trees
// makes the AES archive that stage3_extra_field reads. The first failure skips the rest.
bool stage3(zip_suite* s) {
  return stage3_archive(s) && stage3_encrypted(s) && stage3_zip_trees(s) && stage3_extra_field(s) &&
         stage3_aes_strengths(s) && stage3_zip_in_zip(s) && stage3_entries(s) && stage3_damaged(s);
}

}  // namespace

extern "C" int32_t FIL_zip_test(const char* in, const char* out) {
  if (!in || !out || !*in || !*out) return ERR_INVAL;
  // The state is static, as are the archives and buffers of the stages, so two runs must not
  // overlap. It is cleared at the start so that no result of an earlier run remains.
  static zip_suite s;
  memset(&s, 0, sizeof s);
  s.in = in;
  s.out = out;
  join(s.arch, in, "zip_test.zip");
  if (!s.arch[0]) return ERR_NAMETOOLONG;
  int32_t made = fil_usr_mkdir(out, FILE_PERM);
  // The parents are made only when the plain call finds them missing. A directory that is already
  // there is accepted, so the suite can be run again over its own output.
  if (made == ERR_NOENT) made = fil_usr_mkdir_parents(out, FILE_PERM);
  if (made < 0 && made != ERR_EXIST) return made;
  if (!stage1(&s)) {
    UTL_rpt_err(SRC, LINE_STAGE_1, UTL_RPT_FATAL, nullptr);
    return s.result;
  }
  if (!stage2(&s)) {
    UTL_rpt_err(SRC, LINE_STAGE_2, UTL_RPT_FATAL, nullptr);
    return s.result;
  }
  // A failure in stage 3 is reported by its step alone, while stages 1 and 2 add a report of their
  // own.
  if (!stage3(&s)) return s.result;
  return ERR_OK;
}
