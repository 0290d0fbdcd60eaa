// The file server's dispatch and commands on one connection, requests put straight into its
// receive buffer: negotiation, logon and trees, the chain rules and error replies, the file
// commands on a FAT card made with mkfs.fat and mtools, and the TRANS2 sub-commands.
#include <gtest/gtest.h>

#include "cifs_fixture.h"

namespace {

using namespace cifs_test;

words dialects(std::initializer_list<const char*> names) {
  words w;
  for (const char* n : names) w.u8(2).text(n);
  return w;
}

// ---- negotiation and dispatch ----

TEST_F(CifsTest, NegprotAnswersTheDialectIndexAndTheServersWords) {
  request rq(0x72);
  rq.block(words(), dialects({"PC NETWORK PROGRAM 1.0", "LANMAN1.0", "NT LM 0.12", "SMB 2.002"}));
  reply r = run(rq);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.wc(), 17);
  EXPECT_EQ(r.w16(1), 2) << "DialectIndex";
  EXPECT_EQ(r.u8(r.blk() + 3), 3) << "SecurityMode";
  EXPECT_EQ(r.w16(4), 3) << "MaxMpxCount";
  EXPECT_EQ(r.w16(6), 1) << "MaxNumberVcs";
  EXPECT_EQ(r.w32(8), 0x7000u) << "MaxBufferSize";
  EXPECT_EQ(r.w32(12), 0x7000u) << "MaxRawSize";
  EXPECT_EQ(r.w32(20), 0x250u) << "Capabilities";
  EXPECT_EQ(r.u64(r.blk() + 24), 116444736000000000ULL) << "SystemTime";
  EXPECT_EQ(r.u8(r.blk() + 34), 8) << "EncryptionKeyLength";
  EXPECT_EQ(hex(&r.m[r.data()], 8), hex(CHALLENGE, 8));
  EXPECT_EQ(r.u8(9), 0x80);
  // The request asks for Unicode: the domain comes as UTF-16LE, as such peers read it.
  EXPECT_EQ(r.bc(), 8 + 26);
  EXPECT_EQ(r.flags2(), 0xC001);
  EXPECT_EQ(r.u8(r.data() + 8), 't');
  EXPECT_EQ(r.u8(r.data() + 9), 0);
  EXPECT_EQ(r.u16(r.data() + 8 + 24), 0) << "the terminator";
  // Without Unicode: 8-bit text.
  request ascii(0x72);
  le16(ascii.b, 10, 0x4001);
  ascii.block(words(), dialects({"NT LM 0.12"}));
  r = run(ascii);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.w16(1), 0);
  EXPECT_EQ(r.bc(), 8 + 13);
  EXPECT_EQ(r.text(r.data() + 8), "tkr_aviation");
  EXPECT_EQ(r.flags2(), 0x4001);

  request none(0x72);
  none.block(words(), dialects({"PC NETWORK PROGRAM 1.0", "LANMAN1.0"}));
  EXPECT_EQ(run(none).status(), ST_INVALID_PARAMETER);
  request empty(0x72);
  empty.block(words());
  EXPECT_EQ(run(empty).status(), ST_INVALID_PARAMETER);
}

TEST_F(CifsTest, MalformedRequestsAreAnsweredAndMarkTheConnection) {
  // A header alone: its command block lies beyond the message.
  request bare(0x72);
  reply r = run(bare);
  EXPECT_EQ(r.status(), ST_UNSUCCESSFUL);
  EXPECT_EQ(r.m.size(), 35u);
  EXPECT_TRUE(c_->flags & CIFS_RESET);
  c_->flags = CIFS_SERVER;

  // The reply flag on a request.
  request flagged(0x72, 0, 0, 0x98);
  flagged.block(words(), dialects({"NT LM 0.12"}));
  EXPECT_EQ(run(flagged).status(), ST_UNSUCCESSFUL);
  EXPECT_TRUE(c_->flags & CIFS_RESET);
  c_->flags = CIFS_SERVER;

  // A byte count beyond the message.
  request longer(0x72);
  longer.block(words(), dialects({"NT LM 0.12"}));
  le16(longer.b, 33, 200);
  EXPECT_EQ(run(longer).status(), ST_UNSUCCESSFUL);
  c_->flags = CIFS_SERVER;

  // An unknown command: not implemented, an empty block, the connection kept.
  request unknown(0x00);
  unknown.block(words().u16(0), words().u8(4).text("\\newdir"));
  r = run(unknown);
  EXPECT_EQ(r.status(), ST_NOT_IMPLEMENTED);
  EXPECT_EQ(r.wc(), 0);
  EXPECT_EQ(r.bc(), 0);
  EXPECT_EQ(r.m.size(), 35u);
  EXPECT_FALSE(c_->flags & CIFS_RESET);
}

