// The network file server's connections: the contexts of the six server connections (and the
// idle client connections), the session framing on their sockets, the command dispatch with
// AndX chains and error replies, the kernel-error to status table, and the two tasks.
#include <sys/mman.h>

#include <cstring>

#include "fil_usr_stubs.h"
#include "iop_net_cifs.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Two tasks share one block at a fixed address. NETSHARE_clnt prepares it, marks every connection
// for reset and only then starts NETSHARE_svr, which runs rounds: wait on the socket set, reopen
// marked connections, collect bytes with cifs_recv, and pass each whole message to cifs_dispatch.
// Faults never close a socket on the spot; they set CIFS_RESET, and a later pass through
// cifs_conn_open does the closing and reopening. Server handles in the wait set must follow the
// sockets, which cifs_svr_reset sees to.
const char SRC[] = "iop_net_cifs";

enum : uint32_t {
  RX_CAP = 4 + CIFS_MSG_MAX + 2,   // the received count never exceeds this
  WAIT_KIND = IOP_SK_READABLE,
  WAIT_ALIVE = IOP_SK_RX_OPEN | IOP_SK_CONNECTING,   // 0x44: no fault, nothing to read
  CLNT_RX_MS = 120000,
  CLNT_TX_MS = 1000,
  HNDL_LIMIT = 0xFFFFFFC4u,
  FLAGS_REPLY = 0x80,
  FLAGS2_DEFAULT = 0x4001,
  FLAGS2_NT_STATUS = 0x4000,
  KEEP_ALIVE = 0x85,
};

// The first octet lands in the lowest byte, so on a little-endian machine the value lies in memory
// in network order: 1, 2, 3, 4 gives 0x04030201.
constexpr uint32_t ip4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a | b << 8 | c << 16 | d << 24; }
constexpr uint32_t TCP_ROW_WORD = IOP_SK_PROTO_TCP;
constexpr uint32_t CLNT_ROW_WORD = IOP_SK_PROTO_TCP | (0xBD01u << 16);   // port 445 in network order

// clnt_open_rows stops at the first row with a zero address, so rows after such a row are not
// opened.
const cifs_conn_row CLNT_ROWS[CIFS_CLNT_CNT] = {
    {0, CLNT_ROW_WORD, 4, ip4(172, 16, 10, 50), 0, nullptr, 0},
    {1, CLNT_ROW_WORD, 4, ip4(172, 16, 10, 3), 0, nullptr, 0},
    {2, CLNT_ROW_WORD, 4, ip4(127, 0, 0, 1), 0, nullptr, 0},
    {3, CLNT_ROW_WORD, 4, 0, 0, nullptr, 0},
};

// Runs one socket call inside the kernel bracket, the kernel's check points for a signal pending
// on the calling task.
template <typename F>
auto in_krnl(F f) {
  // The result is held in a local so that the bracket is closed before the value goes back to the
  // caller.
  SYS_enter_krnl();
  auto r = f();
  SYS_exit_krnl();
  return r;
}

bool valid_sk(uint32_t h) { return h != 0 && h < HNDL_LIMIT; }

// The transfer record holds 32-bit addresses; a buffer above 4 GiB would lose its upper half here.
uint32_t addr_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

uint32_t be24(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]; }

struct err_row {
  int32_t code;
  uint32_t status;
};

// Searched from the top; the first row with the code answers.
const err_row ERR_TBL[] = {
    {ERR_OK, ST_OK},
    {ERR_ISDIR, ST_FILE_IS_A_DIRECTORY},
    {ERR_NOENT, ST_OBJECT_NAME_NOT_FOUND},
    {ERR_BADPATH, ST_OBJECT_PATH_NOT_FOUND},
    {ERR_NAMETOOLONG, ST_NAME_TOO_LONG},
    {ERR_NOT_EMPTY, ST_DIRECTORY_NOT_EMPTY},
    {ERR_NOTDIR, ST_NOT_A_DIRECTORY},
    {ERR_BADF, ST_INVALID_HANDLE},
    {ERR_PERM, ST_ACCESS_DENIED},
    {ERR_EXIST, ST_OBJECT_NAME_COLLISION},
    {ERR_IO, ST_IO_DEVICE_ERROR},
    {ERR_NOSPC, ST_DISK_FULL},
    {ERR_BADFUNC, ST_INVALID_DEVICE_REQUEST},
    {ERR_NOT_SUPPORTED, ST_NOT_SUPPORTED},
    {ERR_MFILE, ST_DOS_TOO_MANY_FILES},
};

