// Present paces itself to the display's refresh when the swap does not wait
// (as under Xvfb), on a fixed schedule; the test switch turns that off.
#include <chrono>

#include "device_fixture.h"

namespace {

double SecondsForPresents(IDirect3DDevice9* device, int count) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(i, 0, 0), 1.0f, 0);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

using PacingTest = DeviceTest;

TEST_F(PacingTest, PresentWaitsForTheNextRefreshTick) {
    int rate = 60;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) rate = mode.refresh_rate;
    PfD3DSetPacing(true);
    SecondsForPresents(dev_, 1);  // starts the schedule
    double paced = SecondsForPresents(dev_, 12);
    // Twelve ticks at least; and the waits do not add up on top of the work.
    EXPECT_GE(paced, 12.0 / rate * 0.97);
    EXPECT_LT(paced, 12.0 / rate * 3.0);
    PfD3DSetPacing(false);
    double unpaced = SecondsForPresents(dev_, 12);
    EXPECT_LT(unpaced, paced);
}
