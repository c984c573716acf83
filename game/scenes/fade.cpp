/*
 * Defines the fade flag, alpha and step that fade.h declares.
 */
#include "fade.h"

bool g_FadeFlg;
short g_FadeAlpha;
short g_FadeStep;
