// The card loader against loader cards made by the test: card folders in the file tree, archives
// made with 7z (WinZip AES). The loader runs in a registry writer task; the test answers its
// console prompts with the bezel's answer keys as each prompt appears, driving the tick itself.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "fil_krnl.h"
#include "fil_zip.h"
#include "host_files.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "reg_store_fixture.h"
#include "sim_fake_display.h"
#include "sys_log.h"

namespace {

// The loader's task appends to g_cons through capture_uart while load() polls it from the test's
// side, so both sides take this lock.
std::mutex g_cons_mtx;
std::string g_cons;   // everything the console sent to serial port 0

// Takes the bytes by length, not up to a terminator, so a zero byte in the output is kept. SetUp
// installs it as the console's output and TearDown takes it out again.
int32_t capture_uart(uint32_t, const void* data, int32_t length) {
  std::lock_guard<std::mutex> l(g_cons_mtx);
  g_cons.append(static_cast<const char*>(data), static_cast<size_t>(length));
  return 0;
}

// Least significant byte first: 0x11223344 becomes the bytes 44 33 22 11.
std::string le32s(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// The CRC register of the file calls over the data (zlib's CRC without its final inversion).
uint32_t crc_reg(const std::string& d) {
  // Appending this register low byte first, as with_crc does, brings the running CRC register to
  // 0. So crc_reg(with_crc(d)) is 0, and one changed bit in the data makes it nonzero.
  return ~static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(d.data()), static_cast<uInt>(d.size())));
}
// Data that ends with its own CRC register, as the whole-file check wants it.
std::string with_crc(const std::string& d) { return d + le32s(crc_reg(d)); }

// An aviation database: header at 129, region at 159, trailing CRC.
std::string avtn_db(uint16_t cycle, const char* region, uint8_t fill) {
  // The fill byte lets the unit's and the card's database differ over their whole length, so a
  // later comparison tells which one is in place.
  std::string d(300, static_cast<char>(fill));
  // The fields lie at odd offsets, so they are written byte by byte, low byte first. Cycle 2101 is
  // 0x0835: 0x35 goes to offset 129 and 0x08 to 130.
  auto put16 = [&](size_t o, uint16_t v) {
    d[o] = static_cast<char>(v);
    d[o + 1] = static_cast<char>(v >> 8);
  };
  put16(129, cycle);
  d[131] = 3;    // effective 17 March 2021
  d[132] = 17;
  put16(133, 2021);
  d[135] = 4;    // expires 14 April 2021
  d[136] = 14;
  put16(137, 2021);
  // The name is laid over 30 spaces, so the replacement below swaps 30 bytes for 30 and the text
  // stays 300 bytes long. A shorter string there would move the bytes after it.
  std::string r(30, ' ');
  r.replace(0, strlen(region), region);
  d.replace(159, 30, r);
  return with_crc(d);
}

// A boot image whose information block carries the version text.
std::string boot_image(const char* vrsn) {
  // The value 200 is stored at offset 32, while the file is 6 bytes longer: 202 bytes here and 4
  // from with_crc. The information block starts at 200 - 118 = 82, with the part number in bytes
  // 82 to 97 and the version in 98 to 105.
  const uint32_t n = 200;
  std::string d(n + 2, '\x5A');
  d.replace(32, 4, le32s(n));
  // Both texts are filled with zero bytes to their field width. "2.05" takes 4 of 8 bytes, so no
  // 0x5A filler is left to be read as part of the version.
  std::string pn = "006-B0012-00";
  pn.resize(16, '\0');
  std::string v = vrsn;
  v.resize(8, '\0');
  d.replace(n - 118, 16, pn);
  d.replace(n - 118 + 16, 8, v);
  return with_crc(d);
}

// mkdtemp writes the chosen name into its argument, so the template must be a writable array and
// not a literal. A failure gives an empty string, which SetUp checks for.
std::string host_tmpdir() {
  char t[] = "/tmp/orl_ldr_XXXXXX";
  return mkdtemp(t) ? std::string(t) : std::string();
}

}  // namespace

