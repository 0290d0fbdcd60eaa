// The main of a test programme that runs in a user and network namespace of its own: it enters
// one with `unshare -rn` before anything runs (ORL_NETNS=1), or, when the machine refuses it,
// runs where it is with ORL_NETNS=refused so that its tests can skip with a message.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

inline bool in_own_namespace() {
  const char* v = getenv("ORL_NETNS");
  return v && strcmp(v, "1") == 0;
}

inline int netns_test_main(int argc, char** argv) {
  if (!getenv("ORL_NETNS")) {
    if (system("unshare -rn true >/dev/null 2>&1") == 0) {
      setenv("ORL_NETNS", "1", 1);
      std::vector<char*> args = {const_cast<char*>("unshare"), const_cast<char*>("-rn")};
      for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
      args.push_back(nullptr);
      execvp("unshare", args.data());
    }
    setenv("ORL_NETNS", "refused", 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
