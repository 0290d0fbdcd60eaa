// The file server's shares, trees and open files: the share table, tree connect and look-up,
// the mapping of the peer's paths onto kernel paths (never out of the share's root), the
// per-connection table of open files and searches, file status, time stamps and name patterns.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "fil_usr.h"
#include "iop_net_cifs.h"
#include "utl_err.h"

namespace {

enum : uint32_t { HNDL_LIMIT = 0xFFFFFFC4u };

// Seconds from 1970-01-01 to 1990-01-01, and from 1601-01-01 to 1970-01-01.
constexpr int64_t SECS_1970_1990 = 631152000;
// The Windows NT time scale counts 100 ns ticks from 1601; NT_1970 is SECS_1601_1970 * NT_PER_SEC.
constexpr int64_t SECS_1601_1970 = 11644473600LL;
constexpr int64_t NT_1970 = 116444736000000000LL;
constexpr int64_t NT_PER_SEC = 10000000;
constexpr int64_t SECS_PER_DAY = 86400;

// user_cnt must bound the search: unused places in users hold 0, which is also guest's user id, so
// reading them would admit guest to every share.
bool permitted(const cifs_share* s, uint16_t uid) {
  for (uint32_t i = 0; i < s->user_cnt && i < 3; ++i)
    if (s->users[i] == uid) return true;
  return false;
}

bool valid_hndl(int32_t h) { return h > 0 && static_cast<uint32_t>(h) < HNDL_LIMIT; }

// True when a path component is "..": the join would climb out of the share.
bool climbs(const char* p) {
  for (const char* at = p; *at;) {
    while (*at == '/' || *at == '\\') ++at;
    const char* end = at;
    while (*end && *end != '/' && *end != '\\') ++end;
    // Only a whole component counts: "\dir\..\x" climbs, while "a..b" and "..." do not. Both slash
    // kinds separate, as the join turns one into the other later.
    if (end - at == 2 && at[0] == '.' && at[1] == '.') return true;
    at = end;
  }
  return false;
}

bool starts_nocase(const char* s, const char* prefix) {
  for (; *prefix; ++s, ++prefix)
    if (tolower(static_cast<unsigned char>(*s)) != tolower(static_cast<unsigned char>(*prefix))) return false;
  return true;
}

// An entry of another user looks the same to the caller as one that does not exist; CIFS_ANY skips
// the owner check.
cifs_file* entry_for(cifs_conn* c, uint16_t fid, uint16_t uid) {
  cifs_file* f = cifs_file_find(c, fid);
  if (!f || (uid != CIFS_ANY && f->uid != uid)) return nullptr;
  return f;
}

}  // namespace

// Index = tree id - 0xF000.
extern "C" const cifs_share cifs_share_tbl[] = {
    {"root", "/", {1, 0, 0}, 1},
    {"sys_nand0", "/mnt/sys_nand0", {1, 0, 0}, 1},
    {"card0", "/mnt/card0", {1, 0, 0}, 1},
    {"card1", "/mnt/card1", {1, 0, 0}, 1},
};
extern "C" const uint32_t cifs_share_cnt = sizeof cifs_share_tbl / sizeof cifs_share_tbl[0];

// ---- trees ----

extern "C" bool cifs_uid_logged_on(const cifs_conn* c, uint16_t uid) { return uid < CIFS_UID_CNT && c->logged_on[uid]; }

extern "C" uint32_t cifs_tree_add(cifs_conn* c, const char* share, uint16_t uid, uint16_t* tid) {
  const cifs_share* s = nullptr;
  uint32_t idx = 0;
  // Share names compare without regard to case, and the index found becomes the tree id: "CARD0"
  // at index 2 gives 0xF002.
  for (; idx < c->share_cnt; ++idx) {
    if (strcasecmp(c->shares[idx].name, share) == 0) {
      s = &c->shares[idx];
      break;
    }
  }
  if (!s) return ST_BAD_NETWORK_NAME;
  if (!permitted(s, uid)) return ST_ACCESS_DENIED;
  // A share connected twice takes two slots under the same tree id. With all four slots taken the
  // answer is ST_NO_MEMORY.
  for (const cifs_share*& slot : c->trees) {
    if (slot) continue;
    slot = s;
    *tid = static_cast<uint16_t>(CIFS_TID_BASE + idx);
    return ST_OK;
  }
  return ST_NO_MEMORY;
}

