// Clears, vertex colours, depth and culling on the real device.
#include "device_fixture.h"

TEST_F(DeviceTest, ClearFillsTheBackBuffer) {
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(10, 20, 30), 1.0f, 0), D3D_OK);
    ReadBack();
    EXPECT_EQ(Pixel(0, 0) & 0xffffff, 0x0a141eu);
    EXPECT_EQ(Pixel(639, 479) & 0xffffff, 0x0a141eu);
}