TEST_F(CifsTest, ChainKeepsTheBlocksBeforeAFailureAndTakesTheFreshUid) {
  // SESSSETUPX then TREE_CONX under the granted user id, the header's UID being 0.
  request rq(0x73, 0, 0);
  size_t s = rq.block(sess_words(4356, 24, 24), sess_data("test", TEST_PW));
  rq.link(s, 0x75);
  rq.block(words().andx().u16(0).u16(1), tree_data("card0"));
  reply r = run(rq);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.uid(), 1);
  EXPECT_EQ(r.tid(), 0xF002);
  EXPECT_EQ(r.u8(r.blk() + 1), 0x75) << "the reply's AndX command";
  EXPECT_EQ(r.wc(1), 3);
  EXPECT_EQ(r.text(r.data(1)), "A:");
  EXPECT_EQ(r.text(r.data(1) + 3), "tavrik_fs");

  // The second command fails: the first block stays, the error block ends the chain.
  request bad(0x73, 0, 0);
  s = bad.block(sess_words(4356, 24, 24), sess_data("test", TEST_PW));
  bad.link(s, 0x75);
  bad.block(words().andx().u16(0).u16(1), tree_data("card0", "IPC"));
  r = run(bad);
  EXPECT_EQ(r.status(), ST_INVALID_PARAMETER);
  EXPECT_EQ(r.wc(0), 3);
  EXPECT_EQ(r.text(r.data(0)), "Tavrik Aviation 1.0");
  EXPECT_EQ(r.wc(1), 0);
  EXPECT_EQ(r.bc(1), 0);
  EXPECT_EQ(r.m.size(), r.blk(1) + 3);
}

// ---- logon and trees ----

TEST_F(CifsTest, SessionSetupChecksAndLogonFailures) {
  request small(0x73);
  small.block(sess_words(255, 24, 24), sess_data("test", TEST_PW));
  EXPECT_EQ(run(small).status(), ST_INVALID_PARAMETER);
  EXPECT_EQ(c_->buf_size, 0x7000);

  reply r = logon_reply("test", "wrong");
  EXPECT_EQ(r.status(), ST_LOGON_FAILURE);
  EXPECT_EQ(r.uid(), 0xFFFF);
  r = logon_reply("someone", TEST_PW);
  EXPECT_EQ(r.status(), ST_LOGON_FAILURE);
  EXPECT_EQ(r.uid(), 0xFFFF);
  EXPECT_EQ(logon_reply("kvr_admin", "").status(), ST_LOGON_FAILURE) << "an account without a hash";

  // A failed attempt leaves the connection usable; 4096 lowers the buffer for later replies.
  r = logon_reply("test", TEST_PW, 4096);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.uid(), 1);
  EXPECT_EQ(c_->buf_size, 4096);
  request neg(0x72);
  neg.block(words(), dialects({"NT LM 0.12"}));
  EXPECT_EQ(run(neg).w32(8), 4096u);
}

TEST_F(CifsTest, TreeConnectRules) {
  EXPECT_EQ(tree_reply(1, "card0").status(), ST_DOS_BAD_UID) << "not logged on";
  uint16_t uid = logon();
  EXPECT_EQ(tree_reply(uid, "card0", "IPC").status(), ST_INVALID_PARAMETER);
  EXPECT_EQ(tree_reply(uid, "nosuch").status(), ST_BAD_NETWORK_NAME);
  EXPECT_EQ(tree(uid, "ROOT"), 0xF000);
  EXPECT_EQ(tree(uid, "card0"), 0xF002);
  reply a = tree_reply(uid, "card0", "A:");
  EXPECT_EQ(a.status(), 0u);
  EXPECT_EQ(tree(uid, "sys_nand0"), 0xF001);
  EXPECT_EQ(tree_reply(uid, "card1").status(), ST_NO_MEMORY) << "the fifth tree";

  // Logged on, but not in the share's list.
  uint16_t guest = logon("guest", GUEST_PW);
  EXPECT_EQ(guest, 0);
  EXPECT_EQ(tree_reply(guest, "card0").status(), ST_ACCESS_DENIED);

  request dis(0x71, 0xF001, uid);
  dis.block(words());
  EXPECT_EQ(run(dis).status(), 0u);
  EXPECT_EQ(run(dis).status(), ST_INVALID_PARAMETER) << "no longer connected";
}

