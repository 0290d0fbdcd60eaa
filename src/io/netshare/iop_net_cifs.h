// The network file server (process 27): SMB file shares of the unit's file system over the
// kernel's TCP sockets. The connection contexts with their framing and command dispatch, the
// accounts, shares and open files they keep, and the command handlers share this header.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fil_pvg.h"
#include "iop_net_pvg.h"
#include "utl_bytes.h"

enum : uint32_t {
  NETSHARE_PROC = 27,
  NETSHARE_CLNT_TASK = 46,
  NETSHARE_SVR_TASK = 47,
  CIFS_SVR_CNT = 6,
  CIFS_CLNT_CNT = 4,
  CIFS_MSG_MAX = 0x7000,              // largest SMB message either way
  CIFS_RX_SIZE = 4 + CIFS_MSG_MAX + 2, // session header, message, two terminating zero bytes
  CIFS_HDR_SIZE = 32,
  CIFS_FILE_CNT = 20,
  CIFS_TREE_SLOTS = 4,
  CIFS_UID_CNT = 4,
  CIFS_NAME_MAX = 128,
  CIFS_PATTERN_MAX = 40,
  CIFS_PATH_MAX = 128,
  CIFS_CHALLENGE_SIZE = 8,
  CIFS_RESPONSE_SIZE = 24,
  CIFS_TID_BASE = 0xF000,
  CIFS_UID_NONE = 0xFFFF,
  CIFS_SK_SVR_FIRST = 4,
  CIFS_SK_CLNT_FIRST = 0,
  CIFS_WAIT_MS = 1000,
  CIFS_SEND_MS = 30000,
  CIFS_CHAIN_MAX = 1001,
  CIFS_BLOCK_ADDR = 0x7E400000u,      // the contexts and the reply buffer in simulated memory
};

// Status words sent to the peer.
enum : uint32_t {
  ST_OK = 0,
  ST_UNSUCCESSFUL = 0xC0000001u,
  ST_NOT_IMPLEMENTED = 0xC0000002u,
  ST_INVALID_HANDLE = 0xC0000008u,
  ST_INVALID_PARAMETER = 0xC000000Du,
  ST_INVALID_DEVICE_REQUEST = 0xC0000010u,
  ST_NO_MEMORY = 0xC0000017u,
  ST_ACCESS_DENIED = 0xC0000022u,
  ST_OBJECT_NAME_NOT_FOUND = 0xC0000034u,
  ST_OBJECT_NAME_COLLISION = 0xC0000035u,
  ST_OBJECT_PATH_NOT_FOUND = 0xC000003Au,
  ST_NO_SUCH_USER = 0xC0000064u,
  ST_WRONG_PASSWORD = 0xC000006Au,
  ST_LOGON_FAILURE = 0xC000006Du,
  ST_DISK_FULL = 0xC000007Fu,
  ST_FILE_IS_A_DIRECTORY = 0xC00000BAu,
  ST_NOT_SUPPORTED = 0xC00000BBu,
  ST_BAD_NETWORK_NAME = 0xC00000CCu,
  ST_DIRECTORY_NOT_EMPTY = 0xC0000101u,
  ST_NOT_A_DIRECTORY = 0xC0000103u,
  ST_NAME_TOO_LONG = 0xC0000106u,
  ST_IO_DEVICE_ERROR = 0xC0000185u,
  ST_DOS_TOO_MANY_FILES = 0x00040001u,   // class 1 (ERRDOS), code 4
  ST_DOS_BAD_UID = 0x005B0002u,          // class 2 (ERRSRV), code 91
  ST_NT_FIRST = 0x40000000u,             // status words below are DOS error pairs
};

// Flags of a connection context.
enum : uint32_t {
  CIFS_RESET = 0x1,
  CIFS_NO_LOCAL_ADDR = 0x2,
  CIFS_SERVER = 0x4,
};

// Flags of an open-file entry.
enum : uint8_t {
  CIFS_F_USED = 0x1,
  CIFS_F_DIR = 0x2,
  CIFS_F_SEARCH = 0x4,
  CIFS_F_DEL_ON_CLOSE = 0x8,
};

enum : uint16_t { CIFS_ANY = 0xFFFF };   // any user id, in the close and handle look-ups
enum : uint16_t { CIFS_ANDX = 0x100 };   // command table code word: an AndX command
enum : uint8_t { CIFS_ANDX_NONE = 0xFF };

struct cifs_conn;

