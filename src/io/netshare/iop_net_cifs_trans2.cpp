// The file server's TRANS2 command: directory listings (find first and find next), file and
// path information, volume information and the settable file information levels.
#include <cstdio>
#include <cstring>

#include "fil_usr.h"
#include "iop_net_cifs.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

enum : uint16_t {
  SUB_FIND_FIRST2 = 1,
  SUB_FIND_NEXT2 = 2,
  SUB_QUERY_FS = 3,
  SUB_QUERY_PATH = 5,
  SUB_SET_PATH = 6,
  SUB_QUERY_FILE = 7,
  SUB_SET_FILE = 8,
};

enum : uint32_t {
  T2_WC = 15,
  T2_REPLY_WC = 10,
  T2_BYTES = 23,            // reply block bytes before the parameters
  DIR_REC_BUF = 256,
  DIR_NAME_OFS = 24,
  LEVEL_DIR = 257,
  LEVEL_BOTH_DIR = 260,
  FIXED_DIR = 64,
  FIXED_BOTH_DIR = 94,
  NAME_ALLOW = 128,
  FLAG_CLOSE_AFTER = 0x1,
  FLAG_CLOSE_AT_END = 0x2,
  ATTR_DIR = 0x10,
  MODE_DIR_READ = 260,
  MODE_WRITE = 2,
  FLAGS2_UNICODE = 0x8000,
  IOCTL_VOLUME = 102,
  IOCTL_SPACE = 104,
  VOLUME_REC = 48,
  VOLUME_LABEL_OFS = 34,
  SPACE_REC = 24,
  SET_LIMIT = 0x7FFFFFFF,
};

constexpr uint64_t VOLUME_TIME = 116444736000000000ULL;

// The request's TRANS2 words and where its parameters and data lie.
struct t2_req {
  uint16_t max_param;
  uint16_t max_data;
  uint16_t flags;
  uint16_t pcount;
  uint16_t poff;
  uint16_t dcount;
  uint16_t doff;
  uint16_t setup;
  const uint8_t* param;
  const uint8_t* data;
};

void put64(uint8_t* p, uint64_t v) {
  utl_put_le32(p, static_cast<uint32_t>(v));
  utl_put_le32(p + 4, static_cast<uint32_t>(v >> 32));
}
uint64_t get64(const uint8_t* p) { return utl_get_le32(p) | static_cast<uint64_t>(utl_get_le32(p + 4)) << 32; }

uint32_t checks(const cifs_conn* c, const cifs_req* rq, t2_req* t) {
  if (rq->wc != T2_WC) return ST_INVALID_PARAMETER;
  const uint8_t* b = rq->msg + rq->blk;
  if (b[27] != 1) return ST_INVALID_PARAMETER;
  uint16_t total_param = utl_get_le16(b + 1), total_data = utl_get_le16(b + 3);
  t->max_param = utl_get_le16(b + 5);
  t->max_data = utl_get_le16(b + 7);
  t->flags = utl_get_le16(b + 11);
  t->pcount = utl_get_le16(b + 19);
  t->poff = utl_get_le16(b + 21);
  t->dcount = utl_get_le16(b + 23);
  t->doff = utl_get_le16(b + 25);
  t->setup = utl_get_le16(b + 29);
  if (t->pcount != total_param || t->dcount != total_data || t->flags != 0) return ST_INVALID_PARAMETER;
  if (t->poff <= 60 || (t->dcount && t->doff < t->pcount + 61u)) return ST_INVALID_PARAMETER;
  uint16_t tid = cifs_req_tid(rq);
  if (tid < CIFS_TID_BASE || tid - CIFS_TID_BASE >= c->share_cnt) return ST_INVALID_PARAMETER;
  if (!cifs_in_msg(rq, t->poff, t->pcount) || (t->dcount && !cifs_in_msg(rq, t->doff, t->dcount)))
    return ST_INVALID_PARAMETER;
  t->param = rq->msg + t->poff;
  t->data = rq->msg + t->doff;
  return ST_OK;
}

