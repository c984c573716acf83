/*
 * Loads stage-object and enemy files made of 52-byte records into arrays the caller provides.
 * RecordsRead first reads all the requested records into a byte vector. If the file is missing or
 * too short, it shows an error box and returns false, so the caller's array is left untouched.
 * Only after a full read does each loader decode record k, starting at byte k × 52, and pass the
 * decoded values to DataTrace. LowHalf turns a 32-bit integer item into a 16-bit field.
 */
#include "stagefile.h"

#include <cstdio>
#include <vector>

#include "datafile.h"

namespace {

// The error box text for a missing stage-object file; it is internal to this file, unlike the
// enemy text.
const char kObjectMissing[] = "オブジェクトデータが見つかりませんでした。\n終了します。";

// Reads count records whole; false, after the box, when the file is missing
// or ends before the last of them.
bool RecordsRead(const char* path, short count, std::vector<unsigned char>* bytes,
                 const char* missingText) {
    // A zero or negative count asks for zero bytes. The file must still open, but fread then
    // returns 0 and the call succeeds.
    size_t size = count > 0 ? (size_t)count * DATA_RECORD_SIZE : 0;
    bytes->assign(size, 0);
    FILE* file = fopen(path, "rb");
    bool ok = file != nullptr;
    if (file) {
        // A short file fails here, because fread returns fewer bytes than asked. For example, a
        // 100-byte file asked for 2 records (104 bytes) fails.
        ok = fread(bytes->data(), 1, size, file) == size;
        fclose(file);
    }
    if (!ok) MessageBoxA(NULL, missingText, "ERROR", MB_ICONERROR);
    return ok;
}

// An integer item is 32 bits of which the 16-bit field takes the low half.
short LowHalf(const unsigned char* p) { return (short)(uint16_t)(uint32_t)DataGetInt32(p); }

}  // namespace

// The header's extern declaration comes first, so this const gets external linkage even though it
// is a namespace-scope const.
const char ENEMY_MISSING_TEXT[] = "敵データが見つかりませんでした。\n終了します。";

void ObjectRecordParse(const unsigned char* p, OBJECT_DATA* o) {
    o->size.x = DataGetFloat(p + 0);
    o->size.y = DataGetFloat(p + 4);
    o->size.z = DataGetFloat(p + 8);
    o->scale.x = DataGetFloat(p + 12);
    o->scale.y = DataGetFloat(p + 16);
    o->scale.z = DataGetFloat(p + 20);
    // The file holds the angles as X, Y, Z; the record as yaw, pitch, roll.
    o->pitch = DataGetFloat(p + 24);
    o->yaw = DataGetFloat(p + 28);
    o->roll = DataGetFloat(p + 32);
    o->pos.x = DataGetFloat(p + 36);
    o->pos.y = DataGetFloat(p + 40);
    o->pos.z = DataGetFloat(p + 44);
    // The mesh index is the low 16 bits of the last item. An item of 0x00010005 gives 5, and
    // 0x0000FFFF gives -1.
    o->meshIndex = LowHalf(p + 48);
}

void EnemyRecordParse(const unsigned char* p, ENEMY_FILE_RECORD* r) {
    // Item offsets in bytes: position 0–8, rotation 12–20, scale 24, state 28, kind 32, hit points
    // 36 and nest position 40–48.
    for (int i = 0; i < 3; ++i) r->position[i] = DataGetFloat(p + 4 * i);
    for (int i = 0; i < 3; ++i) r->rotation[i] = DataGetFloat(p + 12 + 4 * i);
    r->scale = DataGetFloat(p + 24);
    r->state = LowHalf(p + 28);
    r->kind = LowHalf(p + 32);
    r->hitPoints = DataGetFloat(p + 36);
    for (int i = 0; i < 3; ++i) r->nestPosition[i] = DataGetFloat(p + 40 + 4 * i);
}

bool ObjectDataLoad(const char* file, OBJECT_DATA* objects, short count) {
    std::vector<unsigned char> bytes;
    if (!RecordsRead(file, count, &bytes, kObjectMissing)) return false;
    for (short k = 0; k < count; ++k) {
        OBJECT_DATA& o = objects[k];
        // Record 3, for example, starts at byte 156. The cast to size_t keeps the product from
        // being done in short.
        ObjectRecordParse(bytes.data() + (size_t)k * DATA_RECORD_SIZE, &o);
        DataTrace("%f ,%f ,%f ,%f ,%f ,%f ,%f ,%f ,%f ,%f ,%f ,%f ,%d\n", (double)o.size.x,
                  (double)o.size.y, (double)o.size.z, (double)o.scale.x, (double)o.scale.y,
                  (double)o.scale.z, (double)o.pitch, (double)o.yaw, (double)o.roll,
                  (double)o.pos.x, (double)o.pos.y, (double)o.pos.z, o.meshIndex);
    }
    return true;
}

bool EnemyFileLoad(const char* file, ENEMY_FILE_RECORD* records, short count) {
    std::vector<unsigned char> bytes;
    if (!RecordsRead(file, count, &bytes, ENEMY_MISSING_TEXT)) return false;
    for (short k = 0; k < count; ++k) {
        ENEMY_FILE_RECORD& r = records[k];
        EnemyRecordParse(bytes.data() + (size_t)k * DATA_RECORD_SIZE, &r);
        DataTrace("[%d]%f ,%f ,%f ,%f ,%f ,%f ,%f ,%d ,%d ,%f ,%f ,%f ,%f\n", k,
                  (double)r.position[0], (double)r.position[1], (double)r.position[2],
                  (double)r.rotation[0], (double)r.rotation[1], (double)r.rotation[2],
                  (double)r.scale, r.state, r.kind, (double)r.hitPoints,
                  (double)r.nestPosition[0], (double)r.nestPosition[1],
                  (double)r.nestPosition[2]);
    }
    return true;
}
