// The stubs that add behaviour: registry reads and writes with defaults and backups, the
// production data of the boards and the next free numbered file name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fake_fixture.h"
#include "fil_usr_stubs.h"
#include "hwm_usr.h"
#include "reg_usr.h"

using Stubs = FakeKernelTest;

TEST_F(Stubs, TagDefaultReadAnswersSuccess) {
  kf::reg_dflt(2025, {1});
  uint8_t v = 0;
  EXPECT_EQ(REG_read_w_tag_dflt(2025, &v, 1), ERR_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(REG_read_w_tag_dflt(2026, &v, 1), ERR_NOENT);
  kf::reg_inject_read(2025, ERR_BUSY, 1);
  EXPECT_EQ(REG_read_w_tag_dflt(2025, &v, 1), ERR_BUSY);
}

TEST_F(Stubs, AssertingFormsOnlyAnswerTheirFailure) {
  uint8_t v = 0;
  EXPECT_EQ(REG_read_or_assert(2030, &v, 1), ERR_NOENT);
  kf::reg_inject_write(2030, ERR_BUSY, 1);
  EXPECT_EQ(REG_write_or_assert(2030, &v, 1), ERR_BUSY);
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(Stubs, BackupWriteReturnsTheFirstWritesError) {
  uint8_t on = 1, v = 3;
  kf::var_set(13, &on, 1);
  kf::reg_inject_write(6100, ERR_BUSY, 1);
  EXPECT_EQ(REG_write_and_bkup(6100, &v, 1), ERR_BUSY);
  EXPECT_EQ(kf::reg_get(8100), kf::bytes{3});
  kf::reg_inject_write(8100, ERR_IO, 1);
  EXPECT_EQ(REG_write_and_bkup_fwd(6100, &v, 1), ERR_IO);
  on = 0;
  kf::var_set(13, &on, 1);
  kf::reg_del(8101);
  EXPECT_EQ(REG_write_and_bkup(6101, &v, 1), ERR_OK);
  EXPECT_FALSE(kf::reg_has(8101));
}

// A board's flash region with its 136-byte main record at 16.
static kf::bytes prod_region(const char* rev, uint32_t code_loc, uint16_t day, uint16_t month, uint16_t year) {
  kf::bytes r(4096, 0);
  uint8_t* m = r.data() + 16;
  memcpy(m + 0, &day, 2);
  memcpy(m + 2, &month, 2);
  memcpy(m + 4, &year, 2);
  memcpy(m + 8, &code_loc, 4);
  memcpy(m + 12, "SN1234567890123456789X", 20);
  memcpy(m + 32, "Display board", 13);
  memcpy(m + 72, "011-00123-00", 12);
  memcpy(m + 118, rev, strlen(rev));
  return r;
}

struct prod_out {
  char part[32], rev[6], serial[20], desc[40], code[8];
  hwm_prod_date d1, d2;
  uint32_t read(uint32_t board) {
    memset(this, 0x7E, sizeof *this);
    return hwm_get_prod_data(board, part, sizeof part, rev, sizeof rev, serial, sizeof serial, desc, sizeof desc, &d1,
                             &d2, code, sizeof code);
  }
};

TEST_F(Stubs, ProductionDataBoardCodeByRevision) {
  kf::bytes r = prod_region("2.10", 1000 + 501, 12, 7, 2008);
  memcpy(r.data() + 1000 + 8, "07X9", 5);
  kf::rgn_set(23, r);
  prod_out o;
  EXPECT_EQ(o.read(2), 0u);
  EXPECT_STREQ(o.code, "07X9");
  EXPECT_STREQ(o.part, "011-00123-00");
  EXPECT_STREQ(o.rev, "2.10");
  EXPECT_STREQ(o.serial, "SN12345678901234567");   // 19 characters kept
  EXPECT_EQ(strlen(o.serial), 19u);
  EXPECT_EQ(o.d1.day, 12);
  EXPECT_EQ(o.d1.month, 7);
  EXPECT_EQ(o.d1.year, 2008);
  EXPECT_EQ(o.d2.year, 0);

  kf::rgn_set(23, prod_region("2.00", 0, 0, 0, 0));
  EXPECT_EQ(o.read(2), 0u);
  EXPECT_STREQ(o.code, "04A1");
  EXPECT_EQ(o.d1.year, 0);
  kf::rgn_set(10, prod_region("2.00", 0, 0xFFFF, 0xFFFF, 0xFFFF));
  EXPECT_EQ(o.read(0), 0u);
  EXPECT_STREQ(o.code, "04T1");
  EXPECT_EQ(o.d1.day, 0);
  kf::rgn_set(21, prod_region("1.99", 0, 1, 1, 1990));
  EXPECT_EQ(o.read(1), 0u);
  EXPECT_STREQ(o.code, "____");

  EXPECT_EQ(o.read(3), 4u);
  EXPECT_STREQ(o.code, "");
  kf::rgn_set(10, kf::bytes(100, 0));   // too short for the main record
  EXPECT_EQ(o.read(0), 1u);
}

TEST_F(Stubs, ProductionDataFromARegionFile) {
  kf::bytes r = prod_region("2.00", 0, 3, 4, 2005);
  std::string file = kf::root() + "/rgn21.bin";
  FILE* f = fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(r.data(), 1, r.size(), f);
  fclose(f);
  ASSERT_TRUE(kf::rgn_file(21, file));
  prod_out o;
  EXPECT_EQ(o.read(1), 0u);
  EXPECT_STREQ(o.code, "04B1");
  EXPECT_EQ(o.d1.month, 4);
  EXPECT_EQ(o.d2.year, 0);   // the second date of board type 1 is all zero
}

TEST_F(Stubs, ProductionDataBelowTheBiasHasNoBoardCode) {
  for (uint32_t loc : {0u, 500u}) {
    kf::rgn_set(10, prod_region("3.00", loc, 1, 1, 2000));
    prod_out o;
    EXPECT_EQ(o.read(0), 1u) << loc;
    EXPECT_STREQ(o.code, "");
  }
}

// The database headers: the same records, with the region read's own error.
TEST_F(Stubs, DatabaseHeaderGivesTheRegionError) {
  kf::rgn_set(21, prod_region("2.00", 0, 3, 4, 2004));
  char t1[32], t2[8], t3[3], t4[3], code[5];
  hwm_prod_date d1{}, d2{};
  EXPECT_EQ(hwm_get_db_hdr(1, t1, sizeof t1, t2, sizeof t2, t3, sizeof t3, t4, sizeof t4, &d1, &d2, code, sizeof code), 0u);
  EXPECT_STREQ(t1, "011-00123-00");
  EXPECT_STREQ(t2, "2.00");
  EXPECT_STREQ(t3, "SN");
  EXPECT_STREQ(code, "04B1");
  kf::rgn_status_set(10, 12);   // not yet checked
  EXPECT_EQ(hwm_get_db_hdr(0, t1, sizeof t1, t2, sizeof t2, t3, sizeof t3, t4, sizeof t4, &d1, &d2, code, sizeof code), 12u);
  prod_out o;
  EXPECT_EQ(o.read(0), 1u) << "the production data reports any failed read as 1";
  EXPECT_EQ(hwm_get_db_hdr(3, t1, sizeof t1, t2, sizeof t2, t3, sizeof t3, t4, sizeof t4, &d1, &d2, code, sizeof code), 4u);
  EXPECT_STREQ(t1, "");
}

TEST_F(Stubs, ProductionDataLeavesEmptyBuffersAlone) {
  kf::rgn_set(10, prod_region("2.00", 0, 1, 1, 2000));
  char sentinel = 'Q';
  EXPECT_EQ(hwm_get_prod_data(0, &sentinel, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 0), 0u);
  EXPECT_EQ(sentinel, 'Q');
}

static void touch(const char* sim_path) {
  int fd = open(kf::host_path(sim_path).c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
}

TEST_F(Stubs, NextFreeNameFindsTheEndOfTheRun) {
  ASSERT_EQ(mkdir(kf::host_path("/print").c_str(), 0755), 0);
  char p[128] = "/print/screen.bmp";
  EXPECT_EQ(fil_usr_next_free_name(p, sizeof p, 10000, 4), ERR_OK);
  EXPECT_STREQ(p, "/print/screen0000.bmp");

  char name[64];
  for (int i = 0; i < 42; ++i) {
    snprintf(name, sizeof name, "/print/screen%04d.bmp", i);
    touch(name);
  }
  strcpy(p, "/print/screen.bmp");
  EXPECT_EQ(fil_usr_next_free_name(p, sizeof p, 10000, 4), ERR_OK);
  EXPECT_STREQ(p, "/print/screen0042.bmp");

  for (int i = 42; i < 10000; ++i) {
    snprintf(name, sizeof name, "/print/screen%04d.bmp", i);
    touch(name);
  }
  strcpy(p, "/print/screen.bmp");
  EXPECT_EQ(fil_usr_next_free_name(p, sizeof p, 10000, 4), ERR_EXIST);
  EXPECT_STREQ(p, "/print/screen.bmp");

  ASSERT_EQ(unlink(kf::host_path("/print/screen0017.bmp").c_str()), 0);
  EXPECT_EQ(fil_usr_next_free_name(p, sizeof p, 10000, 4), ERR_OK);
  EXPECT_STREQ(p, "/print/screen0017.bmp");
  EXPECT_EQ(kf::open_files(), 0u);
}

TEST_F(Stubs, NextFreeNameTakesThePathAsTextNotAsAFormat) {
  ASSERT_EQ(mkdir(kf::host_path("/p%s%n").c_str(), 0755), 0);
  char p[128] = "/p%s%n/a%d.bmp";
  EXPECT_EQ(fil_usr_next_free_name(p, sizeof p, 100, 4), ERR_OK);
  EXPECT_STREQ(p, "/p%s%n/a%d00.bmp");
}

TEST_F(Stubs, NextFreeNameRefusesPatternsThatDoNotFit) {
  char p[128];
  std::string long_path = "/" + std::string(123, 'a');   // 124 characters: + 5 passes 128
  strcpy(p, long_path.c_str());
  EXPECT_EQ(fil_usr_next_free_name(p, sizeof p, 10, 4), ERR_NOMEM);
  char small[16] = "/a/screen.bmp";   // 13 + 4 digits + 1 > 16
  EXPECT_EQ(fil_usr_next_free_name(small, sizeof small, 10000, 4), ERR_NOMEM);
  EXPECT_STREQ(small, "/a/screen.bmp");
}

// The attribute entry hands the task's record to the kernel as it is and gives back its answer.
TEST_F(Stubs, AttributeEntryPassesTheRecordAndTheAnswer) {
  int32_t h = fil_usr_open("/attr.bin", 0xE, 0x777);
  ASSERT_GT(h, 0);
  ASSERT_EQ(fil_usr_write(h, "0123456789", 10), 10);
  fil_iattr a{};
  a.mode = 0x555;
  a.uid = 3;
  a.gid = 4;
  a.mtime = 86400;
  a.size = 4;
  a.valid = FIL_ATTR_MODE | FIL_ATTR_UID | FIL_ATTR_GID | FIL_ATTR_SIZE | FIL_ATTR_MTIME | FIL_ATTR_MTIME_SET;
  ASSERT_EQ(fil_usr_set_iattr(h, &a), ERR_OK);
  EXPECT_EQ(kf::last_iattr_h(), h);
  fil_iattr got = kf::last_iattr();
  EXPECT_EQ(memcmp(&got, &a, sizeof a), 0);
  struct stat sb;
  ASSERT_EQ(stat(kf::host_path("/attr.bin").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_size, 4);
  EXPECT_EQ(fil_usr_set_iattr(h, nullptr), ERR_FAULT);
  EXPECT_EQ(fil_usr_close(h), ERR_OK);
  EXPECT_EQ(fil_usr_set_iattr(h, &a), ERR_BADF);
}
