// PBKDF2-HMAC-SHA1 for the zip library's AES entries, with the HMAC's inner and outer hash
// states computed once per password and every iteration hashed as two single-block SHA-1
// compressions on copies of them. The result equals OpenSSL's PKCS5_PBKDF2_HMAC_SHA1 byte for
// byte; that call takes the same number of compressions but copies three digest contexts
// through the provider layer (allocations included) per iteration, which made it most of an
// archive's open time.
//
// The compression is OpenSSL's own SHA1_Transform (the machine's SHA instructions where it has
// them). It belongs to the low-level digest interface that OpenSSL 3 marks deprecated; it is
// kept in this one module so that nothing else uses it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "fil_zip_kdf.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstring>

namespace {

constexpr uint32_t BLOCK = 64;        // SHA-1 block
constexpr uint32_t DIGEST = 20;       // SHA-1 output
constexpr uint32_t MAX_OUT = 66;      // AES-256 key, MAC key, verifier
constexpr uint32_t MAX_SALT = 16;

void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// The hash state as five big-endian words: the digest of a finished hash.
void state_digest(const SHA_CTX& c, uint8_t* out) {
  put_be32(out, c.h0);
  put_be32(out + 4, c.h1);
  put_be32(out + 8, c.h2);
  put_be32(out + 12, c.h3);
  put_be32(out + 16, c.h4);
}

// The states after the key XORed with the inner and the outer pad, one block each.
struct hmac_pads {
  SHA_CTX inner, outer;
};

void pads_init(hmac_pads* p, const char* password, uint32_t len) {
  uint8_t key[BLOCK] = {};
  if (len > BLOCK) {
    SHA1(reinterpret_cast<const unsigned char*>(password), len, key);
  } else {
    memcpy(key, password, len);
  }
  uint8_t blk[BLOCK];
  for (uint32_t i = 0; i < BLOCK; ++i) blk[i] = key[i] ^ 0x36;
  SHA1_Init(&p->inner);
  SHA1_Transform(&p->inner, blk);
  for (uint32_t i = 0; i < BLOCK; ++i) blk[i] = key[i] ^ 0x5c;
  SHA1_Init(&p->outer);
  SHA1_Transform(&p->outer, blk);
  OPENSSL_cleanse(key, sizeof key);
  OPENSSL_cleanse(blk, sizeof blk);
}

// A 20-byte message after one block already hashed, padded as SHA-1 pads it: its last block.
void pad_digest_block(uint8_t* blk) {
  memset(blk + DIGEST, 0, BLOCK - DIGEST);
  blk[DIGEST] = 0x80;
  put_be32(blk + BLOCK - 4, (BLOCK + DIGEST) * 8);
}

// HMAC of a 20-byte message held in the first bytes of `blk` (already padded); the result
// replaces it, so that the block is ready for the next iteration.
void hmac_digest_block(const hmac_pads& p, uint8_t* blk) {
  SHA_CTX c = p.inner;
  SHA1_Transform(&c, blk);
  state_digest(c, blk);
  c = p.outer;
  SHA1_Transform(&c, blk);
  state_digest(c, blk);
}

// The first iteration's HMAC: salt and block number, of any length up to the limits.
void hmac_first(const hmac_pads& p, const uint8_t* salt, uint32_t salt_len, uint32_t block_no, uint8_t* out) {
  uint8_t msg[MAX_SALT + 4];
  memcpy(msg, salt, salt_len);
  put_be32(msg + salt_len, block_no);
  SHA_CTX c = p.inner;
  c.Nl = BLOCK * 8;   // the pad block is hashed already
  SHA1_Update(&c, msg, salt_len + 4);
  SHA1_Final(out, &c);
  c = p.outer;
  c.Nl = BLOCK * 8;
  SHA1_Update(&c, out, DIGEST);
  SHA1_Final(out, &c);
}

}  // namespace

bool fil_zip_pbkdf2_sha1(const char* password, uint32_t password_len, const uint8_t* salt, uint32_t salt_len,
                         uint32_t iterations, uint8_t* out, uint32_t out_len) {
  if ((!password && password_len) || (!salt && salt_len) || salt_len > MAX_SALT || !iterations || !out ||
      out_len > MAX_OUT)
    return false;
  hmac_pads p;
  pads_init(&p, password, password_len);
  uint8_t u[BLOCK], t[DIGEST];
  for (uint32_t block_no = 1, done = 0; done < out_len; ++block_no) {
    hmac_first(p, salt, salt_len, block_no, u);
    memcpy(t, u, DIGEST);
    pad_digest_block(u);
    for (uint32_t i = 1; i < iterations; ++i) {
      hmac_digest_block(p, u);
      for (uint32_t k = 0; k < DIGEST; ++k) t[k] ^= u[k];
    }
    const uint32_t n = out_len - done < DIGEST ? out_len - done : DIGEST;
    memcpy(out + done, t, n);
    done += n;
  }
  OPENSSL_cleanse(&p, sizeof p);
  OPENSSL_cleanse(u, sizeof u);
  OPENSSL_cleanse(t, sizeof t);
  return true;
}