// The TRANS2 reply block: parameters at the block's byte 23 (message offset 55 for a first
// command), the data data_at bytes behind them; false when it does not fit the room.
bool t2_reply(uint8_t* out, const cifs_req* rq, uint32_t room, uint16_t pcount, uint16_t dcount, uint16_t data_at,
              uint32_t* len) {
  uint32_t bc = static_cast<uint32_t>(data_at) + dcount;
  if (T2_BYTES + bc > room) return false;
  uint32_t base = static_cast<uint32_t>(out - rq->rhdr) + T2_BYTES;
  memset(out, 0, T2_BYTES);
  out[0] = T2_REPLY_WC;
  utl_put_le16(out + 1, pcount);
  utl_put_le16(out + 3, dcount);
  utl_put_le16(out + 7, pcount);
  utl_put_le16(out + 9, base);
  utl_put_le16(out + 13, dcount);
  utl_put_le16(out + 15, dcount || data_at ? base + data_at : 0);
  utl_put_le16(out + 21, bc);
  *len = T2_BYTES + bc;
  return true;
}

// The data room: the smaller of MaxDataCount and what the reply room leaves after less bytes.
uint32_t data_room(const t2_req& t, uint32_t room, uint32_t less) {
  uint32_t r = room > less ? room - less : 0;
  return t.max_data < r ? t.max_data : r;
}

// ---- listings ----

struct listing {
  uint8_t* out;       // where entries go
  uint32_t room;
  uint32_t used;
  uint16_t count;
  uint16_t eos;
};

uint32_t fixed_of(uint16_t level) { return level == LEVEL_DIR ? FIXED_DIR : FIXED_BOTH_DIR; }

// Appends one entry; false when it does not fit.
bool append_entry(listing* l, uint16_t level, uint32_t index, const char* name, const fil_stat& st) {
  uint32_t fixed = fixed_of(level);
  uint32_t name_len = static_cast<uint32_t>(strlen(name)) + 1;
  if (fixed + name_len > l->room - l->used) return false;
  uint8_t* e = l->out + l->used;
  memset(e, 0, fixed);
  utl_put_le32(e + 0, fixed + name_len);
  utl_put_le32(e + 4, index);
  put64(e + 8, cifs_time_to_nt(st.ctime));
  put64(e + 16, cifs_time_to_nt(st.atime));
  put64(e + 24, cifs_time_to_nt(st.mtime));
  put64(e + 32, cifs_time_to_nt(st.mtime));
  put64(e + 40, st.size);
  put64(e + 48, static_cast<uint32_t>(st.blocks * st.blksize));
  utl_put_le32(e + 56, st.attr);
  utl_put_le32(e + 60, name_len);
  memcpy(e + fixed, name, name_len);
  l->used += fixed + name_len;
  ++l->count;
  return true;
}

bool entry_status(const char* dir, const char* name, fil_stat* st) {
  char path[CIFS_PATH_MAX];
  int n = snprintf(path, sizeof path, "%s/%s", dir, name);
  if (n < 0 || static_cast<uint32_t>(n) >= sizeof path) return false;
  return cifs_stat_path(path, st) == ERR_OK;
}

