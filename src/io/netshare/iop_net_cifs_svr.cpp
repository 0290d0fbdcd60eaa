// The file server's commands: negotiation, session setup and logoff, tree connect and
// disconnect, open or create, close, flush, locking, read, write, echo, delete, rename and
// remove-directory. Each checks its request against the received message before any work.
#include <cstdio>
#include <cstring>

#include "fil_usr.h"
#include "iop_net_cifs.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_net_cifs_svr";

enum : uint32_t {
  // The smallest reply buffer a client may announce at session setup.
  BUF_MIN = 256,
  ZERO_PIECE = 512,
  WRITE_OFST_LIMIT = 0x80000000u,
  FMT_DIALECT = 0x02,
  FMT_ASCII = 0x04,
  FMT_DATA = 0x01,
  NEG_WC = 17,
  SESS_WC = 13,
  TREE_WC = 4,
  CREATE_WC = 24,
  CREATE_REPLY_WC = 34,
  READX_REPLY_WC = 12,
  READX_HDR = 27,       // reply block bytes before the data
  WRITEX_REPLY_WC = 6,
  FLAGS2_UNICODE = 0x8000,
};

// Kernel open modes.
enum : uint32_t {
  MODE_WRITE = 0x2,
  MODE_READ = 0x4,
  MODE_CREATE = 0x8,
  MODE_EXCL = 0x10,
  MODE_SYNC = 0x80,
  MODE_DIR = 0x100,
};

// NT_CREATEX options.
enum : uint32_t {
  OPT_DIRECTORY = 0x1,
  OPT_NON_DIRECTORY = 0x40,
  OPT_DELETE_ON_CLOSE = 0x1000,
};

const char DIALECT[] = "\x02NT LM 0.12";   // with its terminator: 12 bytes
const char DOMAIN[] = "tkr_aviation";
const char NATIVE_OS[] = "Tavrik Aviation 1.0";
const char NATIVE_LM[] = "Tavrik LM 1.0";
constexpr uint64_t SYSTEM_TIME = 116444736000000000ULL;

const uint8_t* blk(const cifs_req* rq) { return rq->msg + rq->blk; }
// Offsets count from the block's word count byte, so word i lies at 1 + 2 * i. Nothing is
// bounds-checked here: a handler must have compared rq->wc with the layout it expects before
// reading.
uint16_t w16(const cifs_req* rq, uint32_t off) { return utl_get_le16(blk(rq) + off); }
uint32_t w32(const cifs_req* rq, uint32_t off) { return utl_get_le32(blk(rq) + off); }
// Two little-endian halves, low half first; the 64-bit reply fields lie at odd addresses, so they
// are written bytewise.
void put64(uint8_t* p, uint64_t v) {
  utl_put_le32(p, static_cast<uint32_t>(v));
  utl_put_le32(p + 4, static_cast<uint32_t>(v >> 32));
}

// A reply block of wc words and bc data bytes: word count and byte count in place, zeroed
// words; false when it does not fit the room.
bool reply_block(uint8_t* out, uint32_t room, uint8_t wc, uint32_t bc, uint32_t* len) {
  // One word count byte, the words, two byte count bytes, then the data: 17 words and 21 data
  // bytes take 3 + 34 + 21 = 58.
  uint32_t n = 3u + 2u * wc + bc;
  // Nothing is written when this fails, so the handler can still return a status. The data bytes
  // are left for the handler to fill.
  if (n > room || bc > 0xFFFF) return false;
  out[0] = wc;
  memset(out + 1, 0, 2u * wc);
  utl_put_le16(out + 1 + 2u * wc, bc);
  *len = n;
  return true;
}

// Valid only after reply_block, as it reads the word count back from out[0].
uint8_t* reply_data(uint8_t* out) { return out + 3 + 2u * out[0]; }

// The text at message offset off, terminated inside the message; null otherwise.
const char* text_at(const cifs_req* rq, uint32_t off, int32_t* len) {
  int32_t n = cifs_text_len(rq, off);
  if (len) *len = n;
  return n < 0 ? nullptr : reinterpret_cast<const char*>(rq->msg + off);
}

