// Angle conversion, random numbers, headings and distances.
#pragma once

#include <d3dx9.h>

// The single-precision values of pi/180 and 180/pi; a stored angle in degrees
// times DEG_TO_RAD, rounded to a float, is what every matrix is built from.
constexpr double DEG_TO_RAD = 0.01745329238474369;
constexpr double RAD_TO_DEG = 57.2957763671875;

// rand() / 32768.0 * n, truncated: 0 .. n - 1 for n >= 1.
int RandomInt(int n);
// The signed change of yaw (degrees, -180 .. 180) that turns a viewer at pos
// facing yaw towards target, in the horizontal plane.
float TargetAngle(D3DXVECTOR3 pos, float yaw, D3DXVECTOR3 target);
float PointDistance(D3DXVECTOR3 a, D3DXVECTOR3 b);