// ---- files ----

TEST_F(CifsTest, OpenTableLimitsAndOwners) {
  uint16_t uid = logon();
  uint16_t tid = tree(uid);
  for (int i = 0; i < 20; ++i) open_fid(uid, tid, "\\a.txt", 0x1, 1);
  reply r = create(uid, tid, "\\a.txt", 0x1, 1);
  EXPECT_EQ(r.status(), ST_DOS_TOO_MANY_FILES);
  EXPECT_FALSE(r.flags2() & 0x4000) << "a DOS error pair";
  EXPECT_EQ(r.flags2() & 0x1, 1);

  // A file of user 1 is no handle to user 0 on the same connection.
  uint16_t guest = logon("guest", GUEST_PW);
  EXPECT_EQ(readx(guest, tid, 3, 0, 10).status(), ST_INVALID_HANDLE);
  EXPECT_EQ(close_fid(guest, tid, 3).status(), ST_INVALID_HANDLE);
  EXPECT_EQ(close_fid(uid, tid, 3).status(), 0u);
}

TEST_F(CifsTest, CreateDispositionsAndDirectories) {
  uint16_t uid = logon();
  uint16_t tid = tree(uid);
  reply r = create(uid, tid, "\\a.txt", 0x3, 5);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.w32(8), 3u) << "overwritten";
  EXPECT_EQ(r.u64(r.blk() + 56), 0u) << "EndOfFile";
  EXPECT_EQ(r.u8(r.blk() + 5), 0) << "no oplock";
  EXPECT_EQ(card_file("a.txt"), "");

  EXPECT_EQ(create(uid, tid, "\\missing.txt", 0x1, 1).status(), ST_OBJECT_NAME_NOT_FOUND);
  EXPECT_EQ(create(uid, tid, "\\x", 0x1, 1, 0x41).status(), ST_INVALID_PARAMETER);

  r = create(uid, tid, "\\newdir", 0x1, 3, 0x1);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.w32(8), 1u);
  EXPECT_EQ(r.u8(r.blk() + 68), 1) << "Directory";
  EXPECT_TRUE(is_dir("/mnt/card0/newdir"));
  EXPECT_EQ(create(uid, tid, "\\otherdir", 0x3, 3, 0x1).status(), ST_ACCESS_DENIED);
  EXPECT_FALSE(is_dir("/mnt/card0/otherdir"));

  // A batch oplock asked for is not granted: nothing would ever break it.
  r = create(uid, tid, "\\new.txt", 0x3, 2, 0, 0x4);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.w32(8), 2u) << "created";
  EXPECT_EQ(r.u8(r.blk() + 5), 0);

  // Read from a directory's FID, and at a file's end.
  uint16_t dir = r.w16(6);
  r = create(uid, tid, "\\dir3", 0x1, 1);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(readx(uid, tid, r.w16(6), 0, 10).status(), ST_INVALID_DEVICE_REQUEST);
  uint16_t f = open_fid(uid, tid, "\\dir3\\one.txt", 0x1, 1);
  r = readx(uid, tid, f, 0, 100);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.w16(11), 3) << "DataLength";
  EXPECT_EQ(r.w16(13), 59) << "DataOffset";
  EXPECT_EQ(std::string(r.m.begin() + 59, r.m.end()), "one");
  r = readx(uid, tid, f, 3, 100);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.w16(11), 0);

  // The largest read fills the reply buffer exactly and is still sent.
  uint16_t big = create(uid, tid, "\\big.bin", 0x3, 2).w16(6);
  ASSERT_EQ(writex(uid, tid, big, 40000, "z").status(), 0u);
  r = readx(uid, tid, big, 0, 0xFFFF);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.m.size(), c_->buf_size);
  EXPECT_EQ(r.w16(11), c_->buf_size - 59);
  (void)dir;
}

