// Helpers of the data-bus tests that run programs: a command's output, scratch files, and a
// tshark capture on lo written as fields (relative time, UDP payload), one datagram a line.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;


inline std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline size_t line_cnt(const std::string& p) {
  std::string s = slurp(p);
  return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

inline std::string scratch(const char* name) {
  return std::string(::testing::TempDir()) + "iohub_bus_" + std::to_string(getpid()) + "_" + name;
}

// Runs a command through the shell; its exit status, its output in out.
inline int run(const std::string& cmd, std::string* out) {
  std::string log = scratch("cmd.log");
  int rc = std::system((cmd + " >" + log + " 2>&1").c_str());
  *out = slurp(log);
  unlink(log.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// tshark on lo for one UDP port, its fields written to out, its messages to err.
struct capture {
  pid_t pid = -1;
  std::string out = scratch("cap.txt"), err = scratch("cap.err");
  std::string pcap;   // when set, the capture is also written there as a capture file

  // False (with the reason in why) when tshark cannot capture on lo here.
  bool start(uint16_t port, std::string* why) { return start_filter("udp port " + std::to_string(port), why); }
  // The same with a capture filter of the caller's.
  bool start_filter(const std::string& filter, std::string* why) {
    std::vector<const char*> argv = {"tshark", "-i", "lo", "-f", filter.c_str(), "-l", "-n"};
    if (!pcap.empty()) argv.insert(argv.end(), {"-w", pcap.c_str(), "-P"});
    argv.insert(argv.end(), {"-T", "fields", "-e", "frame.time_relative", "-e", "udp.payload", nullptr});
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int rc = posix_spawnp(&pid, "tshark", &fa, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
      pid = -1;
      *why = "tshark cannot be started";
      return false;
    }
    // Up to 15 s for the capture to open: tshark names the interface, then says when packets are
    // being taken (a tshark that does not say so is given one more second).
    int named = -1;
    for (int i = 0; i < 300; ++i) {
      std::string msgs = slurp(err);
      if (msgs.find("Capture started") != std::string::npos || (named >= 0 && i - named >= 20)) return true;
      if (named < 0 && msgs.find("Capturing on") != std::string::npos) named = i;
      int st = 0;
      if (waitpid(pid, &st, WNOHANG) == pid) {
        pid = -1;
        *why = "tshark cannot capture on lo: " + slurp(err);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *why = "tshark did not start capturing on lo within 15 s";
    stop();
    return false;
  }
  // Waits (up to 20 s) until lines datagrams are written, then ends the capture.
  void finish(size_t lines) {
    for (int i = 0; i < 400 && line_cnt(out) < lines; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop();
  }
  void stop() {
    if (pid < 0) return;
    kill(pid, SIGINT);
    int st = 0;
    waitpid(pid, &st, 0);
    pid = -1;
  }
  ~capture() {
    stop();
    unlink(out.c_str());
    unlink(err.c_str());
  }
};
