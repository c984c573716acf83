// The global black fade, shared by the title and the game scene: while
// g_FadeFlg is set the fade runs instead of the scene's own step.
#pragma once

extern bool g_FadeFlg;
extern short g_FadeAlpha;  // 0 .. 255, the veil's alpha
extern short g_FadeStep;   // +3 rising (fade-out), -3 falling (fade-in)