// Bytes still missing from the frame in the buffer; *oversize when its header announces more
// than a message may hold.
uint32_t missing(const cifs_conn* c, bool* oversize) {
  *oversize = false;
  // The header comes first, since the length is unknown without it. With a length of 100, 4 bytes
  // received leave 100 missing and 60 received leave 44.
  if (c->rx_cnt < 4) return 4u - c->rx_cnt;
  uint32_t len = be24(c->rx + 1);
  if (len > CIFS_MSG_MAX) {
    *oversize = true;
    // Zero also means a complete frame, so callers must test oversize before they use the result.
    return 0;
  }
  return len + 4 > c->rx_cnt ? len + 4 - c->rx_cnt : 0;
}

// Valid only after missing() has returned 0 without oversize. The length test comes first, so the
// signature is compared only in frames that hold a full header.
bool is_smb_frame(const cifs_conn* c) {
  uint32_t len = be24(c->rx + 1);
  return len >= CIFS_HDR_SIZE && len <= CIFS_MSG_MAX && memcmp(c->rx + 4, "\xFFSMB", 4) == 0;
}

// Only the low byte of a row's code is the command on the wire; the bits above it are flags such
// as CIFS_ANDX. Row 0x12E therefore answers command 0x2E. Null means the command is not served.
const cifs_cmd_tbl* cmd_row(const cifs_conn* c, uint8_t cmd) {
  const cifs_cmd_tbl* found = nullptr;
  for (uint32_t i = 0; i < c->cmd_cnt; ++i)
    if ((c->cmds[i].code & 0xFF) == cmd) found = &c->cmds[i];   // the last matching row wins
  return found;
}

// Where the command block at off lies in the message: false when any part of it lies beyond.
bool locate_block(cifs_req* rq, uint32_t off) {
  // A block is a word count, that many 16-bit words, a 16-bit byte count and the data. At offset
  // 32 with 2 words, the byte count is at 37 and the data at 39. Each length is checked before it
  // is used to find the next, and rq changes only when the whole block fits.
  if (!cifs_in_msg(rq, off, 1)) return false;
  uint8_t wc = rq->msg[off];
  uint32_t bc_at = off + 1 + 2u * wc;
  if (!cifs_in_msg(rq, bc_at, 2)) return false;
  uint16_t bc = utl_get_le16(rq->msg + bc_at);
  if (!cifs_in_msg(rq, bc_at + 2, bc)) return false;
  rq->blk = off;
  rq->wc = wc;
  rq->bc = bc;
  rq->data = bc_at + 2;
  return true;
}

// The status field stays zero, meaning success, until cifs_err_reply overwrites it. The copied
// identifiers let the peer match the reply to its request.
void reply_header(const uint8_t* m, uint8_t* r) {
  memset(r, 0, CIFS_HDR_SIZE);
  memcpy(r, "\xFFSMB", 4);
  r[4] = m[4];
  r[9] = FLAGS_REPLY;
  utl_put_le16(r + 10, FLAGS2_DEFAULT);
  memcpy(r + 24, m + 24, 8);   // TID, PID, UID, MID
}

void clnt_open_rows(cifs_block* b, bool only_reset) {
  for (uint32_t i = 0; i < CIFS_CLNT_CNT; ++i) {
    const cifs_conn_row& row = CLNT_ROWS[i];
    if (!row.ip) break;
    cifs_conn* c = &b->clnt[i];
    if (only_reset && !(c->flags & CIFS_RESET)) continue;
    c->rx_timeout = CLNT_RX_MS;
    c->tx_timeout = CLNT_TX_MS;
    cifs_conn_open(c, &row, false);
  }
}

}  // namespace

// The row index is also the connection's index in the block. The socket ids 4 to 9 must stay apart
// from the client rows' 0 to 3.
extern "C" const cifs_conn_row cifs_svr_rows[CIFS_SVR_CNT] = {
    {4, TCP_ROW_WORD, 4, 0, 0, cifs_share_tbl, 4}, {5, TCP_ROW_WORD, 4, 0, 0, cifs_share_tbl, 4},
    {6, TCP_ROW_WORD, 4, 0, 0, cifs_share_tbl, 4}, {7, TCP_ROW_WORD, 4, 0, 0, cifs_share_tbl, 4},
    {8, TCP_ROW_WORD, 4, 0, 0, cifs_share_tbl, 4}, {9, TCP_ROW_WORD, 4, 0, 0, cifs_share_tbl, 4},
};

