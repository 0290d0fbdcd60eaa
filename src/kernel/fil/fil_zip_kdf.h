// The key derivation of AES-encrypted zip entries: PBKDF2 with HMAC-SHA1 over the entry's salt,
// 1000 iterations, giving the AES key, the authentication key and the two-byte password
// verifier in one run of bytes.
#pragma once

#include <cstdint>

// Derives `out_len` bytes (at most 66: two 32-byte keys and the verifier) from the password and
// the salt (at most 16 bytes) with `iterations` rounds. False on arguments out of range.
bool fil_zip_pbkdf2_sha1(const char* password, uint32_t password_len, const uint8_t* salt, uint32_t salt_len,
                         uint32_t iterations, uint8_t* out, uint32_t out_len);
