// The checklist loader on files written to the double's data cards, with their CRC from a
// Python CRC-32, and a task pool in low memory.
#include "ckl_intf.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cdp_mem.h"
#include "fake_fixture.h"

namespace {

// Runs the checklist loader on real files. The fixture's helpers write a file below a card
// directory, have a script append its CRC and set the file name the loader looks for. A load then
// parses the file into a memory pool bound for the test, and the getters serve groups, checklists
// and items by zero-based index. The getters take no handle, so they reflect the latest load, and
// a failed load leaves them with nothing to serve. The name and the file must both be in place
// before the load.
constexpr uint32_t POOL = 4 << 20;

class Checklists : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    // MAP_32BIT keeps the pool in the first 2 GB of the address space. The mapping is one page
    // longer than the size given to cdp_mem_bind, and TearDown must unmap that same length.
    mem_ = mmap(nullptr, POOL + 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    ASSERT_NE(mem_, MAP_FAILED);
    cdp_mem_bind(static_cast<cdp_pool*>(mem_), POOL);
    name("ckl.txt");
  }
  void TearDown() override {
    munmap(mem_, POOL + 4096);
    FakeKernelTest::TearDown();
  }
  // The item is 30 bytes whatever the length of the name, with zeros behind it. A name of 30
  // characters or more is cut to 30 and then has no terminating zero.
  static void name(const std::string& n) {
    kf::bytes v(30, 0);
    memcpy(v.data(), n.data(), std::min<size_t>(n.size(), 30));
    kf::ftr_set_bytes(CKL_NAME_ITEM, v);
  }
  // The file: default group and checklist, five header lines, the body, and the CRC.
  static std::string file(const std::string& body, uint8_t grp = 0, uint8_t ckl = 0) {
    std::string d = "CKLST1";
    d += static_cast<char>(grp);
    d += static_cast<char>(ckl);
    // A literal of zero bytes would append nothing, hence the counted string. These are bytes 8
    // and 9, so the header lines start at offset 10.
    d += std::string(2, '\0');
    d += "H1\r\nH2\r\nAircraft N123\r\nRev 4\r\nApproved\r\n" + body;
    return d;
  }
  // Writes the files as /mnt/<card>/<name> and appends their CRCs in one run of the oracle.
  struct fixture {
    std::string name, data;
  };
  // Without crc the files stay as written and the script does not run. A failed ASSERT in here
  // returns from this function only, so the calling test still goes on to its own checks.
  static void put_all(const std::vector<fixture>& files, const char* card = "card0", bool crc = true) {
    std::string cmd = "python3 " ORACLE_DIR "/ckl_crc.py";
    for (const fixture& f : files) {
      std::string h = kf::host_path((std::string("/mnt/") + card + "/" + f.name).c_str());
      std::filesystem::create_directories(std::filesystem::path(h).parent_path());
      // The stream is a temporary: the file is flushed and closed at the end of this statement,
      // before the script opens it.
      std::ofstream(h, std::ios::binary | std::ios::trunc) << f.data;
      cmd += " '" + h + "'";
    }
    if (crc) {
      ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
  }
  static void put(const std::string& d, const char* card = "card0", bool crc = true) {
    put_all({{"ckl.txt", d}}, card, crc);
  }
  // The return value must agree with the error code, and no file may stay open, whether the load
  // succeeded or failed.
  static uint8_t load() {
    bool ok = ckl_load(nullptr);
    EXPECT_EQ(ok, ckl_get_err() == CKL_LOADED);
    EXPECT_EQ(kf::open_files(), 0u);
    return ckl_get_err();
  }
  void* mem_ = nullptr;
};

// "<-" opens a group and ">" closes it; "(-" opens a checklist and ")" closes it. An item line is
// a kind letter, a level character and the text, so "w1Check flaps" is kind w at level 1.
// "a2Doors" ends in a bare CR, which must end the line as well, or the ")" behind it would be
// taken as text.
const std::string GOOD =
    "<-Before Start\r\n"
    "(-Preflight\r\n"
    "c0Fuel quantity\r\n"
    "w1Check flaps\r\n"
    "\r\n"
    "a2Doors\r"
    ")\r\n"
    "remark between checklists\r\n"
    "(-Engine start\r\n"
    "n Beacon on\r\n"
    ")\r\n"
    ">\r\n"
    "<-Emergency\r\n"
    "(-Engine fire\r\n"
    "tcMixture cut-off\r\n"
    ")\r\n"
    ">\r\n";

TEST_F(Checklists, LoadsAndServesGroupsChecklistsAndItems) {
  put(file(GOOD, 1, 0));
  ASSERT_EQ(load(), CKL_LOADED);
  char h[8];
  ckl_get_hdr3(h, sizeof h);
  EXPECT_STREQ(h, "Aircraf");   // cut to the buffer
  char h5[32];
  ckl_get_hdr5(h5, sizeof h5);
  EXPECT_STREQ(h5, "Approved");
  // Both start at 9, a value the file does not hold, so a getter that wrote nothing would be
  // noticed.
  uint8_t dg = 9, dc = 9;
  ckl_get_dflt(&dg, &dc);
  EXPECT_EQ(dg, 1);
  EXPECT_EQ(dc, 0);

  char** grps = nullptr;
  ASSERT_EQ(ckl_get_grp_names(nullptr, &grps), 2u);
  EXPECT_STREQ(grps[0], "Before Start");
  EXPECT_STREQ(grps[1], "Emergency");
  EXPECT_EQ(ckl_get_ckl_cnt(0), 2u);
  EXPECT_EQ(ckl_get_ckl_cnt(1), 1u);
  EXPECT_EQ(ckl_get_ckl_cnt(2), 0u);
  char** names = ckl_get_ckl_names(nullptr, 0);
  ASSERT_NE(names, nullptr);
  EXPECT_STREQ(names[0], "Preflight");
  EXPECT_STREQ(names[1], "Engine start");
  EXPECT_EQ(ckl_get_ckl_names(nullptr, 2), nullptr);

  ASSERT_EQ(ckl_get_item_cnt(0, 0), 4u);
  char** texts = nullptr;
  uint8_t *kinds = nullptr, *levels = nullptr;
  ASSERT_EQ(ckl_get_item_texts(nullptr, &texts, 0, 0), 4u);
  ASSERT_EQ(ckl_get_item_kinds(nullptr, &kinds, 0, 0), 4u);
  ASSERT_EQ(ckl_get_item_levels(nullptr, &levels, 0, 0), 4u);
  const struct {
    const char* text;
    uint8_t kind, level;
  } want[] = {{"Fuel quantity", 'c', 0}, {"WARNING:  Check flaps", 'w', 1}, {" ", 0, 0}, {"CAUTION:  Doors", 'a', 2}};
  // Kinds w and a put a prefix before the text, while c leaves it as it is. The blank line in the
  // file counts as an item with the text " ", kind 0 and level 0.
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(texts[i], want[i].text) << i;
    EXPECT_EQ(kinds[i], want[i].kind) << i;
    EXPECT_EQ(levels[i], want[i].level) << i;
  }
  ASSERT_EQ(ckl_get_item_texts(nullptr, &texts, 0, 1), 1u);
  EXPECT_STREQ(texts[0], "NOTE:  Beacon on");
  ASSERT_EQ(ckl_get_item_levels(nullptr, &levels, 1, 0), 1u);
  EXPECT_EQ(levels[0], CKL_LEVEL_C);
  ASSERT_EQ(ckl_get_item_texts(nullptr, &texts, 1, 0), 1u);
  EXPECT_STREQ(texts[0], "Mixture cut-off");
  // Group 0 has checklists 0 and 1 only. An index past the end must also clear the pointer, which
  // still holds the array of the call before.
  EXPECT_EQ(ckl_get_item_texts(nullptr, &texts, 0, 2), 0u);
  EXPECT_EQ(texts, nullptr);
  EXPECT_EQ(ckl_get_item_cnt(5, 0), 0u);
}

