// The WinZip AES layer: key derivation, the counter-mode cipher and the authentication code of
// AES-encrypted zip entries, over OpenSSL's AES and HMAC.
#include "fil_zip_aes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>

#include "fil_zip_kdf.h"
#include "utl.h"

namespace {

// The iteration count is part of the derived key: a different number gives other keys and another
// verifier for the same password and salt.
constexpr uint32_t KDF_ROUNDS = 1000;
constexpr uint32_t BLOCK = 16;

// Fetched on the first call and kept for the life of the process; a function-local static is
// initialised once even when threads race to it.
EVP_MAC* hmac_alg() {
  static EVP_MAC* m = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  return m;
}

bool strength_ok(uint8_t strength) { return strength >= 1 && strength <= 3; }

EVP_CIPHER_CTX* cipher(fil_zip_aes_ctx* c) { return reinterpret_cast<EVP_CIPHER_CTX*>(c->aes); }
EVP_MAC_CTX* code(fil_zip_aes_ctx* c) { return reinterpret_cast<EVP_MAC_CTX*>(c->mac); }

// Gate for the calls that process data. A wiped context has strength 0 and null pointers, so it is
// refused until the next start.
bool started(const fil_zip_aes_ctx* c) { return c && strength_ok(c->strength) && c->aes && c->mac; }

// The next counter block, little-endian over both words, and the step with its carry.
void counter_block(fil_zip_aes_ctx* c, uint8_t* out) {
  // Low byte first: counter 1 is written as 01 and fifteen zero bytes, counter 256 as 00 01 and
  // fourteen zeros.
  for (uint32_t w = 0; w < 2; ++w)
    for (uint32_t k = 0; k < 8; ++k) out[w * 8 + k] = static_cast<uint8_t>(c->ctr[w] >> (8 * k));
  // The step comes after the write, so the first block carries the starting value itself.
  if (++c->ctr[0] == 0) ++c->ctr[1];
}

// Fills the key stream by encrypting a run of counter blocks in ECB mode. Decryption uses it too,
// since XOR with the same stream undoes itself.
bool refill(fil_zip_aes_ctx* c) {
  uint8_t ctrs[sizeof c->ks];
  for (uint32_t b = 0; b < FIL_ZIP_AES_KS_BLOCKS; ++b) counter_block(c, ctrs + b * BLOCK);
  int out = 0;
  const bool ok = EVP_EncryptUpdate(cipher(c), c->ks, &out, ctrs, sizeof ctrs) == 1 && out == static_cast<int>(sizeof ctrs);
  OPENSSL_cleanse(ctrs, sizeof ctrs);
  c->ks_pos = 0;
  // A failed refill leaves length 0, so no stale key stream can be consumed.
  c->ks_len = ok ? sizeof c->ks : 0;
  return ok;
}

// XORs the key stream over n bytes.
bool xor_stream(fil_zip_aes_ctx* c, uint8_t* p, uint32_t n) {
  while (n) {
    if (c->ks_pos == c->ks_len && !refill(c)) return false;
    // Takes what is left or what is needed, whichever is less. With 5 bytes left and n = 12, this
    // pass does 5 and the next refills and does 7. Unused bytes stay for the next call, so the
    // chunk sizes a caller picks don't change the result.
    const uint32_t k = c->ks_len - c->ks_pos < n ? c->ks_len - c->ks_pos : n;
    for (uint32_t i = 0; i < k; ++i) p[i] ^= c->ks[c->ks_pos + i];
    c->ks_pos += k;
    p += k;
    n -= k;
  }
  return true;
}

bool take_into_code(fil_zip_aes_ctx* c, const uint8_t* p, uint32_t n) {
  return !n || EVP_MAC_update(code(c), p, n) == 1;
}

}  // namespace

