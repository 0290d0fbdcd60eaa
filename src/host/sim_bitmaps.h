// The program's bitmap resources (the bezel strips and the model strips), drawn by the
// project's generator at build time and compiled in as PNG data.
#pragma once
#include <cstddef>

// The PNG bytes of a bitmap resource; false when the program has none with that number.
bool sim_bitmap_png(int id, const unsigned char** data, size_t* size);
