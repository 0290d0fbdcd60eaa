// The transponders' configuration products on the kernel test double: the text file with each
// transponder's address-type key, the code check against python3's octal parse of the four
// digits, and the chains from the file to the transponder, back and into the stored form, with
// the record this display hands to I/O process D standing for the transponder's answer when no
// unit is attached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_xpdr_cnfg.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_xpdr_intf.h"

namespace {

using kf::bytes;

std::string file(const std::string& text) {
  FILE* f = fopen(kf::host_path("/xpdr.ini").c_str(), "wb");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  return "/xpdr.ini";
}

enum : uint32_t { TAG_PXO0 = 6118, TAG_XPDR0 = 6093, TAG_ID = 2105, TSK_D = 28 };

uint8_t state() { return cnfg_mngr_rgn_get()->state; }

// Runs the operation of the manager's current state as the manager would.
uint8_t step(uint8_t prod) {
  const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
  switch (r->state) {
    case CNFG_ST_LOAD: return iop_xpdr_load(prod, reinterpret_cast<const char*>(r->data));
    case CNFG_ST_APPLY:
    case CNFG_ST_SEND: return iop_xpdr_send(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
    case CNFG_ST_RQST: return iop_xpdr_rqst(prod, r->cnfg_type, r->item_sel);
    case CNFG_ST_WAIT: return iop_xpdr_wait(prod, r->side, r->cnfg_type, r->item_sel);
    case CNFG_ST_VERIFY: return iop_xpdr_verify(prod, r->cnfg_type, r->item_sel);
    case CNFG_ST_STORE: return iop_xpdr_store(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
    default: return 0;
  }
}

// Steps the request (bounded) until it ends, advancing the clock 100 ms each time; the states it
// went through, each once in a row.
std::vector<uint8_t> run_chain(uint8_t prod, int max_steps = 400) {
  std::vector<uint8_t> states{state()};
  for (int n = 0; n < max_steps && state() != CNFG_ST_DONE && state() != CNFG_ST_FAILED; ++n) {
    step(prod);
    if (states.back() != state()) states.push_back(state());
    kf::set_ms(kf::ms() + 100);
  }
  return states;
}

void start(uint8_t action, uint8_t prod, uint8_t cnfg_type, const bytes& data, uint8_t index = 0) {
  const uint8_t sel[3] = {index, 0, 0};
  cnfg_mngr_start_rqst(action, prod, 0, cnfg_type, sel, data.data(), static_cast<uint32_t>(data.size()));
}

void start_load(uint8_t prod, const std::string& path) {
  start(1, prod, 11, bytes(path.begin(), path.end()));
  cnfg_mngr_rgn_get()->data[path.size()] = 0;
}

// The codes of the messages this display sent to I/O process D, in order.
std::vector<uint16_t> d_msgs() {
  std::vector<uint16_t> v;
  for (const kf::sent& s : kf::sends())
    if (s.to == TSK_D && s.op() >= 0x8017 && s.op() <= 0x801C) v.push_back(s.op());
  return v;
}

std::string text_of(uint8_t prod, uint8_t st) {
  char text[CNFG_MNGR_TEXT_SIZE] = {};
  const uint8_t sel[3] = {};
  return iop_xpdr_status(prod, 0, 11, sel, st, text) ? text : "(none)";
}

class XpdrCnfg : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    __atomic_store_n(iop_rbn_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    cnfg_mngr_init();
    iop_xpdr_init();
    kf::clear_sends();
  }
  void TearDown() override {
    __atomic_store_n(iop_rbn_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    iohub_fx::TearDown();
  }
  // Integrated unit 0 lists the transponder connection types given.
  static void connected(std::initializer_list<uint8_t> types) {
    bytes pxo(2428, 0xEE);
    size_t at = 728;
    for (uint8_t t : types) pxo[at] = t, at += 4;
    kf::reg_set(TAG_PXO0, pxo);
  }
  static void unitless() { kf::reg_hw_set(1, 1); }
  // A stored form with the extra word and a recognisable filling.
  static bytes stored_form(uint16_t word) {
    bytes f(60, 0);
    utl_put_le16(&f[0], word);
    return f;
  }
};

TEST_F(XpdrCnfg, EachTransponderReadsItsOwnAddressTypeKey) {
  const std::string f = file(
      "[RBN_1.ADDRESS]\naddr_type=1\naddress_type=2\naddress=11259375\n"
      "[RBN_2.ADDRESS]\naddr_type=3\naddress_type=4\n"
      "[RBN_1.VFR_CODE]\nvfr_code=1200\n[RBN_1.FLIGHT_ID]\nflight_id=ORL123\nflt_id_type=2\n"
      "[RBN_1.A429_4]\nhi_speed=1\nformat=6\n[RBN_1.RS232_2]\nparity=1\n");
  struct row {
    uint32_t prod;
    uint8_t addr_type;
  };
  for (const row& t : {row{10, 1}, row{11, 4}}) {
    SCOPED_TRACE(t.prod);
    bytes rec(56, 0);
    ASSERT_TRUE(iop_xpdr_cnfg_ini_load(f.c_str(), t.prod, rec.data(), 56));
    EXPECT_EQ(t.addr_type, rec[16]);
  }
  bytes rec(56, 0);
  ASSERT_TRUE(iop_xpdr_cnfg_ini_load(f.c_str(), 10, rec.data(), 56));
  EXPECT_EQ(1200, utl_get_le16(&rec[0]));
  EXPECT_STREQ("ORL123", reinterpret_cast<const char*>(&rec[2]));
  EXPECT_EQ(2, rec[15]);
  EXPECT_EQ(11259375u, utl_get_le32(&rec[20]));
  EXPECT_EQ(0, rec[36]) << "inputs 4 to 6 have no hi_speed key";
  EXPECT_EQ(6, rec[37]);
  EXPECT_EQ(1, rec[55]);
}

TEST_F(XpdrCnfg, ALoadWithoutKeysABadValueOrAnotherProductFails) {
  bytes rec(56, 0);
  EXPECT_FALSE(iop_xpdr_cnfg_ini_load(file("[RBN_2.VFR_CODE]\nvfr_code=1200\n").c_str(), 10, rec.data(), 56));
  EXPECT_FALSE(iop_xpdr_cnfg_ini_load(file("[RBN_1.FLIGHT_ID]\nflight_id=TOOLONGID\n").c_str(), 10, rec.data(), 56))
      << "nine characters do not fit with their end";
  EXPECT_FALSE(iop_xpdr_cnfg_ini_load(file("[RBN_1.VFR_CODE]\nvfr_code=1200\n").c_str(), 12, rec.data(), 56));
  EXPECT_FALSE(iop_xpdr_cnfg_ini_load(file("[RBN_1.VFR_CODE]\nvfr_code=1200\n").c_str(), 10, rec.data(), 55));
  EXPECT_EQ(2u, reports("iop_xpdr_cnfg_ini_fi", 310).size());
}

// python3 parses each code's four digits as an octal number; the check must agree for every code
// of four digits.
TEST_F(XpdrCnfg, TheCodeCheckAgreesWithAnOctalParseOfTheFourDigits) {
  FILE* p = popen("python3 -c \"\n"
                  "for c in range(10000):\n"
                  "  try:\n"
                  "    int('%04d' % c, 8); print(1)\n"
                  "  except ValueError:\n"
                  "    print(0)\"",
                  "r");
  ASSERT_NE(nullptr, p);
  std::vector<int> octal;
  int v = 0;
  while (octal.size() < 10000 && fscanf(p, "%d", &v) == 1) octal.push_back(v);
  pclose(p);
  ASSERT_EQ(10000u, octal.size());
  for (uint32_t c = 0; c < 10000; ++c) ASSERT_EQ(octal[c] == 1, iop_xpdr_cnfg_is_code(c)) << c;
  EXPECT_TRUE(iop_xpdr_cnfg_is_code(1200));
  EXPECT_FALSE(iop_xpdr_cnfg_is_code(1280));
  EXPECT_FALSE(iop_xpdr_cnfg_is_code(10000));
  EXPECT_EQ(0u, iop_xpdr_cnfg_prod_unit(10));
  EXPECT_EQ(1u, iop_xpdr_cnfg_prod_unit(11));
  EXPECT_EQ(2u, iop_xpdr_cnfg_prod_unit(12));
}

// Without a unit the whole chain runs on the record handed to I/O process D: file, write, read
// back, compare, store, then the extra word is read and stored and the identification item
// written. For both transponders, each with its own address-type key, tag and texts.
TEST_F(XpdrCnfg, WithoutAUnitTheChainStoresTheRecordAndThenTheExtraWord) {
  unitless();
  struct row {
    uint8_t prod, conn_type;
    uint32_t tag;
    const char* done;
  };
  for (const row& r : {row{10, 6, 6093, "XPDR #1 CONFIGURED"}, row{11, 12, 6094, "XPDR #2 CONFIGURED"}}) {
    SCOPED_TRACE(r.prod);
    connected({r.conn_type});
    kf::clear_sends();
    kf::reg_set(r.tag, stored_form(0x1234));
    bytes id(16, 0xAA);
    kf::reg_set(TAG_ID, id);
    const char* sect = r.prod == 10 ? "RBN_1" : "RBN_2";
    start_load(r.prod, file(std::string("[") + sect + ".VFR_CODE]\nvfr_code=1200\n[" + sect +
                            ".FLIGHT_ID]\nflight_id=ORL12345\n[" + sect + ".ADDRESS]\naddr_type=1\naddress_type=2\n"
                            "address=10555555\n[" + sect + ".RS232_1]\nin_format=7\nout_format=3\n"));
    EXPECT_EQ((std::vector<uint8_t>{CNFG_ST_LOAD, CNFG_ST_APPLY, CNFG_ST_WAIT, CNFG_ST_RQST, CNFG_ST_WAIT,
                                    CNFG_ST_VERIFY, CNFG_ST_STORE, CNFG_ST_RQST, CNFG_ST_STORE, CNFG_ST_DONE}),
              run_chain(r.prod));
    const bytes f = kf::reg_get(r.tag);
    ASSERT_EQ(60u, f.size());
    EXPECT_EQ(0x1234, utl_get_le16(&f[0])) << "the extra word the transponder holds is stored back";
    EXPECT_EQ(1200, utl_get_le16(&f[2]));
    EXPECT_EQ("ORL12345", std::string(reinterpret_cast<const char*>(&f[4])));
    EXPECT_EQ(r.prod == 10 ? 1 : 2, f[16 + 4]) << "record byte 16, each transponder's own key";
    EXPECT_EQ(10555555u, utl_get_le32(&f[16 + 8]));
    EXPECT_EQ(7, f[16 + 36]);
    EXPECT_EQ(3, f[16 + 37]);
    const bytes got = kf::reg_get(TAG_ID);
    EXPECT_EQ("ORL12345", std::string(reinterpret_cast<const char*>(&got[2])));
    EXPECT_EQ(1200, utl_get_le16(&got[14]));
    EXPECT_EQ(0xAA, got[0]) << "the item's other bytes stay";
    EXPECT_EQ(0xAA, got[12]);
    // Announce, the answer for the record check, the word request, the answer again, the word's
    // notice (not in configuration mode).
    EXPECT_EQ((std::vector<uint16_t>{0x8017, 0x8019, 0x8018, 0x8019, 0x801C}), d_msgs());
    for (const kf::sent& s : kf::sends())
      if (s.to == TSK_D && s.op() == 0x8019) {
        ASSERT_GE(s.data.size(), 64u);
        EXPECT_EQ(r.prod - 10, s.data[4]);
        EXPECT_EQ(1200, utl_get_le16(&s.data[8]));
      }
    EXPECT_EQ(r.done, text_of(r.prod, CNFG_ST_DONE));
  }
  EXPECT_EQ("REQUESTING XPDR #1 CONFIG", text_of(10, CNFG_ST_RQST));
  EXPECT_EQ("STORING XPDR #2 CONFIG", text_of(11, CNFG_ST_STORE));
  EXPECT_EQ("CONFIGURING XPDR #2", text_of(11, CNFG_ST_WAIT));
  EXPECT_EQ("", text_of(10, CNFG_ST_IDLE));
  EXPECT_EQ("(none)", text_of(10, CNFG_ST_LOAD));
  EXPECT_EQ("(none)", text_of(12, CNFG_ST_DONE));
}

// A VFR code with a digit 8 is never stored: the chain still goes on to the extra word, and then
// ends FAILED, not DONE; the identification item keeps its code.
TEST_F(XpdrCnfg, AVfrCodeWithAnEightIsNeverStoredAndNeverReportedDone) {
  unitless();
  connected({6});
  kf::reg_set(TAG_XPDR0, stored_form(7));
  kf::reg_set(TAG_ID, bytes(16, 0));
  start_load(10, file("[RBN_1.VFR_CODE]\nvfr_code=1280\n"));
  const std::vector<uint8_t> states = run_chain(10);
  EXPECT_EQ(CNFG_ST_FAILED, states.back());
  EXPECT_EQ(2, std::count(states.begin(), states.end(), CNFG_ST_STORE)) << "record, then the word";
  EXPECT_EQ(stored_form(7), kf::reg_get(TAG_XPDR0));
  EXPECT_EQ(bytes(16, 0), kf::reg_get(TAG_ID));
}

// With I/O process D absent and hardware register 1 not set, nothing answers: the write fails, the
// read-back is asked for ten more times a second apart, and the request ends FAILED with the
// unit's text, nothing stored. A transponder that is not configured gets no answer either.
TEST_F(XpdrCnfg, WithoutAnAnswerTheRequestFailsAfterItsRetries) {
  connected({6});
  kf::reg_set(TAG_XPDR0, stored_form(1));
  start_load(10, file("[RBN_1.VFR_CODE]\nvfr_code=1200\n"));
  const uint32_t t0 = kf::ms();
  const std::vector<uint8_t> states = run_chain(10, 1000);
  EXPECT_EQ(CNFG_ST_FAILED, states.back());
  EXPECT_EQ(11u, cnfg_mngr_get_retries());
  EXPECT_GE(kf::ms() - t0, 10u * 1000u) << "each retry after a 1,000 ms wait";
  EXPECT_EQ(stored_form(1), kf::reg_get(TAG_XPDR0));
  EXPECT_EQ("XPDR #1 CONFIG FAILED", text_of(10, CNFG_ST_FAILED));

  unitless();
  connected({});
  kf::clear_sends();
  start(3, 10, 11, bytes());
  EXPECT_EQ(CNFG_ST_FAILED, run_chain(10, 1000).back());
  const std::vector<uint16_t> msgs = d_msgs();
  EXPECT_EQ(0, std::count(msgs.begin(), msgs.end(), 0x8019)) << "only for a configured transponder";
}

// Port edits: the edit is announced and written, the expected record takes the format and its
// baud and parity codes; port 0 must be given input format 7 and output format 3 (4 with the
// alternative port) for the request to succeed.
TEST_F(XpdrCnfg, PortZeroEditsSucceedOnlyWithTheFormatsItMustHave) {
  unitless();
  struct row {
    uint8_t port, dir, fmt;
    bool alt, ok;
  };
  const row rows[] = {
      {0, 0, 7, false, true}, {0, 0, 5, false, false}, {0, 1, 3, false, true}, {0, 1, 4, false, false},
      {0, 1, 4, true, true},  {0, 1, 3, true, false},  {1, 0, 5, false, true}, {1, 1, 1, false, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.port) << " " << int(r.dir) << " " << int(r.fmt) << " " << r.alt);
    connected({r.alt ? uint8_t{7} : uint8_t{6}});   // 7: the transponder on the alternative port
    kf::reg_set(TAG_XPDR0, stored_form(0));
    kf::clear_sends();
    start(3, 10, 12, bytes{r.dir, r.fmt}, r.port);
    const std::vector<uint8_t> states = run_chain(10);
    ASSERT_FALSE(d_msgs().empty());
    EXPECT_EQ(0x8017, d_msgs()[0]) << "written either way";
    EXPECT_EQ(r.ok ? CNFG_ST_DONE : CNFG_ST_FAILED, states.back());
    if (!r.ok) continue;
    const bytes f = kf::reg_get(TAG_XPDR0);
    const size_t p = 16 + 36 + 4 * r.port;
    EXPECT_EQ(r.fmt, f[p + r.dir]);
    EXPECT_EQ(iop_xpdr_fmt_b_w3(r.fmt, r.dir), f[p + 2]) << "baud code";
    EXPECT_EQ(iop_xpdr_fmt_b_w4(r.fmt, r.dir), f[p + 3]) << "parity code";
  }
}

// Requests the module cannot serve fail at once: an ARINC input or a port index out of range, an
// unknown cnfg_type, another product.
TEST_F(XpdrCnfg, OutOfRangeIndexesAndUnknownTypesFailAtOnce) {
  unitless();
  connected({6});
  struct row {
    uint8_t action, prod, cnfg_type, index;
  };
  for (const row& r : {row{2, 10, 2, 6}, row{2, 10, 12, 2}, row{2, 10, 0, 2}, row{2, 10, 3, 0}, row{3, 10, 2, 6},
                       row{3, 10, 12, 2}, row{3, 10, 9, 0}, row{3, 12, 11, 0}}) {
    SCOPED_TRACE(testing::Message() << int(r.action) << " " << int(r.prod) << " " << int(r.cnfg_type) << " "
                                    << int(r.index));
    start(r.action, r.prod, r.cnfg_type, bytes{0, 0, 0, 0}, r.index);
    step(r.prod);
    EXPECT_EQ(CNFG_ST_FAILED, state());
  }
  EXPECT_EQ(1u, reports("iop_xpdr_cnfg", 982).size()) << "another product is reported, not fatal";
  // An ARINC input within range is written into its entry.
  kf::reg_set(TAG_XPDR0, stored_form(0));
  start(3, 10, 2, bytes{1, 6, 0, 0}, 5);
  EXPECT_EQ(CNFG_ST_DONE, run_chain(10).back());
  EXPECT_EQ(6, kf::reg_get(TAG_XPDR0)[16 + 12 + 20 + 1]);
}

// A read (action 2) publishes the stored record as the transponder's answer and ends DONE.
TEST_F(XpdrCnfg, AReadHandsTheStoredRecordToProcessD) {
  unitless();
  connected({6});
  bytes f = stored_form(0);
  utl_put_le16(&f[2], 4321);
  kf::reg_set(TAG_XPDR0, f);
  start(2, 10, 11, bytes());
  EXPECT_EQ(1, step(10));
  EXPECT_EQ(CNFG_ST_DONE, state());
  uint8_t rec[56];
  ASSERT_TRUE(iop_xpdr_get_rprtd_rec(0, rec));
  EXPECT_EQ(4321, utl_get_le16(rec));
  EXPECT_FALSE(iop_xpdr_get_rprtd_rec(1, rec)) << "transponder 1 was never answered for";
}

// The comparison with what I/O process D's region reports: all 56 bytes, except for a
// transponder connected through an integrated unit's port (type 5), where only byte 12, the VFR
// code and the RS-232 ports count. Byte 13 is the transponder's own.
TEST_F(XpdrCnfg, ATransponderOnAnIntegratedUnitsPortIsComparedInItsOwnBytesOnly) {
  bytes rec(56, 0);
  utl_put_le16(&rec[0], 1200);
  memcpy(&rec[2], "ORL1    ", 9);
  rec[12] = 3;
  utl_put_le32(&rec[20], 10555555);
  rec[48] = 7;
  rec[49] = 3;
  uint8_t* rbn = kf::iop_build_region(IOP_RBN_PATH, IOP_RBN_SIZE);
  ASSERT_NE(nullptr, rbn);
  memset(rbn, 1, IOP_RBN_SIZE);   // every item reported
  struct row {
    uint8_t conn_type;
    size_t changed;   // the reported byte that differs (0xFF: none)
    bool same;
  };
  for (const row& r : {row{6, 0xFF, true}, row{6, 13, true}, row{6, 20, false}, row{5, 20, true}, row{5, 2, true},
                       row{5, 12, false}, row{5, 0, false}, row{5, 49, false}}) {
    SCOPED_TRACE(testing::Message() << int(r.conn_type) << " " << r.changed);
    connected({r.conn_type});
    unitless();
    start(3, 10, 11, rec);
    ASSERT_EQ(1, step(10)) << "written";
    kf::reg_hw_set(1, 0);
    memcpy(rbn, rec.data(), 56);
    if (r.changed != 0xFF) rbn[r.changed] ^= 0x40;
    cnfg_mngr_set_state(CNFG_ST_VERIFY);
    step(10);
    EXPECT_EQ(r.same ? CNFG_ST_STORE : CNFG_ST_APPLY, state());
  }
}

// A transponder whose record reads back but that never takes a write: each failed write reads
// the record back and writes again, and the request still ends FAILED after ten more tries.
TEST_F(XpdrCnfg, AWriteThatNeverGoesOutEndsTheRequest) {
  connected({6});
  uint8_t* rbn = kf::iop_build_region(IOP_RBN_PATH, IOP_RBN_SIZE);
  ASSERT_NE(nullptr, rbn);
  memset(rbn, 1, IOP_RBN_SIZE);
  kf::reg_set(TAG_XPDR0, stored_form(0));
  start(3, 10, 11, bytes());
  const std::vector<uint8_t> states = run_chain(10, 1000);
  EXPECT_EQ(CNFG_ST_FAILED, states.back());
  EXPECT_GE(std::count(states.begin(), states.end(), CNFG_ST_RQST), 10);
  EXPECT_EQ(stored_form(0), kf::reg_get(TAG_XPDR0));
}

}  // namespace
