/*
 * Runs the download functions against a local HTTP server and checks what they leave on disk. The
 * fixture serves one temporary directory and has the downloads write into another, so a test puts
 * a file on the server side, calls a download and compares the result on the work side. A
 * prompt_log plays the user who is asked for credentials and counts the requests. The last two
 * tests use no server: they load and save settings files, and check the defaults and the file
 * permissions.
 */
#include "net/download.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "sp_http_server.h"
#include "sp_tool_run.h"
#include "sp_yuma.h"
#include "test_tmp_dir.h"

namespace {

// The temporary stream closes at the end of the statement, so the file is complete before the next
// call reads it.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
// A file that cannot be opened reads as empty, so comparing with non-empty text also shows that
// the file exists.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string GEO = "[SAT1]\nID = 133\nX = -39813000.0\nY = -17556000.0\nZ = 0\n";

// Gives ten lines, the number that the scrambling test counts. A line added here changes that
// count.
std::string config_text(const char* name) {
  return std::string("[TRAININGTOOL]\nName = ") + name +
         "\n[ANTENNA1]\nName = Top\nText = GA 35\nMask0 = 5\nMask1 = 5\nMask2 = 10\n[MAXHAL]\nMaxHal = 2.0\n";
}

// Answers a credential request with user and password and counts it. With user left null it
// declines by returning 0. Set both or neither, because password is copied whenever user is set.
struct prompt_log {
  int asked = 0;
  const char* user = nullptr;
  const char* password = nullptr;
  // The prompt holds a pointer to this log, so the log must stay in place for as long as the
  // prompt is used. The callback captures nothing and gets the log back as its first argument.
  credential_prompt prompt() {
    return {this, [](void* c, char* u, int us, char* p, int ps) {
              auto* l = static_cast<prompt_log*>(c);
              ++l->asked;
              if (!l->user) return 0;
              snprintf(u, size_t(us), "%s", l->user);
              snprintf(p, size_t(ps), "%s", l->password);
              return 1;
            }};
  }
};

class Downloads : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir(server_dir.path().c_str(), 0755);
    snprintf(fs.dir, sizeof fs.dir, "%s", work.path().c_str());
    default_download_settings(&settings);
    // Without a port the server's URL is of no use, so the test stops here before it is copied
    // into the settings.
    ASSERT_GT(server.port(), 0);
    snprintf(settings.server, sizeof settings.server, "%s", server.url().c_str());
  }
  // The directories are declared before the server because its constructor takes server_dir's
  // path. Destruction runs in reverse, so the server goes before the directory it serves.
  test_tmp_dir server_dir, work;
  // The account equals the one that default_download_settings fills in, so downloads are let in
  // without a prompt until a test changes the settings.
  sp_http_server server{server_dir.path(), "paTrenox", "wuMarfOl"};
  sp_files fs{};
  download_settings settings;
  prompt_log log;
};

TEST_F(Downloads, BodiesArriveWholeThroughTheRedirect) {
  for (size_t size : {size_t(1023), size_t(2047), size_t(70000)}) {
    // Pads the almanac with blanks to the exact size, the last byte being a newline. GEO has 54
    // bytes, so 1023 takes 968 blanks. A size not above GEO's length would wrap the unsigned
    // subtraction.
    std::string body = GEO + std::string(size - GEO.size() - 1, ' ') + "\n";
    ASSERT_EQ(body.size(), size);
    write_file(server_dir.file("GEOAlmanac.ini"), body);
    credential_prompt p = log.prompt();
    ASSERT_EQ(download_geo_almanac(settings, fs, &p), 1) << size;
    EXPECT_EQ(system(("cmp -s " + server_dir.file("GEOAlmanac.ini") + " " + work.file("GEOAlmanac.ini")).c_str()), 0)
        << size;
  }
  yuma_rec recs[2] = {yuma_sample(1), yuma_sample(2)};
  write_file(server_dir.file("yuma.txt"), yuma_file(recs, 2));
  ASSERT_EQ(download_almanac(settings, fs, nullptr), 1);
  EXPECT_EQ(read_file(work.file("ALMANAC.dat")), yuma_file(recs, 2));
  // The prompts above all count into this one log, so zero covers each of the sizes.
  EXPECT_EQ(log.asked, 0);
}

