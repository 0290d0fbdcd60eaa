// Test double of the host program's services.
#pragma once
#include <atomic>
#include <cstdint>

extern std::atomic<int> g_fake_timescale;