extern "C" const cifs_cmd_tbl cifs_svr_cmds[] = {
    {0x004, "CLOSE", cifs_close},       {0x006, "DELETE", cifs_delete},         {0x02B, "ECHO", cifs_echo},
    {0x034, "FINDCLOSE", cifs_findclose}, {0x005, "FLUSH", cifs_flush},       {0x124, "LOCKINGX", cifs_lockingx},
    {0x174, "LOGOFFX", cifs_logoffx},   {0x072, "NEGPROT", cifs_negprot},       {0x1A2, "NT_CREATEX", cifs_nt_createx},
    {0x12E, "READX", cifs_readx},       {0x007, "RENAME", cifs_rename},         {0x001, "RMDIR", cifs_rmdir},
    {0x173, "SESSSETUPX", cifs_sesssetupx}, {0x032, "TRANS2", cifs_trans2},   {0x175, "TREE_CONX", cifs_tree_conx},
    {0x071, "TREE_DIS", cifs_tree_dis}, {0x00B, "WRITE", cifs_write},           {0x12F, "WRITEX", cifs_writex},
};
extern "C" const uint32_t cifs_svr_cmd_cnt = sizeof cifs_svr_cmds / sizeof cifs_svr_cmds[0];
static_assert(sizeof cifs_svr_cmds / sizeof cifs_svr_cmds[0] == 18);

// Length of the text at off without its terminator, or -1 when off is outside the message or no
// zero byte follows within it. The search never leaves the message.
int32_t cifs_text_len(const cifs_req* rq, uint32_t off) {
  if (off >= rq->msg_len) return -1;
  const void* z = memchr(rq->msg + off, 0, rq->msg_len - off);
  return z ? static_cast<int32_t>(static_cast<const uint8_t*>(z) - (rq->msg + off)) : -1;
}

extern "C" cifs_block* cifs_block_get(void) {
  static cifs_block* g_block = nullptr;
  if (g_block) return g_block;
  void* want = reinterpret_cast<void*>(uintptr_t{CIFS_BLOCK_ADDR});
  // A kernel that doesn't know MAP_FIXED_NOREPLACE takes the address as a mere hint and may map
  // elsewhere, hence the comparison and the unmapping. A failure isn't remembered, so the next
  // call tries again.
  void* p = mmap(want, sizeof(cifs_block), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE,
                 -1, 0);
  if (p != want) {
    if (p != MAP_FAILED) munmap(p, sizeof(cifs_block));
    return nullptr;
  }
  g_block = static_cast<cifs_block*>(p);
  return g_block;
}

extern "C" uint32_t cifs_map_err(int32_t code) {
  for (const err_row& r : ERR_TBL)
    if (r.code == code) return r.status;
  return ST_UNSUCCESSFUL;
}

// Writes an empty block of 3 bytes (no words, no data), the size cifs_build_reply adds for it. A
// nonzero status below ST_NT_FIRST is in the older DOS form, so the NT-status flag is taken out:
// 0x4001 becomes 0x0001.
extern "C" void cifs_err_reply(uint8_t* blk, uint8_t* rhdr, uint32_t status) {
  blk[0] = 0;
  blk[1] = blk[2] = 0;
  utl_put_le32(rhdr + 5, status);
  if (status && status < ST_NT_FIRST) utl_put_le16(rhdr + 10, utl_get_le16(rhdr + 10) & ~FLAGS2_NT_STATUS);
}

// Only marks the connection. The socket and buffers stay as they are until the next reset pass, so
// this can be called in the middle of a request.
extern "C" void cifs_conn_fault(cifs_conn* c, bool quiet) {
  c->flags |= CIFS_RESET;
  if (!quiet) UTL_rpt_err(SRC, __LINE__, 0, nullptr);
}

// ---- contexts ----