TEST_F(Downloads, RefusedCredentialsAreAskedForOnceAndThenTheFileArrives) {
  write_file(server_dir.file("GEOAlmanac.ini"), GEO);
  // The stored password is now wrong, so the server's refusal is what leads to the prompt.
  snprintf(settings.password, sizeof settings.password, "stale");
  log.user = "paTrenox";
  log.password = "wuMarfOl";
  credential_prompt p = log.prompt();
  ASSERT_EQ(download_geo_almanac(settings, fs, &p), 1);
  EXPECT_EQ(log.asked, 1);
  EXPECT_EQ(read_file(work.file("GEOAlmanac.ini")), GEO);
  // Declined, or wrong again: nothing is written.
  remove(work.file("GEOAlmanac.ini").c_str());
  // The settings still carry the stale password after the successful download, so a fresh prompt
  // is expected again. The new log starts its count at zero.
  prompt_log no;
  credential_prompt q = no.prompt();
  EXPECT_EQ(download_geo_almanac(settings, fs, &q), 0);
  EXPECT_EQ(no.asked, 1);
  prompt_log wrong;
  wrong.user = "paTrenox";
  wrong.password = "nope";
  credential_prompt w = wrong.prompt();
  EXPECT_EQ(download_geo_almanac(settings, fs, &w), 0);
  // A second refusal ends the attempt; the user is not asked again.
  EXPECT_EQ(wrong.asked, 1);
  EXPECT_FALSE(std::ifstream(work.file("GEOAlmanac.ini")).good());
}

TEST_F(Downloads, FailuresLeaveTheOldFile) {
  write_file(work.file("GEOAlmanac.ini"), "old geo\n");
  write_file(work.file("ALMANAC.dat"), "old almanac\n");
  credential_prompt p = log.prompt();
  // A 404: its error page never replaces the file.
  EXPECT_EQ(download_geo_almanac(settings, fs, &p), 0);
  // A missing file is not a refusal of the credentials, so no prompt may appear.
  EXPECT_EQ(log.asked, 0);
  // A 200 whose body its reader refuses.
  write_file(server_dir.file("yuma.txt"), "<html>maintenance</html>\n");
  EXPECT_EQ(download_almanac(settings, fs, &p), 0);
  // No server at all: a port that nothing listens on.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // Port 0 lets the system choose a free port, and getsockname reads which one it chose. The
  // socket never listens and is closed before the download, so a connection to that port is
  // refused.
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  download_settings none = settings;
  snprintf(none.server, sizeof none.server, "http://127.0.0.1:%d", ntohs(a.sin_port));
  close(s);
  // The server now holds a valid almanac, so the two failures that follow come from the server
  // setting and not from the body.
  yuma_rec recs[1] = {yuma_sample(3)};
  write_file(server_dir.file("yuma.txt"), yuma_file(recs, 1));
  EXPECT_EQ(download_almanac(none, fs, &p), 0);
  download_settings unset = settings;
  unset.server[0] = 0;
  EXPECT_EQ(download_almanac(unset, fs, &p), 0);
  EXPECT_EQ(read_file(work.file("GEOAlmanac.ini")), "old geo\n");
  EXPECT_EQ(read_file(work.file("ALMANAC.dat")), "old almanac\n");
  // No temporary files are left behind.
  EXPECT_EQ(sp_run("ls " + work.path() + " | wc -l"), "2\n");
}

TEST_F(Downloads, TheConfigurationIsStoredScrambled) {
  write_file(server_dir.file("417-P8365-02.ini"), config_text("Twin 2"));
  ASSERT_EQ(download_config_file(settings, fs, "417-P8365-02.ini", nullptr), 1);
  std::string stored = read_file(work.file("417-P8365-02.ini"));
  EXPECT_NE(stored, config_text("Twin 2"));
  std::istringstream lines(stored), want(config_text("Twin 2"));
  std::string line, w;
  int n = 0;
  while (std::getline(lines, line)) {
    // Stops if the stored file has more lines than the original; the count after the loop catches
    // one that has fewer.
    ASSERT_TRUE(std::getline(want, w));
    // Unscrambles in place, one line at a time. This works because the stored file keeps its line
    // breaks, which getline has already removed.
    unscramble_line(line.data());
    EXPECT_EQ(line, w);
    ++n;
  }
  EXPECT_EQ(n, 10);
  // Only the tool's own names are asked for.
  EXPECT_EQ(download_config_file(settings, fs, "../417-P8365-02.ini", nullptr), 0);
  EXPECT_EQ(download_config_file(settings, fs, "417-P8365-02.ini?x", nullptr), 0);
}