// Runs the real loader against a simulated card and unit. A test puts files on "/mnt/card0" and
// "/mnt/sys_nand0" and calls load(), which starts the loader in task W2, steps the tick, finds
// prompts in the captured console text and presses keys for them. The test then checks the Result
// and reads the unit's files back with raw(). Calls into the file system go through run2, and
// archives are built on the host under dir_.
class LoaderTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    utl_rpt_reset();
    start_registry();
    // load() answers prompts by setting this display's keys, so it has to be open before a loader
    // run.
    ASSERT_NE(sim_fake_display_open(), nullptr);
    {
      // The lock has a block of its own and is released before the capture function is installed.
      // std::mutex is not recursive, so output printed by this thread while it held the lock would
      // block it.
      std::lock_guard<std::mutex> l(g_cons_mtx);
      g_cons.clear();
    }
    hwm_cnsl_set_uart(capture_uart);
    mkdir_k("/mnt/card0");
    mkdir_k("/mnt/card1");
    dir_ = host_tmpdir();
    ASSERT_FALSE(dir_.empty());
  }
  // googletest calls this even when an assertion in SetUp failed, so dir_ can still be empty and
  // is tested before it becomes part of the rm command.
  void TearDown() override {
    hwm_cnsl_set_uart(nullptr);
    RegTest::TearDown();
    sim_fake_display_close();
    if (!dir_.empty()) system(("rm -rf " + sh_quote(dir_)).c_str());
  }

  // An existing folder is accepted, since the file system may already hold it.
  void mkdir_k(const char* path) {
    int32_t r = run2([&] { return FIL_vfs_mkdir(path, 0x755); });
    EXPECT_TRUE(r == 0 || r == ERR_EXIST) << path << " " << r;
  }
  // A file of the simulated file system with its parent folders.
  void put(const std::string& path, const std::string& data) {
    // The work runs through run2 and hands back one code. The assertion stands outside, where it
    // can end this helper and name the path.
    int32_t r = run2([&] {
      std::string p = path;
      // Starting at 1 skips the leading slash. "/mnt/card0/ldr_SYS/bmap.bin" makes "/mnt",
      // "/mnt/card0" and "/mnt/card0/ldr_SYS" in turn. The results are ignored because a folder
      // often exists; one that is really lacking shows when the file is opened.
      for (size_t i = 1; i < p.size(); ++i)
        if (p[i] == '/') FIL_vfs_mkdir(p.substr(0, i).c_str(), 0x755);
      int32_t h = FIL_vfs_open(p.c_str(), FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (h < 0) return h;
      // Rewriting a file with shorter data must leave no tail. The size-limit test puts 512000
      // bytes over 512001, and without this the file would keep its old size.
      FIL_vfs_truncate(h, 0, 0);
      // Empty data makes an empty file without a write call, which the tests use for marker files
      // such as "allow_older_bb". A short write is turned into ERR_IO below.
      int32_t n = data.empty() ? 0 : FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
      FIL_vfs_close(h);
      return n == static_cast<int32_t>(data.size()) ? 0 : ERR_IO;
    });
    ASSERT_EQ(r, 0) << path;
  }
  // Writes 40 bytes whatever the text's length, with zeros after it, so a shorter text leaves
  // nothing of a longer one before it. A text of 40 bytes or more would be cut without a
  // terminator.
  void set_item(uint32_t tag, const std::string& text) {
    char buf[40] = {};
    memcpy(buf, text.data(), std::min<size_t>(text.size(), sizeof buf));
    ASSERT_EQ(run2([&] { return REG_write(tag, buf, sizeof buf); }), 0) << tag;
  }
  // A zip archive made by 7z from host files {name, content}, AES-256 with the password.
  std::string zip7(const std::vector<std::pair<std::string, std::string>>& files, const std::string& pw,
                   const char* extra = "") {
    // "7z a" adds to an archive that already exists, so each call works in a new folder: z1, z2
    // and so on.
    static int n = 0;
    std::string d = dir_ + "/z" + std::to_string(++n);
    system(("mkdir -p " + sh_quote(d)).c_str());
    std::string names;
    for (const auto& f : files) {
      // An entry name may hold folders, and host_write needs its parent to exist. The names are
      // passed relative to d, so they go into the archive as the caller wrote them.
      system(("mkdir -p \"$(dirname " + sh_quote(d + "/" + f.first) + ")\"").c_str());
      host_write(d + "/" + f.first, f.second);
      names += " " + sh_quote(f.first);
    }
    std::string cmd = "cd " + sh_quote(d) + " && 7z a -tzip -mem=AES256 " + extra + " -p" + sh_quote(pw) +
                      " out.zip" + names + " >/dev/null";
    // An expectation and not an assertion, because ASSERT macros can only be used in functions
    // that return void. A failure is recorded and the read below goes on.
    EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
    return host_read(d + "/out.zip");
  }
  // Pads an archive without a comment to the size with an archive comment.
  static std::string pad_to(std::string zip, size_t size) {
    // A zip without a comment ends with its 2-byte comment length, zero. That length is set low
    // byte first, so 300 is stored as 2C 01, and as many bytes are appended. The size must be at
    // least that of the zip, and the comment at most 65535 bytes.
    size_t extra = size - zip.size();
    EXPECT_LT(extra, 65536u);
    zip[zip.size() - 2] = static_cast<char>(extra);
    zip[zip.size() - 1] = static_cast<char>(extra >> 8);
    return zip + std::string(extra, 'c');
  }

  struct Result {
    std::string text;            // console text, line ends as printed
    std::vector<char> prompts;   // 'Q' question, 'W' wait for a key, in order
  };
  // Runs the loader, answering its questions in order (1 YES, 0 NO; NO once they run out) and
  // ending each wait with a key.
  Result load(std::vector<int> answers = {}, std::function<void()> job = [] { fil_auto_loader(); }) {
    using namespace regtest;
    {
      // Text of an earlier run would hold prompts that are already answered, and the search below
      // starts at offset 0.
      std::lock_guard<std::mutex> l(g_cons_mtx);
      g_cons.clear();
    }
    Result res;
    // The job and the busy flag are set before the wake event goes out. With the flag still false,
    // the loop below would end before the loader had started.
    g_krnl_job[W2] = std::move(job);
    g_krnl_busy[W2] = true;
    send(W2, TSK_EVNT_WAKE);
    // scanned is the offset in the console text up to which prompts have been handled. next_answer
    // moves on for questions only, so a wait uses up no answer.
    size_t scanned = 0, next_answer = 0;
    int32_t press_in = -1;   // ticks to the key press, -1 none pending
    uint32_t key0 = 0, key1 = 0;
    int32_t release_in = -1;
    // The limit of 400000 ticks turns a loader that hangs into a failed expectation after the
    // loop.
    for (int t = 0; t < 400000 && g_krnl_busy[W2]; ++t) {
      if (!idle()) {
        ADD_FAILURE() << "the loader does not settle";
        break;
      }
      step();
      // The text is copied under the lock and searched without it, so the loader can go on
      // printing. A prompt that comes too late for this copy is found on a later tick.
      std::string c;
      {
        std::lock_guard<std::mutex> l(g_cons_mtx);
        c = g_cons;
      }
      // A prompt starts with its first count-down line (every question here waits 30 s, every
      // pause 10 s or 15 s; each is answered well before its count-down is written again).
      for (;;) {
        // A search without a match gives npos, the largest size_t, so the minimum picks the
        // earliest prompt that exists. With q = 120 and w = npos, at is 120 and the prompt is a
        // question. When neither is found, at is npos and the search ends.
        size_t q = c.find("Will Be Assumed In 30 Seconds.", scanned);
        size_t w = std::min(c.find("Continuing In 10 Seconds.", scanned), c.find("Continuing In 15 Seconds.", scanned));
        size_t at = std::min(q, w);
        if (at == std::string::npos) break;
        bool question = at == q;
        // One past the start of the match is enough to keep the next search from finding the same
        // prompt again.
        scanned = at + 1;
        res.prompts.push_back(question ? 'Q' : 'W');
        // With load({0, 1}) the first question gets NO, the second YES and a third would get NO.
        bool yes = question && next_answer < answers.size() && answers[next_answer] == 1;
        if (question) ++next_answer;
        key0 = yes ? 0x4000000u : 0x40000u;   // YES key bit 26, NO key bit 18 (any key for a wait)
        key1 = 0;
        sim_fake_keys_set(0, 0, 0);   // the prompt waits for the keys to be let go first
        release_in = -1;
        press_in = 400;   // past the prompt's wait for the keys to be let go
      }
      // The count is tested before it is lowered, so the keys go down 400 ticks after the prompt
      // was found, and the counter then rests at -1 until the next prompt. The release follows in
      // the same way 100 ticks after the press.
      if (press_in >= 0 && press_in-- == 0) {
        sim_fake_keys_set(key0, key1, 0);
        release_in = 100;
      }
      if (release_in >= 0 && release_in-- == 0) sim_fake_keys_set(0, 0, 0);
    }
    // The loader may end while its last key is still held. Letting go here keeps that key out of
    // the next load().
    sim_fake_keys_set(0, 0, 0);
    EXPECT_FALSE(g_krnl_busy[W2]) << "the loader did not end";
    std::lock_guard<std::mutex> l(g_cons_mtx);
    // The serial copy ends lines in carriage return and line feed; back to the printed text.
    for (size_t i = 0; i < g_cons.size(); ++i) {
      // Only a carriage return directly before a line feed is dropped. "\r\n\rSPLASH" comes back
      // as "\n\rSPLASH", which is why the tests can look for messages that contain their own "\r".
      if (g_cons[i] == '\r' && i + 1 < g_cons.size() && g_cons[i + 1] == '\n') continue;
      res.text += g_cons[i];
    }
    return res;
  }
  static int questions(const Result& r) {
    return static_cast<int>(std::count(r.prompts.begin(), r.prompts.end(), 'Q'));
  }
  static bool has(const Result& r, const std::string& s) { return r.text.find(s) != std::string::npos; }

  // The values the tests pin down: 0 no usable configuration, 1 neither archive, 2 the card's
  // archive lacks the file, 3 only the card has it, 4 both have it but differ, 5 both agree or
  // only the unit has it.
  int32_t splash_state() { return run2([] { return fil_ldr_splash_state(); }); }

  std::string dir_;
};