TEST_F(Checklists, FileOnTheSecondCardOrNowhere) {
  EXPECT_EQ(load(), CKL_NOT_FOUND);
  put(file(GOOD), "card1");
  EXPECT_EQ(load(), CKL_LOADED);
  // Seen from card0 this path leads to the file that has just been loaded from card1, so only a
  // check of the name itself can give CKL_NOT_FOUND.
  name("../card1/ckl.txt");   // a path is no file name
  EXPECT_EQ(load(), CKL_NOT_FOUND);
  EXPECT_EQ(ckl_get_grp_cnt(), 0u);
}

TEST_F(Checklists, InvalidFilesLeaveNothingLoaded) {
  const struct {
    const char* what;
    std::string body;
    uint8_t grp, ckl;
  } cases[] = {
      {"empty group", "<-G\r\n>\r\n<-H\r\n(-C\r\nc0x\r\n)\r\n>\r\n", 0, 0},
      {"empty checklist", "<-G\r\n(-C\r\n)\r\n>\r\n", 0, 0},
      {"x inside a checklist", "<-G\r\n(-C\r\nx0bad\r\n)\r\n>\r\n", 0, 0},
      {"group opened inside a checklist", "<-G\r\n(-C\r\nc0a\r\n<-H\r\n)\r\n>\r\n", 0, 0},
      {"close with nothing open", "<-G\r\n(-C\r\nc0a\r\n)\r\n)\r\n>\r\n", 0, 0},
      {"group close with none open", ">\r\n<-G\r\n(-C\r\nc0a\r\n)\r\n>\r\n", 0, 0},
      {"no checklist", "<-G\r\n>\r\n", 0, 0},
      {"default group 3 of 3", "<-A\r\n(-C\r\nc0a\r\n)\r\n>\r\n<-B\r\n(-C\r\nc0a\r\n)\r\n>\r\n<-D\r\n(-C\r\nc0a\r\n)\r\n>\r\n", 3, 0},
      {"default checklist 1 of 1", "<-A\r\n(-C\r\nc0a\r\n)\r\n>\r\n", 0, 1},
  };
  std::vector<fixture> files;
  for (const auto& c : cases) files.push_back({"bad" + std::to_string(files.size()) + ".txt", file(c.body, c.grp, c.ckl)});
  // All the files get a correct CRC, so each one is rejected for its structure or its default
  // indices and not for its checksum.
  put_all(files);
  for (size_t i = 0; i < files.size(); ++i) {
    const char* what = cases[i].what;
    name(files[i].name);
    // A load that fails halfway must hand back what it took from the pool, so the next free
    // address has to be the same before and after.
    uint8_t* before = cdp_mem_next_free();
    EXPECT_EQ(load(), CKL_INVALID) << what;
    EXPECT_EQ(cdp_mem_next_free(), before) << what;
    EXPECT_EQ(ckl_get_grp_cnt(), 0u) << what;
    EXPECT_EQ(ckl_get_ckl_cnt(0), 0u) << what;
  }
  name("ckl.txt");
  // An 'x' line between checklists is no item and is ignored.
  put(file("<-G\r\nx0note\r\n(-C\r\nc0a\r\n)\r\nx\r\n>\r\n"));
  EXPECT_EQ(load(), CKL_LOADED);
}

TEST_F(Checklists, SizeCrcAndHeaderChecks) {
  put(std::string(13, 'a'));   // 17 bytes with its CRC
  EXPECT_EQ(load(), CKL_INVALID);
  std::string d = file(GOOD);
  put(d, "card0", false);
  put(d + "\x01\x02\x03\x04", "card0", false);   // a CRC that does not come out 0
  EXPECT_EQ(load(), CKL_INVALID);
  // The cut leaves the 10 fixed bytes, two header lines of 4 bytes each and "Ai" of the third. The
  // CRC is made for the short file, so the missing header lines are what fails.
  put(file(GOOD).substr(0, 20));   // header cut short
  EXPECT_EQ(load(), CKL_INVALID);
  put(file(GOOD));
  EXPECT_EQ(load(), CKL_LOADED);
}

}  // namespace
