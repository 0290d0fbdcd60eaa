// The loopback almanac server of the prediction tool's tests (sp_http_server.py), started for
// one test and ended by its process id.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// Forks a Python child in the constructor, learns its port from one number the child prints into a
// pipe, and ends and reaps it in the destructor.
class sp_http_server {
 public:
  sp_http_server(const std::string& root, const std::string& user, const std::string& password) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execl("/usr/bin/python3", "python3", SP_TEST_SOURCE_DIR "/sp_http_server.py", root.c_str(), user.c_str(),
            password.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent's write end has to go first: fscanf then sees the end of the pipe if the child
    // dies without printing, and port_ becomes 0 instead of the read waiting on.
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    if (in && fscanf(in, "%d", &port_) != 1) port_ = 0;
    if (in) fclose(in);
  }
  ~sp_http_server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};
