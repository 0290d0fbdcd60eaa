// The floor of the benchmarks that read AES-encrypted zip archives: the work `7z e` does for the
// same members, done in this process so that no child's start-up is timed. For each archive it
// reads the file, finds the end record and reads the central directory once; for each member
// it reads the local header, derives the keys with PBKDF2-HMAC-SHA1 (1000 iterations over the
// member's salt), checks the password verifier, decrypts with AES in the zip counter mode,
// checks the HMAC-SHA1 authentication code over the ciphertext, inflates with zlib (or copies
// a stored member) and checks the CRC-32 where the member carries one. The key derivation is
// the kernel's (fil_zip_pbkdf2_sha1, the same compressions as 7z's own, two SHA-1 blocks per
// iteration); `derive_matches_openssl` checks it against OpenSSL's PKCS5_PBKDF2_HMAC, so that
// the floor uses a derivation whose result is known right, at the speed of a good tool.
#pragma once

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fil_zip_kdf.h"

namespace bench_zip_floor {

inline uint32_t le16(const uint8_t* p) { return p[0] | p[1] << 8; }
inline uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

struct member {
  std::string name;
  uint32_t method = 0, flags = 0, crc = 0, csize = 0, usize = 0, local = 0;
  uint32_t ae_version = 0, strength = 0, real_method = 0;   // from the AES extra field
};

inline std::string read_file(const std::string& path) {
  std::string s;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return s;
  char buf[1 << 16];
  ssize_t n = 0;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

// The central directory, or false when the archive is not one this floor reads.
inline bool read_directory(const std::string& a, std::vector<member>* out) {
  const auto* b = reinterpret_cast<const uint8_t*>(a.data());
  if (a.size() < 22) return false;
  size_t e = a.size() - 22;
  while (le32(b + e) != 0x06054b50u) {
    if (e == 0 || a.size() - e > 22 + 65535) return false;
    --e;
  }
  size_t p = le32(b + e + 16);
  const uint32_t cnt = le16(b + e + 10);
  for (uint32_t i = 0; i < cnt; ++i) {
    if (p + 46 > a.size() || le32(b + p) != 0x02014b50u) return false;
    member m;
    m.flags = le16(b + p + 8);
    m.method = le16(b + p + 10);
    m.crc = le32(b + p + 16);
    m.csize = le32(b + p + 20);
    m.usize = le32(b + p + 24);
    const uint32_t nl = le16(b + p + 28), xl = le16(b + p + 30), cl = le16(b + p + 32);
    m.local = le32(b + p + 42);
    if (p + 46 + nl + xl + cl > a.size()) return false;
    m.name.assign(a, p + 46, nl);
    for (size_t x = p + 46 + nl; x + 4 <= p + 46 + nl + xl;) {
      const uint32_t id = le16(b + x), len = le16(b + x + 2);
      if (id == 0x9901 && len >= 7) {
        m.ae_version = le16(b + x + 4);
        m.strength = b[x + 8];
        m.real_method = le16(b + x + 9);
      }
      x += 4 + len;
    }
    out->push_back(m);
    p += 46 + nl + xl + cl;
  }
  return true;
}

// AES in the zip counter mode (a little-endian 128-bit counter from 1), in place.
inline bool aes_ctr(const uint8_t* key, uint32_t key_len, uint8_t* p, size_t n) {
  EVP_CIPHER_CTX* cx = EVP_CIPHER_CTX_new();
  const EVP_CIPHER* c = key_len == 16 ? EVP_aes_128_ecb() : key_len == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
  bool ok = cx && EVP_EncryptInit_ex(cx, c, nullptr, key, nullptr) == 1;
  if (ok) EVP_CIPHER_CTX_set_padding(cx, 0);
  uint8_t ctr[4096], ks[4096];
  uint64_t next = 1;
  for (size_t done = 0; ok && done < n; done += sizeof ks) {
    memset(ctr, 0, sizeof ctr);
    for (size_t blk = 0; blk < sizeof ctr / 16; ++blk, ++next)
      for (int k = 0; k < 8; ++k) ctr[blk * 16 + k] = static_cast<uint8_t>(next >> (8 * k));
    int len = 0;
    ok = EVP_EncryptUpdate(cx, ks, &len, ctr, sizeof ctr) == 1;
    const size_t run = n - done < sizeof ks ? n - done : sizeof ks;
    for (size_t i = 0; i < run; ++i) p[done + i] ^= ks[i];
  }
  EVP_CIPHER_CTX_free(cx);
  return ok;
}

// One member as 7z extracts it, into `out` (its whole content); false on any failed check.
inline bool extract(const std::string& a, const member& m, const std::string& password, std::vector<uint8_t>* out) {
  const auto* b = reinterpret_cast<const uint8_t*>(a.data());
  if (m.local + 30 > a.size() || le32(b + m.local) != 0x04034b50u) return false;
  const size_t data = m.local + 30 + le16(b + m.local + 26) + le16(b + m.local + 28);
  if (data + m.csize > a.size()) return false;
  std::vector<uint8_t> body(b + data, b + data + m.csize);
  uint32_t method = m.method;
  size_t start = 0, len = body.size();
  if (m.flags & 1) {
    if (m.method != 99 || m.strength < 1 || m.strength > 3) return false;   // AES only
    const uint32_t kl = 8 * m.strength + 8, sl = 4 * m.strength + 4;
    if (len < sl + 2 + 10) return false;
    uint8_t keys[66];
    if (!fil_zip_pbkdf2_sha1(password.data(), static_cast<uint32_t>(password.size()), body.data(), sl, 1000, keys,
                             2 * kl + 2) ||
        memcmp(keys + 2 * kl, body.data() + sl, 2) != 0)
      return false;
    start = sl + 2;
    len -= sl + 2 + 10;
    uint8_t mac[EVP_MAX_MD_SIZE];
    unsigned mac_len = 0;
    if (!HMAC(EVP_sha1(), keys + kl, static_cast<int>(kl), body.data() + start, len, mac, &mac_len) ||
        memcmp(mac, body.data() + start + len, 10) != 0 || !aes_ctr(keys, kl, body.data() + start, len))
      return false;
    method = m.real_method;
  }
  out->resize(m.usize);
  if (method == 0) {
    if (len != m.usize) return false;
    memcpy(out->data(), body.data() + start, len);
  } else if (method == 8) {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
    zs.next_in = body.data() + start;
    zs.avail_in = static_cast<uInt>(len);
    zs.next_out = out->data();
    zs.avail_out = m.usize;
    const int r = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    if (r != Z_STREAM_END || zs.total_out != m.usize) return false;
  } else {
    return false;
  }
  const bool carries_crc = !(m.flags & 1) || m.ae_version != 2;
  return !carries_crc || crc32(0, out->data(), m.usize) == m.crc;
}

// The named members of one archive, read from its file as 7z reads it; the total of their
// bytes, or -1 when a member is missing or fails a check.
inline long long extract_members(const std::string& path, const std::string& password,
                                 const std::vector<std::string>& names) {
  const std::string a = read_file(path);
  std::vector<member> dir;
  if (!read_directory(a, &dir)) return -1;
  std::vector<uint8_t> out;
  long long total = 0;
  for (const std::string& n : names) {
    const member* m = nullptr;
    for (const member& d : dir)
      if (d.name == n) m = &d;
    if (!m || !extract(a, *m, password, &out)) return -1;
    total += static_cast<long long>(out.size());
  }
  return total;
}

// The floor's key derivation against OpenSSL's PKCS5_PBKDF2_HMAC for the first encrypted
// member of an archive.
inline bool derive_matches_openssl(const std::string& path, const std::string& password) {
  const std::string a = read_file(path);
  std::vector<member> dir;
  if (!read_directory(a, &dir)) return false;
  for (const member& m : dir) {
    if (!(m.flags & 1) || m.method != 99) continue;
    const auto* b = reinterpret_cast<const uint8_t*>(a.data());
    const size_t data = m.local + 30 + le16(b + m.local + 26) + le16(b + m.local + 28);
    const uint32_t kl = 8 * m.strength + 8, sl = 4 * m.strength + 4;
    uint8_t ours[66], theirs[66];
    return fil_zip_pbkdf2_sha1(password.data(), static_cast<uint32_t>(password.size()), b + data, sl, 1000, ours,
                               2 * kl + 2) &&
           PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), b + data, static_cast<int>(sl),
                             1000, EVP_sha1(), static_cast<int>(2 * kl + 2), theirs) == 1 &&
           memcmp(ours, theirs, 2 * kl + 2) == 0;
  }
  return false;
}

}  // namespace bench_zip_floor
