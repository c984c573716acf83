// Option files of any content: volumes within -10000..0 and a sensitivity
// the mouse look can divide by.
#include <cmath>

#include "fuzz_files.h"
#include "savedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietBoxes();
    fuzz::Input input("Data/Option.dat", data, size);
    OPTION_DATA o;
    OptionLoad(&o);
    if (o.bgmVolume < OPTION_VOLUME_MIN || o.bgmVolume > OPTION_VOLUME_MAX) __builtin_trap();
    if (o.seVolume < OPTION_VOLUME_MIN || o.seVolume > OPTION_VOLUME_MAX) __builtin_trap();
    if (!std::isfinite(o.sensitivity) || o.sensitivity < OPTION_SENSITIVITY_MIN ||
        o.sensitivity > OPTION_SENSITIVITY_MAX)
        __builtin_trap();
    return 0;
}