extern "C" void cifs_conn_open(cifs_conn* c, const cifs_conn_row* row, bool server) {
  // The assignment also drops CIFS_RESET, so a successful open isn't repeated in the next round.
  c->flags = server ? CIFS_NO_LOCAL_ADDR | CIFS_SERVER : CIFS_NO_LOCAL_ADDR;
  c->buf_size = CIFS_MSG_MAX;
  c->rx_cnt = 0;
  memset(c->rx, 0, sizeof c->rx);
  // No logon is possible on a context without a fresh challenge: it waits for the next round.
  if (!cifs_new_challenge(c->challenge)) {
    // Returning here leaves the old socket in c->sk. The fault sets CIFS_RESET again, and the next
    // attempt closes that socket.
    memset(c->challenge, 0, sizeof c->challenge);
    cifs_conn_fault(c, false);
    return;
  }
  // A server connection that starts over waits for its old peer at most one round.
  if (valid_sk(c->sk)) in_krnl([&] { return IOP_pvg_sk_close(c->sk, server ? static_cast<int32_t>(CIFS_WAIT_MS) : c->tx_timeout); });
  c->sk = 0;
  c->shares = row->shares;
  c->share_cnt = row->share_cnt;
  c->peer = IOP_sk_addr_type{};
  memcpy(&c->peer, &row->addr_word, 4);
  memcpy(&c->peer.addr, &row->ip, 4);
  c->peer.family = static_cast<uint8_t>(row->addr_len);
  c->local = IOP_sk_addr_type{};
  c->sk = in_krnl([&] { return IOP_pvg_sk_create_id(row->sk_id); });
  if (!valid_sk(c->sk)) return;
  if (server) {
    in_krnl([&] { return IOP_pvg_sk_accept(c->sk, &c->peer, 0); });
  } else {
    in_krnl([&] { return IOP_pvg_sk_connect(c->sk, 0); });
  }
  in_krnl([&] { return IOP_pvg_sk_get_addr(c->sk, &c->local, &c->peer); });
}

extern "C" void cifs_wait_init(IOP_sk_wait_type* w) {
  memset(w, 0, sizeof *w);
  w->timeout = CIFS_WAIT_MS;
}

// A full set drops the handle without a report. Duplicates aren't looked for, so a caller must
// remove the old entry first.
extern "C" void cifs_wait_add(IOP_sk_wait_type* w, uint32_t h) {
  if (w->count >= IOP_SK_WAIT_MAX) {
    w->count = IOP_SK_WAIT_MAX;
    return;
  }
  uint32_t i = w->count++;
  w->handle[i] = h;
  w->wanted[i] = WAIT_KIND;
  w->alive[i] = WAIT_ALIVE;
  w->result[i] = 0;
}

// Later entries move down in all four arrays together, because the first count entries must stay
// contiguous and matched by index. An unknown handle changes nothing.
extern "C" void cifs_wait_del(IOP_sk_wait_type* w, uint32_t h) {
  for (uint32_t i = 0; i < w->count; ++i) {
    if (w->handle[i] != h) continue;
    for (uint32_t k = i; k + 1 < w->count; ++k) {
      w->handle[k] = w->handle[k + 1];
      w->wanted[k] = w->wanted[k + 1];
      w->alive[k] = w->alive[k + 1];
      w->result[k] = w->result[k + 1];
    }
    --w->count;
    return;
  }
}

extern "C" void cifs_svr_reset(cifs_conn* c, uint32_t idx, IOP_sk_wait_type* w) {
  cifs_files_close(c, nullptr, CIFS_ANY);
  // Tree connections and logons belong to the previous peer; the next one must establish its own.
  memset(c->trees, 0, sizeof c->trees);
  memset(c->logged_on, 0, sizeof c->logged_on);
  c->cmds = cifs_svr_cmds;
  c->cmd_cnt = cifs_svr_cmd_cnt;
  c->rx_timeout = 0;
  c->tx_timeout = CIFS_SEND_MS;
  // Taken before the open, which replaces c->sk; without it the stale handle couldn't be found in
  // the wait set.
  uint32_t old = c->sk;
  cifs_conn_open(c, &cifs_svr_rows[idx], true);
  // An unchanged handle keeps its existing entry, which avoids adding it twice.
  if (c->sk != old) {
    if (valid_sk(old)) cifs_wait_del(w, old);
    if (valid_sk(c->sk)) cifs_wait_add(w, c->sk);
  }
}

// ---- framing ----

