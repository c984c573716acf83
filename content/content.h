// The parts of the content writer, each filling the output folder with one kind of file.
#pragma once
#include <string>
#include <vector>

#include "image.h"
#include "mesh.h"

// Every writer returns false when a file could not be written.
bool WriteWeaponModels(const std::string& root);
bool WriteEnemyModels(const std::string& root);
bool WriteStages(const std::string& root);
bool WriteSheets(const std::string& root);
bool WriteSounds(const std::string& root);
bool WriteIcons(const std::string& root);

// Writes a mesh under root, creating folders; path is relative (e.g. "Model/Stage1/Wall.x").
bool SaveMesh(const std::string& root, const std::string& path, const Mesh& m);
bool SavePng(const std::string& root, const std::string& path, const Image& im);

// Plain material helpers.
Material Mat(float r, float g, float b, const std::string& texture = "", float spec = 0.1f, float power = 10);
Material Glow(float r, float g, float b, const std::string& texture = "");

// Placed stage object as written to a stage file (one 52-byte record).
struct StageObject {
    Vec3 size, scale;
    float rotX, rotY, rotZ;  // degrees: pitch, yaw, roll
    Vec3 pos;
    int mesh;
};

// The stage layouts, also used by the checks of the generated files.
std::vector<StageObject> StageLayout(int stage);