TEST_F(CifsTest, WritesFillGapsAndDeleteOnCloseRemovesTheFile) {
  uint16_t uid = logon();
  uint16_t tid = tree(uid);
  reply r = create(uid, tid, "\\gap.bin", 0x3, 2);
  ASSERT_EQ(r.status(), 0u);
  uint16_t f = r.w16(6);
  r = writex(uid, tid, f, 1000, "DATA");
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.w16(5), 4) << "Count";
  EXPECT_EQ(close_fid(uid, tid, f).status(), 0u);
  EXPECT_EQ(card_file("gap.bin"), std::string(1000, '\0') + "DATA");

  // WRITE (0x0B) with its data block.
  f = open_fid(uid, tid, "\\gap.bin", 0x3, 1);
  request w(0x0B, tid, uid);
  w.block(words().u16(f).u16(3).u32(2).u16(0), words().u8(1).u16(3).bytes("xyz"));
  r = run(w);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.w16(1), 3);
  close_fid(uid, tid, f);
  EXPECT_EQ(card_file("gap.bin").substr(0, 5), std::string("\0\0xyz", 5));

  r = create(uid, tid, "\\temp.bin", 0x3, 2, 0x1000);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_TRUE(fatcard::CardTest::get("/mnt/card0/temp.bin").empty());
  EXPECT_EQ(close_fid(uid, tid, r.w16(6)).status(), 0u);
  EXPECT_EQ(fatcard::CardTest::get("/mnt/card0/temp.bin"), "<-24>");

  // LOCKINGX locks nothing and succeeds; FLUSH of every file.
  f = open_fid(uid, tid, "\\a.txt", 0x1, 1);
  request lk(0x24, tid, uid);
  lk.block(words().andx().u16(f).u8(0).u8(0).u32(0).u16(0).u16(0));
  EXPECT_EQ(run(lk).status(), 0u);
  request fl(0x05, tid, uid);
  fl.block(words().u16(0xFFFF));
  EXPECT_EQ(run(fl).status(), 0u);
  request echo(0x2B);
  echo.block(words().u16(1), words().bytes("ping"));
  r = run(echo);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.text(r.data()), "ping");
}

// A file written until the card has no room left: every byte a reply counts is on the card,
// and the writes that find no room, at the end or past it, are answered that the disk is full.
TEST_F(CifsTest, WritesTheCardCannotHoldAreAnsweredDiskFull) {
  constexpr uint32_t DISK_FULL = 0xC000007Fu, CHUNK = 16384;
  uint16_t uid = logon();
  uint16_t tid = tree(uid);
  uint16_t f = open_fid(uid, tid, "\\fill.bin", 0x3, 2);
  std::string chunk(CHUNK, 'x');
  uint32_t stored = 0, short_cnt = 0, st = 0;
  for (uint32_t i = 0; i < 2 * (16u << 20) / CHUNK && st == 0; ++i) {
    reply r = writex(uid, tid, f, stored, chunk);
    st = r.status();
    if (st != 0) break;
    uint32_t n = r.w16(5);
    ASSERT_LE(n, CHUNK);
    if (n < CHUNK) ++short_cnt;
    ASSERT_GT(n, 0u) << "a write that stores nothing is answered with an error, at " << stored;
    stored += n;
  }
  EXPECT_EQ(st, DISK_FULL) << "after " << stored << " bytes";
  EXPECT_GT(stored, 8u << 20);
  EXPECT_LE(short_cnt, 1u);
  // Past the end of the full file: the zeros up to the offset do not fit either.
  EXPECT_EQ(writex(uid, tid, f, stored + 3 * CHUNK, "z").status(), DISK_FULL);
  request w(0x0B, tid, uid);
  w.block(words().u16(f).u16(3).u32(stored).u16(0), words().u8(1).u16(3).bytes("xyz"));
  EXPECT_EQ(run(w).status(), DISK_FULL);
  EXPECT_EQ(close_fid(uid, tid, f).status(), 0u);
  EXPECT_EQ(card_file("fill.bin"), std::string(stored, 'x'));
}

