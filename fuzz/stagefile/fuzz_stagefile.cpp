// Stage-object files of any content: the reader fails cleanly or fills
// exactly the records asked for.
#include <cstring>

#include "fuzz_files.h"
#include "stagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietBoxes();
    fuzz::Input input("Data/Stage03.dat", data, size);
    const short counts[] = {71, (short)(size / DATA_RECORD_SIZE > 71 ? 71 : size / DATA_RECORD_SIZE)};
    for (short count : counts) {
        OBJECT_DATA objects[72];
        memset((void*)objects, 0x5A, sizeof objects);
        bool ok = ObjectDataLoad("Data/Stage03.dat", objects, count);
        if (ok != (size >= (size_t)count * DATA_RECORD_SIZE)) __builtin_trap();
        unsigned char guard[sizeof(OBJECT_DATA)];
        memset(guard, 0x5A, sizeof guard);
        if (memcmp(guard, &objects[count], sizeof guard) != 0) __builtin_trap();
    }
    return 0;
}
