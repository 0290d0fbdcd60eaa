// Host-side helpers of the tests that check the kernel's files with real tools: whether a tool is
// installed, whole host files, shell words, and little-endian fields of file bytes.
#pragma once
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline bool have_tool(const char* t) {
  return system((std::string("command -v ") + t + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string host_read(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
inline void host_write(const std::string& p, const std::string& d) { std::ofstream(p, std::ios::binary) << d; }

// A word for the shell: in single quotes, each quote inside written as '\''.
inline std::string sh_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A shell command's output and error output, and its exit status (-1 when it did not exit).
inline int host_cmd(const std::string& cmd, std::string* out) {
  out->clear();
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  const int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

inline uint16_t rd16(const std::string& s, size_t o) {
  return static_cast<uint16_t>(uint8_t(s[o]) | uint8_t(s[o + 1]) << 8);
}
inline uint32_t rd32(const std::string& s, size_t o) { return rd16(s, o) | static_cast<uint32_t>(rd16(s, o + 2)) << 16; }
