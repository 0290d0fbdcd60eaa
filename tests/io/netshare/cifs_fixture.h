// One server connection of the file server on a booted file tree with a FAT data card at
// "/mnt/card0" (made with mkfs.fat and mcopy), or without a card, "/mnt/card0" then a directory
// of the RAM file system: requests go through the dispatch into the reply buffer, without
// sockets. The account file gives "test" (user id 1) and "guest" (user id 0) their hashes;
// "kvr_admin" has none.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "cifs_msg.h"
#include "fat_card_fixture.h"
#include "iop_net_cifs.h"

namespace cifs_test {

inline const char* const TEST_PW = "Password";
inline const char* const GUEST_PW = "guest pass";
inline const uint8_t CHALLENGE[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

inline std::string hex(const uint8_t* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

inline std::string nt_hash_hex(const char* pw) {
  uint8_t h[16];
  cifs_nt_hash(pw, h);
  return hex(h, 16);
}

// Writes an account file with the given mode; its path.
inline std::string write_accounts(const std::string& dir, const std::string& body, mode_t mode) {
  std::string path = dir + "/accounts";
  {
    std::ofstream f(path);
    f << body;
  }
  chmod(path.c_str(), mode);
  return path;
}

class CifsTest : public fatcard::CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    if (with_card_) {
      make_image(16, 16384);
      mmd("dir3");
      mcopy("one", "dir3/one.txt");
      mcopy("two", "dir3/two.txt");
      mcopy("three", "dir3/three.dat");
      mcopy("hello world", "a.txt");
    } else {
      fatcard::g_host.card_in[0] = 0;
    }
    boot();
    if (with_card_)
      ASSERT_NE(card_vol(), nullptr);
    else
      ASSERT_EQ(FIL_vfs_mkdir("/mnt/card0", 0777), 0);
    b_ = cifs_block_get();
    ASSERT_NE(b_, nullptr);
    c_ = &b_->svr[0];
    memset(c_, 0, sizeof *c_);
    c_->flags = CIFS_SERVER;
    c_->cmds = cifs_svr_cmds;
    c_->cmd_cnt = cifs_svr_cmd_cnt;
    c_->buf_size = CIFS_MSG_MAX;
    c_->shares = cifs_share_tbl;
    c_->share_cnt = cifs_share_cnt;
    memcpy(c_->challenge, CHALLENGE, 8);
    std::string acc = write_accounts(dir_, "test=" + nt_hash_hex(TEST_PW) + "\nguest=" + nt_hash_hex(GUEST_PW) + "\n", 0600);
    ASSERT_EQ(cifs_accounts_load(acc.c_str()), 2);
  }
  void TearDown() override {
    cifs_files_close(c_, nullptr, CIFS_ANY);
    cifs_accounts_clear();
    CardTest::TearDown();
  }

  // The reply to a request (empty when nothing would be sent).
  reply run(const request& rq) { return run_frame(rq.frame()); }
  reply run_frame(const std::vector<uint8_t>& f) {
    memcpy(c_->rx, f.data(), f.size());
    c_->rx_cnt = static_cast<uint16_t>(f.size());
    uint32_t len = cifs_build_reply(c_, b_->reply);
    c_->rx_cnt = 0;
    reply r;
    if (len) r.m.assign(b_->reply + 4, b_->reply + 4 + len);
    return r;
  }

  static words sess_words(uint16_t max_buf, uint16_t ci_len, uint16_t cs_len) {
    return words().andx().u16(max_buf).u16(2).u16(0).u32(0).u16(ci_len).u16(cs_len).u32(0).u32(0);
  }
  words sess_data(const char* account, const char* pw) {
    uint8_t h[16], resp[24];
    cifs_nt_hash(pw, h);
    cifs_ntlm_response(h, c_->challenge, resp);
    std::string r(reinterpret_cast<char*>(resp), 24);
    return words().bytes(r).bytes(r).text(account).text("DOMAIN");
  }
  // SESSSETUPX: the reply.
  reply logon_reply(const char* account, const char* pw, uint16_t max_buf = 4356) {
    request rq(0x73);
    rq.block(sess_words(max_buf, 24, 24), sess_data(account, pw));
    return run(rq);
  }
  uint16_t logon(const char* account = "test", const char* pw = TEST_PW) {
    reply r = logon_reply(account, pw);
    EXPECT_EQ(r.status(), 0u) << account;
    return r.uid();
  }
  static words tree_data(const std::string& share, const char* service = "?????") {
    return words().u8(0).text("\\\\UNIT\\" + share).text(service);
  }
  reply tree_reply(uint16_t uid, const std::string& share, const char* service = "?????") {
    request rq(0x75, 0, uid);
    rq.block(words().andx().u16(0).u16(1), tree_data(share, service));
    return run(rq);
  }
  uint16_t tree(uint16_t uid, const std::string& share = "card0") {
    reply r = tree_reply(uid, share);
    EXPECT_EQ(r.status(), 0u) << share;
    return r.tid();
  }
  // NT_CREATEX with the name as given: the reply.
  reply create(uint16_t uid, uint16_t tid, const std::string& name, uint32_t access, uint32_t disp, uint32_t opts = 0,
               uint32_t flags = 0) {
    request rq(0xA2, tid, uid);
    words w;
    w.andx().u8(0).u16(static_cast<uint32_t>(name.size())).u32(flags).u32(0).u32(access).u64(0).u32(0).u32(7).u32(disp)
        .u32(opts).u32(2).u8(0);
    rq.block(w, words().text(name));
    return run(rq);
  }
  uint16_t open_fid(uint16_t uid, uint16_t tid, const std::string& name, uint32_t access = 0x3, uint32_t disp = 1) {
    reply r = create(uid, tid, name, access, disp);
    EXPECT_EQ(r.status(), 0u) << name;
    return r.w16(6);
  }
  reply close_fid(uint16_t uid, uint16_t tid, uint16_t fid) {
    request rq(0x04, tid, uid);
    rq.block(words().u16(fid).u32(0));
    return run(rq);
  }
  reply readx(uint16_t uid, uint16_t tid, uint16_t fid, uint32_t ofst, uint16_t max) {
    request rq(0x2E, tid, uid);
    rq.block(words().andx().u16(fid).u32(ofst).u16(max).u16(0).u32(0).u16(0).u32(0));
    return run(rq);
  }
  reply writex(uint16_t uid, uint16_t tid, uint16_t fid, uint32_t ofst, const std::string& data) {
    request rq(0x2F, tid, uid);
    // Words (14), then the data right behind the byte count.
    uint32_t data_off = 32 + 1 + 28 + 2;
    rq.block(words().andx().u16(fid).u32(ofst).u32(0).u16(0).u16(0).u16(0).u16(static_cast<uint32_t>(data.size()))
                 .u16(data_off).u32(0),
             words().bytes(data));
    return run(rq);
  }
  // A TRANS2 request of one sub-command: parameters and data laid out behind the words.
  reply trans2(uint16_t uid, uint16_t tid, uint16_t setup, const words& params, const words& data = {},
               uint16_t max_data = 4096, uint16_t max_param = 10) {
    request rq(0x32, tid, uid);
    uint32_t bytes_at = 32 + 1 + 30 + 2;
    uint32_t poff = bytes_at + 3;   // three pad bytes, as clients put the name field's pad
    uint32_t doff = data.v.empty() ? 0 : poff + static_cast<uint32_t>(params.v.size());
    words w;
    w.u16(static_cast<uint32_t>(params.v.size())).u16(static_cast<uint32_t>(data.v.size())).u16(max_param).u16(max_data)
        .u8(0).u8(0).u16(0).u32(0).u16(0).u16(static_cast<uint32_t>(params.v.size())).u16(poff)
        .u16(static_cast<uint32_t>(data.v.size())).u16(doff).u8(1).u8(0).u16(setup);
    words bytes;
    bytes.u8(0).u8(0).u8(0);
    bytes.v.insert(bytes.v.end(), params.v.begin(), params.v.end());
    bytes.v.insert(bytes.v.end(), data.v.begin(), data.v.end());
    rq.block(w, bytes);
    return run(rq);
  }

  // A file of the card image as mtools reads it, once the kernel has written everything out.
  std::string card_file(const std::string& name) {
    EXPECT_EQ(FIL_vfs_sync_all(), 0);
    return mtype(name);
  }
  static bool is_dir(const char* path) {
    int32_t h = FIL_vfs_open(path, 260, 0);
    if (h < 0) return false;
    FIL_vfs_close(h);
    return true;
  }

  bool with_card_ = true;   // false: "/mnt/card0" is a directory of the RAM file system
  cifs_block* b_ = nullptr;
  cifs_conn* c_ = nullptr;
};

}  // namespace cifs_test
