// Enemy placements and the writers of the stage and enemy files.
#pragma once
#include <string>
#include <vector>

#include "content.h"

// One 52-byte enemy record.
struct EnemyRecord {
    Vec3 pos, rot;  // rotation in degrees: x pitch, y yaw, z roll
    float scale;
    int state, kind;
    float hitPoints;
    Vec3 nest;
};

std::vector<EnemyRecord> EnemyLayout(int stage);
bool WriteStageFile(const std::string& path, const std::vector<StageObject>& objs);
bool WriteEnemyFile(const std::string& path, const std::vector<EnemyRecord>& recs);
