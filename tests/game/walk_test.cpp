// Into stage 1 through the real loading screen and game scene; the player walks.
#include "game_fixture.h"

namespace {

using GameWalk = GameTest;

TEST_F(GameWalk, HeldForwardWalksInStageOne) {
    StartGame(1);
    D3DXVECTOR3 start = g_Player.position;
    Key('W', true);
    Frames(30);
    Key('W', false);
    EXPECT_GT(g_Player.position.z - start.z, 10.0f) << g_Player.position.x << " " << g_Player.position.y << " " << g_Player.position.z;
    EXPECT_EQ(g_GameState, GAME_STATE_PLAY);
}

}  // namespace
