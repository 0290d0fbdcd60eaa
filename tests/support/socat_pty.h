// A serial line for tests: a pty pair made by socat, one end for the display's port and one for
// the peer on the other side, each a link in a scratch folder of its own. The line is taken down
// (socat ended, the folder removed) when the object goes, also when a test ends early.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

struct socat_pty {
  std::string dir, com_path, peer_path;
  pid_t pid = -1;

  socat_pty() = default;
  socat_pty(const socat_pty&) = delete;
  socat_pty& operator=(const socat_pty&) = delete;
  ~socat_pty() { close(); }

  // Makes the folder (/tmp/<prefix>XXXXXX, or `in` when given) and the line's two ends, named
  // `com` and `peer` there; false when socat did not make them within 5 s (not installed).
  bool open(const char* prefix, const char* com = "com1", const char* peer = "peer", const std::string& in = "") {
    if (in.empty()) {
      std::string tmpl = std::string("/tmp/") + prefix + "XXXXXX";
      if (!mkdtemp(tmpl.data())) return false;
      dir = tmpl;
      own_dir_ = true;
    } else {
      dir = in;
      std::error_code ec;
      std::filesystem::create_directories(dir, ec);
    }
    com_path = dir + "/" + com;
    peer_path = dir + "/" + peer;
    pid = fork();
    if (pid == 0) {
      const std::string l = "pty,raw,echo=0,link=" + com_path, r = "pty,raw,echo=0,link=" + peer_path;
      execlp("socat", "socat", "-d", "-d", l.c_str(), r.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid > 0 && appears(com_path) && appears(peer_path);
  }

  void close() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    if (own_dir_) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
      own_dir_ = false;
    }
  }

 private:
  bool own_dir_ = false;
  static bool appears(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
      if (access(path.c_str(), F_OK) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};