// A path of a file command: "\name" after buffer format 4 at data offset at, joined onto the
// share's path. The status to answer, or ST_OK with *next the offset behind its terminator.
uint32_t ascii_path(const cifs_req* rq, const cifs_share* s, uint32_t at, bool need_name, char* out, uint32_t* next) {
  // The format byte must itself lie inside the message before it is read.
  if (!cifs_in_msg(rq, at, 1) || rq->msg[at] != FMT_ASCII) return ST_INVALID_PARAMETER;
  int32_t n = 0;
  const char* name = text_at(rq, at + 1, &n);
  if (!name) return ST_INVALID_PARAMETER;
  // Delete and remove-directory ask for a leading backslash and at least one character behind it;
  // rename does not.
  if (need_name && (n < 2 || name[0] != '\\')) return ST_INVALID_PARAMETER;
  int32_t j = cifs_path_join(s->path, name, out, CIFS_PATH_MAX);
  if (j == ERR_PERM) return ST_ACCESS_DENIED;
  if (j <= 0) return ST_INVALID_PARAMETER;
  // With at = 35 and the name "\a.txt" (n = 6) the next field starts at 43: one format byte, six
  // characters, one terminator.
  if (next) *next = at + 1 + static_cast<uint32_t>(n) + 1;
  return ST_OK;
}

uint32_t empty_reply(uint8_t* out, uint32_t room, uint32_t* len) {
  return reply_block(out, room, 0, 0, len) ? ST_OK : ST_UNSUCCESSFUL;
}

uint32_t andx_only_reply(uint8_t* out, uint32_t room, uint8_t wc, uint32_t* len) {
  return reply_block(out, room, wc, 0, len) ? ST_OK : ST_UNSUCCESSFUL;
}

// The open mode of an NT_CREATEX request.
uint32_t create_mode(uint32_t access, uint32_t disposition) {
  // The low two bits are the read-data and write-data rights; with neither set the file is opened
  // for reading.
  uint32_t m;
  switch (access & 0x3) {
    case 2: m = MODE_WRITE; break;
    case 3: m = MODE_WRITE | MODE_READ; break;
    default: m = MODE_READ; break;
  }
  // The generic read and write rights add to the mode. Access 0xC0000000 with disposition 5 gives
  // read, write and create: 0x4 | 0x2 | 0x8 = 0xE.
  if (access & 0x80000000u) m |= MODE_READ;
  if (access & 0x40000000u) m |= MODE_WRITE;
  if (access & 0x100000u) m |= MODE_SYNC;
  // Disposition 2 creates and must not find the file; 3 and 5 create it when it is missing; 1 and
  // 4 need an existing one.
  if (disposition == 2) m |= MODE_CREATE | MODE_EXCL;
  if (disposition == 3 || disposition == 5) m |= MODE_CREATE;
  return m;
}

// The status of a write the file layer refused: a store without room for the bytes (a card
// without free clusters, the RAM file system without free pages) is a full disk to the client.
uint32_t write_status(int32_t code) {
  return code == ERR_NOSPC || code == ERR_NOMEM ? ST_DISK_FULL : cifs_map_err(code);
}

// The write of both write commands: zeros up to an offset beyond the end, then the data.
// The status to answer; on ST_OK the count written in *written, fewer than len when the
// store filled up part way (the client writes the rest again and is then told the disk is full).
uint32_t write_at(cifs_conn* c, const cifs_req* rq, uint16_t fid, uint64_t ofst, const uint8_t* data, uint32_t len,
                  uint32_t* written) {
  // The limit keeps offsets within the signed 32-bit sizes that FIL_vfs_size returns.
  if (ofst >= WRITE_OFST_LIMIT || len > 0xFFFF) return ST_INVALID_PARAMETER;
  cifs_file* f = cifs_file_find(c, fid);
  if (!f || (f->flags & CIFS_F_DIR)) return cifs_map_err(ERR_BADFUNC);
  // The look-up above ignores the owner; this one fails when the file belongs to another user.
  int32_t h = cifs_file_hndl(c, fid, rq->uid);
  if (h < 0) return cifs_map_err(h);
  int32_t size = FIL_vfs_size(h);
  if (size < 0) return cifs_map_err(size);
  static const uint8_t zeros[ZERO_PIECE] = {};
  // Nothing happens here when the offset is at or before the end. Otherwise the gap is filled in
  // pieces of at most 512 bytes, so that it reads as zeros. If the store fills up on the way, the
  // zeros already written stay.
  for (int64_t at = size; static_cast<uint64_t>(at) < ofst;) {
    uint64_t left = ofst - static_cast<uint64_t>(at);
    uint32_t k = left < ZERO_PIECE ? static_cast<uint32_t>(left) : ZERO_PIECE;
    int32_t r = fil_usr_write_ofst(h, zeros, k, &at);
    if (r < 0) return write_status(r);
    // A write of nothing must end the loop, or it would never finish.
    if (r == 0) return ST_DISK_FULL;
    at += r;
  }
  int64_t pos = static_cast<int64_t>(ofst);
  int32_t r = fil_usr_write_ofst(h, data, len, &pos);
  if (r < 0) return write_status(r);
  // A zero count is an error only when data was asked for; a request of length 0 succeeds.
  if (r == 0 && len > 0) return ST_DISK_FULL;
  *written = static_cast<uint32_t>(r) <= len ? static_cast<uint32_t>(r) : len;
  return ST_OK;
}

}  // namespace

