// The PNG decoder compiled into the fuzz target itself. The system's stb is a prebuilt library
// without the fuzzer's coverage counters or the sanitizers' checks, so fuzzing through it would
// only exercise our own header checks; these definitions take the place of the library's.

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