// Lists the directory from the handle's position into l; 0 or a kernel error. *close_now when
// the request's flags ask the search to end here.
int32_t list_dir(int32_t dh, const char* dir, const char* pattern, uint16_t flags, uint16_t level, uint16_t search_count,
                 listing* l, bool* close_now) {
  if (level != LEVEL_DIR && level != LEVEL_BOTH_DIR) return ERR_INVAL;
  fil_stat ds{};
  int32_t r = cifs_fstat(dh, &ds);
  if (r != ERR_OK) return r;
  bool nocase = !(ds.not_fat & 0x1);
  l->eos = 1;
  uint32_t fixed = fixed_of(level);
  if (!cifs_has_wildcard(pattern)) {
    fil_stat st{};
    if (entry_status(dir, pattern, &st) && !append_entry(l, level, 0, pattern, st)) l->eos = 0;
  } else {
    uint8_t buf[DIR_REC_BUF];
    bool stop = false;
    while (!stop) {
      uint32_t left = l->room - l->used;
      uint32_t batch = left / (fixed + NAME_ALLOW);
      uint32_t allowed = search_count > l->count ? search_count - l->count : 0u;
      if (batch > allowed) batch = allowed;
      uint32_t size = DIR_REC_BUF;
      if (!batch) {
        if (!allowed || left <= fixed) {
          l->eos = l->count == 0;
          break;
        }
        // One more record, read into no more room than its entry would have.
        batch = 1;
        uint32_t lim = left - fixed + DIR_NAME_OFS + 4;
        size = lim < DIR_REC_BUF ? lim : DIR_REC_BUF;
      }
      int32_t n = FIL_vfs_read_dir_cnt(dh, buf, size, static_cast<int32_t>(batch));
      if (n == 0) break;   // the directory is used up
      if (n < 0) {
        if (size < DIR_REC_BUF && (n == ERR_INVAL || n == ERR_NOSPC)) {
          l->eos = 0;   // the next name does not fit: it waits for the next request
          break;
        }
        return n;
      }
      for (uint32_t at = 0; at + DIR_NAME_OFS < static_cast<uint32_t>(n);) {
        uint32_t rec_len = utl_get_le16(buf + at + 4);
        if (rec_len <= DIR_NAME_OFS || at + rec_len > static_cast<uint32_t>(n)) break;
        char name[DIR_REC_BUF];
        uint32_t name_max = rec_len - DIR_NAME_OFS;
        const uint8_t* np = buf + at + DIR_NAME_OFS;
        uint32_t k = 0;
        for (; k < name_max && np[k]; ++k) name[k] = static_cast<char>(np[k]);
        name[k] = 0;
        uint32_t index = utl_get_le32(buf + at);
        at += rec_len;
        if (!cifs_name_match(name, pattern, nocase)) continue;
        fil_stat st{};
        if (!entry_status(dir, name, &st)) continue;
        if (l->count >= search_count || !append_entry(l, level, index, name, st)) {
          l->eos = 0;
          stop = true;
          break;
        }
      }
    }
  }
  *close_now = (l->eos && (flags & FLAG_CLOSE_AT_END)) || (flags & FLAG_CLOSE_AFTER);
  return ERR_OK;
}

// The DOS wildcards of a pattern in their plain form.
void translate_wildcards(char* p) {
  for (uint32_t i = 0; p[i]; ++i) {
    if (p[i] == '>') {
      p[i] = '?';
    } else if (p[i] == '<' && (p[i + 1] == '.' || p[i + 1] == '"')) {
      p[i] = '*';
    } else if (p[i] == '"' && (p[i + 1] == '?' || p[i + 1] == '*')) {
      p[i] = '.';
    }
  }
}

