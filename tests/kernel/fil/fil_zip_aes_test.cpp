// The zip library's WinZip AES layer: the set-up's refusals (checked before anything is
// derived, the context left wiped), the FIPS-197 block under the counter, round trips of every
// strength with equal codes, the counter's carry into its next word, and the whole path
// recomputed by python3's cryptography module (PBKDF2-HMAC-SHA1 with 1000 rounds, AES-CTR with
// a little-endian counter from 1, the 10-byte HMAC-SHA1 code) where it is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fil_zip_aes.h"

namespace {

// Drives an AES context through its life cycle and compares the results with known values or a
// second implementation. Keys come from a password and salt through init, or from ready key
// material through start; encrypt or decrypt then carries the stream on, and finish or wipe ends
// it. Tests that need a certain counter write ctr between set-up and the first encrypt, which
// relies on set-up producing no key stream ahead.
const char TEXT[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// Lower-case digits, high nibble first (0xA5 gives "a5"), the same form as Python's bytes.hex(),
// so results compare as plain strings.
std::string hex(const uint8_t* p, size_t n) {
  static const char D[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += D[p[i] >> 4];
    s += D[p[i] & 15];
  }
  return s;
}

// Sixteen bytes serve every strength: the salt takes 4 * strength + 4 of them, so 8, 12 or 16. The
// cast keeps the low byte, e.g. i = 9 gives 0xA5 ^ 0x105 = 0x1A0, stored as 0xA0.
std::vector<uint8_t> salt16() {
  std::vector<uint8_t> s(16);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
  return s;
}

bool all_zero(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

void expect_wiped(const fil_zip_aes_ctx& c) {
  EXPECT_EQ(c.strength, 0);
  EXPECT_EQ(c.aes, nullptr);
  EXPECT_EQ(c.mac, nullptr);
  EXPECT_TRUE(all_zero(c.key_mat, sizeof c.key_mat));
}

TEST(ZipAes, SetUpRefusesBadStrengthsAndLongPasswordsAndLeavesTheContextWiped) {
  const std::vector<uint8_t> salt = salt16();
  // One byte over the limit, so the too-long cases still name a length that lies inside the
  // buffer.
  std::string pw(FIL_ZIP_AES_PWD_MAX + 1, 'p');
  const struct {
    uint8_t strength;
    uint32_t pw_len;
    // The last row breaks both rules at once and expects BAD_MODE: the strength is judged before
    // the password length.
    int32_t want;
  } cases[] = {{0, 16, FIL_ZIP_AES_BAD_MODE},
               {4, 16, FIL_ZIP_AES_BAD_MODE},
               {255, 16, FIL_ZIP_AES_BAD_MODE},
               {1, FIL_ZIP_AES_PWD_MAX + 1, FIL_ZIP_AES_PWD_TOO_LONG},
               {0, FIL_ZIP_AES_PWD_MAX + 1, FIL_ZIP_AES_BAD_MODE}};
  for (const auto& c : cases) {
    fil_zip_aes_ctx ctx{};
    // A context that held keys before: the failed set-up clears them.
    ASSERT_EQ(fil_zip_aes_init(&ctx, 3, pw.data(), 16, salt.data(), nullptr), FIL_ZIP_AES_OK);
    uint8_t ver[2] = {0x55, 0x55};
    EXPECT_EQ(fil_zip_aes_init(&ctx, c.strength, pw.data(), c.pw_len, salt.data(), ver), c.want)
        << int{c.strength} << " " << c.pw_len;
    expect_wiped(ctx);
    EXPECT_EQ(ver[0], 0x55) << "no verifier for a refused set-up";
    uint8_t buf[4] = {1, 2, 3, 4};
    // A wiped context must refuse to encrypt and leave the caller's bytes as they were.
    EXPECT_EQ(fil_zip_aes_encrypt(&ctx, buf, sizeof buf), FIL_ZIP_AES_FAILED);
    EXPECT_EQ(buf[0], 1);
  }
  // The longest password is taken.
  fil_zip_aes_ctx ctx{};
  EXPECT_EQ(fil_zip_aes_init(&ctx, 1, pw.data(), FIL_ZIP_AES_PWD_MAX, salt.data(), nullptr), FIL_ZIP_AES_OK);
  fil_zip_aes_wipe(&ctx);
}

TEST(ZipAes, TheCounterBlockIsEncipheredAsFips197Gives) {
  // FIPS-197 appendix C.1: key 000102..0f, block 00112233..ff.
  uint8_t key_mat[FIL_ZIP_AES_KEY_MAT] = {};
  for (uint8_t i = 0; i < 16; ++i) key_mat[i] = i;
  fil_zip_aes_ctx c{};
  ASSERT_EQ(fil_zip_aes_start(&c, 1, key_mat), FIL_ZIP_AES_OK);
  uint64_t lo = 0, hi = 0;
  // Builds the two counter words for a little-endian layout: lo ends as 0x7766554433221100 and hi
  // as 0xFFEEDDCCBBAA9988, so their bytes in memory run 00 11 22 to ff.
  for (int k = 7; k >= 0; --k) {
    lo = lo << 8 | static_cast<uint8_t>(0x11 * k);
    hi = hi << 8 | static_cast<uint8_t>(0x11 * (k + 8));
  }
  c.ctr[0] = lo;
  c.ctr[1] = hi;
  // Encrypting zeros yields the bare key stream, which here is the enciphered counter block
  // itself.
  uint8_t block[16] = {};
  ASSERT_EQ(fil_zip_aes_encrypt(&c, block, sizeof block), FIL_ZIP_AES_OK);
  EXPECT_EQ(hex(block, sizeof block), "69c4e0d86a7b0430d8cdb78070b4c55a");
  fil_zip_aes_wipe(&c);
}

TEST(ZipAes, EveryStrengthRoundTripsWithEqualCodesAndFinishWipes) {
  const std::vector<uint8_t> salt = salt16();
  const std::string pw(FIL_ZIP_AES_PWD_MAX, 'k');
  for (uint8_t strength = 1; strength <= 3; ++strength) {
    fil_zip_aes_ctx c{};
    // sizeof TEXT is 37, the 36 characters and the terminating null; the null is encrypted too,
    // and its return lets the decrypted buffer be compared as a C string.
    uint8_t ver_a[2], ver_b[2], mac_a[10], mac_b[10], buf[sizeof TEXT];
    memcpy(buf, TEXT, sizeof buf);
    ASSERT_EQ(fil_zip_aes_init(&c, strength, pw.data(), static_cast<uint32_t>(pw.size()), salt.data(), ver_a), 0);
    // A zero-length call must succeed without moving the stream.
    ASSERT_EQ(fil_zip_aes_encrypt(&c, buf, 0), 0);
    // The second piece starts at byte 5 of a key-stream block. The later decryption runs in one
    // call, so the text only comes back if the unused rest of that block was kept.
    ASSERT_EQ(fil_zip_aes_encrypt(&c, buf, 5), 0);   // in two pieces: the stream goes on
    ASSERT_EQ(fil_zip_aes_encrypt(&c, buf + 5, sizeof buf - 5), 0);
    ASSERT_EQ(fil_zip_aes_finish(&c, mac_a), 0);
    expect_wiped(c);
    EXPECT_NE(memcmp(buf, TEXT, sizeof buf), 0);
    // Finish wiped the keys, so the same context needs a full set-up before it can decrypt.
    ASSERT_EQ(fil_zip_aes_init(&c, strength, pw.data(), static_cast<uint32_t>(pw.size()), salt.data(), ver_b), 0);
    ASSERT_EQ(fil_zip_aes_decrypt(&c, buf, sizeof buf), 0);
    ASSERT_EQ(fil_zip_aes_finish(&c, mac_b), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(buf), TEXT) << int{strength};
    // The codes can match because both directions authenticate the ciphertext, not the plaintext.
    EXPECT_EQ(hex(mac_a, 10), hex(mac_b, 10)) << int{strength};
    EXPECT_EQ(hex(ver_a, 2), hex(ver_b, 2));
  }
}

TEST(ZipAes, TheCounterCarriesIntoItsNextWord) {
  uint8_t key_mat[FIL_ZIP_AES_KEY_MAT] = {};
  fil_zip_aes_ctx c{};
  ASSERT_EQ(fil_zip_aes_start(&c, 1, key_mat), 0);
  // The first block uses counter 2^64 - 1, so the second needs the carry.
  c.ctr[0] = ~uint64_t{0};
  uint8_t two[32] = {};
  ASSERT_EQ(fil_zip_aes_encrypt(&c, two, sizeof two), 0);
  EXPECT_EQ(c.ctr[1], 1u);
  // The block after the carry is the one of counter 2^64 (low word 0, next word 1).
  fil_zip_aes_ctx d{};
  ASSERT_EQ(fil_zip_aes_start(&d, 1, key_mat), 0);
  d.ctr[0] = 0;
  d.ctr[1] = 1;
  uint8_t one[16] = {};
  ASSERT_EQ(fil_zip_aes_encrypt(&d, one, sizeof one), 0);
  EXPECT_EQ(hex(two + 16, 16), hex(one, 16));
  fil_zip_aes_wipe(&c);
  fil_zip_aes_wipe(&d);
}

// Derives 2 * kl + 2 bytes and splits them into AES key, HMAC key and verifier; strength 1 gives
// kl = 16 and 34 bytes. CTR is built from single ECB blocks because the counter is little-endian.
// Prints ciphertext, code and verifier in hex, parted by spaces.
const char CHECK_PY[] = R"(import sys
from cryptography.hazmat.primitives import hashes, hmac
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC
strength, pw, salt, text, lo = int(sys.argv[1]), bytes.fromhex(sys.argv[2]), bytes.fromhex(sys.argv[3]), bytes.fromhex(sys.argv[4]), int(sys.argv[5])
kl = 8 * strength + 8
km = PBKDF2HMAC(algorithm=hashes.SHA1(), length=2 * kl + 2, salt=salt[:4 * strength + 4], iterations=1000).derive(pw)
enc = Cipher(algorithms.AES(km[:kl]), modes.ECB()).encryptor()
stream = b''
ctr = lo
while len(stream) < len(text):
    stream += enc.update(ctr.to_bytes(16, 'little'))
    ctr = (ctr + 1) % (1 << 128)
out = bytes(a ^ b for a, b in zip(text, stream))
h = hmac.HMAC(km[kl:2 * kl], hashes.SHA1())
h.update(out)
print(out.hex(), h.finalize()[:10].hex(), km[2 * kl:].hex())
)";

// Returns the command's standard output without its last newline, or an empty string if the pipe
// can't be opened. A script that fails prints no result, so the caller's comparison fails.
std::string run_python(const std::string& cmd) {
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return {};
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, f)) out += buf;
  pclose(f);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(ZipAes, PythonsCryptographyRecomputesCiphertextCodeAndVerifier) {
  if (system("/usr/bin/python3 -c 'import cryptography' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-cryptography is not installed";
  char dir[] = "/tmp/zip_aes_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string script = std::string(dir) + "/check.py";
  // The temporary stream closes at the end of this statement, so the script is on disk before
  // Python runs it.
  std::ofstream(script) << CHECK_PY;
  const std::vector<uint8_t> salt = salt16();
  // The é takes two bytes, and pw.size() counts bytes (20 here). The password goes to the script
  // as hex, which keeps its spaces and non-ASCII bytes away from the shell.
  const std::string pw = "Kt\xc3\xa9 pass 0123456789";
  // A text longer than one key-stream fill, so that the counter runs on through refills.
  std::vector<uint8_t> text(16 * FIL_ZIP_AES_KS_BLOCKS + 37);
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>(i * 7 + 3);
  for (uint8_t strength = 1; strength <= 3; ++strength) {
    fil_zip_aes_ctx c{};
    uint8_t ver[2], mac[10];
    std::vector<uint8_t> buf = text;
    ASSERT_EQ(fil_zip_aes_init(&c, strength, pw.data(), static_cast<uint32_t>(pw.size()), salt.data(), ver), 0);
    ASSERT_EQ(fil_zip_aes_encrypt(&c, buf.data(), static_cast<uint32_t>(buf.size())), 0);
    ASSERT_EQ(fil_zip_aes_finish(&c, mac), 0);
    const std::string want = run_python("/usr/bin/python3 " + script + " " + std::to_string(strength) + " " +
                                        hex(reinterpret_cast<const uint8_t*>(pw.data()), pw.size()) + " " +
                                        hex(salt.data(), salt.size()) + " " + hex(text.data(), text.size()) + " 1");
    EXPECT_EQ(hex(buf.data(), buf.size()) + " " + hex(mac, 10) + " " + hex(ver, 2), want) << int{strength};
  }
  // Across the carry: the stream from counter 2^64 - 1 on.
  fil_zip_aes_ctx c{};
  ASSERT_EQ(fil_zip_aes_init(&c, 2, pw.data(), static_cast<uint32_t>(pw.size()), salt.data(), nullptr), 0);
  c.ctr[0] = ~uint64_t{0};
  // Three blocks, with counters 2^64 - 1, 2^64 and 2^64 + 1.
  std::vector<uint8_t> buf(text.begin(), text.begin() + 48);
  ASSERT_EQ(fil_zip_aes_encrypt(&c, buf.data(), static_cast<uint32_t>(buf.size())), 0);
  fil_zip_aes_wipe(&c);
  const std::string want = run_python("/usr/bin/python3 " + script + " 2 " +
                                      hex(reinterpret_cast<const uint8_t*>(pw.data()), pw.size()) + " " +
                                      hex(salt.data(), salt.size()) + " " + hex(text.data(), 48) + " 18446744073709551615");
  // 48 bytes make 96 hex digits; the code and verifier behind them are left out, since this
  // context was wiped without finish.
  EXPECT_EQ(hex(buf.data(), buf.size()), want.substr(0, 96));
  // The script goes first because rmdir removes only an empty directory.
  std::remove(script.c_str());
  rmdir(dir);
}

}  // namespace