// A macro because GTEST_SKIP returns from the function it stands in. Inside a helper function it
// would end the helper and let the test run on.
#define NEED_7Z() \
  if (!have_tool("7z")) GTEST_SKIP() << "7z (p7zip-full) is not installed"

TEST_F(LoaderTest, ACardWithoutContentLoadsNothingAfterTheSplashMessage) {
  set_item(6263, "logo.bmp");
  set_item(6264, "/");
  Result r = load();
  EXPECT_EQ(splash_state(), 1);
  EXPECT_TRUE(has(r, "\n\rSPLASH SCREEN file not found.\n\r")) << r.text;
  // One wait and no question: the message has to be acknowledged, but nothing is offered.
  EXPECT_EQ(r.prompts, std::vector<char>{'W'});
  EXPECT_FALSE(has(r, "UPDATE"));
  // raw() shows a file that is not there as its error code in angle brackets, here "<-24>".
  EXPECT_EQ(raw("/mnt/sys_nand0/bmap.bin"), "<-24>");

  // Without a splash configuration not even that.
  set_item(6263, "");
  r = load();
  EXPECT_TRUE(r.prompts.empty()) << r.text;
  EXPECT_EQ(r.text, "");
}

TEST_F(LoaderTest, TheSplashStateComparesTheCardsArchiveWithTheUnits) {
  NEED_7Z();
  const std::string pw = krnl_setting("splash_password");
  // A wrong setting fails here by its length, not further down as a puzzling splash state.
  ASSERT_EQ(pw.size(), 45u);
  std::string card = zip7({{"logo.bmp", "BM card picture"}}, pw);
  std::string other = zip7({{"logo.bmp", "BM older picture, longer"}}, pw);
  // A valid archive under the same password, but without the configured entry. It separates "no
  // archive" from "archive without the file".
  std::string without = zip7({{"else.bmp", "BM"}}, pw);
  set_item(6263, "logo.bmp");
  set_item(6264, "/splash/");
  const char* CARD = "/mnt/card0/splash/splsh_scrn.zip";
  const char* UNIT = "/mnt/sys_nand0/splsh_scrn.zip";
  // The archives are added one at a time, so each expected value differs from the one before by a
  // single known change, or shows that the change does not count.
  EXPECT_EQ(splash_state(), 1) << "neither archive";
  put(CARD, without);
  EXPECT_EQ(splash_state(), 2) << "the card's archive lacks the file";
  put(CARD, card);
  EXPECT_EQ(splash_state(), 3) << "only the card has it";
  put(UNIT, without);
  EXPECT_EQ(splash_state(), 3) << "the unit's archive lacks it";
  put(UNIT, other);
  EXPECT_EQ(splash_state(), 4);
  put(UNIT, card);
  EXPECT_EQ(splash_state(), 5);
  run2([&] { return FIL_vfs_delete(CARD); });
  EXPECT_EQ(splash_state(), 5) << "only the unit has it";

  // Names that would leave the card or the archive count as no splash configuration.
  put("/mnt/card0/splsh_scrn.zip", card);
  // An archive now lies in the card's root and another on the unit, so these paths would reach a
  // real file if they were followed. "/../sys_nand0/" after "/mnt/card0" leads to the unit's own
  // archive. State 0 therefore means the name was refused, not that nothing was found.
  for (const char* path : {"/../sys_nand0/", "/x/../", "\\"}) {
    set_item(6264, path);
    EXPECT_EQ(splash_state(), 0) << path;
  }
  // Back to a good path, the state is 5 again, so the zeros above came from the paths and not from
  // the archives.
  set_item(6264, "/");
  EXPECT_EQ(splash_state(), 5);
  for (const char* file : {"../logo.bmp", "/logo.bmp", "a\\logo.bmp"}) {
    set_item(6263, file);
    EXPECT_EQ(splash_state(), 0) << file;
  }
  set_item(6263, "");
  EXPECT_EQ(splash_state(), 0);
}

