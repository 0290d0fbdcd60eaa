// The file server's settings and logon check: the settings file (the account file and whether
// the client rows connect), the accounts with their NT hashes, the connection challenge and the
// NTLM challenge-response check (MD4 and DES).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/md4.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "iop_net_cifs.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_net_cifs";

enum : uint32_t {
  ACCOUNT_NAME_MAX = 32,
  HASH_SIZE = 16,
  PWD_UNITS_MAX = 119,
  LINE_MAX_LEN = 640,
};

// The hash counts only while has_hash is set. The user id is also an index into
// cifs_conn::logged_on, so an id of CIFS_UID_CNT (4) or more is refused at session setup even when
// the response matches.
struct account {
  const char* name;
  uint16_t uid;
  bool has_hash;
  uint8_t hash[HASH_SIZE];
};

// The account table: name and user id are fixed; an account logs on only once the account file
// gives it a hash.
account g_accounts[] = {
    {"test", 1, false, {}},
    {"kvr_admin", 2, false, {}},
    {"guest", 0, false, {}},
};

bool g_client_rows = false;

// Only line ends and trailing spaces go; a leading space stays and keeps a key or account name
// from matching.
void trim(char* s) {
  size_t n = strlen(s);
  while (n && (s[n - 1] == '\n' || s[n - 1] == '\r' || s[n - 1] == ' ')) s[--n] = 0;
}

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Exactly 32 hex digits of either case pass: "8F" gives 8 << 4 | 15 = 0x8F. On a bad digit out is
// already partly written, so callers pass a scratch buffer.
bool parse_hash(const char* text, uint8_t* out) {
  if (strlen(text) != 2 * HASH_SIZE) return false;
  for (uint32_t i = 0; i < HASH_SIZE; ++i) {
    int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

account* account_named(const char* name) {
  for (account& a : g_accounts)
    if (strcmp(a.name, name) == 0) return &a;
  return nullptr;
}

// An explicit path wins, then a non-empty environment variable, then the built-in name.
const char* settings_path(const char* given) {
  if (given) return given;
  const char* env = getenv("ORL_NETSHARE_SETTINGS");
  if (env && *env) return env;
  return NETSHARE_SETTINGS_FILE;
}

// The 7 bytes of a key spread over 8, seven bits in the high bits of each byte.
void spread_key(const uint8_t* k, uint8_t* out) {
  // The 56 key bits are cut into eight groups of seven. With k[0] = 0xFF and k[1] = 0, out[0] is
  // 0x7F and out[1] is 0x40; the final shift makes them 0xFE and 0x80. The low bit left at 0 is
  // DES's parity bit.
  out[0] = k[0] >> 1;
  out[1] = static_cast<uint8_t>((k[0] & 0x01) << 6 | k[1] >> 2);
  out[2] = static_cast<uint8_t>((k[1] & 0x03) << 5 | k[2] >> 3);
  out[3] = static_cast<uint8_t>((k[2] & 0x07) << 4 | k[3] >> 4);
  out[4] = static_cast<uint8_t>((k[3] & 0x0F) << 3 | k[4] >> 5);
  out[5] = static_cast<uint8_t>((k[4] & 0x1F) << 2 | k[5] >> 6);
  out[6] = static_cast<uint8_t>((k[5] & 0x3F) << 1 | k[6] >> 7);
  out[7] = k[6] & 0x7F;
  for (uint32_t i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(out[i] << 1);
}

}  // namespace

extern "C" void cifs_accounts_clear(void) {
  for (account& a : g_accounts) {
    OPENSSL_cleanse(a.hash, sizeof a.hash);
    a.has_hash = false;
  }
}

extern "C" int32_t cifs_accounts_load(const char* path) {
  // Clearing comes first, so a missing or refused file leaves no account able to log on, whatever
  // an earlier load had set.
  cifs_accounts_clear();
  struct stat st{};
  if (!path || !*path || stat(path, &st) != 0) return -1;
  // Any permission bit for group or others refuses the file: 0640 & 077 is 040, while 0600 and
  // 0400 pass.
  if (!S_ISREG(st.st_mode) || (st.st_mode & 077)) {
    // Hashes readable by others are refused whole: nobody logs on.
    UTL_rpt_err(SRC, __LINE__, 0, "account file refused: mode is not 0600");
    return -1;
  }
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  int32_t n = 0;
  char line[LINE_MAX_LEN];
  while (fgets(line, sizeof line, f)) {
    trim(line);
    if (line[0] == ';' || line[0] == '#' || line[0] == 0) continue;
    char* eq = strchr(line, '=');
    if (!eq) continue;
    *eq = 0;
    account* a = account_named(line);
    uint8_t h[HASH_SIZE];
    // The hash goes through h so that a malformed line leaves the account's earlier hash
    // untouched. Lines naming an unknown account are skipped.
    if (a && parse_hash(eq + 1, h)) {
      memcpy(a->hash, h, sizeof h);
      // A repeated account takes the last good hash but is counted once.
      if (!a->has_hash) ++n;
      a->has_hash = true;
    }
    OPENSSL_cleanse(h, sizeof h);
  }
  OPENSSL_cleanse(line, sizeof line);
  fclose(f);
  return n;
}

extern "C" void cifs_settings_load(const char* path) {
  // Both settings fall back to off and empty first, so a reload never keeps a value that has gone
  // from the file.
  g_client_rows = false;
  char accounts[LINE_MAX_LEN] = "";
  FILE* f = fopen(settings_path(path), "r");
  if (f) {
    char line[LINE_MAX_LEN];
    while (fgets(line, sizeof line, f)) {
      trim(line);
      if (line[0] == ';' || line[0] == 0) continue;
      char* eq = strchr(line, '=');
      if (!eq) continue;
      *eq = 0;
      if (strcmp(line, "accounts_file") == 0) snprintf(accounts, sizeof accounts, "%s", eq + 1);
      // Any value other than exactly "on" turns the client rows off.
      if (strcmp(line, "client_rows") == 0) g_client_rows = strcmp(eq + 1, "on") == 0;
    }
    fclose(f);
  }
  // Without an accounts_file line the path is empty: the load then clears all hashes and returns
  // -1.
  cifs_accounts_load(accounts);
}

extern "C" bool cifs_client_rows_on(void) { return g_client_rows; }

extern "C" bool cifs_new_challenge(uint8_t* out) {
  // A failed call gives -1 and also compares unequal; out must not be used after false.
  return getrandom(out, CIFS_CHALLENGE_SIZE, 0) == static_cast<ssize_t>(CIFS_CHALLENGE_SIZE);
}

extern "C" void cifs_md4(const uint8_t* data, uint32_t len, uint8_t* out16) { MD4(data, len, out16); }

extern "C" void cifs_des_block(const uint8_t* key7, const uint8_t* in8, uint8_t* out8) {
  uint8_t k[8];
  spread_key(key7, k);
  DES_cblock key;
  memcpy(key, k, 8);
  DES_key_schedule ks;
  // The unchecked call is needed because spread_key leaves the parity bits unset.
  DES_set_key_unchecked(&key, &ks);
  DES_cblock in, out;
  memcpy(in, in8, 8);
  DES_ecb_encrypt(&in, &out, &ks, DES_ENCRYPT);
  memcpy(out8, out, 8);
  OPENSSL_cleanse(&ks, sizeof ks);
  OPENSSL_cleanse(k, sizeof k);
}

extern "C" void cifs_nt_hash(const char* password, uint8_t* out16) {
  uint8_t units[2 * PWD_UNITS_MAX];
  uint32_t n = 0;
  // Each byte is widened to UTF-16LE: "ab" is hashed as 61 00 62 00. Bytes past the 119th are
  // ignored.
  for (; password[n] && n < PWD_UNITS_MAX; ++n) {
    units[2 * n] = static_cast<uint8_t>(password[n]);
    units[2 * n + 1] = 0;
  }
  cifs_md4(units, 2 * n, out16);
  OPENSSL_cleanse(units, sizeof units);
}

extern "C" void cifs_ntlm_response(const uint8_t* nt_hash, const uint8_t* challenge, uint8_t* out24) {
  // The 16 hash bytes and five zeros make three 7-byte DES keys. Each encrypts the same challenge,
  // giving 3 * 8 = 24 bytes; the third key holds hash bytes 14 and 15 and the zeros.
  uint8_t keys[21] = {};
  memcpy(keys, nt_hash, HASH_SIZE);
  for (uint32_t i = 0; i < 3; ++i) cifs_des_block(keys + 7 * i, challenge, out24 + 8 * i);
  OPENSSL_cleanse(keys, sizeof keys);
}

extern "C" uint32_t cifs_check_pwd(const char* account, const uint8_t* response, const uint8_t* challenge,
                                   uint16_t* uid) {
  bool named = false;
  // The parameter hides the type account here, hence auto.
  for (const auto& a : g_accounts) {
    if (strcmp(a.name, account) != 0) continue;
    named = true;
    if (!a.has_hash) continue;
    uint8_t want[CIFS_RESPONSE_SIZE];
    cifs_ntlm_response(a.hash, challenge, want);
    // The comparison takes the same time wherever the first difference lies.
    bool same = CRYPTO_memcmp(want, response, sizeof want) == 0;
    OPENSSL_cleanse(want, sizeof want);
    if (same) {
      *uid = a.uid;
      return ST_OK;
    }
  }
  // *uid is written only on a match. cifs_sesssetupx turns both failures into one status for the
  // peer.
  return named ? ST_WRONG_PASSWORD : ST_NO_SUCH_USER;
}