extern "C" {

// Strengths 1, 2 and 3 give salts of 8, 12 and 16 bytes; 0 marks an invalid strength.
uint32_t fil_zip_aes_salt_len(uint8_t strength) { return strength_ok(strength) ? 4u * strength + 4u : 0; }
// Gives 16, 24 and 32 bytes, the length of the AES key and equally of the HMAC key.
uint32_t fil_zip_aes_key_len(uint8_t strength) { return strength_ok(strength) ? 8u * strength + 8u : 0; }

int32_t fil_zip_aes_rand_salt(uint8_t strength, uint8_t* salt) {
  if (!strength_ok(strength)) return FIL_ZIP_AES_BAD_MODE;
  if (!salt) return FIL_ZIP_AES_FAILED;
  return utl_rand_fill(salt, fil_zip_aes_salt_len(strength)) == 0 ? FIL_ZIP_AES_OK : FIL_ZIP_AES_FAILED;
}

int32_t fil_zip_aes_derive(uint8_t strength, const char* pwd, uint32_t pwd_len, const uint8_t* salt,
                           uint8_t key_mat[FIL_ZIP_AES_KEY_MAT]) {
  if (!strength_ok(strength)) return FIL_ZIP_AES_BAD_MODE;
  if (pwd_len > FIL_ZIP_AES_PWD_MAX) return FIL_ZIP_AES_PWD_TOO_LONG;
  if (!salt || !key_mat || (!pwd && pwd_len)) return FIL_ZIP_AES_FAILED;
  // Layout of the result: AES key, HMAC key, verifier. At strength 1 they begin at bytes 0, 16 and
  // 32.
  const uint32_t out_len = 2 * fil_zip_aes_key_len(strength) + FIL_ZIP_AES_VERIFIER;
  if (!fil_zip_pbkdf2_sha1(pwd, pwd_len, salt, fil_zip_aes_salt_len(strength), KDF_ROUNDS, key_mat, out_len)) {
    OPENSSL_cleanse(key_mat, FIL_ZIP_AES_KEY_MAT);
    return FIL_ZIP_AES_FAILED;
  }
  return FIL_ZIP_AES_OK;
}

// The context must be zeroed before its first use, because non-null pointers in it are taken as
// live contexts and reused, or freed on failure.
int32_t fil_zip_aes_start(fil_zip_aes_ctx* c, uint8_t strength, const uint8_t key_mat[FIL_ZIP_AES_KEY_MAT]) {
  if (!c || !key_mat) return FIL_ZIP_AES_FAILED;
  if (!strength_ok(strength)) return FIL_ZIP_AES_BAD_MODE;
  const uint32_t kl = fil_zip_aes_key_len(strength);
  // fil_zip_aes_init derives straight into the context and passes that same array, which needs no
  // copy.
  if (c->key_mat != key_mat) memcpy(c->key_mat, key_mat, FIL_ZIP_AES_KEY_MAT);
  const EVP_CIPHER* alg = kl == 16 ? EVP_aes_128_ecb() : kl == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
  if (!c->aes) c->aes = reinterpret_cast<evp_cipher_ctx_st*>(EVP_CIPHER_CTX_new());
  if (!c->mac && hmac_alg()) c->mac = reinterpret_cast<evp_mac_ctx_st*>(EVP_MAC_CTX_new(hmac_alg()));
  char digest[] = "SHA1";
  OSSL_PARAM prm[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
  if (!c->aes || !c->mac || EVP_EncryptInit_ex(cipher(c), alg, nullptr, c->key_mat, nullptr) != 1 ||
      EVP_MAC_init(code(c), c->key_mat + kl, kl, prm) != 1) {
    fil_zip_aes_wipe(c);
    return FIL_ZIP_AES_FAILED;
  }
  EVP_CIPHER_CTX_set_padding(cipher(c), 0);
  // Set only once both contexts are keyed, since started() relies on it.
  c->strength = strength;
  c->ctr[0] = 1;
  c->ctr[1] = 0;
  // An empty key stream makes the first byte processed trigger a refill.
  c->ks_pos = c->ks_len = 0;
  return FIL_ZIP_AES_OK;
}

int32_t fil_zip_aes_init(fil_zip_aes_ctx* c, uint8_t strength, const char* pwd, uint32_t pwd_len, const uint8_t* salt,
                         uint8_t* pwd_ver) {
  if (!c) return FIL_ZIP_AES_FAILED;
  int32_t r = fil_zip_aes_derive(strength, pwd, pwd_len, salt, c->key_mat);
  if (r == FIL_ZIP_AES_OK) r = fil_zip_aes_start(c, strength, c->key_mat);
  if (r != FIL_ZIP_AES_OK) {
    fil_zip_aes_wipe(c);
    return r;
  }
  if (pwd_ver) memcpy(pwd_ver, c->key_mat + 2 * fil_zip_aes_key_len(strength), FIL_ZIP_AES_VERIFIER);
  return FIL_ZIP_AES_OK;
}

int32_t fil_zip_aes_encrypt(fil_zip_aes_ctx* c, uint8_t* p, uint32_t n) {
  if (!started(c) || (!p && n)) return FIL_ZIP_AES_FAILED;
  // The code covers the ciphertext, so the XOR has to run first here.
  return xor_stream(c, p, n) && take_into_code(c, p, n) ? FIL_ZIP_AES_OK : FIL_ZIP_AES_FAILED;
}

int32_t fil_zip_aes_decrypt(fil_zip_aes_ctx* c, uint8_t* p, uint32_t n) {
  if (!started(c) || (!p && n)) return FIL_ZIP_AES_FAILED;
  // The reverse order of encryption: the XOR works in place and would destroy the ciphertext the
  // code is computed over.
  return take_into_code(c, p, n) && xor_stream(c, p, n) ? FIL_ZIP_AES_OK : FIL_ZIP_AES_FAILED;
}

// Authenticates ciphertext without decrypting it; the key stream position doesn't move.
int32_t fil_zip_aes_mac_update(fil_zip_aes_ctx* c, const uint8_t* p, uint32_t n) {
  if (!started(c) || (!p && n)) return FIL_ZIP_AES_FAILED;
  return take_into_code(c, p, n) ? FIL_ZIP_AES_OK : FIL_ZIP_AES_FAILED;
}

// Writes the leading bytes of the HMAC and leaves any comparison to the caller. Past the argument
// check the context is wiped on success and failure alike, so a second call fails.
int32_t fil_zip_aes_finish(fil_zip_aes_ctx* c, uint8_t mac[FIL_ZIP_AES_MAC_LEN]) {
  if (!started(c) || !mac) return FIL_ZIP_AES_FAILED;
  uint8_t full[EVP_MAX_MD_SIZE];
  size_t n = 0;
  const bool ok = EVP_MAC_final(code(c), full, &n, sizeof full) == 1 && n >= FIL_ZIP_AES_MAC_LEN;
  if (ok) memcpy(mac, full, FIL_ZIP_AES_MAC_LEN);
  OPENSSL_cleanse(full, sizeof full);
  fil_zip_aes_wipe(c);
  return ok ? FIL_ZIP_AES_OK : FIL_ZIP_AES_FAILED;
}

void fil_zip_aes_wipe(fil_zip_aes_ctx* c) {
  if (!c) return;
  // Both free functions accept null, and the pointers are cleared afterwards, so wiping twice or
  // after a partly failed start does no harm.
  EVP_CIPHER_CTX_free(cipher(c));
  EVP_MAC_CTX_free(code(c));
  c->aes = nullptr;
  c->mac = nullptr;
  OPENSSL_cleanse(c->key_mat, sizeof c->key_mat);
  OPENSSL_cleanse(c->ks, sizeof c->ks);
  c->ks_pos = c->ks_len = 0;
  c->ctr[0] = c->ctr[1] = 0;
  c->strength = 0;
}

}  // extern "C"
