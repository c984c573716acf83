// The game scene's globals and the stage-2 target, zero at program start.
#include "game.h"
#include "stage.h"

short g_GameState;
short g_Kill;
unsigned int g_PlayTime;
unsigned int g_LastTime;
bool g_FadeFlg;
short g_FadeAlpha;
short g_FadeStep;
short g_OverlayAlpha;
short g_OverlayStep;
short g_BgmIndex;
bool g_SoundPaused[20];
float g_RollAngle;
float g_RollSpeed;

TARGET_DATA g_Target;