// ---- session ----

extern "C" uint32_t cifs_negprot(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->bc == 0) return ST_INVALID_PARAMETER;
  const uint8_t* d = rq->msg + rq->data;
  int32_t index = -1;
  uint32_t dialects = 0;
  for (uint32_t i = 0; i < rq->bc; ++i) {
    // A dialect begins with the format byte 2 at the start or directly behind a terminator. A 2
    // inside a name therefore does not count.
    bool starts = d[i] == FMT_DIALECT && (i == 0 || d[i - 1] == 0);
    if (!starts) continue;
    // The terminator is part of the comparison, so a longer name with this prefix fails. The
    // length test keeps memcmp inside the data bytes.
    if (rq->bc - i >= sizeof DIALECT && memcmp(d + i, DIALECT, sizeof DIALECT) == 0) {
      index = static_cast<int32_t>(dialects);
      break;
    }
    // The reply names the dialect by its position: offered second, it gets index 1.
    ++dialects;
  }
  if (index < 0) return ST_INVALID_PARAMETER;
  // A peer that asks for Unicode reads the domain name as UTF-16LE whatever the capabilities say.
  bool unicode = utl_get_le16(rq->msg + 10) & FLAGS2_UNICODE;
  // sizeof counts the terminator, so the domain takes 13 bytes, or 26 in UTF-16; with the
  // challenge the byte count is 21 or 34.
  uint32_t domain_len = unicode ? 2 * sizeof DOMAIN : sizeof DOMAIN;
  if (!reply_block(out, room, NEG_WC, CIFS_CHALLENGE_SIZE + domain_len, len)) return ST_UNSUCCESSFUL;
  // The security mode is a single byte, which puts the later fields at odd offsets; the last one,
  // at 33, ends the 34 bytes of the 17 words.
  uint8_t* w = out + 1;
  utl_put_le16(w + 0, static_cast<uint32_t>(index));
  w[2] = 3;                                  // user-level security, challenge-response
  utl_put_le16(w + 3, 3);                    // MaxMpxCount
  utl_put_le16(w + 5, 1);                    // MaxNumberVcs
  utl_put_le32(w + 7, c->buf_size);          // MaxBufferSize
  utl_put_le32(w + 11, c->buf_size);         // MaxRawSize
  utl_put_le32(w + 15, 0);                   // SessionKey
  utl_put_le32(w + 19, 0x250);               // NT SMBs, NT status codes, NT find
  put64(w + 23, SYSTEM_TIME);
  utl_put_le16(w + 31, 0);                   // ServerTimeZone
  w[33] = CIFS_CHALLENGE_SIZE;
  uint8_t* data = reply_data(out);
  // The client's response is later checked against this same challenge in c, so it must not change
  // between negotiation and session setup.
  memcpy(data, c->challenge, CIFS_CHALLENGE_SIZE);
  if (unicode) {
    cifs_to_utf16(DOMAIN, data + CIFS_CHALLENGE_SIZE, sizeof DOMAIN);
    // The reply's flag tells the peer how to read the domain text.
    utl_put_le16(rq->rhdr + 10, utl_get_le16(rq->rhdr + 10) | FLAGS2_UNICODE);
  } else {
    memcpy(data + CIFS_CHALLENGE_SIZE, DOMAIN, sizeof DOMAIN);
  }
  return ST_OK;
}