struct cifs_share {
  const char* name;
  const char* path;
  uint16_t users[3];
  uint8_t user_cnt;
};

struct cifs_file {
  uint8_t flags;
  uint16_t fid;
  char name[CIFS_NAME_MAX];
  char pattern[CIFS_PATTERN_MAX];
  const cifs_share* share;
  const cifs_conn* conn;
  uint16_t uid;
  uint16_t pid;
  int32_t hndl;
};

// One command of the chain as its handler sees it: the received message, where its block lies,
// and the user id the chain runs under.
struct cifs_req {
  const uint8_t* msg;      // the SMB header
  uint32_t msg_len;
  uint32_t blk;            // message offset of the command block (its word count)
  uint8_t wc;
  uint16_t bc;
  uint32_t data;           // message offset of the data bytes
  uint16_t uid;            // granted earlier in the chain, else the header's
  bool uid_granted;
  uint8_t* rhdr;           // the reply header: handlers may set UID, TID and flags2
};

// A handler writes its reply block (from the word count on) into out, at most room bytes, and
// returns its status; *len is the block's length.
typedef uint32_t (*cifs_handler)(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len);

struct cifs_cmd_tbl {
  uint16_t code;
  const char* name;
  cifs_handler fn;
};

struct cifs_conn {
  uint32_t flags;
  uint16_t buf_size;
  uint16_t rx_cnt;
  uint8_t rx[CIFS_RX_SIZE];
  const cifs_cmd_tbl* cmds;
  uint32_t cmd_cnt;
  int32_t rx_timeout;
  int32_t tx_timeout;
  IOP_sk_addr_type local;
  IOP_sk_addr_type peer;
  uint32_t sk;
  uint8_t challenge[CIFS_CHALLENGE_SIZE];
  const cifs_share* shares;
  uint32_t share_cnt;
  cifs_file files[CIFS_FILE_CNT];
  const cifs_share* trees[CIFS_TREE_SLOTS];
  uint8_t logged_on[CIFS_UID_CNT];
};

// Connection row: which socket, which addresses, which shares.
struct cifs_conn_row {
  uint32_t sk_id;
  uint32_t addr_word;     // protocol 6 in the low half; client rows: port 445 (network order) high
  uint32_t addr_len;
  uint32_t ip;            // network order
  uint32_t zero;
  const cifs_share* shares;
  uint32_t share_cnt;
};

// The process's block in simulated memory: the contexts, the reply buffer and the wait set.
struct cifs_block {
  cifs_conn svr[CIFS_SVR_CNT];
  cifs_conn clnt[CIFS_CLNT_CNT];
  uint8_t reply[4 + CIFS_MSG_MAX + 64];   // session header, reply, slack for a closing error block
  IOP_sk_wait_type wait;
};

