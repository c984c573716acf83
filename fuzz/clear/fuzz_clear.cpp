// Clear files of any content: the stage read is always 0 to 3.
#include "fuzz_files.h"
#include "savedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietBoxes();
    fuzz::Input input("Data/Clear.dat", data, size);
    short stage = ClearLoad();
    if (stage < 0 || stage > CLEAR_STAGE_MAX) __builtin_trap();
    return 0;
}
