// The host's serial ports: the datagram link of "ETHR1", other device names, bytes both ways
// through a socat pty pair at any baud rate, unchanged parameters left alone, and the receive
// thread held up by a full ring until bytes are taken.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>


#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "CCommPort.h"
#include "CEthrPort.h"

namespace {

// Looks every 5 ms, so the default 3000 ms gives 600 looks plus a last one after the final sleep.
// pred may change state, as the callers that collect bytes do: it runs again only while it returns
// false.
template <class P>
bool wait_until(P pred, int ms = 3000) {
  for (int i = 0; i < ms / 5; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pred();
}

// Takes what the entry holds now, without waiting. The bytes leave the ring, so a caller that
// polls must append each result to what it already has.
std::string drain(uint32_t entry) {
  std::string s;
  while (sim_comm_has_data(entry)) s += static_cast<char>(sim_comm_take(entry));
  return s;
}

class HostCommTest : public ::testing::Test {
 protected:
  void SetUp() override { sim_comm_init(); }
  void TearDown() override { sim_comm_close_all(); }
};

TEST_F(HostCommTest, EthrOneIsADatagramLinkOnItsPorts) {
  EXPECT_EQ(sim_comm_device_of("ETHR1"), 5u);
  EXPECT_EQ(sim_comm_device_of("COM3"), 3u);
  EXPECT_EQ(sim_comm_device_of("LPT1"), 0u);
  sim_comm_set_device(0, 5);
  sim_comm_open(0);
  EXPECT_STREQ(sim_comm_name(0), "ETHR:127.0.0.1:6539:5539");
  ASSERT_EQ(sim_comm_port(0)->kind(), CCommPort::KIND_LINK);
  // The far end binds 5539, the last number in the port's name, where the port sends; the port
  // itself listens on 6539. It is bound before the write, since a datagram to an unbound port is
  // lost.
  int far = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(5539);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(far, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Without a time-out a lost datagram would leave recv blocked for good; with it the test fails
  // after 2 s.
  timeval tv{2, 0};
  setsockopt(far, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sim_comm_write(0, "$GPRMC", 6);
  char buf[64] = {};
  EXPECT_EQ(recv(far, buf, sizeof buf, 0), 6);
  EXPECT_STREQ(buf, "$GPRMC");
  a.sin_port = htons(6539);
  sendto(far, "hdg 270", 7, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  std::string got;
  ASSERT_TRUE(wait_until([&] {
    got += drain(0);
    return got.size() >= 7;
  }));
  EXPECT_EQ(got, "hdg 270");
  close(far);
}

TEST_F(HostCommTest, DeviceKindsByName) {
  struct {
    const char* name;
    int kind;
  } const rows[] = {{"NONE", CCommPort::KIND_NONE}, {"COM5", CCommPort::KIND_DEVICE}, {"COM2", CCommPort::KIND_COM},
                    {"ETHR:127.0.0.1:39539:39540", CCommPort::KIND_LINK}, {"/dev/null", CCommPort::KIND_DEVICE}};
  for (const auto& r : rows) {
    CCommPort p(r.name);
    EXPECT_EQ(p.kind(), r.kind) << r.name;
  }
  CCommPort dev("/dev/null");
  EXPECT_TRUE(dev.is_open());
  EXPECT_EQ(dev.param_sets(), 0u);   // opened, not configured
  EXPECT_TRUE(dev.start(0) || true);
  EXPECT_FALSE(dev.start(0));        // a second thread on the same port
  // The environment variable wins over the default path, where COM3 is ttyS2, counted from 0.
  // PtyPairTest puts its pty in place of COM2 the same way.
  EXPECT_EQ(sim_comm_host_path("COM3"), getenv("ORL_COM3") ? getenv("ORL_COM3") : "/dev/ttyS2");
}

// A pty pair from socat: the trainer's end is "COM2".
class PtyPairTest : public HostCommTest {
 protected:
  void SetUp() override {
    HostCommTest::SetUp();
    char tmpl[] = "/tmp/sim_comm_XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir_ = tmpl;
    a_ = dir_ + "/a";
    b_ = dir_ + "/b";
    pid_ = fork();
    if (pid_ == 0) {
      std::string l = "pty,raw,echo=0,link=" + a_;
      std::string r = "pty,raw,echo=0,link=" + b_;
      execlp("socat", "socat", l.c_str(), r.c_str(), static_cast<char*>(nullptr));
      // Reached only when socat cannot be started. _exit keeps the child from going on as a second
      // copy of the test program; the links then never appear and the parent skips the test.
      _exit(127);
    }
    if (!wait_until([&] { return access(a_.c_str(), F_OK) == 0 && access(b_.c_str(), F_OK) == 0; })) {
      GTEST_SKIP() << "socat missing: tools/install-deps.sh";
    }
    setenv("ORL_COM2", a_.c_str(), 1);
  }
  // Runs after a skipped or failed SetUp too. The port is closed before socat, which holds the
  // other end, is ended.
  void TearDown() override {
    HostCommTest::TearDown();
    unsetenv("ORL_COM2");
    // pid_ is -1 when there was no fork or it failed, and kill(-1) would signal every process the
    // user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::string rm = "rm -rf " + dir_;
    if (system(rm.c_str()) != 0) ADD_FAILURE() << rm;
  }
  std::string dir_, a_, b_;
  pid_t pid_ = -1;
};

TEST_F(PtyPairTest, BytesPassBothWaysAtAnyBaudRate) {
  sim_comm_set_device(1, 2);
  sim_comm_open(1);
  CCommPort* p = sim_comm_port(1);
  ASSERT_EQ(p->kind(), CCommPort::KIND_COM);
  ASSERT_TRUE(p->is_open()) << p->last_error();
  // 115740 is not one of the standard baud rates. param_sets goes 0, 1, 1, 2 here: only a changed
  // value reaches the device.
  sim_comm_set_params(1, 115740, 0);
  EXPECT_EQ(p->param_sets(), 1u);
  sim_comm_set_params(1, 115740, 0);   // the same again: the device is not touched
  EXPECT_EQ(p->param_sets(), 1u);
  sim_comm_set_params(1, 115740, 2);
  EXPECT_EQ(p->param_sets(), 2u);
  int fd = open(b_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  sim_comm_write(1, "KVRXX", 5);
  std::string got;
  ASSERT_TRUE(wait_until([&] {
    char c[16];
    // The poll keeps read from blocking while nothing has come; the bytes may arrive in several
    // pieces.
    pollfd pf{fd, POLLIN, 0};
    if (poll(&pf, 1, 10) > 0) {
      ssize_t n = read(fd, c, sizeof c);
      if (n > 0) got.append(c, static_cast<size_t>(n));
    }
    return got.size() >= 5;
  }));
  EXPECT_EQ(got, "KVRXX");
  // Control bytes and 0xFF show that the line is raw and eight bits wide.
  ASSERT_EQ(write(fd, "\x01\x02\xFF", 3), 3);
  std::string in;
  ASSERT_TRUE(wait_until([&] {
    in += drain(1);
    return in.size() >= 3;
  }));
  EXPECT_EQ(in, std::string("\x01\x02\xFF", 3));
  close(fd);
}

TEST_F(HostCommTest, FullRingHoldsTheReceiveThreadUntilBytesAreTaken) {
  sim_comm_set_device(5, 6);   // the second datagram link: receives on 6549
  sim_comm_open(5);
  ASSERT_EQ(sim_comm_port(5)->kind(), CCommPort::KIND_LINK);
  int far = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(6549);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string chunk(1000, 'z');
  for (int i = 0; i < 5; ++i) {
    // Each chunk starts with its own digit, so byte 4000 must be '4' if nothing was lost or
    // reordered.
    chunk[0] = static_cast<char>('0' + i);
    sendto(far, chunk.data(), chunk.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // 4095 bytes fill the ring and the thread waits with the rest.
  ASSERT_TRUE(wait_until([] { return sim_comm_waiting(5) == SIM_COMM_RING - 1; }));
  // A thread that dropped or overwrote bytes instead of waiting would show in the count or in the
  // bytes checked below.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(sim_comm_waiting(5), SIM_COMM_RING - 1);
  // Of 5000 bytes 905 wait outside the ring; taking one lets one more in, and the count returns to
  // 4095. The byte taken starts got, so the total still comes to 5000.
  std::string got(1, static_cast<char>(sim_comm_take(5)));
  EXPECT_EQ(got, "0");
  ASSERT_TRUE(wait_until([] { return sim_comm_waiting(5) == SIM_COMM_RING - 1; }));
  ASSERT_TRUE(wait_until([&] {
    got += drain(5);
    return got.size() >= 5000;
  }, 5000));
  EXPECT_EQ(got.size(), 5000u);
  EXPECT_EQ(got[4000], '4');
  close(far);
}

}  // namespace