extern "C" uint32_t cifs_sesssetupx(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != SESS_WC) return ST_INVALID_PARAMETER;
  // The four AndX bytes take offsets 1 to 4, so the client's buffer size is at 5. The lengths of
  // the two password responses are at 15 and 17.
  uint16_t max_buf = w16(rq, 5);
  uint16_t ci_len = w16(rq, 15);
  uint16_t cs_len = w16(rq, 17);
  // The first response is either a full 24 bytes or a single byte.
  if (max_buf < BUF_MIN || (ci_len != 24 && ci_len != 1)) return ST_INVALID_PARAMETER;
  // Both responses lie back to back at the start of the data, with the account name behind them.
  // The offsets are sums of peer-given lengths and are checked before use.
  uint32_t ci = rq->data, cs = ci + ci_len, name_at = cs + cs_len;
  if (!cifs_in_msg(rq, ci, ci_len) || !cifs_in_msg(rq, cs, cs_len)) return ST_INVALID_PARAMETER;
  int32_t name_len = 0;
  const char* account = text_at(rq, name_at, &name_len);
  // The text behind the account name must be terminated too, though its content is not used.
  if (!account || !text_at(rq, name_at + static_cast<uint32_t>(name_len) + 1, nullptr)) return ST_INVALID_PARAMETER;
  // The size can shrink but not grow here, and does so even when the logon then fails.
  if (max_buf < c->buf_size) c->buf_size = max_buf;
  // The second response is preferred; the first is used when the second is empty.
  uint32_t resp = cs_len ? cs : ci;
  uint32_t resp_len = cs_len ? cs_len : ci_len;
  uint16_t uid = CIFS_UID_NONE;
  // A response shorter than the 24 bytes of the check can match nothing.
  uint32_t st = resp_len >= CIFS_RESPONSE_SIZE ? cifs_check_pwd(account, rq->msg + resp, c->challenge, &uid)
                                               : ST_WRONG_PASSWORD;
  // The uid test guards the index into logged_on below. An unknown account and a wrong password
  // give the same status, so the peer cannot tell which names exist.
  if (st != ST_OK || uid >= CIFS_UID_CNT) {
    utl_put_le16(rq->rhdr + 28, CIFS_UID_NONE);
    return ST_LOGON_FAILURE;
  }
  utl_put_le16(rq->rhdr + 28, uid);
  c->logged_on[uid] = 1;
  // Commands further down the same chain, such as a tree connect, take the new user id from here
  // because the header still carries the old one.
  rq->uid = uid;
  rq->uid_granted = true;
  uint32_t bc = sizeof NATIVE_OS + sizeof NATIVE_LM + sizeof DOMAIN;
  if (!reply_block(out, room, 3, bc, len)) return ST_UNSUCCESSFUL;
  uint8_t* d = reply_data(out);
  memcpy(d, NATIVE_OS, sizeof NATIVE_OS);
  memcpy(d + sizeof NATIVE_OS, NATIVE_LM, sizeof NATIVE_LM);
  memcpy(d + sizeof NATIVE_OS + sizeof NATIVE_LM, DOMAIN, sizeof DOMAIN);
  return ST_OK;
}

extern "C" uint32_t cifs_logoffx(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 2 || !cifs_uid_logged_on(c, rq->uid)) return ST_INVALID_PARAMETER;
  // All of the user's files on this connection are closed, whichever share they are on. The trees
  // stay connected, but cifs_tree_for refuses them to a user who is not logged on.
  cifs_files_close(c, nullptr, rq->uid);
  c->logged_on[rq->uid] = 0;
  return andx_only_reply(out, room, 2, len);
}

