// Notifications of a map setting change: the event that tells the other map clients (or the map
// task) to take the new setting.
#pragma once
#include <cstdint>

enum : uint32_t { MPM_NOTIFY_CNT = 6, MPM_POSN_FRMT_EVNT = 0x800 };

extern "C" {
// Sends the event of notification n (0..5) to the display task that the system mode and this
// display choose; another n is a fatal report.
void mpm_notify_evnt(uint8_t n);
// Flag 0: the map task redraws its views with the new position format (event 0x800 to task 33);
// another flag is a fatal report.
void geo_notify_posn_frmt(uint8_t flag);
}