uint32_t find_first2(cifs_conn* c, cifs_req* rq, const t2_req& t, uint8_t* out, uint32_t room, uint32_t* len) {
  if (t.pcount < 13) return ST_INVALID_PARAMETER;
  uint16_t search_count = utl_get_le16(t.param + 2);
  uint16_t flags = utl_get_le16(t.param + 4);
  uint16_t level = utl_get_le16(t.param + 6);
  int32_t name_len = cifs_text_len(rq, t.poff + 12);
  if (name_len < 0) return ST_INVALID_PARAMETER;
  const char* file_name = reinterpret_cast<const char*>(t.param + 12);
  // Room for the ten parameter bytes of the reply; clients may allow more.
  if ((level != LEVEL_BOTH_DIR && level != LEVEL_DIR) || t.max_param < 10 || search_count < 2)
    return ST_INVALID_PARAMETER;
  const cifs_share* s = nullptr;
  uint32_t st = cifs_tree_for(c, rq, &s);
  if (st != ST_OK) return st;
  char path[CIFS_PATH_MAX];
  int32_t j = cifs_path_join(s->path, file_name, path, sizeof path);
  if (j == ERR_PERM) return ST_ACCESS_DENIED;
  if (j <= 0) return ST_INVALID_PARAMETER;
  char* slash = strrchr(path, '/');
  if (!slash) return ST_INVALID_PARAMETER;
  char pattern[CIFS_PATTERN_MAX];
  if (strlen(slash + 1) >= sizeof pattern) return ST_INVALID_PARAMETER;
  snprintf(pattern, sizeof pattern, "%s", slash + 1);
  translate_wildcards(pattern);
  if (slash == path) slash[1] = 0;
  else *slash = 0;
  // The directory part as the peer named it, kept with the search.
  char rel[CIFS_NAME_MAX];
  snprintf(rel, sizeof rel, "%s", file_name);
  char* rs = nullptr;
  for (char* p = rel; *p; ++p)
    if (*p == '\\' || *p == '/') rs = p;
  if (rs) *rs = 0;
  else rel[0] = 0;

  int32_t dh = FIL_vfs_open(path, MODE_DIR_READ, 0);
  if (dh < 0) return cifs_map_err(dh);
  uint32_t droom = data_room(t, room, T2_BYTES + 10);
  listing l{out + T2_BYTES + 10, droom, 0, 0, 1};
  bool close_now = false;
  int32_t r = list_dir(dh, path, pattern, flags, level, search_count, &l, &close_now);
  if (r != ERR_OK) {
    fil_usr_close(dh);
    return cifs_map_err(r);
  }
  uint16_t sid = 0xFFFF;
  if (close_now) {
    fil_usr_close(dh);
  } else {
    int32_t fid = cifs_file_add(c, s, cifs_req_pid(rq), rq->uid, dh, CIFS_F_DIR | CIFS_F_SEARCH, rel, pattern);
    if (fid < 0) {
      fil_usr_close(dh);
      return cifs_map_err(ERR_MFILE);
    }
    sid = static_cast<uint16_t>(fid);
  }
  if (!t2_reply(out, rq, room, 10, static_cast<uint16_t>(l.used), 10, len)) return ST_UNSUCCESSFUL;
  uint8_t* p = out + T2_BYTES;
  utl_put_le16(p + 0, sid);
  utl_put_le16(p + 2, l.count);
  utl_put_le16(p + 4, l.eos);
  utl_put_le16(p + 6, 0);
  utl_put_le16(p + 8, 0);
  return ST_OK;
}

uint32_t find_next2(cifs_conn* c, cifs_req* rq, const t2_req& t, uint8_t* out, uint32_t room, uint32_t* len) {
  if (t.pcount < 12) return ST_INVALID_PARAMETER;
  uint16_t sid = utl_get_le16(t.param + 0);
  uint16_t search_count = utl_get_le16(t.param + 2);
  uint16_t level = utl_get_le16(t.param + 4);
  uint16_t flags = utl_get_le16(t.param + 10);
  if ((level != LEVEL_BOTH_DIR && level != LEVEL_DIR) || t.max_param < 8 || search_count < 2)
    return ST_INVALID_PARAMETER;
  const cifs_share* s = nullptr;
  uint32_t st = cifs_tree_for(c, rq, &s);
  if (st != ST_OK) return st;
  cifs_file* f = cifs_file_find(c, sid);
  int32_t dh = cifs_file_hndl(c, sid, rq->uid);
  if (dh < 0 || !(f->flags & CIFS_F_SEARCH)) return ST_INVALID_HANDLE;
  char path[CIFS_PATH_MAX], pattern[CIFS_PATTERN_MAX];
  if (cifs_file_path(c, sid, path) <= 0 || cifs_file_pattern(c, sid, pattern) != ERR_OK) {
    cifs_file_close(c, sid, CIFS_ANY);
    return ST_INVALID_PARAMETER;
  }
  uint32_t droom = data_room(t, room, T2_BYTES + 8);
  listing l{out + T2_BYTES + 8, droom, 0, 0, 1};
  bool close_now = false;
  int32_t r = list_dir(dh, path, pattern, flags, level, search_count, &l, &close_now);
  if (r != ERR_OK || close_now) cifs_file_close(c, sid, CIFS_ANY);
  if (r != ERR_OK) return cifs_map_err(r);
  if (!t2_reply(out, rq, room, 8, static_cast<uint16_t>(l.used), 8, len)) return ST_UNSUCCESSFUL;
  uint8_t* p = out + T2_BYTES;
  utl_put_le16(p + 0, l.count);
  utl_put_le16(p + 2, l.eos);
  utl_put_le16(p + 4, 0);
  utl_put_le16(p + 6, 0);
  return ST_OK;
}