// Without a card the share's files live in the unit's memory: once no page is left, a write is
// answered that the disk is full, and what the replies counted is the file.
class CifsRamTest : public CifsTest {
 protected:
  CifsRamTest() { with_card_ = false; }
  void TearDown() override {
    for (mem_page* pg : held_) mem_page_free(pg);
    CifsTest::TearDown();
  }
  // Takes frames until about `left` bytes of the unit's memory are free.
  void leave_free(uint32_t left) {
    for (uint32_t i = 0; i < MEM_RAM_SIZE / MEM_PAGE && mem_free_bytes() > left; ++i) {
      mem_page* pg = mem_page_alloc();
      if (mem_is_err(pg)) break;
      held_.push_back(pg);
    }
  }
  std::vector<mem_page*> held_;
};

TEST_F(CifsRamTest, WritesBeyondTheFreeMemoryAreAnsweredDiskFull) {
  constexpr uint32_t DISK_FULL = 0xC000007Fu, CHUNK = 16384;
  uint16_t uid = logon();
  uint16_t tid = tree(uid);
  uint16_t f = open_fid(uid, tid, "\\fill.bin", 0x3, 2);
  leave_free(1u << 20);
  std::string chunk(CHUNK, 'r');
  uint32_t stored = 0, st = 0;
  for (uint32_t i = 0; i < (8u << 20) / CHUNK && st == 0; ++i) {
    reply r = writex(uid, tid, f, stored, chunk);
    st = r.status();
    if (st == 0) {
      ASSERT_GT(r.w16(5), 0) << "a write that stores nothing is answered with an error, at " << stored;
      stored += r.w16(5);
    }
  }
  EXPECT_EQ(st, DISK_FULL) << "after " << stored << " bytes";
  EXPECT_GT(stored, 0u);
  EXPECT_EQ(writex(uid, tid, f, stored + 3 * CHUNK, "z").status(), DISK_FULL);
  EXPECT_EQ(close_fid(uid, tid, f).status(), 0u);
  EXPECT_EQ(fatcard::CardTest::get("/mnt/card0/fill.bin"), std::string(stored, 'r'));
}

TEST_F(CifsTest, DeleteRenameRmdir) {
  uint16_t uid = logon();
  uint16_t tid = tree(uid);
  auto del = [&](const std::string& name) {
    request rq(0x06, tid, uid);
    rq.block(words().u16(0x16), words().u8(4).text(name));
    return run(rq).status();
  };
  auto ren = [&](const std::string& from, const std::string& to) {
    request rq(0x07, tid, uid);
    rq.block(words().u16(0x16), words().u8(4).text(from).u8(4).text(to));
    return run(rq).status();
  };
  auto rmdir = [&](const std::string& name) {
    request rq(0x01, tid, uid);
    rq.block(words(), words().u8(4).text(name));
    return run(rq).status();
  };
  EXPECT_EQ(del("\\*.txt"), ST_INVALID_PARAMETER);
  EXPECT_EQ(del("\\missing.txt"), ST_OBJECT_NAME_NOT_FOUND);
  EXPECT_EQ(del("\\"), ST_INVALID_PARAMETER);
  EXPECT_EQ(ren("\\a.txt", "\\c.txt"), 0u);
  EXPECT_EQ(card_file("c.txt"), "hello world");
  EXPECT_EQ(del("\\c.txt"), 0u);
  EXPECT_EQ(card_file("c.txt").substr(0, 6), "<mtype");
  EXPECT_EQ(rmdir("\\dir3"), ST_DIRECTORY_NOT_EMPTY);
  EXPECT_EQ(del("\\dir3\\one.txt"), 0u);
  EXPECT_EQ(del("\\dir3\\two.txt"), 0u);
  EXPECT_EQ(del("\\dir3\\three.dat"), 0u);
  EXPECT_EQ(rmdir("\\dir3"), 0u);
  EXPECT_FALSE(is_dir("/mnt/card0/dir3"));
}