extern "C" const cifs_share* cifs_tree_find(const cifs_conn* c, uint16_t tid) {
  // The range check must precede the indexing, since tid comes from the peer. A share in range
  // still counts only while a slot holds it.
  if (tid < CIFS_TID_BASE || tid - CIFS_TID_BASE >= c->share_cnt) return nullptr;
  const cifs_share* s = &c->shares[tid - CIFS_TID_BASE];
  for (const cifs_share* slot : c->trees)
    if (slot == s) return s;
  return nullptr;
}

extern "C" uint32_t cifs_tree_del(cifs_conn* c, uint16_t tid) {
  const cifs_share* s = cifs_tree_find(c, tid);
  if (!s) return ST_INVALID_PARAMETER;
  // Files go before the slot is released, so no open entry refers to a share that is no longer
  // connected.
  cifs_files_close(c, s, CIFS_ANY);
  for (const cifs_share*& slot : c->trees) {
    if (slot != s) continue;
    slot = nullptr;
    // One disconnect frees one slot; a second connection to the share keeps the id valid.
    break;
  }
  return ST_OK;
}

extern "C" uint32_t cifs_tree_for(const cifs_conn* c, const cifs_req* rq, const cifs_share** out) {
  const cifs_share* s = cifs_tree_find(c, cifs_req_tid(rq));
  // rq->uid is used, not the header's field, so a command chained behind a session setup runs as
  // the user just granted.
  if (!s || !cifs_uid_logged_on(c, rq->uid)) return ST_INVALID_PARAMETER;
  if (!permitted(s, rq->uid)) return ST_ACCESS_DENIED;
  *out = s;
  return ST_OK;
}

// ---- paths ----

extern "C" int32_t cifs_path_join(const char* share_path, const char* peer, char* out, uint32_t size) {
  // The return value has three cases: ERR_PERM for a climbing path, 0 when the result does not
  // fit, else the length. Callers test for ERR_PERM before treating the rest as a bad name.
  if (climbs(peer)) return ERR_PERM;
  // With share path "/mnt/card0" and peer name "\log\a.txt" the text is first
  // "/mnt/card0/\log\a.txt", then "/mnt/card0//log/a.txt", and ends as "/mnt/card0/log/a.txt",
  // length 20. An empty name gives the share's root.
  int n = *peer ? snprintf(out, size, "%s/%s", share_path, peer) : snprintf(out, size, "%s", share_path);
  if (n < 0 || static_cast<uint32_t>(n) >= size) return 0;
  for (char* p = out; *p; ++p)
    if (*p == '\\') *p = '/';
  for (uint32_t i = 0; out[i]; ++i) {
    if (out[i] == '/' && out[i + 1] == '/') memmove(out + i + 1, out + i + 2, strlen(out + i + 2) + 1);
  }
  return static_cast<int32_t>(strlen(out));
}

extern "C" bool cifs_path_protected(const char* kpath) {
  // The squeezed copy matters because a joined path may still start with two slashes: the "root"
  // share adds its own "/" in front of the separator and the peer's backslash.
  char p[CIFS_PATH_MAX];
  uint32_t n = 0;
  // One slash between components, as the kernel reads the path.
  for (const char* s = kpath; *s && n + 1 < sizeof p; ++s) {
    if (*s == '/' && n && p[n - 1] == '/') continue;
    p[n++] = *s;
  }
  p[n] = 0;
  // Index 8 is the first character behind "/shr_mem": the directory and what lies below it match,
  // "/shr_mem2" does not.
  if (starts_nocase(p, "/shr_mem") && (p[8] == 0 || p[8] == '/')) return true;
  // The process images of the system flash.
  if (starts_nocase(p, "/mnt/sys_nand0/sys_")) {
    const char* name = p + strlen("/mnt/sys_nand0/");
    size_t len = strlen(name);
    // Only files directly in the flash root match, named sys_ plus anything plus .exe in either
    // case; a further slash in the name ends the match.
    if (!strchr(name, '/') && len > 4 && strcasecmp(name + len - 4, ".exe") == 0) return true;
  }
  return false;
}

