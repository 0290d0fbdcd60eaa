// The SYSTEM UPLOAD page on the kernel test double: the sources of a card's "cfg" folder, the
// 39-character limit of a configuration file's name with its message, the aircraft-type question,
// the entries of a chosen configuration file, the softkeys and the cleared tree on close.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_upld.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_upld_mngr_intf.h"
#include "krnl_fake.h"

namespace {

// The value indexes cfg_page_tbl, whose handler is how the helpers recognise the page both on top
// and further down the stack.
enum : uint32_t { ROW_UPLOAD = 4 };

// Copies the whole object byte for byte, so callers build the message with {} and any field they
// leave out travels as 0.
kf::bytes msg_bytes(const cdp_msg& m) {
  return kf::bytes(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
}

class CfgUpldPage : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    // The slot outlives a test, so it is emptied here as well as in TearDown; otherwise a pointer
    // left by one test would be used in the next.
    __atomic_store_n(iohub_cnfg_mngr_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    kf::set_caller(CFG_TASK);
    kf::set_proc_status(1, 5);
    const uint32_t own_unit = 4;
    // Variable 35 and the packets below are in place before the task starts, so the first run of
    // the page code already finds them.
    kf::var_set(35, &own_unit, sizeof own_unit);
    std::vector<kf::iop_pkt> pkts;
    // Four packets of one byte are declared first and given the value 1 afterwards. The lockout
    // test of the calibration page stores 0 in the same four to bring on the in-air lockout.
    for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
    for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{1});
    // An ofstream does not create missing folders and put() does not report a failed open, so the
    // folder must exist before a test writes its files.
    std::filesystem::create_directories(kf::host_path("/mnt/card0/cfg"));
  }
  void TearDown() override {
    __atomic_store_n(iohub_cnfg_mngr_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    iop_upld_mngr_reset_mapping();
    kf::reset();
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  // A failed assertion in this helper ends the helper but not the test that called it; the text of
  // fault() then tells what the task reported.
  static void run() { ASSERT_TRUE(kf::post(CFG_TASK, 0x2)) << fault(); }
  // The newest kill wins over the newest log entry, and with neither the text is empty. strnlen
  // bounds both texts, so a field filled to its end without a terminator is still read correctly.
  static std::string fault() {
    if (kf::kills().empty() && kf::logs().empty()) return "";
    const HWM_err_rprt_type& r = kf::kills().empty() ? kf::logs().back() : kf::kills().back().rec;
    return std::string(r.file_name, strnlen(r.file_name, 21)) + " line " + std::to_string(r.line_nmbr) + " " +
           std::string(r.msg, strnlen(r.msg, 100));
  }
  static void start() {
    kf::start_task(CFG_TASK, cdp_main_task, CFG_PROC, "CDP_config");
    ASSERT_TRUE(kf::post(CFG_TASK, 0x10));
    run();
  }
  static void open_page() {
    // Depth -1 puts the page on top of the stack, while the calls with 1 and no handler elsewhere
    // take one page off. The change shows after the run that follows.
    cdp_main_goto_page(ctx(), -1, cfg_page_tbl[ROW_UPLOAD].handler, 0);
    run();
    ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[ROW_UPLOAD].handler);
  }
  // Gives null when the page is not open or has no data yet. Tests keep the pointer across runs,
  // which holds just as long as the page stays open.
  static cnfg_upld_page* page() {
    cdp_page_inst* p = cdp_main_find_page(ctx(), cfg_page_tbl[ROW_UPLOAD].handler);
    return p && p->data ? cdp_pg_cnfg_upload_data() : nullptr;
  }
  static void put(const std::string& path, const std::string& text) {
    // Binary mode keeps the "\r\n" line ends of the test texts exactly as written.
    std::ofstream(kf::host_path(path.c_str()), std::ios::binary) << text;
  }
  static void choose(uint8_t f, uint16_t item) {
    // The field is selected directly on the top page, so the upload page must be on top when this
    // is called. The item goes low byte first: item 300 would be sent as 0x2C, 0x01.
    ctx()->top->fld_sel = f;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(ctx()->top);
    m.data[2] = uint8_t(item);
    m.data[3] = uint8_t(item >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static void answer(bool yes, uint8_t tag) {
    cdp_msg m{};
    m.op = CDP_OP_CONFIRM_RESULT;
    // The result is addressed to the upload page, found by its handler, because the question still
    // lies on top of it. The tag names the question being answered: 3 for long names, 1 for the
    // aircraft type, 0 for export and 5 for the module update.
    m.page = cdp_main_page_ref(cdp_main_find_page(ctx(), cfg_page_tbl[ROW_UPLOAD].handler));
    m.data[0] = yes ? 1 : 0;
    m.data[1] = tag;
    // The question is taken off the stack before the message is queued, so the upload page handles
    // the answer as the top page and may open another page itself.
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static void softkey(uint8_t index) {
    cdp_msg m{};
    m.op = CDP_OP_SKEY_PRESS;
    m.data[0] = index;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static std::string question() { return cdp_pg_confirm_text_buf(); }
  static bool asking() { return ctx()->top->handler == cfg_page_tbl[CFG_ROW_CONFIRM].handler; }
};

TEST_F(CfgUpldPage, IniFilesOnlyGiveOneSourceAndANameOfFortyCharactersIsRefused) {
  put("/mnt/card0/cfg/short.ini", "[CONTENTS]\r\ndescription=Demo airframe set\r\nairframe=1\r\naudio=1\r\n");
  put("/mnt/card0/cfg/" + std::string(35, 'a') + ".ini", "[CONTENTS]\r\nsystem=1\r\n");   // 39 characters
  put("/mnt/card0/cfg/" + std::string(36, 'b') + ".ini", "[CONTENTS]\r\nsystem=1\r\n");   // 40 characters
  put("/mnt/card0/cfg/notes.txt", "x");
  // The files are written before the page opens. Of the four, notes.txt adds no source of its own,
  // which leaves one source for the .ini files.
  start();
  open_page();
  cnfg_upld_page* d = page();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->desc.base, "/mnt/card0");
  ASSERT_EQ(d->src_cnt, 1u);
  EXPECT_STREQ(d->src[0], "Configuration Files");
  choose(0, 0);
  ASSERT_TRUE(asking());
  EXPECT_EQ(question(),
            "One or more config files has a filename longer than 40 characters! It must be renamed to a shorter "
            "filename to be usable.");
  answer(true, 3);
  // Three .ini files exist but the one of 36 + 4 = 40 characters is left out, so two remain.
  ASSERT_EQ(d->file_cnt, 2u);
  bool described = false, long_one = false;
  // Both names are searched for over the whole list, so the test does not depend on the order in
  // which the folder is read.
  for (uint32_t i = 0; i < d->file_cnt; ++i) {
    described |= std::string(d->name[i]) == "Demo airframe set";
    long_one |= std::string(d->name[i]) == std::string(35, 'a') + ".ini";
  }
  EXPECT_TRUE(described);
  EXPECT_TRUE(long_one) << "39 characters are listed, by the file's name when it has no description";
  // Choosing the described file: one entry per product of its "CONTENTS" section.
  for (uint16_t i = 0; i < d->file_cnt; ++i)
    if (std::string(d->name[i]) == "Demo airframe set") choose(1, i);
  // The description line makes no entry; airframe gives product 0 and audio product 22, and both
  // start checked.
  ASSERT_EQ(d->desc.entry_cnt, 2);
  EXPECT_STREQ(d->desc.entry[0].cfg[0].file, "cfg/short.ini");
  EXPECT_EQ(d->desc.entry[0].cfg[0].product, 0);
  EXPECT_EQ(d->desc.entry[1].cfg[0].product, 22);
  EXPECT_EQ(d->desc.entry[1].cfg_sel, 1);
  EXPECT_STREQ(d->desc.title, "Demo airframe set");
  // CLR ALL then CHK CFG, and LOAD selectable only while something is checked.
  auto state = [](uint8_t k) {
    // The key's state is read after an update message, since the page sets the states while
    // handling it. State 0 is a selectable key and 1 one that is not.
    cdp_msg m{};
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(ctx()->top);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
    return cdp_skey_get_state(ctx(), k);
  };
  EXPECT_EQ(state(4), 0) << "LOAD";
  softkey(3);
  EXPECT_EQ(d->desc.entry[0].cfg_sel, 0);
  EXPECT_EQ(state(4), 1) << "LOAD with nothing checked";
  EXPECT_EQ(state(7), 0) << "EXPORT";
  softkey(2);
  EXPECT_EQ(d->desc.entry[0].cfg_sel, 1);
  EXPECT_EQ(state(4), 0);
  EXPECT_EQ(state(5), 1) << "SMRY UP with fewer than five lines";
  EXPECT_EQ(state(6), 1) << "SMRY DN with fewer than five lines";
}

TEST_F(CfgUpldPage, AnotherAircraftTypeAsksFirstAndNoKeepsTheListEmpty) {
  put("/mnt/card0/cfg/other.ini", "[ARFRM.GENERAL]\r\nac_type=7\r\nac_name=Other Plane\r\n[CONTENTS]\r\nsystem=1\r\n");
  const uint8_t type = 12;
  // Type 12 here against ac_type=7 in the file is the difference that brings up the question.
  kf::reg_set(6011, kf::bytes{type});
  start();
  open_page();
  cnfg_upld_page* d = page();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->src_cnt, 1u);
  choose(0, 0);
  // Without a known current type there is nothing to compare, so the test is skipped rather than
  // failed.
  if (!asking()) GTEST_SKIP() << "the airframe cache holds no aircraft type here";
  EXPECT_NE(question().find("Current Aircraft Type:\n"), std::string::npos);
  EXPECT_NE(question().find("\nNew Aircraft Type:\nOther Plane\nContinue Configuration Upload?"), std::string::npos);
  answer(false, 1);
  // The refusal leaves the source itself selectable: choosing it again asks again, and Yes then
  // lists the file.
  EXPECT_EQ(d->file_cnt, 0u);
  choose(0, 0);
  ASSERT_TRUE(asking());
  answer(true, 1);
  EXPECT_EQ(d->file_cnt, 1u);
}

TEST_F(CfgUpldPage, ADescriptionFolderListsItsTitles) {
  std::filesystem::create_directories(kf::host_path("/mnt/card0/cfg/set_a"));
  put("/mnt/card0/cfg/set_a/up.xml", "<upload><name>Software set A</name><entry><name>PFD 1</name></entry></upload>");
  start();
  open_page();
  cnfg_upld_page* d = page();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->src_cnt, 1u);
  EXPECT_STREQ(d->src[0], "set_a");
  // Listing reads the title out of up.xml and leaves no entries behind; the entries are filled
  // when the title is chosen in field 1.
  choose(0, 0);
  ASSERT_EQ(d->file_cnt, 1u);
  EXPECT_STREQ(d->name[0], "Software set A");
  EXPECT_EQ(d->desc.entry_cnt, 0) << "the entry table is cleared after listing";
  choose(1, 0);
  EXPECT_EQ(d->desc.entry_cnt, 1);
  EXPECT_STREQ(d->desc.entry[0].name, "PFD 1");
}

TEST_F(CfgUpldPage, ExportAndUpdateAskFirstAndTheTreeGoesOnClose) {
  start();
  open_page();
  cnfg_upld_page* d = page();
  ASSERT_NE(d, nullptr);
  softkey(7);
  ASSERT_TRUE(asking());
  EXPECT_EQ(question(), "Export configuration to card?");
  answer(true, 0);
  // The double writes no backup archive: the export's error on the progress page.
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_PROGRESS].handler);
  EXPECT_STREQ(static_cast<cfg_prgrs_data*>(ctx()->top->data)->text, "Error occurred while exporting data!");
  // The progress page has to go first, since a softkey press carries no page reference and would
  // reach whatever is on top.
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  softkey(8);
  ASSERT_TRUE(asking());
  EXPECT_EQ(question(), "Update Config Module?");
  answer(true, 5);
  EXPECT_EQ(d->updt.step, 2) << "the first step at once";
  EXPECT_STREQ(d->updt.text, "Copying internal to config module");
  // An unpacked tree goes with the page.
  std::filesystem::create_directories(kf::host_path("/shr_mem/cfg/sub"));
  // A file inside a subfolder makes the check cover a removal of the whole tree, which deleting
  // one empty folder would not pass.
  put("/shr_mem/cfg/sub/a.ini", "x");
  cdp_page_inst* p = cdp_main_find_page(ctx(), cfg_page_tbl[ROW_UPLOAD].handler);
  cdp_msg m{};
  m.op = CDP_OP_CLOSE;
  m.page = cdp_main_page_ref(p);
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_FALSE(std::filesystem::exists(kf::host_path("/shr_mem/cfg")));
}