// Writes, deletes and renames through a ".." component, or into the shared regions and the
// process images, are refused; so is every file command of a user who logged off.
TEST_F(CifsTest, UnsafePathsAndLoggedOffUsersAreRefused) {
  uint16_t uid = logon();
  uint16_t tid = tree(uid);
  uint16_t root = tree(uid, "root");
  int32_t made = FIL_vfs_mkdir("/shr_mem", 0);
  ASSERT_TRUE(made == 0 || made == ERR_EXIST);
  EXPECT_EQ(create(uid, tid, "\\..\\escape.txt", 0x3, 2).status(), ST_ACCESS_DENIED);
  EXPECT_EQ(create(uid, root, "\\shr_mem\\x.shr", 0x3, 2).status(), ST_ACCESS_DENIED);
  EXPECT_EQ(create(uid, root, "\\mnt\\sys_nand0\\sys_x.exe", 0x3, 5).status(), ST_ACCESS_DENIED);
  EXPECT_EQ(create(uid, root, "\\shr_mem", 0x1, 1).status(), 0u) << "reading stays allowed";
  request del(0x06, tid, uid);
  del.block(words().u16(0), words().u8(4).text("\\..\\card0\\a.txt"));
  EXPECT_EQ(run(del).status(), ST_ACCESS_DENIED);
  request ren(0x07, root, uid);
  ren.block(words().u16(0), words().u8(4).text("\\mnt\\card0\\a.txt").u8(4).text("\\shr_mem\\a.shr"));
  EXPECT_EQ(run(ren).status(), ST_ACCESS_DENIED);
  EXPECT_EQ(card_file("a.txt"), "hello world");

  request off(0x74, tid, uid);
  off.block(words().andx());
  EXPECT_EQ(run(off).status(), 0u);
  // The tree survives the logoff; the user id does not.
  request del2(0x06, tid, uid);
  del2.block(words().u16(0), words().u8(4).text("\\a.txt"));
  EXPECT_EQ(run(del2).status(), ST_INVALID_PARAMETER);
  EXPECT_EQ(trans2(uid, tid, 5, words().u16(258).u32(0).text("\\a.txt"), {}, 1024, 2).status(), ST_INVALID_PARAMETER);
  EXPECT_EQ(card_file("a.txt"), "hello world");
}

// ---- TRANS2 ----

words find_first(const std::string& name, uint16_t count, uint16_t flags, uint16_t level = 260) {
  return words().u16(0x16).u16(count).u16(flags).u16(level).u32(0).text(name);
}

TEST_F(CifsTest, FindFirstAndNext) {
  uint16_t uid = logon();
  uint16_t tid = tree(uid);
  reply r = trans2(uid, tid, 1, find_first("\\dir3\\*", 100, 0x2));
  ASSERT_EQ(r.status(), 0u);
  size_t p = r.u16(r.blk() + 9);
  EXPECT_EQ(p, 55u);
  EXPECT_EQ(r.u16(p + 0), 0xFFFF) << "SID: closed at the end";
  uint16_t n = r.u16(p + 2);
  EXPECT_EQ(r.u16(p + 4), 1) << "EndOfSearch";
  // The names listed, "." and ".." aside, are the card's own.
  std::string names;
  size_t e = r.u16(r.blk() + 15);
  EXPECT_EQ(e, 65u);
  for (uint16_t i = 0; i < n; ++i) {
    std::string name = r.text(e + 94);
    EXPECT_EQ(r.u32(e + 60), name.size() + 1);
    EXPECT_EQ(r.u32(e), 94 + name.size() + 1);
    if (name != "." && name != "..") names += name + ";";
    e += r.u32(e);
  }
  EXPECT_EQ(names, "one.txt;two.txt;three.dat;");

  // Flags 0 keeps the search: FIND_NEXT2 then finds the end.
  r = trans2(uid, tid, 1, find_first("\\dir3\\*", 100, 0));
  ASSERT_EQ(r.status(), 0u);
  uint16_t sid = r.u16(55);
  ASSERT_NE(sid, 0xFFFF);
  r = trans2(uid, tid, 2, words().u16(sid).u16(100).u16(260).u32(0).u16(0).text(""), {}, 4096, 8);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.u16(55), 0) << "SearchCount";
  EXPECT_EQ(r.u16(57), 1) << "EndOfSearch";

  EXPECT_EQ(trans2(uid, tid, 1, find_first("\\dir3\\*", 1, 0x2)).status(), ST_INVALID_PARAMETER);
  r = trans2(uid, tid, 1, find_first("\\dir3\\nothing.txt", 100, 0x2));
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.u16(57), 0) << "no entry";
  // '<' before ".txt" is a star.
  r = trans2(uid, tid, 1, find_first("\\dir3\\<.txt", 100, 0x2, 257));
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.u16(57), 2);
  EXPECT_EQ(r.text(65 + 64), "one.txt");
  // Entries beyond the data room wait for FIND_NEXT2.
  r = trans2(uid, tid, 1, find_first("\\dir3\\*", 100, 0x2, 257), {}, 160);
  ASSERT_EQ(r.status(), 0u);
  uint16_t first = r.u16(57);
  EXPECT_EQ(r.u16(59), 0) << "not at the end";
  sid = r.u16(55);
  ASSERT_NE(sid, 0xFFFF);
  uint16_t total = first;
  for (int i = 0; i < 10; ++i) {
    r = trans2(uid, tid, 2, words().u16(sid).u16(100).u16(257).u32(0).u16(0x2).text(""), {}, 160, 8);
    ASSERT_EQ(r.status(), 0u);
    total = static_cast<uint16_t>(total + r.u16(55));
    if (r.u16(57)) break;
  }
  EXPECT_EQ(total, 5) << ". and .. with the three files";
  EXPECT_EQ(trans2(uid, tid, 4, words().u16(1)).status(), ST_NOT_IMPLEMENTED);
}