// ---- information ----

uint32_t query_info(cifs_conn* c, cifs_req* rq, const t2_req& t, bool by_path, uint8_t* out, uint32_t room,
                    uint32_t* len) {
  if (t.pcount < (by_path ? 7u : 4u) || t.dcount != 0) return ST_INVALID_PARAMETER;
  uint16_t level = utl_get_le16(t.param + (by_path ? 0 : 2));
  if (level != 4 && level != 257 && level != 258 && level != 259 && level != 263 && level != 265)
    return ST_INVALID_PARAMETER;
  const cifs_share* s = nullptr;
  uint32_t st = cifs_tree_for(c, rq, &s);
  if (st != ST_OK) return st;
  uint32_t droom = data_room(t, room, 59);
  if (droom <= 3) return ST_INVALID_PARAMETER;
  fil_stat fs{};
  const char* name = "";
  int32_t r;
  if (by_path) {
    if (cifs_text_len(rq, t.poff + 6) < 0) return ST_INVALID_PARAMETER;
    name = reinterpret_cast<const char*>(t.param + 6);
    char path[CIFS_PATH_MAX];
    int32_t j = cifs_path_join(s->path, name, path, sizeof path);
    if (j == ERR_PERM) return ST_ACCESS_DENIED;
    if (j <= 0) return ST_INVALID_PARAMETER;
    r = cifs_stat_path(path, &fs);
  } else {
    uint16_t fid = utl_get_le16(t.param);
    int32_t h = cifs_file_hndl(c, fid, rq->uid);
    r = h < 0 ? h : cifs_fstat(h, &fs);
    if (r == ERR_OK) name = cifs_file_find(c, fid)->name;
  }
  if (r != ERR_OK) return cifs_map_err(r);
  uint64_t alloc = static_cast<uint32_t>(fs.blocks * fs.blksize);
  uint8_t is_dir = (fs.attr & ATTR_DIR) ? 1 : 0;
  uint8_t tmp[72 + CIFS_NAME_MAX] = {};
  uint16_t n = 0, data_at = 0;
  switch (level) {
    case 257:
      put64(tmp + 0, cifs_time_to_nt(fs.ctime));
      put64(tmp + 8, cifs_time_to_nt(fs.atime));
      put64(tmp + 16, cifs_time_to_nt(fs.mtime));
      put64(tmp + 24, cifs_time_to_nt(fs.mtime));
      utl_put_le32(tmp + 32, fs.attr);
      n = 36;
      break;
    case 258:
      put64(tmp + 0, alloc);
      put64(tmp + 8, fs.size);
      utl_put_le32(tmp + 16, 1);
      tmp[21] = is_dir;
      n = 22;
      break;
    case 259:
      utl_put_le32(tmp, 4);
      n = 4;
      break;
    case 263: {
      put64(tmp + 0, cifs_time_to_nt(fs.ctime));
      put64(tmp + 8, cifs_time_to_nt(fs.atime));
      put64(tmp + 16, cifs_time_to_nt(fs.mtime));
      put64(tmp + 24, cifs_time_to_nt(fs.mtime));
      utl_put_le32(tmp + 32, fs.attr & 0x7FFF);
      put64(tmp + 40, alloc);
      put64(tmp + 48, fs.size);
      utl_put_le32(tmp + 56, 1);
      tmp[61] = is_dir;
      uint32_t name_len = static_cast<uint32_t>(strlen(name)) + 1;
      n = 72;
      if (droom >= 72 && name_len <= droom - 72 && name_len <= CIFS_NAME_MAX) {
        utl_put_le32(tmp + 68, name_len);
        memcpy(tmp + 72, name, name_len);
        n = static_cast<uint16_t>(72 + name_len);
      }
      break;
    }
    case 265: n = 0; break;
    case 4:
      n = 8;
      data_at = 2;
      break;
  }
  if (n > droom) return ST_INVALID_PARAMETER;
  if (!t2_reply(out, rq, room, 0, n, data_at, len)) return ST_UNSUCCESSFUL;
  memcpy(out + T2_BYTES + data_at, tmp, n);
  return ST_OK;
}