extern "C" uint32_t cifs_tree_conx(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (!cifs_uid_logged_on(c, rq->uid)) return ST_DOS_BAD_UID;
  if (rq->wc != TREE_WC) return ST_INVALID_PARAMETER;
  uint16_t flags = w16(rq, 5);
  uint16_t pw_len = w16(rq, 7);
  // The request to disconnect a tree first is not taken, and a share password is at most its one
  // terminator byte.
  if ((flags & 0x1) || pw_len > 1) return ST_INVALID_PARAMETER;
  int32_t path_len = 0;
  // The path starts behind the password, and the service name behind the path's terminator.
  uint32_t path_at = rq->data + pw_len;
  const char* path = text_at(rq, path_at, &path_len);
  if (!path) return ST_INVALID_PARAMETER;
  const char* service = text_at(rq, path_at + static_cast<uint32_t>(path_len) + 1, nullptr);
  if (!service || (strcmp(service, "?????") != 0 && strcmp(service, "A:") != 0)) return ST_INVALID_PARAMETER;
  // Two backslashes, the server, a backslash and the share.
  if (path_len < 5 || path[0] != '\\' || path[1] != '\\') return ST_INVALID_PARAMETER;
  const char* sep = strchr(path + 2, '\\');
  if (!sep || sep == path + 2 || !sep[1] || strchr(sep + 1, '\\')) return ST_INVALID_PARAMETER;
  uint16_t tid = 0;
  uint32_t st = cifs_tree_add(c, sep + 1, rq->uid, &tid);
  if (st != ST_OK) return st;
  static const char SVC[] = "A:";
  static const char FS[] = "tavrik_fs";
  if (!reply_block(out, room, 3, sizeof SVC + sizeof FS, len)) {
    // The peer never learns the id when the reply does not fit, so the tree is taken back.
    cifs_tree_del(c, tid);
    return ST_UNSUCCESSFUL;
  }
  // The tree id travels in the reply header, not in the block.
  utl_put_le16(rq->rhdr + 24, tid);
  uint8_t* d = reply_data(out);
  memcpy(d, SVC, sizeof SVC);
  memcpy(d + sizeof SVC, FS, sizeof FS);
  return ST_OK;
}

extern "C" uint32_t cifs_tree_dis(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 0 || rq->bc != 0) return ST_INVALID_PARAMETER;
  // This also closes the files open on the share.
  uint32_t st = cifs_tree_del(c, cifs_req_tid(rq));
  if (st != ST_OK) return st;
  return empty_reply(out, room, len);
}

// ---- open and close ----

