// Must not compile: a task library cannot reach the kernel's internal headers.
#include "tsk_krnl.h"

int main() { return tsk_running() != nullptr; }