uint32_t query_fs(cifs_conn* c, cifs_req* rq, const t2_req& t, uint8_t* out, uint32_t room, uint32_t* len) {
  if (t.pcount < 2) return ST_INVALID_PARAMETER;
  uint16_t level = utl_get_le16(t.param);
  if (level != 1 && level != 258 && level != 259 && level != 261) return ST_INVALID_PARAMETER;
  const cifs_share* s = nullptr;
  uint32_t st = cifs_tree_for(c, rq, &s);
  if (st != ST_OK) return st;
  if (data_room(t, room, 35) <= 100) return ST_INVALID_PARAMETER;
  fil_stat root{};
  int32_t r = cifs_stat_path(s->path, &root);
  if (r != ERR_OK) return cifs_map_err(r);
  uint8_t tmp[64] = {};
  uint16_t n = 0;
  if (level == 1 || level == 259 || level == 258) {
    int32_t h = FIL_vfs_open(s->path, MODE_DIR_READ, 0);
    if (h < 0) return cifs_map_err(h);
    uint8_t rec[VOLUME_REC] = {};
    uint32_t code = level == 258 ? IOCTL_VOLUME : IOCTL_SPACE;
    uint32_t size = level == 258 ? VOLUME_REC : SPACE_REC;
    r = FIL_vfs_ioctl(h, code, reinterpret_cast<uintptr_t>(rec), size);
    fil_usr_close(h);
    if (r != ERR_OK) return cifs_map_err(r);
    if (level == 1) {
      utl_put_le32(tmp + 0, 0);
      utl_put_le32(tmp + 4, utl_get_le32(rec + 16));   // sectors per unit
      utl_put_le32(tmp + 8, utl_get_le32(rec + 0));    // total units, low half
      utl_put_le32(tmp + 12, utl_get_le32(rec + 8));   // free units, low half
      uint32_t bps = utl_get_le32(rec + 20);
      utl_put_le16(tmp + 16, bps > 0xFFFF ? 0xFFFF : bps);
      n = 18;
    } else if (level == 259) {
      memcpy(tmp, rec, SPACE_REC);
      n = SPACE_REC;
    } else {
      char label[13] = {};
      memcpy(label, rec + VOLUME_LABEL_OFS, 12);
      put64(tmp + 0, VOLUME_TIME);
      utl_put_le32(tmp + 8, utl_get_le32(rec));
      uint32_t units = cifs_to_utf16(label, tmp + 18, 12);
      utl_put_le32(tmp + 12, 2 * units);
      n = static_cast<uint16_t>(18 + 2 * units);
      utl_put_le16(rq->rhdr + 10, utl_get_le16(rq->rhdr + 10) | FLAGS2_UNICODE);
    }
  } else {
    char fs_name[11] = {};
    memcpy(fs_name, root.fs_name, 10);
    utl_put_le32(tmp + 0, 0x2 | (root.not_fat & 0x1));
    utl_put_le32(tmp + 4, 40);
    uint32_t units = cifs_to_utf16(fs_name, tmp + 12, 10);
    utl_put_le32(tmp + 8, 2 * units);
    n = static_cast<uint16_t>(12 + 2 * units);
    utl_put_le16(rq->rhdr + 10, utl_get_le16(rq->rhdr + 10) | FLAGS2_UNICODE);
  }
  if (!t2_reply(out, rq, room, 0, n, 0, len)) return ST_UNSUCCESSFUL;
  memcpy(out + T2_BYTES, tmp, n);
  return ST_OK;
}

