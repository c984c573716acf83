// Present paces itself to the display's refresh when the swap does not wait
// (as under Xvfb), on a fixed schedule; the test switch turns that off. The
// schedule is checked on the tests' own clock, so a busy machine cannot
// change what is measured.
#include <chrono>

#include "device_fixture.h"

namespace {

int RefreshRate() {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

// Presents `count` frames, each after `workMs` of work on the clock; the
// milliseconds they took on it.
double MsForPresents(IDirect3DDevice9* device, double* clock, int count, double workMs) {
    const double start = *clock;
    for (int i = 0; i < count; ++i) {
        *clock += workMs;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(i, 0, 0), 1.0f, 0);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    return *clock - start;
}

}  // namespace

using PacingTest = DeviceTest;

TEST_F(PacingTest, PresentKeepsAFixedScheduleOfRefreshTicks) {
    const double tick = 1000.0 / RefreshRate();
    double clock = 5000;
    PfD3DSetPacingClock(&clock);
    PfD3DSetPacing(true);
    MsForPresents(dev_, &clock, 1, 0);  // starts the schedule
    // Little work: every frame waits for its tick.
    EXPECT_NEAR(MsForPresents(dev_, &clock, 12, 2), 12 * tick, 0.01);
    // Most of a tick of work each: the waits do not add up on top of the work.
    EXPECT_NEAR(MsForPresents(dev_, &clock, 12, 0.9 * tick), 12 * tick, 0.01);
    // A frame longer than a tick is not held back, and after the stall the
    // schedule starts again instead of rushing to catch up.
    EXPECT_NEAR(MsForPresents(dev_, &clock, 1, 5 * tick), 5 * tick, 0.01);
    EXPECT_NEAR(MsForPresents(dev_, &clock, 3, 0), 3 * tick, 0.01);
    // The test switch: no waits at all.
    PfD3DSetPacing(false);
    EXPECT_NEAR(MsForPresents(dev_, &clock, 12, 0), 0, 0.01);
    PfD3DSetPacingClock(nullptr);
}

TEST_F(PacingTest, PresentReallyWaitsOnTheRealClock) {
    const int rate = RefreshRate();
    PfD3DSetPacing(true);
    double unused = 0;
    MsForPresents(dev_, &unused, 1, 0);  // starts the schedule
    const auto start = std::chrono::steady_clock::now();
    MsForPresents(dev_, &unused, 12, 0);
    const double paced = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Twelve ticks at least; a slow machine only adds to that.
    EXPECT_GE(paced, 12.0 / rate * 0.97);
    PfD3DSetPacing(false);
}
