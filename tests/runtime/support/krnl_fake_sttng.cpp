// The kernel's settings file as the test double holds it: settings that a test sets, "" for every
// other key.
#include <map>
#include <mutex>
#include <string>

#include "krnl_fake.h"
#include "krnl_sttng_pvg.h"

namespace {

std::mutex g_mu;
std::map<std::string, std::string>& settings() {
  static std::map<std::string, std::string> m;
  return m;
}

}  // namespace

namespace kf {

void set_krnl_setting(const char* key, const char* value) {
  std::lock_guard<std::mutex> l(g_mu);
  if (value) settings()[key] = value;
  else settings().erase(key);
}

}  // namespace kf

extern "C" const char* krnl_setting(const char* key) {
  std::lock_guard<std::mutex> l(g_mu);
  auto it = settings().find(key ? key : "");
  return it == settings().end() ? "" : it->second.c_str();
}
