// Rays against the boxes of placed stage objects, triangle by triangle.
#pragma once

#include <d3dx9.h>

#include "mesh.h"

// Faces in the order they are tried.
constexpr short FACE_TOP = 0;
constexpr short FACE_BOTTOM = 1;
constexpr short FACE_POS_X = 2;
constexpr short FACE_NEG_X = 3;
constexpr short FACE_POS_Z = 4;
constexpr short FACE_NEG_Z = 5;

// RayObjectNearest: a tie of two faces resolves to the top face only in
// RAY_MODE_TOP_FIRST; every other mode gives no hit on a tie.
constexpr short RAY_MODE_PLAIN = 0;
constexpr short RAY_MODE_TOP_FIRST = 101;
constexpr short RAY_MODE_PARTICLE = 102;

// Nearest hit on an object's box; {-1.0, -1} for none.
struct RAY_HIT {
    float distance;
    short face;
};

// The first triangle hit in face order decides: true when nearer than maxDist.
bool HitRayObject(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA object);
// Distances are in units of |dir|; a hit counts when strictly below maxDist.
float RayObjectDistance(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA* objects, short i);
RAY_HIT RayObjectNearest(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA* objects, short i, short mode);
short RayObjectFace(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA* objects, short i);
// How far a body of extent dist along the ray must move out of the face.
D3DXVECTOR3 ObjectPushVector(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float dist, OBJECT_DATA* objects, short i, short face);

// Eight rays 45 degrees apart on a ring of radius width / 3 at the given
// height above the feet, against one face: the first in range gives its
// distance, none gives -1.0.
float RingFaceDistance(D3DXVECTOR3 feet, float height, float width, short face, D3DXVECTOR3 dir, float maxDist,
                       OBJECT_DATA* objects, short i);

// The player record (position at the feet, eyeHeight, width) by value; a
// template so this header does not depend on the player module.
template <typename Player>
float CeilingDistance(Player player, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA* objects, short i) {
    return RingFaceDistance(player.position, player.eyeHeight / 2, player.width, FACE_BOTTOM, dir, maxDist, objects, i);
}
template <typename Player>
float FloorDistance(Player player, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA* objects, short i) {
    return RingFaceDistance(player.position, player.eyeHeight / 6, player.width, FACE_TOP, dir, maxDist, objects, i);
}