// ---- open files ----

extern "C" int32_t cifs_file_add(cifs_conn* c, const cifs_share* s, uint16_t pid, uint16_t uid, int32_t hndl,
                                 uint8_t flags, const char* name, const char* pattern) {
  // Over-long texts are refused here, so the copies below never truncate. On any error the handle
  // stays the caller's to close; on success the table owns it.
  if (!valid_hndl(hndl) || strlen(name) >= CIFS_NAME_MAX || strlen(pattern) >= CIFS_PATTERN_MAX) return ERR_INVAL;
  for (uint32_t i = 0; i < CIFS_FILE_CNT; ++i) {
    cifs_file& f = c->files[i];
    if (f.flags & CIFS_F_USED) continue;
    f = cifs_file{};
    f.flags = static_cast<uint8_t>(flags | CIFS_F_USED);
    // The file id is the slot index, so a closed file's id is handed out again by a later open.
    f.fid = static_cast<uint16_t>(i);
    snprintf(f.name, sizeof f.name, "%s", name);
    snprintf(f.pattern, sizeof f.pattern, "%s", pattern);
    f.share = s;
    f.conn = c;
    f.uid = uid;
    f.pid = pid;
    f.hndl = hndl;
    return static_cast<int32_t>(i);
  }
  return ERR_MFILE;
}

extern "C" cifs_file* cifs_file_find(cifs_conn* c, uint16_t fid) {
  // The id equals its index, so a live entry is found at the first probe.
  uint32_t start = fid < CIFS_FILE_CNT ? fid : 0;
  for (uint32_t k = 0; k < CIFS_FILE_CNT; ++k) {
    cifs_file& f = c->files[(start + k) % CIFS_FILE_CNT];
    if ((f.flags & CIFS_F_USED) && f.conn == c && f.fid == fid) return &f;
  }
  return nullptr;
}

extern "C" int32_t cifs_file_hndl(cifs_conn* c, uint16_t fid, uint16_t uid) {
  cifs_file* f = entry_for(c, fid, uid);
  return f ? f->hndl : ERR_BADF;
}

extern "C" int32_t cifs_file_path(cifs_conn* c, uint16_t fid, char* out) {
  cifs_file* f = cifs_file_find(c, fid);
  if (!f) return ERR_BADF;
  // out must hold CIFS_PATH_MAX bytes.
  int32_t n = cifs_path_join(f->share->path, f->name, out, CIFS_PATH_MAX);
  return n > 0 ? n : ERR_NAMETOOLONG;
}

extern "C" int32_t cifs_file_pattern(cifs_conn* c, uint16_t fid, char* out) {
  cifs_file* f = cifs_file_find(c, fid);
  // A plain open file has no pattern and is answered like an unknown id.
  if (!f || !(f->flags & CIFS_F_SEARCH)) return ERR_BADF;
  snprintf(out, CIFS_PATTERN_MAX, "%s", f->pattern);
  return ERR_OK;
}

extern "C" int32_t cifs_file_close(cifs_conn* c, uint16_t fid, uint16_t uid) {
  cifs_file* f = entry_for(c, fid, uid);
  if (!f) return ERR_BADF;
  // The handle is closed before the delete, and the entry is cleared even when either call fails,
  // so the id is gone in every case.
  int32_t r = fil_usr_close(f->hndl);
  // The protected-path check for this delete was made when cifs_nt_createx accepted the flag.
  if (f->flags & CIFS_F_DEL_ON_CLOSE) {
    char path[CIFS_PATH_MAX];
    if (cifs_path_join(f->share->path, f->name, path, sizeof path) > 0) r |= FIL_vfs_delete(path);
  }
  *f = cifs_file{};
  return r;
}