TEST_F(LoaderTest, NoToTheSystemFilesSkipsThemAndStillOffersTheSplash) {
  NEED_7Z();
  std::string bmap = with_crc("base map data");
  put("/mnt/card0/ldr_SYS/bmap.bin", bmap);
  put("/mnt/card0/ldr_SYS//udb_wpt.dat", "user waypoints");
  put("/mnt/card0/ldr_part_nmbr.txt", "006-L0001-07");
  std::string splash = zip7({{"logo.bmp", "BM splash"}}, krnl_setting("splash_password"));
  set_item(6263, "logo.bmp");
  set_item(6264, "/");
  put("/mnt/card0/splsh_scrn.zip", splash);
  ASSERT_EQ(splash_state(), 3);
  // Read before the run and compared after it, so the check holds whether or not the unit already
  // has such a file.
  std::string wpt = raw("/mnt/sys_nand0//udb_wpt.dat");

  Result r = load({0, 1});
  EXPECT_TRUE(has(r, "\nLoader Card:\n006-L0001-07\n")) << r.text;
  EXPECT_TRUE(has(r, "\nDo you want to update System Files?"));
  EXPECT_TRUE(has(r, "Not Updating System Files\n"));
  EXPECT_TRUE(has(r, "\nDo you want to update the Splash Screen?"));
  EXPECT_TRUE(has(r, "Updating Splash Screen.\n\r"));
  // Only the splash archive counts. System files declined by the user are neither updates nor
  // failures.
  EXPECT_TRUE(has(r, "\nUPDATED 1 FILES SUCCESSFULLY!\n"));
  EXPECT_EQ(r.prompts, (std::vector<char>{'Q', 'Q', 'W'})) << "the system files are asked once";
  EXPECT_EQ(raw("/mnt/sys_nand0/bmap.bin"), "<-24>");
  EXPECT_EQ(raw("/mnt/sys_nand0//udb_wpt.dat"), wpt);
  EXPECT_EQ(raw("/mnt/sys_nand0/splsh_scrn.zip"), splash);
  EXPECT_EQ(splash_state(), 5);
}

