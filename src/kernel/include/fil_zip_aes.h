// The WinZip AES layer of the zip library: the keys, verifier and authentication code of an
// AES-encrypted entry (PBKDF2 with HMAC-SHA1, 1000 rounds, over the password and the entry's
// salt), AES in counter mode with a 128-bit little-endian counter from 1, and the 10-byte
// HMAC-SHA1 code over the encrypted bytes. The zip library reads and writes its entries through
// it, and the test pages run it on their own.
#pragma once
#include <cstdint>

struct evp_cipher_ctx_st;
struct evp_mac_ctx_st;

enum : int32_t {
  FIL_ZIP_AES_OK = 0,
  FIL_ZIP_AES_PWD_TOO_LONG = -100,
  FIL_ZIP_AES_BAD_MODE = -101,
  FIL_ZIP_AES_FAILED = -102,   // the cipher or the code could not be started or run
};
enum : uint32_t {
  FIL_ZIP_AES_PWD_MAX = 128,   // password bytes
  FIL_ZIP_AES_SALT_MAX = 16,
  FIL_ZIP_AES_KEY_MAT = 66,    // AES key, MAC key (32 bytes each at most) and the verifier
  FIL_ZIP_AES_VERIFIER = 2,
  FIL_ZIP_AES_MAC_LEN = 10,
  FIL_ZIP_AES_KS_BLOCKS = 64,  // counter blocks enciphered at a time
};

// One entry's cipher state. The counter is two 64-bit words, the low one first; the next block
// takes ctr and the counter then steps by one, the carry going into ctr[1].
struct fil_zip_aes_ctx {
  uint8_t strength;                     // 1, 2, 3 for AES-128, -192, -256; 0 while not set up
  uint8_t key_mat[FIL_ZIP_AES_KEY_MAT];
  evp_cipher_ctx_st* aes;
  evp_mac_ctx_st* mac;
  uint64_t ctr[2];
  uint8_t ks[16 * FIL_ZIP_AES_KS_BLOCKS];   // key stream not yet used
  uint32_t ks_pos;
  uint32_t ks_len;
};

extern "C" {
// Salt bytes of a strength (8, 12, 16), and key bytes (16, 24, 32); 0 for another strength.
uint32_t fil_zip_aes_salt_len(uint8_t strength);
uint32_t fil_zip_aes_key_len(uint8_t strength);
// Fills the salt of the strength (its length) from the system's strong random generator:
// FIL_ZIP_AES_OK, BAD_MODE, or FAILED (the salt then cleared).
int32_t fil_zip_aes_rand_salt(uint8_t strength, uint8_t* salt);
// Derives the key material of the strength from the password and the salt (its strength's
// length) into key_mat: FIL_ZIP_AES_OK, BAD_MODE, PWD_TOO_LONG or FAILED.
int32_t fil_zip_aes_derive(uint8_t strength, const char* pwd, uint32_t pwd_len, const uint8_t* salt,
                           uint8_t key_mat[FIL_ZIP_AES_KEY_MAT]);
// Starts the cipher and the code of the context over derived key material, the counter at 1.
int32_t fil_zip_aes_start(fil_zip_aes_ctx* c, uint8_t strength, const uint8_t key_mat[FIL_ZIP_AES_KEY_MAT]);
// The set-up: checks the strength (BAD_MODE) and the password's length (PWD_TOO_LONG) before
// anything is derived, then derives and starts; the two verifier bytes go to pwd_ver (may be
// null). A failed set-up leaves the context wiped.
int32_t fil_zip_aes_init(fil_zip_aes_ctx* c, uint8_t strength, const char* pwd, uint32_t pwd_len, const uint8_t* salt,
                         uint8_t* pwd_ver);
// Encrypts n bytes in place and takes the encrypted bytes into the code; decrypt takes them into
// the code first. FIL_ZIP_AES_OK, or FAILED for a context not set up.
int32_t fil_zip_aes_encrypt(fil_zip_aes_ctx* c, uint8_t* p, uint32_t n);
int32_t fil_zip_aes_decrypt(fil_zip_aes_ctx* c, uint8_t* p, uint32_t n);
// Takes bytes into the code only (a stored code read back before its bytes were deciphered).
int32_t fil_zip_aes_mac_update(fil_zip_aes_ctx* c, const uint8_t* p, uint32_t n);
// The 10-byte code of everything taken; the context is wiped (and set up again before reuse).
int32_t fil_zip_aes_finish(fil_zip_aes_ctx* c, uint8_t mac[FIL_ZIP_AES_MAC_LEN]);
// Frees the cipher and the code and clears the key material.
void fil_zip_aes_wipe(fil_zip_aes_ctx* c);
}