TEST_F(CifsTest, QueryAndSetInformation) {
  uint16_t uid = logon();
  uint16_t tid = tree(uid);
  reply r = trans2(uid, tid, 5, words().u16(263).u32(0).text("\\a.txt"), {}, 1024, 2);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.u16(r.blk() + 13), 72 + 7) << "DataCount";
  EXPECT_EQ(r.u32(55 + 68), 7u) << "FileNameLength";
  EXPECT_EQ(r.u64(55 + 48), 11u) << "EndOfFile";
  EXPECT_EQ(r.text(55 + 72), "\\a.txt");

  EXPECT_EQ(trans2(uid, tid, 3, words().u16(261), {}, 100, 0).status(), ST_INVALID_PARAMETER);
  r = trans2(uid, tid, 3, words().u16(261), {}, 1024, 0);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.u32(55), 0x2u) << "case-preserved, not case-sensitive: FAT";
  EXPECT_EQ(r.u32(59), 40u);
  EXPECT_TRUE(r.flags2() & 0x8000);
  r = trans2(uid, tid, 3, words().u16(258), {}, 1024, 0);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.u32(55 + 8), 0x1234ABCDu) << "SerialNumber";
  r = trans2(uid, tid, 3, words().u16(259), {}, 1024, 0);
  ASSERT_EQ(r.status(), 0u);
  EXPECT_EQ(r.u16(r.blk() + 13), 24);

  uint16_t f = open_fid(uid, tid, "\\a.txt", 0x3, 1);
  EXPECT_EQ(trans2(uid, tid, 8, words().u16(f).u16(260), words().u64(0x7FFFFFFF), 0, 2).status(),
            ST_INVALID_PARAMETER);
  EXPECT_EQ(trans2(uid, tid, 8, words().u16(f).u16(260), words().u64(0), 0, 2).status(), 0u);
  EXPECT_EQ(close_fid(uid, tid, f).status(), 0u);
  EXPECT_EQ(card_file("a.txt"), "");

  // Times by path, and a delete by disposition.
  uint64_t nt = cifs_time_to_nt(86400 * 400);
  r = trans2(uid, tid, 6, words().u16(257).u32(0).text("\\dir3\\one.txt"),
             words().u64(0).u64(nt).u64(nt).u64(0).u32(0x20).u32(0), 0, 2);
  ASSERT_EQ(r.status(), 0u);
  fil_stat st{};
  ASSERT_EQ(cifs_stat_path("/mnt/card0/dir3/one.txt", &st), 0);
  EXPECT_NEAR(static_cast<double>(st.mtime), 86400.0 * 400, 2.0);
  EXPECT_EQ(trans2(uid, tid, 6, words().u16(258).u32(0).text("\\dir3\\two.txt"), words().u8(1), 0, 2).status(), 0u);
  EXPECT_EQ(fatcard::CardTest::get("/mnt/card0/dir3/two.txt"), "<-24>");
}

}  // namespace