extern "C" {
// ---- transport and dispatch (iop_net_cifs) ----
// The block at its fixed address, mapped once per programme; null when it cannot be mapped.
cifs_block* cifs_block_get(void);
extern const cifs_cmd_tbl cifs_svr_cmds[];
extern const uint32_t cifs_svr_cmd_cnt;
extern const cifs_conn_row cifs_svr_rows[CIFS_SVR_CNT];
int32_t cifs_recv(cifs_conn* c, int32_t timeout);
int32_t cifs_send(cifs_conn* c, uint8_t* frame, uint32_t len, int32_t timeout);
// Runs the chain of the received message into reply (behind its 4-byte session header); the
// reply's length, 0 when nothing is to be sent.
uint32_t cifs_build_reply(cifs_conn* c, uint8_t* reply);
void cifs_dispatch(cifs_conn* c);
void cifs_err_reply(uint8_t* blk, uint8_t* rhdr, uint32_t status);
uint32_t cifs_map_err(int32_t code);
void cifs_conn_fault(cifs_conn* c, bool quiet);
void cifs_conn_open(cifs_conn* c, const cifs_conn_row* row, bool server);
void cifs_svr_reset(cifs_conn* c, uint32_t idx, IOP_sk_wait_type* w);
// One turn of the server task: the wait on the set, then each server context in order.
void cifs_svr_round(cifs_block* b);
void cifs_wait_init(IOP_sk_wait_type* w);
void cifs_wait_add(IOP_sk_wait_type* w, uint32_t h);
void cifs_wait_del(IOP_sk_wait_type* w, uint32_t h);
void NETSHARE_clnt(void);
void NETSHARE_svr(void);

// ---- settings and logon (iop_net_cifs_auth) ----
// Reads the server's settings file: the account file and whether the client rows connect.
void cifs_settings_load(const char* path);
// Reads the NT hashes of the accounts from a file of mode 0600 ("name=32 hex digits" lines);
// the number of accounts given a hash, -1 when the file is refused.
int32_t cifs_accounts_load(const char* path);
void cifs_accounts_clear(void);
bool cifs_client_rows_on(void);
// 8 bytes of getrandom(2); false when it gave fewer.
bool cifs_new_challenge(uint8_t* out);
void cifs_md4(const uint8_t* data, uint32_t len, uint8_t* out16);
void cifs_des_block(const uint8_t* key7, const uint8_t* in8, uint8_t* out8);
void cifs_nt_hash(const char* password, uint8_t* out16);
void cifs_ntlm_response(const uint8_t* nt_hash, const uint8_t* challenge, uint8_t* out24);
uint32_t cifs_check_pwd(const char* account, const uint8_t* response, const uint8_t* challenge, uint16_t* uid);

// ---- accounts, shares and open files (iop_net_cifs_share) ----
extern const cifs_share cifs_share_tbl[];
extern const uint32_t cifs_share_cnt;
uint32_t cifs_tree_add(cifs_conn* c, const char* share, uint16_t uid, uint16_t* tid);
const cifs_share* cifs_tree_find(const cifs_conn* c, uint16_t tid);
uint32_t cifs_tree_del(cifs_conn* c, uint16_t tid);
// The tree of the request for a file command: its share when the tree is valid and the user
// logged on and permitted on it; else the status to answer.
uint32_t cifs_tree_for(const cifs_conn* c, const cifs_req* rq, const cifs_share** out);
bool cifs_uid_logged_on(const cifs_conn* c, uint16_t uid);
int32_t cifs_path_join(const char* share_path, const char* peer, char* out, uint32_t size);
// True for a kernel path that the peer may not change: the shared regions, the process images.
bool cifs_path_protected(const char* kpath);
int32_t cifs_file_add(cifs_conn* c, const cifs_share* s, uint16_t pid, uint16_t uid, int32_t hndl, uint8_t flags,
                      const char* name, const char* pattern);
cifs_file* cifs_file_find(cifs_conn* c, uint16_t fid);
int32_t cifs_file_hndl(cifs_conn* c, uint16_t fid, uint16_t uid);
int32_t cifs_file_path(cifs_conn* c, uint16_t fid, char* out);
int32_t cifs_file_pattern(cifs_conn* c, uint16_t fid, char* out);
int32_t cifs_file_close(cifs_conn* c, uint16_t fid, uint16_t uid);
uint32_t cifs_files_close(cifs_conn* c, const cifs_share* s, uint16_t uid);
int32_t cifs_fstat(int32_t h, fil_stat* st);
int32_t cifs_stat_path(const char* kpath, fil_stat* st);
uint64_t cifs_time_to_nt(uint32_t secs);
uint32_t cifs_nt_to_time(uint64_t nt);
bool cifs_name_match(const char* name, const char* pattern, bool nocase);
bool cifs_has_wildcard(const char* s);
// Each byte becomes a 16-bit unit, at most n units with the terminator; the units written.
uint32_t cifs_to_utf16(const char* s, uint8_t* out, uint32_t n);

// ---- commands (iop_net_cifs_svr, iop_net_cifs_trans2) ----
uint32_t cifs_negprot(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_sesssetupx(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_tree_conx(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_tree_dis(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_logoffx(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_nt_createx(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_close(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_findclose(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_flush(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_lockingx(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_readx(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_write(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_writex(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_echo(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_delete(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_rename(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_rmdir(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
uint32_t cifs_trans2(cifs_conn*, cifs_req*, uint8_t*, uint32_t, uint32_t*);
}

// Reading the request: bounds against the received message.
inline bool cifs_in_msg(const cifs_req* rq, uint32_t off, uint32_t n) {
  return off <= rq->msg_len && n <= rq->msg_len - off;
}
inline uint16_t cifs_req_tid(const cifs_req* rq) { return utl_get_le16(rq->msg + 24); }
inline uint16_t cifs_req_pid(const cifs_req* rq) { return utl_get_le16(rq->msg + 26); }
// The length of a text terminated inside the message at off, or -1.
int32_t cifs_text_len(const cifs_req* rq, uint32_t off);
