// The ARINC 429 start of I/O process B for the benchmarks on the kernel test double, which has
// no ARINC driver: the ports stay without channels, as on a display without ARINC units.
extern "C" void iop_a429_init(void) {}