extern "C" int32_t cifs_recv(cifs_conn* c, int32_t timeout) {
  if (c->rx_cnt > RX_CAP) c->rx_cnt = RX_CAP;
  bool oversize = false;
  // Two passes let one call take the header and then the body. For a 104-byte frame, pass one asks
  // for 4 bytes and pass two for 100. A call that resumes a partial frame reads just once.
  // Results: 0 whole message, positive bytes still missing, -1 nothing now, -16 connection
  // faulted, -3 keep-alive on a server connection, -15 other frame dropped.
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t want = missing(c, &oversize);
    if (oversize) {
      // A frame that can never complete: the connection starts over instead of hanging.
      c->rx_cnt = 0;
      cifs_conn_fault(c, true);
      return -16;
    }
    if (!want) break;
    IOP_sk_xfer_type x{addr_of(c->rx + c->rx_cnt), want, 0, static_cast<uint32_t>(timeout)};
    int32_t r = in_krnl([&] { return IOP_pvg_sk_recv_swi(c->sk, &x); });
    if (r == ERR_TIMEOUT) {
      // The header has already arrived, so the missing count is reported below and the bytes stay
      // for the next call.
      if (pass) break;
      return -1;
    }
    if (r < 0) {
      // A receive error on a socket still open or connecting counts as nothing to read; otherwise
      // the connection is marked for reset.
      IOP_sk_status_type st{};
      if (in_krnl([&] { return IOP_pvg_sk_status(c->sk, &st); }) == 0 && (st.status & WAIT_ALIVE)) return -1;
      cifs_conn_fault(c, true);
      return -16;
    }
    // The local address is fetched again with the first received data, then not again until the
    // connection reopens.
    if (c->flags & CIFS_NO_LOCAL_ADDR) {
      in_krnl([&] { return IOP_pvg_sk_get_addr(c->sk, &c->local, nullptr); });
      c->flags &= ~CIFS_NO_LOCAL_ADDR;
    }
    c->rx_cnt = static_cast<uint16_t>(c->rx_cnt + static_cast<uint32_t>(r));
    bool first_of_frame = c->rx_cnt == static_cast<uint32_t>(r);
    if (!first_of_frame) break;
  }
  // Repeated because the last read may have just completed the header, for instance when it came
  // as 2 and 2 bytes.
  uint32_t want = missing(c, &oversize);
  if (oversize) {
    c->rx_cnt = 0;
    cifs_conn_fault(c, true);
    return -16;
  }
  if (want) return static_cast<int32_t>(want);
  if (is_smb_frame(c)) {
    uint32_t end = c->rx_cnt;
    // The two zero bytes aren't counted in rx_cnt, so the message length is unchanged.
    if (end + 2 <= sizeof c->rx) c->rx[end] = c->rx[end + 1] = 0;
    return 0;
  }
  bool keep_alive = c->rx[0] == KEEP_ALIVE && c->rx[1] == 0 && c->rx[2] == 0 && c->rx[3] == 0;
  c->rx_cnt = 0;
  return keep_alive && (c->flags & CIFS_SERVER) ? -3 : -15;
}

// len excludes the 4-byte frame header, which the caller must have filled in already.
extern "C" int32_t cifs_send(cifs_conn* c, uint8_t* frame, uint32_t len, int32_t timeout) {
  IOP_sk_xfer_type x{addr_of(frame), len + 4, IOP_SK_PUSH, static_cast<uint32_t>(timeout)};
  int32_t r = in_krnl([&] { return IOP_pvg_sk_send_swi(c->sk, &x); });
  if (r < 0) {
    if (r == ERR_SOCK_CLOSED || r == ERR_CONN_CLOSING || r == ERR_CONN_RESET) cifs_conn_fault(c, true);
    return -1;
  }
  if (static_cast<uint32_t>(r) < len + 4) {
    // After a partial send the peer would take the next reply as the rest of this one, so the
    // connection must start over.
    cifs_conn_fault(c, true);
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return static_cast<int32_t>(len + 4 - static_cast<uint32_t>(r));
  }
  return 0;
}

// ---- dispatch ----