extern "C" uint32_t cifs_files_close(cifs_conn* c, const cifs_share* s, uint16_t uid) {
  uint32_t n = 0;
  for (cifs_file& f : c->files) {
    if (!(f.flags & CIFS_F_USED) || f.conn != c) continue;
    // A null share means all shares, and CIFS_ANY all users: logoff passes null with a user, tree
    // disconnect a share with CIFS_ANY.
    if (s && f.share != s) continue;
    if (uid != CIFS_ANY && f.uid != uid) continue;
    if (cifs_file_close(c, f.fid, CIFS_ANY) == ERR_OK) ++n;
  }
  return n;
}

extern "C" int32_t cifs_fstat(int32_t h, fil_stat* st) { return fil_usr_fstat(h, st); }

extern "C" int32_t cifs_stat_path(const char* kpath, fil_stat* st) {
  // Mode 4 is a plain read open. A directory refuses it with ERR_ISDIR and is opened again with
  // 260 = 0x100 + 4, the directory bit added.
  int32_t h = FIL_vfs_open(kpath, 4, 0);
  if (h == ERR_ISDIR) h = FIL_vfs_open(kpath, 260, 0);
  if (h < 0) return h;
  int32_t r = cifs_fstat(h, st);
  fil_usr_close(h);
  return r;
}

// ---- times, names ----

extern "C" uint64_t cifs_time_to_nt(uint32_t secs) {
  // The file system's second 0 is 1989-12-31, one day before 1990: 0 + 631152000 - 86400 +
  // 11644473600 = 12275539200 seconds since 1601.
  int64_t s = static_cast<int64_t>(secs) + SECS_1970_1990 - SECS_PER_DAY + SECS_1601_1970;
  return static_cast<uint64_t>(s * NT_PER_SEC);
}

extern "C" uint32_t cifs_nt_to_time(uint64_t nt) {
  int64_t t = static_cast<int64_t>(nt);
  // Stamps before 1970, such as the 0 of an unset time, become 0.
  if (t < NT_1970) return 0;
  return static_cast<uint32_t>((t - NT_1970) / NT_PER_SEC - SECS_1970_1990 + SECS_PER_DAY);
}

extern "C" bool cifs_name_match(const char* name, const char* pattern, bool nocase) {
  auto same = [nocase](char a, char b) {
    if (nocase) return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
    return a == b;
  };
  // Backtracking to the last star: "*.txt" matches "a.b.txt".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      // The star first stands for nothing; resume marks where its match ends so far.
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == '?' || same(*pattern, *name))) {
      ++pattern;
      ++name;
    } else if (star) {
      // On a mismatch the last star swallows one more character and matching restarts behind it.
      // For "a.b.txt" the first dot fails at 'b', and the second leads to the match.
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // Left-over stars match nothing, but a left-over '?' still needs a character, so "a?" does not
  // match "a".
  return *pattern == 0;
}

extern "C" bool cifs_has_wildcard(const char* s) { return strchr(s, '*') || strchr(s, '?'); }

extern "C" uint32_t cifs_to_utf16(const char* s, uint8_t* out, uint32_t n) {
  if (!n) return 0;
  uint32_t len = static_cast<uint32_t>(strlen(s));
  // One unit is kept for the terminator, so a long text is cut to n - 1 characters. out needs 2 *
  // n bytes: "tkr_aviation" with n = 13 fills 26 and returns 13.
  uint32_t chars = len + 1 <= n ? len : n - 1;
  for (uint32_t i = 0; i < chars; ++i) {
    out[2 * i] = static_cast<uint8_t>(s[i]);
    out[2 * i + 1] = 0;
  }
  out[2 * chars] = out[2 * chars + 1] = 0;
  return chars + 1;
}
