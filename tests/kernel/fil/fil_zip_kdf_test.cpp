// The AES entries' key derivation against OpenSSL's PKCS5_PBKDF2_HMAC with SHA-1: the AES key,
// the authentication key and the password verifier of every key length, for passwords of the
// lengths that take each path of the HMAC key (empty, short, one block, longer than a block)
// and the three salt lengths.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "fil_zip_kdf.h"

namespace {

std::vector<uint8_t> openssl_pbkdf2(const std::string& pw, const std::vector<uint8_t>& salt, int iter, int len) {
  std::vector<uint8_t> out(static_cast<size_t>(len));
  EXPECT_EQ(PKCS5_PBKDF2_HMAC(pw.data(), static_cast<int>(pw.size()), salt.data(), static_cast<int>(salt.size()),
                              iter, EVP_sha1(), len, out.data()),
            1);
  return out;
}

std::vector<uint8_t> ours(const std::string& pw, const std::vector<uint8_t>& salt, uint32_t iter, uint32_t len) {
  std::vector<uint8_t> out(len, 0xAA);
  EXPECT_TRUE(fil_zip_pbkdf2_sha1(pw.data(), static_cast<uint32_t>(pw.size()), salt.data(),
                                  static_cast<uint32_t>(salt.size()), iter, out.data(), len));
  return out;
}

std::vector<uint8_t> salt_of(size_t n, uint8_t seed) {
  std::vector<uint8_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(seed * 37u + i * 101u + 0x5Au);
  return s;
}

TEST(FilZipKdf, KeysAndVerifierEqualOpenSsl) {
  const std::string passwords[] = {"",
                                   "a",
                                   "splash",
                                   std::string("p\xc3\xa4ss w\xf6rd\x01\x7f", 12),
                                   std::string(63, 'x'),
                                   std::string(64, 'y'),
                                   std::string(65, 'z'),
                                   std::string(200, 'q')};
  const uint32_t strengths[] = {1, 2, 3};   // AES-128, -192, -256
  uint8_t seed = 0;
  for (const std::string& pw : passwords) {
    for (uint32_t strength : strengths) {
      const std::vector<uint8_t> salt = salt_of(4 * strength + 4, seed++);   // 8, 12, 16 bytes
      const uint32_t key_len = 8 * strength + 8;
      const uint32_t len = 2 * key_len + 2;                                  // keys and verifier
      SCOPED_TRACE("password of " + std::to_string(pw.size()) + " bytes, salt of " + std::to_string(salt.size()));
      const std::vector<uint8_t> want = openssl_pbkdf2(pw, salt, 1000, static_cast<int>(len));
      const std::vector<uint8_t> got = ours(pw, salt, 1000, len);
      EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + key_len),
                std::vector<uint8_t>(want.begin(), want.begin() + key_len)) << "AES key";
      EXPECT_EQ(std::vector<uint8_t>(got.begin() + key_len, got.begin() + 2 * key_len),
                std::vector<uint8_t>(want.begin() + key_len, want.begin() + 2 * key_len)) << "MAC key";
      EXPECT_EQ(std::vector<uint8_t>(got.end() - 2, got.end()), std::vector<uint8_t>(want.end() - 2, want.end()))
          << "verifier";
    }
  }
}

// Other counts and lengths: one iteration (no loop), two, a length ending inside a block, and
// every byte count of one AES-256 run so that no byte past the asked length is written.
TEST(FilZipKdf, IterationsAndLengthsEqualOpenSsl) {
  const std::vector<uint8_t> salt = salt_of(16, 9);
  for (uint32_t iter : {1u, 2u, 999u}) {
    for (uint32_t len : {1u, 19u, 20u, 21u, 40u, 66u}) {
      SCOPED_TRACE(std::to_string(iter) + " iterations, " + std::to_string(len) + " bytes");
      EXPECT_EQ(ours("pw", salt, iter, len), openssl_pbkdf2("pw", salt, static_cast<int>(iter), static_cast<int>(len)));
    }
  }
  std::vector<uint8_t> buf(70, 0xEE);
  ASSERT_TRUE(fil_zip_pbkdf2_sha1("pw", 2, salt.data(), 16, 3, buf.data(), 41));
  for (size_t i = 41; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xEE) << i;
}

TEST(FilZipKdf, RefusesArgumentsOutOfRange) {
  uint8_t salt[17] = {}, out[67] = {};
  EXPECT_FALSE(fil_zip_pbkdf2_sha1("pw", 2, salt, 17, 1000, out, 66));   // salt over 16 bytes
  EXPECT_FALSE(fil_zip_pbkdf2_sha1("pw", 2, salt, 16, 1000, out, 67));   // more than the keys
  EXPECT_FALSE(fil_zip_pbkdf2_sha1("pw", 2, salt, 16, 0, out, 66));      // no iteration
  EXPECT_FALSE(fil_zip_pbkdf2_sha1(nullptr, 2, salt, 16, 1000, out, 66));
  EXPECT_FALSE(fil_zip_pbkdf2_sha1("pw", 2, salt, 16, 1000, nullptr, 66));
}

}  // namespace
