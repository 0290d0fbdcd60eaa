// The file server's logon arithmetic and shared helpers: the MD4, DES and NTLM response vectors,
// the account file's rules, path joins that never leave a share, time conversion and name
// patterns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cifs_fixture.h"
#include "iop_net_cifs.h"

namespace {

using cifs_test::hex;

std::string tmp_dir() {
  char t[] = "/tmp/cifs_acc.XXXXXX";
  return mkdtemp(t) ? std::string(t) : std::string("/tmp");
}

TEST(CifsCrypto, PublishedVectors) {
  uint8_t h[16];
  cifs_md4(reinterpret_cast<const uint8_t*>("abc"), 3, h);
  EXPECT_EQ(hex(h, 16), "a448017aaf21d8525fc10ae87aa6729d");
  cifs_md4(nullptr, 0, h);
  EXPECT_EQ(hex(h, 16), "31d6cfe0d16ae931b73c59d7e0c089c0");

  // The 7-byte key whose spread is 01 23 45 67 89 AB CD EF without its parity bits.
  const uint8_t key7[7] = {0x00, 0x45, 0x13, 0x38, 0x95, 0x73, 0x77};
  uint8_t out[8];
  cifs_des_block(key7, reinterpret_cast<const uint8_t*>("Now is t"), out);
  EXPECT_EQ(hex(out, 8), "3fa40e8a984d4815");

  cifs_nt_hash("Password", h);
  EXPECT_EQ(hex(h, 16), "a4f49c406510bdcab6824ee7c30fd852");
  uint8_t resp[24];
  cifs_ntlm_response(h, cifs_test::CHALLENGE, resp);
  EXPECT_EQ(hex(resp, 24), "67c43011f30298a2ad35ece64f16331c44bdbed927841f94");
}

TEST(CifsCrypto, ChallengesAreFreshRandomBytes) {
  uint8_t a[8] = {}, b[8] = {};
  ASSERT_TRUE(cifs_new_challenge(a));
  ASSERT_TRUE(cifs_new_challenge(b));
  EXPECT_NE(hex(a, 8), hex(b, 8));
}

// The account file: hashes only, mode 0600 only, and an account without a hash never logs on.
TEST(CifsAccounts, FileRulesAndPasswordCheck) {
  std::string dir = tmp_dir();
  std::string body = "; accounts\ntest=" + cifs_test::nt_hash_hex("Password") + "\nnobody=" +
                     cifs_test::nt_hash_hex("x") + "\nguest=zz\n";
  uint8_t h[16], resp[24];
  cifs_nt_hash("Password", h);
  cifs_ntlm_response(h, cifs_test::CHALLENGE, resp);
  uint16_t uid = 99;

  std::string open_file = cifs_test::write_accounts(dir, body, 0644);
  EXPECT_EQ(cifs_accounts_load(open_file.c_str()), -1) << "a file others may read is refused";
  EXPECT_EQ(cifs_check_pwd("test", resp, cifs_test::CHALLENGE, &uid), ST_WRONG_PASSWORD);

  std::string f = cifs_test::write_accounts(dir, body, 0600);
  EXPECT_EQ(cifs_accounts_load(f.c_str()), 1) << "unknown names and malformed hashes are skipped";
  EXPECT_EQ(cifs_check_pwd("test", resp, cifs_test::CHALLENGE, &uid), ST_OK);
  EXPECT_EQ(uid, 1);
  uint8_t bad[24];
  memcpy(bad, resp, 24);
  bad[23] ^= 1;
  EXPECT_EQ(cifs_check_pwd("test", bad, cifs_test::CHALLENGE, &uid), ST_WRONG_PASSWORD);
  EXPECT_EQ(cifs_check_pwd("TEST", resp, cifs_test::CHALLENGE, &uid), ST_NO_SUCH_USER) << "names are case-sensitive";
  EXPECT_EQ(cifs_check_pwd("nobody", resp, cifs_test::CHALLENGE, &uid), ST_NO_SUCH_USER);
  // No built-in or empty password: accounts without a hash refuse every response.
  uint8_t empty[16], eresp[24];
  cifs_nt_hash("", empty);
  cifs_ntlm_response(empty, cifs_test::CHALLENGE, eresp);
  EXPECT_EQ(cifs_check_pwd("guest", eresp, cifs_test::CHALLENGE, &uid), ST_WRONG_PASSWORD);
  EXPECT_EQ(cifs_check_pwd("kvr_admin", eresp, cifs_test::CHALLENGE, &uid), ST_WRONG_PASSWORD);
  cifs_accounts_clear();
  EXPECT_EQ(cifs_check_pwd("test", resp, cifs_test::CHALLENGE, &uid), ST_WRONG_PASSWORD);
  EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

TEST(CifsSettings, ClientRowsOffUnlessAsked) {
  std::string dir = tmp_dir();
  std::string path = dir + "/netshare.ini";
  {
    std::ofstream(path) << "; settings\naccounts_file=\nclient_rows=off\n";
  }
  cifs_settings_load(path.c_str());
  EXPECT_FALSE(cifs_client_rows_on());
  {
    std::ofstream(path) << "client_rows=on\n";
  }
  cifs_settings_load(path.c_str());
  EXPECT_TRUE(cifs_client_rows_on());
  cifs_settings_load((dir + "/missing.ini").c_str());
  EXPECT_FALSE(cifs_client_rows_on());
  // The shipped settings connect nowhere and name no account file.
  cifs_settings_load(NETSHARE_SETTINGS_FILE);
  EXPECT_FALSE(cifs_client_rows_on());
  EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

TEST(CifsPaths, JoinNeverLeavesTheShare) {
  struct row {
    const char* share;
    const char* peer;
    int32_t result;   // 1: the path below
    const char* path;
  };
  const row rows[] = {
      {"/mnt/card0", "\\dir\\\\file", 1, "/mnt/card0/dir/file"},
      {"/mnt/card0", "", 1, "/mnt/card0"},
      {"/mnt/card0", "\\a.txt", 1, "/mnt/card0/a.txt"},
      {"/mnt/card0", "\\a\\\\\\b", 1, "/mnt/card0/a//b"},   // three in a row leave two
      {"/", "\\x", 1, "//x"},
      {"/mnt/card0", "\\..\\sys_nand0\\f", ERR_PERM, nullptr},
      {"/mnt/card0", "..", ERR_PERM, nullptr},
      {"/mnt/card0", "\\a\\..", ERR_PERM, nullptr},
      {"/mnt/card0", "\\..a\\b..", 1, "/mnt/card0/..a/b.."},
  };
  for (const row& r : rows) {
    char out[128];
    int32_t n = cifs_path_join(r.share, r.peer, out, sizeof out);
    if (r.result == 1) {
      EXPECT_GT(n, 0) << r.peer;
      EXPECT_STREQ(out, r.path) << r.peer;
    } else {
      EXPECT_EQ(n, r.result) << r.peer;
    }
  }
  char out[128];
  EXPECT_LE(cifs_path_join("/mnt/card0", std::string(120, 'x').c_str(), out, sizeof out), 0) << "too long";

  EXPECT_TRUE(cifs_path_protected("/shr_mem"));
  EXPECT_TRUE(cifs_path_protected("//shr_mem/x.shr"));
  EXPECT_TRUE(cifs_path_protected("/SHR_MEM/x.shr"));
  EXPECT_TRUE(cifs_path_protected("/mnt/sys_nand0/sys_cdp_mngr.exe"));
  EXPECT_TRUE(cifs_path_protected("/mnt/sys_nand0//SYS_NETSHARE.EXE"));
  EXPECT_FALSE(cifs_path_protected("/shr_memo"));
  EXPECT_FALSE(cifs_path_protected("/mnt/sys_nand0/avtn_db.bin"));
  EXPECT_FALSE(cifs_path_protected("/mnt/card0/sys_x.exe"));
}

TEST(CifsTimes, KernelSecondsAndNtTime) {
  const uint64_t nt_1990 = (631152000ULL + 11644473600ULL) * 10000000ULL;
  EXPECT_EQ(cifs_nt_to_time(0), 0u);
  EXPECT_EQ(cifs_nt_to_time(~0ULL), 0u);
  EXPECT_EQ(cifs_nt_to_time(116444736000000000ULL - 1), 0u);
  EXPECT_EQ(cifs_nt_to_time(nt_1990), 86400u);
  EXPECT_EQ(cifs_time_to_nt(86400), nt_1990);
  EXPECT_EQ(cifs_nt_to_time(cifs_time_to_nt(123456789)), 123456789u);
  EXPECT_EQ(cifs_nt_to_time(nt_1990 + 9999999), 86400u) << "truncated";
}

TEST(CifsNames, PatternsMatchWithBacktracking) {
  struct row {
    const char* name;
    const char* pattern;
    bool nocase;
    bool match;
  };
  const row rows[] = {
      {"a.txt", "*.txt", false, true},  {"a.b.txt", "*.txt", false, true}, {"abc", "a?c", false, true},
      {"abc", "abc*", false, true},     {"abcd", "abc", false, false},     {"ab", "abc", false, false},
      {"A.TXT", "*.txt", true, true},   {"A.TXT", "*.txt", false, false},  {"x", "*", false, true},
      {"a.txt.bak", "*.txt", false, false}, {"aXbXc", "a*b*c", false, true}, {"", "*", false, true},
  };
  for (const row& r : rows) EXPECT_EQ(cifs_name_match(r.name, r.pattern, r.nocase), r.match) << r.name << " ~ " << r.pattern;
  EXPECT_TRUE(cifs_has_wildcard("a?"));
  EXPECT_FALSE(cifs_has_wildcard("a.txt"));
  uint8_t u[8];
  EXPECT_EQ(cifs_to_utf16("abcdef", u, 4), 4u);
  EXPECT_EQ(u[4], 'c');
  EXPECT_EQ(u[6], 0);
}

}  // namespace