TEST_F(LoaderTest, YesCopiesEverySystemFileExtractsTheKernelImageAndLogsTheUpdate) {
  NEED_7Z();
  std::string bmap = with_crc(std::string(5000, 'm'));
  std::string sys = zip7({{"sys_krnl.bin", "kernel image"}, {"other.bin", "more"}}, fil_zip_sys_files_password());
  put("/mnt/card0/ldr_SYS/bmap.bin", bmap);
  put("/mnt/card0/ldr_SYS/sys_files.tkz", sys);
  put("/mnt/card0/ldr_SYS//udb_wpt.dat", "user waypoints");
  put("/mnt/card0/ldr_SYS//udb_rtes.reg", "routes");
  put("/mnt/sys_nand0/bmap.bin", "old map");

  Result r = load({1});
  EXPECT_EQ(questions(r), 1) << r.text;
  EXPECT_TRUE(has(r, "Updating System Files, Please Wait.\n"));
  // Four files are copied, bmap.bin, sys_files.tkz, udb_wpt.dat and udb_rtes.reg, and sys_krnl.bin
  // is extracted from the archive as the fifth. The archive's other entry is not counted.
  EXPECT_TRUE(has(r, "\nUPDATED 5 FILES SUCCESSFULLY!\n")) << r.text;
  EXPECT_FALSE(has(r, "FAILED"));
  EXPECT_EQ(raw("/mnt/sys_nand0/bmap.bin"), bmap);
  EXPECT_EQ(raw("/mnt/sys_nand0/sys_files.tkz"), sys);
  EXPECT_EQ(raw("/mnt/sys_nand0/sys_krnl.bin"), "kernel image");
  EXPECT_EQ(raw("/mnt/sys_nand0//udb_wpt.dat"), "user waypoints");
  EXPECT_EQ(raw("/mnt/sys_nand0//udb_rtes.reg"), "routes");
  EXPECT_EQ(raw("/mnt/sys_nand0/bmap.bin.ldr"), "<-24>") << "no temporary file is left";

  // The update has to leave an event in the registry's first log slot.
  SYS_log_evnt_type e{};
  ASSERT_EQ(run2([&] { return REG_read(SYS_LOG_FIRST_TAG, &e, sizeof e); }), 0);
  EXPECT_EQ(e.valid, 1);
  const SYS_log_sw_updt_type* u = reinterpret_cast<const SYS_log_sw_updt_type*>(e.data);
  // The description is copied as 28 bytes and then read up to its first zero, so it compares well
  // even if it fills its field. The part number and version are compared over exactly 12 and 6
  // characters.
  EXPECT_STREQ(std::string(u->desc, 28).c_str(), "KVRXX System Software");
  EXPECT_EQ(std::string(u->part_nmbr, 12), "417-K4853-6A");
  EXPECT_EQ(std::string(u->vrsn_nmbr, 6), "8.20au");
}

TEST_F(LoaderTest, AFileFailingItsCheckIsSkippedAndTheUpdateFails) {
  NEED_7Z();
  std::string bad = with_crc("base map data");
  // Changed after with_crc, so the trailing CRC still belongs to the intact data and no longer
  // matches.
  bad[3] ^= 1;
  put("/mnt/card0/ldr_SYS/bmap.bin", bad);
  put("/mnt/card0/ldr_SYS//udb_wpt.dat", "user waypoints");
  std::string sys = zip7({{"sys_krnl.bin", "kernel image"}}, fil_zip_sys_files_password());
  sys[sys.size() / 3] ^= 0x40;   // damages the entry's data
  put("/mnt/card0/ldr_SYS/sys_files.tkz", sys);
  put("/mnt/sys_nand0/bmap.bin", "old map");

  Result r = load({1});
  EXPECT_TRUE(has(r, "Invalid crc on file /mnt/card0/ldr_SYS/bmap.bin skipping it.\n")) << r.text;
  EXPECT_TRUE(has(r, "Invalid crc on file /mnt/card0/ldr_SYS/sys_files.tkz skipping it.\n"));
  // One bad file is enough to fail the whole update, although the waypoint file is still copied.
  EXPECT_TRUE(has(r, "\nUPDATE FAILED!!!!\n"));
  EXPECT_FALSE(has(r, "SUCCESSFULLY"));
  EXPECT_EQ(r.prompts.back(), 'W');
  EXPECT_EQ(raw("/mnt/sys_nand0/bmap.bin"), "old map") << "the unit's file stays as it was";
  EXPECT_EQ(raw("/mnt/sys_nand0/sys_files.tkz"), "<-24>");
  EXPECT_EQ(raw("/mnt/sys_nand0//udb_wpt.dat"), "user waypoints") << "the other rows still load";
}