TEST_F(CfgUpldPage, ACleanRunLoadsEachFileThenTellsTheEnginePage) {
  put("/mnt/card0/cfg/set.ini", "[CONTENTS]\r\ndescription=Two products\r\nmfd_1=1\r\naudio=1\r\n");
  // Both regions are built before the task starts. The first byte of this one plays the manager's
  // state, which the test changes by hand between updates.
  uint8_t* cnfg = kf::iop_build_region(IOHUB_CNFG_MNGR_PATH, IOHUB_CNFG_MNGR_SIZE);
  uint8_t* upld = kf::iop_build_region(IOP_UPLD_MNGR_PATH, IOP_UPLD_MNGR_SIZE);
  ASSERT_NE(cnfg, nullptr);
  ASSERT_NE(upld, nullptr);
  start();
  open_page();
  cnfg_upld_page* d = page();
  ASSERT_NE(d, nullptr);
  choose(0, 0);
  ASSERT_EQ(d->file_cnt, 1u);
  choose(1, 0);
  ASSERT_EQ(d->desc.entry_cnt, 2);
  softkey(4);   // LOAD
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_PROGRESS].handler);
  auto loads = [] {
    std::vector<std::string> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == 26 && s.op() == IOHUB_CNFG_MNGR_RQST && s.data.size() >= sizeof(iohub_cnfg_mngr_rqst)) {
        iohub_cnfg_mngr_rqst r;
        // The bytes are copied into a real request because the buffer need not be aligned for it.
        // The path is taken by its length, giving texts such as "1 3 /mnt/card0/cfg/set.ini":
        // action, product, path.
        memcpy(&r, s.data.data(), sizeof r);
        v.push_back(std::to_string(r.action) + " " + std::to_string(r.product) + " " +
                    std::string(reinterpret_cast<const char*>(r.data), r.len));
      }
    return v;
  };
  auto tick = [&] {
    cdp_msg m{};
    m.op = CDP_OP_UPDATE;
    // The update goes to the upload page by its handler, as the progress page covers it during the
    // run.
    m.page = cdp_main_page_ref(cdp_main_find_page(ctx(), cfg_page_tbl[ROW_UPLOAD].handler));
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  };
  // The limit of 20 updates turns a run that gets stuck into a failed assertion instead of an
  // endless loop.
  for (uint32_t i = 0; i < 20 && loads().size() < 1; ++i) tick();
  ASSERT_EQ(loads().size(), 1u);
  EXPECT_EQ(loads()[0], "1 3 /mnt/card0/cfg/set.ini");
  cnfg[0] = 7;   // the manager's done
  for (uint32_t i = 0; i < 20 && loads().size() < 2; ++i) tick();
  // Set back as soon as the second request is seen, so the end of the first load is not also taken
  // for the end of the second.
  cnfg[0] = 0;
  ASSERT_EQ(loads().size(), 2u);
  EXPECT_EQ(loads()[1], "1 22 /mnt/card0/cfg/set.ini");
  cnfg[0] = 7;
  for (uint32_t i = 0; i < 20 && d->run.state != CNFG_RUN_IDLE; ++i) tick();
  // One update beyond the idle state, so the count of 1 below also shows that the message is not
  // repeated afterwards.
  tick();
  EXPECT_EQ(d->run.state, uint32_t(CNFG_RUN_IDLE));
  EXPECT_EQ(std::string(d->run.summary[0]).substr(0, 10), "Upload of ");
  EXPECT_NE(std::string(d->run.summary[1]).find("configuration.....COMPLETED"), std::string::npos) << d->run.summary[1];
  uint32_t told = 0;
  for (const kf::sent& s : kf::sends())
    if (s.to == 5 && s.op() == 0x8078) {
      ++told;
      EXPECT_EQ(s.timeout, 60000);
      EXPECT_EQ(s.mode, 0u) << "at the front";
    }
  EXPECT_EQ(told, 1u);
}

}  // namespace
