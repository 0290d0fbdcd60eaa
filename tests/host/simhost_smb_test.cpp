// The running trainer's file server against smbclient: the offscreen host with every task
// library, in a user and network namespace of the test's own, its Ethernet port 0 a capture
// adapter on one end of a veth pair (offloads off), Linux on the other end as 172.16.10.50. The
// unit boots from the demo unit with the demo data card; the account "test" has its NT hash in
// an account file of the test's own. From Linux, smbclient (NT1, NTLMv1, no SPNEGO) lists the
// card as mtools lists its image, stores and fetches a file whole, renames and deletes it, asks
// for the volume and for a file's information (the short name it asks first is not served), and finds mkdir
// and cd not served; once the unit is off, mtools lists its card image as smbclient listed it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "CSimulatorWnd.h"
#include "host_power_key.h"
#include "host_test_env.h"
#include "netns_main.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Every task library the host links exports its own tsk_app_hdr_ptr: one name of one size in
// each library, which only a difference of size would make a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::dir;
using host_test::pump_until;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr const char* UNIT_END = "orlv0";
constexpr const char* LINUX_END = "orlv1";
constexpr const char* UNIT_IP = "172.16.10.3";
constexpr const char* PW = "Maint.2026";
constexpr uint32_t NETSHARE_PROC = 27;
constexpr int WAIT_BOUND_MS = 120000;

int sh(const std::string& cmd) { return system(cmd.c_str()); }

// Runs the window's events until pred holds (bounded).
template <class P>
bool poll_until(P pred, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    QTest::qWait(50);
  }
  return pred();
}

// A shell command run while the window's events go on: its output and exit status.
std::string run_cmd(const std::string& cmd, int* status) {
  std::string out_file = dir() + "/cmd.out";
  std::string done_file = dir() + "/cmd.done";
  fs::remove(done_file);
  sh("(" + cmd + " > " + out_file + " 2>&1; echo $? > " + done_file + ") &");
  poll_until([&] { return fs::exists(done_file) && fs::file_size(done_file) > 0; }, WAIT_BOUND_MS);
  std::ifstream d(done_file);
  *status = -1;
  d >> *status;
  std::ifstream o(out_file);
  return std::string(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
}

std::string nt_hash_hex(const std::string& pw) {
  // MD4 of the password in UTF-16LE, as the account file keeps it.
  int st = 0;
  std::string out = run_cmd("/usr/bin/python3 -c \"from impacket import ntlm; print(ntlm.compute_nthash('" + pw +
                                "').hex())\"",
                            &st);
  return out.substr(0, 32);
}

std::set<std::string> names_of_mdir(const std::string& text) {
  std::set<std::string> names;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t slash = line.find_last_of('/');
    while (!line.empty() && line.back() == '/') line.pop_back();
    slash = line.find_last_of('/');
    std::string n = slash == std::string::npos ? line : line.substr(slash + 1);
    if (!n.empty() && n != "." && n != "..") names.insert(n);
  }
  return names;
}

// The names of smbclient's "ls" lines: "  name   ATTR   size  date".
std::set<std::string> names_of_ls(const std::string& text) {
  std::set<std::string> names;
  static const std::regex row(R"(^  (.+?)\s+[A-Z]*\s+[0-9]+\s+[A-Z][a-z]{2} .*$)");
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    std::string n = m[1];
    if (n != "." && n != "..") names.insert(n);
  }
  return names;
}