extern "C" uint32_t cifs_build_reply(cifs_conn* c, uint8_t* reply) {
  const uint8_t* m = c->rx + 4;
  uint8_t* r = reply + 4;
  uint32_t size = c->buf_size;
  reply_header(m, r);
  uint32_t built = CIFS_HDR_SIZE;
  cifs_req rq{};
  rq.msg = m;
  rq.msg_len = c->rx_cnt >= 4 ? c->rx_cnt - 4u : 0;
  rq.uid = utl_get_le16(m + 28);
  rq.rhdr = r;
  uint8_t cmd = m[4];
  uint32_t blk = CIFS_HDR_SIZE;
  uint32_t last_len = 0;
  // The peer chooses the offsets in a chain and could point back to an earlier block; the fixed
  // limit ends such a loop.
  for (uint32_t n = 0; n < CIFS_CHAIN_MAX && built < size; ++n) {
    uint8_t* out = r + built;
    uint32_t room = size - built;
    if (!locate_block(&rq, blk) || (m[9] & FLAGS_REPLY)) {
      cifs_conn_fault(c, false);
      UTL_rpt_err(SRC, __LINE__, 0, nullptr);
      cifs_err_reply(out, r, ST_UNSUCCESSFUL);
      built += 3;
      last_len = 3;
      break;
    }
    const cifs_cmd_tbl* row = cmd_row(c, cmd);
    if (!row) {
      cifs_err_reply(out, r, ST_NOT_IMPLEMENTED);
      built += 3;
      last_len = 3;
      break;
    }
    out[0] = 0;
    out[1] = out[2] = 0;
    uint32_t len = 0;
    uint32_t st = room >= 3 ? row->fn(c, &rq, out, room, &len) : ST_UNSUCCESSFUL;
    // Blocks already built stay in the reply, while the header takes the failing command's status
    // and the chain ends.
    if (st != ST_OK) {
      cifs_err_reply(out, r, st);
      built += 3;
      last_len = 3;
      break;
    }
    if (len > room) len = room;
    built += len;
    last_len = len;
    // Five bytes are the least that hold the word count, next command, reserved byte and 16-bit
    // offset written below.
    if (!(row->code & CIFS_ANDX) || len < 5) break;
    uint8_t next = m[blk + 1];
    out[1] = next;
    out[2] = 0;
    // Offsets count from the SMB header. If the first block brings built from 32 to 73, the next
    // reply block starts at 73.
    utl_put_le16(out + 3, built);
    if (next == CIFS_ANDX_NONE) break;
    cmd = next;
    blk = utl_get_le16(m + blk + 3);
  }
  // A reply that fills the buffer exactly (a read of the largest size) is still sent.
  if (!last_len || built > size) return 0;
  reply[0] = 0;
  // The length is big-endian and excludes these 4 bytes: 300 is sent as 00 01 2C.
  reply[1] = static_cast<uint8_t>(built >> 16);
  reply[2] = static_cast<uint8_t>(built >> 8);
  reply[3] = static_cast<uint8_t>(built);
  return built;
}

extern "C" void cifs_dispatch(cifs_conn* c) {
  cifs_block* b = cifs_block_get();
  if (!b) return;
  // All connections share one reply buffer, so each reply must be sent before the next is built.
  uint32_t len = cifs_build_reply(c, b->reply);
  if (len) cifs_send(c, b->reply, len, c->tx_timeout);
}

// ---- tasks ----

extern "C" void cifs_svr_round(cifs_block* b) {
  // The result isn't used: every connection is polled without waiting, so marked connections are
  // reopened even in a round without traffic.
  in_krnl([&] { return IOP_pvg_sk_wait_for_status(&b->wait); });
  for (uint32_t i = 0; i < CIFS_SVR_CNT; ++i) {
    cifs_conn* c = &b->svr[i];
    if (c->flags & CIFS_RESET) cifs_svr_reset(c, i, &b->wait);
    if (cifs_recv(c, 0) == 0) {
      cifs_dispatch(c);
      // Frees the buffer for the next frame. A partial frame, for which cifs_recv returns nonzero,
      // keeps its bytes.
      c->rx_cnt = 0;
    }
  }
}

// Needs the block as NETSHARE_clnt leaves it, so it must not run before that task's start event.
extern "C" void NETSHARE_svr(void) {
  cifs_block* b = cifs_block_get();
  if (!b) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "connection block not mapped");
    return;
  }
  for (;;) cifs_svr_round(b);
}

extern "C" void NETSHARE_clnt(void) {
  fil_usr_dyn_linker();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  cifs_block* b = cifs_block_get();
  if (!b) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "connection block not mapped");
    return;
  }
  cifs_settings_load(nullptr);
  memset(b->svr, 0, sizeof b->svr);
  // The reset mark makes the first server round open all the sockets; the wait set must be
  // initialised before then.
  for (cifs_conn& c : b->svr) c.flags = CIFS_RESET;
  cifs_wait_init(&b->wait);
  tsk_usr_send_evnt(NETSHARE_SVR_TASK, TSK_EVNT_START);
  memset(b->clnt, 0, sizeof b->clnt);
  for (cifs_conn& c : b->clnt) c.flags = CIFS_RESET;
  // The client rows carry no requests; they connect out only where the settings ask for it.
  bool clients = cifs_client_rows_on();
  if (clients) clnt_open_rows(b, false);
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    // The event bits aren't examined: any event makes the marked client connections reopen.
    if (clients) clnt_open_rows(b, true);
  }
}