extern "C" uint32_t cifs_nt_createx(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  // The fixed offsets below run up to byte 48 of the block, so the word count must be checked
  // first.
  if (rq->wc != CREATE_WC) return ST_INVALID_PARAMETER;
  uint16_t name_len = w16(rq, 6);
  uint32_t root_fid = w32(rq, 12);
  uint32_t access = w32(rq, 16);
  uint64_t alloc = w32(rq, 20) | static_cast<uint64_t>(w32(rq, 24)) << 32;
  uint32_t disp = w32(rq, 36);
  uint32_t opts = w32(rq, 40);
  // Opening relative to a directory id, reserving space in advance and disposition 0 (supersede)
  // are not served.
  if (root_fid != 0 || disp < 1 || disp > 5 || alloc != 0) return ST_INVALID_PARAMETER;
  if ((opts & OPT_DIRECTORY) && (opts & OPT_NON_DIRECTORY)) return ST_INVALID_PARAMETER;
  if (!cifs_in_msg(rq, rq->data, name_len)) return ST_INVALID_PARAMETER;
  int32_t text = cifs_text_len(rq, rq->data);
  // The text ends at its first zero byte, which may lie directly behind the announced length but
  // not later.
  if (text < 0 || text > name_len) return ST_INVALID_PARAMETER;
  const cifs_share* s = nullptr;
  uint32_t st = cifs_tree_for(c, rq, &s);
  if (st != ST_OK) return st;
  const char* name = reinterpret_cast<const char*>(rq->msg + rq->data);
  char path[CIFS_PATH_MAX];
  int32_t j = cifs_path_join(s->path, name, path, sizeof path);
  if (j == ERR_PERM) return ST_ACCESS_DENIED;
  if (j <= 0) return ST_INVALID_PARAMETER;

  uint32_t mode = create_mode(access, disp);
  // Dispositions 4 and 5 empty the file even when the access bits ask for reading alone, and
  // delete on close removes it, so both count as changes to a protected path.
  bool changes = (mode & (MODE_WRITE | MODE_CREATE)) || (opts & OPT_DELETE_ON_CLOSE) || disp == 4 || disp == 5;
  if (changes && cifs_path_protected(path)) return ST_ACCESS_DENIED;
  bool made_dir = false;
  if (opts & OPT_DIRECTORY) {
    mode |= MODE_DIR;
    if (mode & MODE_CREATE) {
      // A directory cannot be created with write access.
      if (mode & MODE_WRITE) return cifs_map_err(ERR_PERM);
      int32_t r = FIL_vfs_mkdir(path, 0);
      // An existing directory is fine unless disposition 2 demanded a new one.
      if (r < 0 && !(r == ERR_EXIST && disp != 2)) return cifs_map_err(r);
      made_dir = r == ERR_OK;
    }
    // The directory exists by now, so the open below must neither create nor insist on novelty.
    mode &= ~(MODE_CREATE | MODE_EXCL);
  }
  uint32_t action = 1;
  // The first open leaves out the create bit to find out whether the file is there. For
  // dispositions 3 and 5 this separates action 1 (opened) from action 2 (created), which the
  // client is told.
  int32_t h = FIL_vfs_open(path, mode & ~MODE_CREATE, 0);
  if (h < 0 && (mode & MODE_CREATE)) {
    h = FIL_vfs_open(path, mode, 0);
    action = 2;
  }
  // A client that did not ask for a directory, yet did not exclude one, gets it opened as such.
  // With OPT_NON_DIRECTORY the error stands.
  if (h == ERR_ISDIR && !(opts & OPT_NON_DIRECTORY)) {
    h = FIL_vfs_open(path, mode | MODE_DIR, 0);
    action = 1;
    // A directory that cannot be opened for writing is reported as a matter of permission.
    if (h < 0 && (mode & MODE_WRITE)) h = ERR_PERM;
  }
  if (h < 0) return cifs_map_err(h);
  if (made_dir) action = 1;

  fil_stat fs{};
  int32_t r = cifs_fstat(h, &fs);
  bool is_dir = r == ERR_OK && (fs.attr & 0x10);
  // An existing file is emptied for the overwrite dispositions and the status read again, so that
  // the reply shows the new size. A file just created needs no truncation. Action 3 means
  // overwritten.
  if (r == ERR_OK && !is_dir && action != 2 && (disp == 4 || disp == 5)) {
    r = fil_usr_truncate(h, 0, 0);
    if (r == ERR_OK) r = cifs_fstat(h, &fs);
    action = 3;
  }
  if (r != ERR_OK) {
    // Until cifs_file_add succeeds the handle belongs to this function, and each failure must
    // close it.
    fil_usr_close(h);
    return cifs_map_err(r);
  }
  uint8_t flags = static_cast<uint8_t>((is_dir ? CIFS_F_DIR : 0) | (opts & OPT_DELETE_ON_CLOSE ? CIFS_F_DEL_ON_CLOSE : 0));
  int32_t fid = cifs_file_add(c, s, cifs_req_pid(rq), rq->uid, h, flags, name, "");
  if (fid < 0) {
    fil_usr_close(h);
    return cifs_map_err(fid);
  }
  if (!reply_block(out, room, CREATE_REPLY_WC, 0, len)) {
    // The table owns the handle now, so the entry is closed rather than the bare handle; closing h
    // directly would leave a dead entry.
    cifs_file_close(c, static_cast<uint16_t>(fid), CIFS_ANY);
    return ST_UNSUCCESSFUL;
  }
  // Offsets count from the first word. The four AndX bytes come first, and the one-byte oplock
  // level at 4 moves the file id to 5.
  uint8_t* w = out + 1;
  w[4] = 0;   // no oplock: none would ever be broken
  utl_put_le16(w + 5, static_cast<uint32_t>(fid));
  utl_put_le32(w + 7, action);
  put64(w + 11, cifs_time_to_nt(fs.ctime));
  put64(w + 19, cifs_time_to_nt(fs.atime));
  put64(w + 27, cifs_time_to_nt(fs.mtime));
  put64(w + 35, cifs_time_to_nt(fs.mtime));
  // An attribute word of 0 is not sent; 0x80 stands for a normal file.
  utl_put_le32(w + 43, fs.attr ? fs.attr : 0x80);
  put64(w + 47, static_cast<uint32_t>(fs.blocks * fs.blksize));
  put64(w + 55, fs.size);
  w[67] = is_dir ? 1 : 0;
  return ST_OK;
}

extern "C" uint32_t cifs_close(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 3 || rq->bc != 0) return ST_INVALID_PARAMETER;
  // The id is at offset 1, as this command has no AndX bytes; the other two words are not read.
  // Another user's file is answered as a bad handle.
  int32_t r = cifs_file_close(c, w16(rq, 1), rq->uid);
  if (r != ERR_OK) return cifs_map_err(r);
  return empty_reply(out, room, len);
}

extern "C" uint32_t cifs_findclose(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 1 || rq->bc != 0) return ST_INVALID_PARAMETER;
  // Searches sit in the same table as open files and share its ids, so the same close serves both.
  int32_t r = cifs_file_close(c, w16(rq, 1), rq->uid);
  if (r != ERR_OK) return cifs_map_err(r);
  return empty_reply(out, room, len);
}

