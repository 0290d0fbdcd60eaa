// Services of the host program that the kernel calls (exported by the host executable).
#pragma once
#include <cstdint>

extern "C" {
int SIM_get_timescale(void);          // percent of real time; 0 stops the kernel clock
void SIM_sleep(uint32_t ms);          // sleeps the calling thread
}
