// The test framework's precompiled header is made for this file; the test programs reuse it.
#include <gtest/gtest.h>