extern "C" uint32_t cifs_flush(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 1) return ST_INVALID_PARAMETER;
  uint16_t fid = w16(rq, 1);
  // 0xFFFF asks for all files and has no entry to look up.
  if (fid != 0xFFFF) {
    int32_t h = cifs_file_hndl(c, fid, rq->uid);
    if (h < 0) return cifs_map_err(h);
  }
  // The sync covers the whole file layer, so a given id is merely checked.
  int32_t r = FIL_vfs_sync_all();
  if (r != ERR_OK) return cifs_map_err(r);
  return empty_reply(out, room, len);
}

extern "C" uint32_t cifs_lockingx(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 8) return ST_INVALID_PARAMETER;
  int32_t h = cifs_file_hndl(c, w16(rq, 5), rq->uid);
  if (h < 0) return cifs_map_err(h);
  return andx_only_reply(out, room, 2, len);
}

// ---- read and write ----

extern "C" uint32_t cifs_readx(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if ((rq->wc != 12 && rq->wc != 10) || rq->bc != 0) return ST_INVALID_PARAMETER;
  uint16_t fid = w16(rq, 5);
  uint64_t ofst = w32(rq, 7);
  uint16_t max_cnt = w16(rq, 11);
  // Only the 12-word form carries the upper half of the offset; reading offset 21 in the 10-word
  // form would run past its words.
  if (rq->wc == 12) ofst |= static_cast<uint64_t>(w32(rq, 21)) << 32;
  cifs_file* f = cifs_file_find(c, fid);
  int32_t h = cifs_file_hndl(c, fid, rq->uid);
  // f is used only after this test: a valid handle proves that the entry exists.
  if (h < 0) return cifs_map_err(h);
  if (f->flags & CIFS_F_DIR) return cifs_map_err(ERR_BADFUNC);
  if (room <= READX_HDR) return ST_UNSUCCESSFUL;
  // The client's count is cut to what fits behind the 27 header bytes, so a short answer need not
  // mean the end of the file.
  uint32_t n = max_cnt < room - READX_HDR ? max_cnt : room - READX_HDR;
  int64_t at = static_cast<int64_t>(ofst);
  // The data is read straight into its final place, saving a copy. reply_block later fills just
  // the 27 bytes in front of it and leaves the data alone.
  int32_t r = fil_usr_read_ofst(h, out + READX_HDR, n, &at);
  if (r < 0) return cifs_map_err(r);
  uint32_t got = static_cast<uint32_t>(r);
  reply_block(out, room, READX_REPLY_WC, got, len);
  uint8_t* w = out + 1;
  utl_put_le16(w + 4, 0xFFFF);   // Available
  utl_put_le16(w + 10, got);     // DataLength
  // The data follows the block directly, wherever the block lies in the chain.
  utl_put_le16(w + 12, static_cast<uint32_t>(out - rq->rhdr) + READX_HDR);
  return ST_OK;
}

extern "C" uint32_t cifs_write(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 5) return ST_INVALID_PARAMETER;
  uint16_t fid = w16(rq, 1);
  uint16_t count = w16(rq, 3);
  uint32_t ofst = w32(rq, 5);
  uint32_t d = rq->data;
  // The data begins with a format byte and a length word that must repeat count. The order
  // matters: the byte count is tested before those three bytes are read.
  if (rq->bc < count || rq->bc < 3 || rq->msg[d] != FMT_DATA || utl_get_le16(rq->msg + d + 1) != count ||
      !cifs_in_msg(rq, d + 3, count))
    return ST_INVALID_PARAMETER;
  uint32_t written = 0;
  uint32_t st = write_at(c, rq, fid, ofst, rq->msg + d + 3, count, &written);
  if (st != ST_OK) return st;
  if (!reply_block(out, room, 1, 0, len)) return ST_UNSUCCESSFUL;
  utl_put_le16(out + 1, written);
  return ST_OK;
}