TEST_F(Downloads, TheServersConfigurationsAreListedWithTheOneInUseSelected) {
  struct {
    std::vector<int> offered;
    const char* in_use;
    // An index into the returned list, not the number in the file name: with 2, 3 and 4 offered
    // and 03 in use, it is 1.
    int selected;
  } cases[] = {{{1, 2, 3}, "417-P8365-02.ini", 1}, {{2, 3, 4}, "417-P8365-03.ini", 1}, {{5}, "417-P8365-01.ini", 0}};
  for (const auto& c : cases) {
    // Clears what the previous case left on the server, or its files would be listed too.
    for (int k = 1; k <= 9; ++k) remove(server_dir.file("417-P8365-0" + std::to_string(k) + ".ini").c_str());
    for (int k : c.offered)
      write_file(server_dir.file("417-P8365-0" + std::to_string(k) + ".ini"),
                 config_text(("Twin " + std::to_string(k)).c_str()));
    config_entry entries[9];
    // Starts at a value that no case expects, so a call that leaves it unset is noticed.
    int selected = -1;
    ASSERT_EQ(list_config_files(settings, c.in_use, entries, &selected, nullptr), int(c.offered.size()));
    EXPECT_EQ(selected, c.selected) << c.in_use;
    std::string want = "Twin " + std::to_string(c.offered[0]) + "  (417-P8365-0" + std::to_string(c.offered[0]) + ".ini)";
    EXPECT_STREQ(entries[0].text, want.c_str());
  }
  config_entry entries[9];
  int selected;
  download_settings unset = settings;
  unset.server[0] = 0;
  EXPECT_EQ(list_config_files(unset, "417-P8365-01.ini", entries, &selected, nullptr), -1);
}

TEST(DownloadSettings, TheShippedAccountIsASettingsFileNotTheProgram) {
  download_settings s;
  EXPECT_EQ(load_download_defaults(SP_TEST_SOURCE_DIR "/../../../src/tools/satplan/net/satplan-download.defaults", &s), 1);
  EXPECT_STREQ(s.user, "paTrenox");
  EXPECT_STREQ(s.password, "wuMarfOl");
  EXPECT_EQ(s.server[0], 0);
  test_tmp_dir tmp;
  // s still holds the account from the first load, so the empty fields below show that a missing
  // file clears them.
  EXPECT_EQ(load_download_defaults(tmp.file("none").c_str(), &s), 0);
  EXPECT_EQ(s.user[0], 0);
  EXPECT_EQ(s.password[0], 0);
}

TEST(DownloadSettings, ThePasswordFileIsTheOwnersAlone) {
  test_tmp_dir tmp;
  download_settings s;
  default_download_settings(&s);
  EXPECT_STREQ(s.user, "paTrenox");
  EXPECT_STREQ(s.password, "wuMarfOl");
  EXPECT_EQ(s.server[0], 0);
  const std::string path = tmp.file("download.conf");
  write_file(path, "old\n");
  // The file exists beforehand and is readable by others, so the mode check below shows that
  // saving tightens an existing file as well.
  chmod(path.c_str(), 0644);
  snprintf(s.server, sizeof s.server, "https://almanac.example:8443");
  snprintf(s.password, sizeof s.password, "n3w");
  ASSERT_EQ(save_download_settings(path.c_str(), s), 1);
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  download_settings back;
  ASSERT_EQ(load_download_settings(path.c_str(), &back), 1);
  EXPECT_STREQ(back.server, "https://almanac.example:8443");
  EXPECT_STREQ(back.password, "n3w");
  // back holds the saved password at this point. A missing settings file returns 0 and puts the
  // default account's password back, unlike load_download_defaults, which leaves the field empty.
  EXPECT_EQ(load_download_settings(tmp.file("none").c_str(), &back), 0);
  EXPECT_STREQ(back.password, "wuMarfOl");
}

}  // namespace