TEST_F(LoaderTest, ASplashArchiveOverTheSizeLimitIsRefused) {
  NEED_7Z();
  // The fixed seed makes the same bytes on each run, and -mx0 stores them uncompressed, so the
  // archive's size stays close to 470000.
  std::mt19937 rng(7);
  std::string noise(470000, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  std::string base = zip7({{"logo.bmp", noise}}, krnl_setting("splash_password"), "-mx0");
  // pad_to can only add bytes, so the base must be below the smaller target. The gap of about
  // 42000 fits into a zip comment.
  ASSERT_LT(base.size(), 512000u);
  set_item(6263, "logo.bmp");
  set_item(6264, "/");
  struct Case {
    size_t size;
    // The two sizes sit on either side of the limit: 512000 bytes are taken and 512001 are
    // refused. The "512KB" of the message is thus 512 * 1000 and not 512 * 1024.
    bool copied;
  } cases[] = {{512001, false}, {512000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string arch = pad_to(base, c.size);
    put("/mnt/card0/splsh_scrn.zip", arch);
    put("/mnt/sys_nand0/splsh_scrn.zip", "old");
    Result r = load({1});
    bool refused = has(r, "\nSPLASH SCREEN file exceeds 512KB size limit.  File update aborted!\n");
    EXPECT_EQ(refused, !c.copied) << r.text;
    EXPECT_EQ(raw("/mnt/sys_nand0/splsh_scrn.zip"), c.copied ? arch : "old");
    // The prompts are the same in both cases, because the size is refused only after the question
    // was answered with YES.
    EXPECT_EQ(r.prompts, (std::vector<char>{'Q', 'W'}));
  }
}

TEST_F(LoaderTest, AnOlderDatabaseCycleAsksTwice) {
  struct Case {
    uint16_t card_cycle;
    std::vector<int> answers;
    int asked;
    // The unit holds cycle 2105. A card with 2101 is asked about again after a first YES, and both
    // answers must be YES for a copy. A card with 2107 needs one YES.
    bool copied;
  } cases[] = {
      {2101, {1, 1}, 2, true},
      {2101, {1, 0}, 2, false},
      {2101, {0}, 1, false},
      {2107, {1}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card_cycle);
    std::string unit = avtn_db(2105, "AMERICAS", 'u');
    std::string card = avtn_db(c.card_cycle, "WORLDWIDE", 'c');
    put("/mnt/sys_nand0/avtn_db.bin", unit);
    put("/mnt/card0/ldr_SYS/avtn_db.bin", card);
    Result r = load(c.answers);
    EXPECT_EQ(questions(r), c.asked) << r.text;
    // The whole table is matched as one text, so column widths count too: 12 characters for the
    // label, 16 for FROM and 12 for TO. The dates are equal because avtn_db writes the same ones
    // into both databases.
    EXPECT_TRUE(has(r, "\nDo you want to update the Aviation Database?\n"
                       "            FROM            TO\n"
                       "REGION:     AMERICAS        WORLDWIDE   \n"
                       "CYCLE:      2105            " + std::to_string(c.card_cycle) + "        \n"
                       "EFFECTIVE:  17-MAR-2021     17-MAR-2021 \n"
                       "EXPIRES:    14-APR-2021     14-APR-2021 \n")) << r.text;
    EXPECT_EQ(has(r, "\nAre you sure you wish to update to an older cycle?"), c.card_cycle < 2105 && c.answers[0]);
    EXPECT_EQ(raw("/mnt/sys_nand0/avtn_db.bin"), c.copied ? card : unit);
    EXPECT_TRUE(has(r, c.copied ? "Updating Aviation Database, Please Wait.\n" : "Not Updating Aviation Database\n"));
  }
  // The database just loaded is the card's to the byte and the second: nothing to ask.
  Result again = load();
  // This relies on the last case having copied the 2107 database and left it on the card.
  EXPECT_EQ(questions(again), 0) << again.text;
}

TEST_F(LoaderTest, AnOldUnitBootBlockHoldsBackTheSystemFiles) {
  struct Case {
    const char* unit_bb;
    bool allow;
    // The limit is 2.03: 2.02 and older are held back, 2.03 and 3.10 go on to the question. The
    // marker file "allow_older_bb" on the card lets even 2.00 through.
    bool asked;
  } cases[] = {
      {"2.00", false, false},
      {"2.02", false, false},
      {"2.01", false, false},
      {"2.00", true, true},
      {"2.03", false, true},
      {"3.10", false, true},
  };
  put("/mnt/card0/ldr_SYS/bmap.bin", with_crc("base map data"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit_bb) + (c.allow ? " allowed" : ""));
    put("/dev/NOR_FLASH0", boot_image(c.unit_bb));
    // The marker must be made or removed in each case, since files stay between cases. Left over
    // from the "2.00 allowed" row, it would make the 2.03 row pass for the wrong reason.
    if (c.allow)
      put("/mnt/card0/ldr_bb/allow_older_bb", "");
    else
      run2([] { return FIL_vfs_delete("/mnt/card0/ldr_bb/allow_older_bb"); });
    // Removed first, so that finding the file afterwards proves this case copied it.
    run2([] { return FIL_vfs_delete("/mnt/sys_nand0/bmap.bin"); });
    Result r = load({1});
    EXPECT_EQ(has(r, "\nDo you want to update System Files?"), c.asked) << r.text;
    EXPECT_EQ(has(r, "Current Boot Block Version " + std::string(c.unit_bb) + " too old\n"), !c.asked);
    EXPECT_EQ(has(r, "Boot Block Version 2.03 or newer needs to be loaded\n"), !c.asked);
    EXPECT_EQ(raw("/mnt/sys_nand0/bmap.bin") == "<-24>", !c.asked);
  }
}

TEST_F(LoaderTest, TheLoaderArchiveServesItsEntriesWithEitherPassword) {
  NEED_7Z();
  std::string pw1 = krnl_setting("ldr_password_1"), pw2 = krnl_setting("ldr_password_2");
  ASSERT_EQ(pw1.size(), 44u);
  ASSERT_EQ(pw2.size(), 39u);
  std::string bmap = with_crc("map from the archive");
  // One archive, its second entry added with the second password.
  system(("mkdir -p " + sh_quote(dir_ + "/arch/ldr_SYS")).c_str());
  host_write(dir_ + "/arch/ldr_SYS/bmap.bin", bmap);
  host_write(dir_ + "/arch/ldr_SYS/udb_wpt.dat", "waypoints from the archive");
  // The second "7z a" adds to the archive that the first one made, and each run encrypts only its
  // own entry. The result is one archive whose entries need different passwords.
  for (const auto& [pw, name] : {std::pair{pw1, "ldr_SYS/bmap.bin"}, std::pair{pw2, "ldr_SYS/udb_wpt.dat"}}) {
    std::string cmd = "cd " + sh_quote(dir_ + "/arch") + " && 7z a -tzip -mem=AES256 -p" + sh_quote(pw) +
                      " ldr.tkz " + name + " >/dev/null";
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  }
  std::string arch = host_read(dir_ + "/arch/ldr.tkz");
  put("/mnt/card0/tkr_avtn_sys.tkz", arch);
  // This content also has no valid CRC, so taking it in place of the archive's entry would show as
  // a failure.
  put("/mnt/card0/ldr_SYS/bmap.bin", "a card file the archive's entry takes precedence over");

  Result r = load({1});
  EXPECT_TRUE(has(r, "\nUPDATED 2 FILES SUCCESSFULLY!\n")) << r.text;
  EXPECT_EQ(raw("/mnt/sys_nand0/bmap.bin"), bmap);
  EXPECT_EQ(raw("/mnt/sys_nand0//udb_wpt.dat"), "waypoints from the archive");

  // An archive that does not open is one failure; the card's own files still load.
  put("/mnt/card0/tkr_avtn_sys.tkz", "not an archive");
  put("/mnt/card0/ldr_SYS/bmap.bin", bmap);
  // Without this the file from the first run would still be there, and the last check would pass
  // even if the card's own file had been ignored.
  run2([] { return FIL_vfs_delete("/mnt/sys_nand0/bmap.bin"); });
  r = load({1});
  EXPECT_TRUE(has(r, "ERROR -15 WITH ARCHIVE\n")) << r.text;
  EXPECT_TRUE(has(r, "\nUPDATE FAILED!!!!\n"));
  EXPECT_EQ(raw("/mnt/sys_nand0/bmap.bin"), bmap);
}

TEST_F(LoaderTest, TheBootBlockIsOfferedWithBothVersionsAndAnOlderOneOnlyWhenTheCardAllowsIt) {
  struct Case {
    const char* card;
    bool allow_older;
    std::vector<int> answers;
    int asked;
    // The unit has 2.05. An older card image is not even offered unless "allow_updt_older" is on
    // the card, and then it takes a second YES. In the last row both images are equal byte for
    // byte, so there is nothing to offer.
    bool copied;
  } cases[] = {
      {"2.10", false, {1}, 1, true},
      {"2.10", false, {0}, 1, false},
      {"2.01", false, {1, 1}, 0, false},
      {"2.01", true, {1, 1}, 2, true},
      {"2.01", true, {1, 0}, 2, false},
      {"2.05", false, {1}, 0, false},   // the same boot block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.card) + (c.allow_older ? " allowed" : ""));
    std::string unit = boot_image("2.05"), card = boot_image(c.card);
    put("/dev/NOR_FLASH0", unit);
    put("/mnt/card0/ldr_bb/bb.bin", card);
    if (c.allow_older)
      put("/mnt/card0/ldr_bb/allow_updt_older", "");
    else
      run2([] { return FIL_vfs_delete("/mnt/card0/ldr_bb/allow_updt_older"); });
    Result r = load(c.answers);
    EXPECT_EQ(questions(r), c.asked) << r.text;
    if (c.asked) {
      EXPECT_TRUE(has(r, std::string("\nDo you want to update the Boot Block FROM 2.05 TO ") + c.card + "?"));
      EXPECT_TRUE(has(r, c.copied ? "Updating Boot Block.  DO NOT TURN OFF POWER!!!\n\r" : "NOT Updating Boot Block.\n\r"));
    }
    EXPECT_EQ(has(r, "\nAre you sure you want to update to OLDER Boot Block?"), c.asked == 2);
    EXPECT_EQ(raw("/dev/NOR_FLASH0"), c.copied ? card : unit);
  }
  // A card image that fails its check is named invalid and left.
  std::string bad = boot_image("2.10");
  // Byte 40 is filler, outside the length at 32 and the information block at 82. The version still
  // reads 2.10 and only the CRC is wrong.
  bad[40] ^= 1;
  put("/mnt/card0/ldr_bb/bb.bin", bad);
  Result r = load({1});
  EXPECT_TRUE(has(r, "\nBoot Block on card is invalid.\n")) << r.text;
  EXPECT_EQ(questions(r), 0);
  EXPECT_EQ(raw("/dev/NOR_FLASH0"), boot_image("2.05"));

  // A unit without the boot device gets none made.
  run2([] { return FIL_vfs_delete("/dev/NOR_FLASH0"); });
  put("/mnt/card0/ldr_bb/bb.bin", boot_image("2.10"));
  r = load({1});
  EXPECT_TRUE(has(r, "Error -24 Opening System File /dev/NOR_FLASH0!!!\n")) << r.text;
  EXPECT_TRUE(has(r, "\nUPDATE FAILED!!!!\n"));
  EXPECT_EQ(raw("/dev/NOR_FLASH0"), "<-24>");
}

TEST_F(LoaderTest, ACopyThatFailsPartWayLeavesTheUnitsFileAsItWas) {
  NEED_7Z();
  std::mt19937 rng(3);
  // Noise stored with -mx0 keeps the archive above 20000 bytes, so that copying it takes enough
  // writes for the cut to fall inside the copy.
  std::string noise(20000, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  std::string splash = zip7({{"logo.bmp", noise}}, krnl_setting("splash_password"), "-mx0");
  set_item(6263, "logo.bmp");
  set_item(6264, "/");
  put("/mnt/card0/splsh_scrn.zip", splash);
  put("/mnt/sys_nand0/splsh_scrn.zip", "old archive");
  // The limit is set inside the job, after put() has written its files, so those writes do not
  // count against it. The -1 at the end lifts it again for what follows.
  Result r = load({1}, [] {
    fil_vfs_test_cut_writes(2);   // the unit's storage fails after two more writes
    fil_auto_loader();
    fil_vfs_test_cut_writes(-1);
  });
  EXPECT_TRUE(has(r, "Error -16 Updating System File /mnt/sys_nand0/splsh_scrn.zip!!!\n")) << r.text;
  EXPECT_TRUE(has(r, "\nUPDATE FAILED!!!!\n"));
  EXPECT_EQ(raw("/mnt/sys_nand0/splsh_scrn.zip"), "old archive");
}

// Entry names of a card's archives never become paths: the loader looks up the names it knows
// and writes only to its own destinations, whatever else an archive holds.
TEST_F(LoaderTest, EntryNamesLeadingOutOfTheirDirectoryWriteNothing) {
  NEED_7Z();
  std::string pw1 = krnl_setting("ldr_password_1"), sys_pw = fil_zip_sys_files_password();
  std::string bmap = with_crc("map from the archive");
  // The input folder lies one level down, so that "../evil.bin" still lands inside dir_ on the
  // host and is removed with it.
  std::string d = dir_ + "/hostile/in";
  system(("mkdir -p " + sh_quote(d + "/ldr_SYS")).c_str());
  host_write(d + "/ldr_SYS/bmap.bin", bmap);
  host_write(d + "/../evil.bin", "evil");
  host_write(d + "/sys_krnl.bin", "kernel image");
  // -spf keeps the names as given, "../" included.
  std::string cmd = "cd " + sh_quote(d) + " && 7z a -tzip -spf -mem=AES256 -p" + sh_quote(pw1) +
                    " ldr.tkz ldr_SYS/bmap.bin ../evil.bin >/dev/null && 7z a -tzip -spf -mem=AES256 -p" +
                    sh_quote(sys_pw) + " sys.tkz ../evil.bin sys_krnl.bin >/dev/null";
  ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  put("/mnt/card0/tkr_avtn_sys.tkz", host_read(d + "/ldr.tkz"));
  put("/mnt/card0/ldr_SYS/sys_files.tkz", host_read(d + "/sys.tkz"));

  Result r = load({1});
  // bmap.bin from the loader archive, sys_files.tkz from the card and sys_krnl.bin extracted from
  // it make three. The "../evil.bin" entries add neither an update nor a failure.
  EXPECT_TRUE(has(r, "\nUPDATED 3 FILES SUCCESSFULLY!\n")) << r.text;
  EXPECT_EQ(raw("/mnt/sys_nand0/bmap.bin"), bmap);
  EXPECT_EQ(raw("/mnt/sys_nand0/sys_krnl.bin"), "kernel image");
  // The places "../evil.bin" could end up in, with or without the step up: from "/mnt/sys_nand0"
  // it would be "/mnt/evil.bin".
  for (const char* p : {"/evil.bin", "/mnt/evil.bin", "/mnt/card0/evil.bin", "/mnt/sys_nand0/evil.bin"})
    EXPECT_EQ(raw(p), "<-24>") << p;
}