extern "C" uint32_t cifs_writex(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 14 && rq->wc != 12) return ST_INVALID_PARAMETER;
  uint16_t fid = w16(rq, 5);
  uint64_t ofst = w32(rq, 7);
  // The length comes in two halves. bc has 16 bits, so the test below refuses any request with a
  // non-zero upper half, and from then on total equals data_len.
  uint32_t total = static_cast<uint32_t>(w16(rq, 19)) * 65536u + w16(rq, 21);
  uint16_t data_len = w16(rq, 21);
  uint16_t data_off = w16(rq, 23);
  if (rq->wc == 14) ofst |= static_cast<uint64_t>(w32(rq, 25)) << 32;
  // The data's place is given by the peer as an offset from the SMB header, so it is checked
  // against the message, not assumed to follow the block.
  if (rq->bc < total || !cifs_in_msg(rq, data_off, total)) return ST_INVALID_PARAMETER;
  uint32_t written = 0;
  uint32_t st = write_at(c, rq, fid, ofst, rq->msg + data_off, data_len, &written);
  if (st != ST_OK) return st;
  // A short write is reported here but still answered with success and the smaller count.
  if (written != data_len) UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  if (!reply_block(out, room, WRITEX_REPLY_WC, 0, len)) return ST_UNSUCCESSFUL;
  utl_put_le16(out + 5, written);
  return ST_OK;
}

extern "C" uint32_t cifs_echo(cifs_conn*, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  // One request yields one reply block here, so an echo count other than 1 is refused.
  if (rq->wc != 1 || w16(rq, 1) != 1) return ST_INVALID_PARAMETER;
  // The block needs 3 + 2 + bc bytes. With this test passed, reply_block cannot fail and its
  // result needs no check.
  if (5u + rq->bc >= room) return ST_INVALID_PARAMETER;
  reply_block(out, room, 1, rq->bc, len);
  utl_put_le16(out + 1, 1);
  memcpy(reply_data(out), rq->msg + rq->data, rq->bc);
  return ST_OK;
}

// ---- names ----

extern "C" uint32_t cifs_delete(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 1 || rq->bc == 0) return ST_INVALID_PARAMETER;
  const cifs_share* s = nullptr;
  // The share must be known first, because the path is joined onto its root.
  uint32_t st = cifs_tree_for(c, rq, &s);
  if (st != ST_OK) return st;
  char path[CIFS_PATH_MAX];
  st = ascii_path(rq, s, rq->data, true, path, nullptr);
  if (st != ST_OK) return st;
  // One request deletes one named file; patterns are not expanded.
  if (cifs_has_wildcard(path)) return ST_INVALID_PARAMETER;
  if (cifs_path_protected(path)) return ST_ACCESS_DENIED;
  int32_t r = FIL_vfs_delete(path);
  if (r != ERR_OK) return cifs_map_err(r);
  return empty_reply(out, room, len);
}

extern "C" uint32_t cifs_rename(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->wc != 1 || rq->bc == 0) return ST_INVALID_PARAMETER;
  const cifs_share* s = nullptr;
  uint32_t st = cifs_tree_for(c, rq, &s);
  if (st != ST_OK) return st;
  char from[CIFS_PATH_MAX], to[CIFS_PATH_MAX];
  uint32_t next = 0;
  st = ascii_path(rq, s, rq->data, false, from, &next);
  // The second name starts where the first one ended, with its own format byte. Both are joined
  // onto the same share, so a rename cannot cross shares.
  if (st == ST_OK) st = ascii_path(rq, s, next, false, to, nullptr);
  if (st != ST_OK) return st;
  // Both ends count: moving a protected file away and replacing one by a rename are refused alike.
  if (cifs_path_protected(from) || cifs_path_protected(to)) return ST_ACCESS_DENIED;
  int32_t r = FIL_vfs_rename(from, to);
  if (r != ERR_OK) return cifs_map_err(r);
  return empty_reply(out, room, len);
}

extern "C" uint32_t cifs_rmdir(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  if (rq->bc == 0) return ST_INVALID_PARAMETER;
  const cifs_share* s = nullptr;
  uint32_t st = cifs_tree_for(c, rq, &s);
  if (st != ST_OK) return st;
  char path[CIFS_PATH_MAX];
  st = ascii_path(rq, s, rq->data, true, path, nullptr);
  if (st != ST_OK) return st;
  // The check runs on the joined kernel path, so it holds whichever share the directory was
  // reached through.
  if (cifs_path_protected(path)) return ST_ACCESS_DENIED;
  int32_t r = FIL_vfs_rmdir(path);
  if (r != ERR_OK) return cifs_map_err(r);
  return empty_reply(out, room, len);
}