uint32_t set_info(cifs_conn* c, cifs_req* rq, const t2_req& t, bool by_path, uint8_t* out, uint32_t room,
                  uint32_t* len) {
  if (t.pcount < (by_path ? 7u : 4u)) return ST_INVALID_PARAMETER;
  uint16_t level = utl_get_le16(t.param + (by_path ? 0 : 2));
  uint64_t value = 0;
  switch (level) {
    case 257:
      if (t.dcount < 4) return ST_INVALID_PARAMETER;
      break;
    case 258:
      if (t.dcount < 1) return ST_INVALID_PARAMETER;
      break;
    case 259:
    case 260:
      if (t.dcount < 4) return ST_INVALID_PARAMETER;
      // A value given in four bytes is read as four bytes, never past the data.
      value = t.dcount >= 8 ? get64(t.data) : utl_get_le32(t.data);
      if (value >= SET_LIMIT) return ST_INVALID_PARAMETER;
      break;
    default: return ST_INVALID_PARAMETER;
  }
  const cifs_share* s = nullptr;
  uint32_t st = cifs_tree_for(c, rq, &s);
  if (st != ST_OK) return st;
  if (t.max_param < 2) return ST_INVALID_PARAMETER;
  char path[CIFS_PATH_MAX];
  int32_t h;
  bool own = false;
  if (by_path) {
    if (cifs_text_len(rq, t.poff + 6) < 0) return ST_INVALID_PARAMETER;
    int32_t j = cifs_path_join(s->path, reinterpret_cast<const char*>(t.param + 6), path, sizeof path);
    if (j == ERR_PERM) return ST_ACCESS_DENIED;
    if (j <= 0) return ST_INVALID_PARAMETER;
    if (cifs_path_protected(path)) return ST_ACCESS_DENIED;
    h = FIL_vfs_open(path, MODE_WRITE, 0);
    if (h < 0) return cifs_map_err(h);
    own = true;
  } else {
    uint16_t fid = utl_get_le16(t.param);
    h = cifs_file_hndl(c, fid, rq->uid);
    if (h < 0) return cifs_map_err(h);
    if (cifs_file_path(c, fid, path) <= 0) return ST_INVALID_HANDLE;
    if (cifs_path_protected(path)) return ST_ACCESS_DENIED;
  }
  int32_t r = ERR_OK;
  if (level == 258) {
    if (t.data[0]) r = FIL_vfs_delete(path);
  } else if (level == 259 || level == 260) {
    r = fil_usr_truncate(h, static_cast<uint32_t>(value), 0);
  } else {
    // Times only where the data holds them; the attribute bits are taken and not applied.
    uint32_t atime = t.dcount >= 16 ? cifs_nt_to_time(get64(t.data + 8)) : 0;
    uint32_t mtime = t.dcount >= 24 ? cifs_nt_to_time(get64(t.data + 16)) : 0;
    if (atime || mtime) {
      fil_iattr a{};
      if (atime) {
        a.atime = atime;
        a.valid |= FIL_ATTR_ATIME | FIL_ATTR_ATIME_SET;
      }
      if (mtime) {
        a.mtime = mtime;
        a.valid |= FIL_ATTR_MTIME | FIL_ATTR_MTIME_SET;
      }
      r = fil_vfs_set_iattr(h, &a);
    }
  }
  if (own) fil_usr_close(h);
  if (r != ERR_OK) return cifs_map_err(r);
  if (!t2_reply(out, rq, room, 2, 0, 2, len)) return ST_UNSUCCESSFUL;
  utl_put_le16(out + 15, 0);   // no data: DataOffset 0
  utl_put_le16(out + T2_BYTES, 0);
  return ST_OK;
}

}  // namespace

extern "C" uint32_t cifs_trans2(cifs_conn* c, cifs_req* rq, uint8_t* out, uint32_t room, uint32_t* len) {
  t2_req t{};
  uint32_t st = checks(c, rq, &t);
  if (st != ST_OK) return st;
  switch (t.setup) {
    case SUB_FIND_FIRST2: return find_first2(c, rq, t, out, room, len);
    case SUB_FIND_NEXT2: return find_next2(c, rq, t, out, room, len);
    case SUB_QUERY_FS: return query_fs(c, rq, t, out, room, len);
    case SUB_QUERY_PATH: return query_info(c, rq, t, true, out, room, len);
    case SUB_SET_PATH: return set_info(c, rq, t, true, out, room, len);
    case SUB_QUERY_FILE: return query_info(c, rq, t, false, out, room, len);
    case SUB_SET_FILE: return set_info(c, rq, t, false, out, room, len);
    default: return ST_NOT_IMPLEMENTED;
  }
}
