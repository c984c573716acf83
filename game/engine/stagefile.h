// The stage-object files "Data/Stage0N.dat" and enemy files
// "Data/Enemy0N.dat": runs of 52-byte records of thirteen 4-byte items.
#pragma once

#include <windows.h>
#include <d3dx9.h>

#include "mesh.h"

constexpr int DATA_RECORD_SIZE = 52;

// The text of the error box for an enemy file that cannot be used.
extern const char ENEMY_MISSING_TEXT[];

// The thirteen values of one enemy record in file order.
struct ENEMY_FILE_RECORD {
    float position[3];
    float rotation[3];
    float scale;
    short state;
    short kind;
    float hitPoints;
    float nestPosition[3];
};

// True when all `count` records were read. A missing file, or one shorter
// than the records asked, shows the error box, returns false and leaves the
// array as it was.
bool ObjectDataLoad(const char* file, OBJECT_DATA* objects, short count);
bool EnemyFileLoad(const char* file, ENEMY_FILE_RECORD* records, short count);

// Record decoders, shared with the loaders' tests.
void ObjectRecordParse(const unsigned char* bytes, OBJECT_DATA* object);
void EnemyRecordParse(const unsigned char* bytes, ENEMY_FILE_RECORD* record);

// Fills only the thirteen fields the file holds of each enemy slot. Written
// for the enemy table's record, whose other fields the enemy loader sets.
template <typename Enemy>
bool EnemyDataLoad(const char* file, Enemy* enemies, short count) {
    if (count <= 0) return EnemyFileLoad(file, nullptr, 0);
    ENEMY_FILE_RECORD* records = new ENEMY_FILE_RECORD[count];
    bool ok = EnemyFileLoad(file, records, count);
    for (short k = 0; ok && k < count; ++k) {
        const ENEMY_FILE_RECORD& r = records[k];
        Enemy& e = enemies[k];
        e.position.x = r.position[0];
        e.position.y = r.position[1];
        e.position.z = r.position[2];
        e.rotation.x = r.rotation[0];
        e.rotation.y = r.rotation[1];
        e.rotation.z = r.rotation[2];
        e.scale = r.scale;
        e.state = r.state;
        e.kind = r.kind;
        e.hitPoints = r.hitPoints;
        e.nestPosition.x = r.nestPosition[0];
        e.nestPosition.y = r.nestPosition[1];
        e.nestPosition.z = r.nestPosition[2];
    }
    delete[] records;
    return ok;
}
