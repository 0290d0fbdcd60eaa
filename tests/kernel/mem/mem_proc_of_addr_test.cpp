// Process index of a simulated address: the window edges, the kernel's addresses above the
// windows, and the old name giving the same table.
#include <gtest/gtest.h>

#include "mem_krnl.h"

namespace {

template <typename A>
concept Looked_up = requires(A a) { mem_proc_of_addr(a); };

TEST(MemProcOfAddr, WindowsAndTheirEdges) {
  struct {
    uint32_t addr;
    uint32_t proc;
  } cases[] = {
      {0x00000000u, 0}, {0x01FFFFFFu, 0}, {0x02000000u, 1},  {0x03FFFFFFu, 1},  {0x3A000000u, 29},
      {0x3BFFFFFFu, 29}, {0x3C000000u, 0}, {0x80000000u, 0}, {0xFFFFFFFFu, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mem_proc_of_addr(c.addr), c.proc) << std::hex << c.addr;
    EXPECT_EQ(mem_addr_space_of(c.addr), c.proc) << std::hex << c.addr;
  }
  for (uint32_t n = 0; n < 30; n++) EXPECT_EQ(mem_proc_of_addr(n * 0x2000000u + 0x1234u), n);
}

TEST(MemProcOfAddr, HostPointersAreRefused) {
  static_assert(Looked_up<uint32_t>);
  static_assert(!Looked_up<const void*>);
  static_assert(!Looked_up<int*>);
  SUCCEED();
}

}  // namespace