class TrainerSmb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!in_own_namespace()) GTEST_SKIP() << "the machine refused a network namespace (unshare -rn) for the test";
    std::string off = " rx off tx off sg off tso off gso off gro off >/dev/null 2>&1";
    ASSERT_EQ(sh(std::string("ip link set lo up && ip link add ") + UNIT_END + " type veth peer name " + LINUX_END +
                 " && sysctl -qw net.ipv6.conf.all.disable_ipv6=1 >/dev/null 2>&1; ethtool -K " + UNIT_END + off +
                 " && ethtool -K " + LINUX_END + off + " && ip link set " + UNIT_END + " up && ip link set " +
                 LINUX_END + " up && ip addr add 172.16.10.50/24 dev " + LINUX_END),
              0);
    std::error_code ec;
    fs::remove_all(fs::path(dir()) / "nonvol", ec);
    fs::copy(DEMO_UNIT_DIR, fs::path(dir()) / "nonvol", fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    card_ = dir() + "/card.img";
    fs::copy_file(DEMO_DATACARD, card_, fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    host_test::clear_settings();
    host_test::set_mfd1();
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost");
    s.setValue("Simulator Settings/Default/DatacardPathName", QString::fromStdString(card_));
    s.setValue("Simulator Settings/Default/ethrport1",
               QString::fromStdString(std::string("pkap:") + UNIT_IP + ":\\Device\\NPF_" + UNIT_END + ":veth to Linux"));
    s.sync();
    // The file server's settings: an account file of mode 0600 with the hash of "test".
    std::string acc = dir() + "/accounts";
    std::ofstream(acc) << "test=" << nt_hash_hex(PW) << "\n";
    chmod(acc.c_str(), 0600);
    std::string cfg = dir() + "/netshare.ini";
    std::ofstream(cfg) << "accounts_file=" << acc << "\nclient_rows=off\n";
    setenv("ORL_NETSHARE_SETTINGS", cfg.c_str(), 1);
    std::ofstream(dir() + "/smb.conf") << "[global]\n  client min protocol = NT1\n  client max protocol = NT1\n"
                                       << "  client NTLMv2 auth = no\n  client lanman auth = no\n"
                                       << "  client use spnego = no\n  client signing = disabled\n";
  }

  std::string smbclient(const std::string& cmds, int* status) {
    return run_cmd("cd " + dir() + " && timeout 60 smbclient //UNIT/card0 -I " + UNIT_IP + " -p 445 -U test%" + PW +
                       " -s " + dir() + "/smb.conf -m NT1 --option='client min protocol=NT1'"
                       " --option='client NTLMv2 auth=no' --option='client use spnego=no' -c '" + cmds + "'",
                   status);
  }

  std::string card_;
};

TEST_F(TrainerSmb, SmbclientListsStoresFetchesRenamesAndDeletesOnTheDemoCard) {
  ASSERT_EQ(sh("command -v smbclient >/dev/null && command -v mdir >/dev/null"), 0) << "smbclient and mtools";
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(host_test::power_up(w));
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(NETSHARE_PROC) == 5; }, WAIT_BOUND_MS))
      << "the file server did not start";

  {
    std::ofstream a(dir() + "/a", std::ios::binary);
    for (int i = 0; i < 200000; ++i) a.put(static_cast<char>(i * 13 + (i >> 7)));
  }
  int st = 0;
  std::string ls;
  // The unit answers once its port and the server run: a few tries. The disk size that "ls"
  // asks for at its end (a command the server does not serve) makes its status 1.
  for (int attempt = 0; attempt < 10; ++attempt) {
    ls = smbclient("ls", &st);
    if (ls.find("blocks of size") != std::string::npos || ls.find("dskattr") != std::string::npos) break;
    poll_until([] { return false; }, 2000);
  }
  EXPECT_FALSE(names_of_ls(ls).empty()) << ls;

  std::string out = smbclient("put a; get a b; rename a c; rm c; volume; allinfo card_contents.txt", &st);
  EXPECT_NE(out.find("putting file a"), std::string::npos) << out;
  EXPECT_NE(out.find("getting file \\a of size 200000"), std::string::npos) << out;
  // allinfo asks first for the short name, a level the server does not serve: answered with
  // its status, and the session goes on.
  EXPECT_NE(out.find("NT_STATUS_INVALID_PARAMETER getting alt name"), std::string::npos) << out;
  EXPECT_EQ(sh("cd " + dir() + " && test \"$(sha256sum < a)\" = \"$(sha256sum < b)\""), 0) << out;
  EXPECT_NE(out.find("Volume:"), std::string::npos) << out;
  std::string after = smbclient("ls", &st);
  EXPECT_EQ(names_of_ls(after), names_of_ls(ls)) << "c was deleted: " << after;

  out = smbclient("mkdir newdir", &st);
  EXPECT_NE(out.find("NT_STATUS_NOT_IMPLEMENTED"), std::string::npos) << out;
  out = smbclient("cd dir_that_is_not_there", &st);
  EXPECT_NE(out.find("NT_STATUS"), std::string::npos) << out;
  w.close();
  // Once the unit is off, its card image lists as smbclient listed it.
  poll_until([] { return TSK_sch_running == 0; }, 20000);
  std::string mdir_after = run_cmd("MTOOLS_SKIP_CHECK=1 mdir -b -i " + card_ + " ::", &st);
  EXPECT_EQ(names_of_ls(ls), names_of_mdir(mdir_after)) << ls << "\n" << mdir_after;
}

}  // namespace

int main(int argc, char** argv) { return netns_test_main(argc, argv); }
