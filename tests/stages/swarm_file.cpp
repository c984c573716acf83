// Writes an enemy placement file in which all 30 slots chase from a ring
// around a point: the black-box run uses it for a quick death in stage 1.
//   stages_swarm FILE X Z
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void PutFloat(FILE* f, float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    unsigned char b[4] = {(unsigned char)bits, (unsigned char)(bits >> 8), (unsigned char)(bits >> 16),
                          (unsigned char)(bits >> 24)};
    fwrite(b, 1, 4, f);
}

void PutInt(FILE* f, int32_t v) {
    unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 24)};
    fwrite(b, 1, 4, f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: stages_swarm FILE X Z\n");
        return 2;
    }
    float cx = (float)atof(argv[2]), cz = (float)atof(argv[3]);
    FILE* f = fopen(argv[1], "wb");
    if (!f) return 1;
    for (int i = 0; i < 30; ++i) {
        float a = (float)i * 12.0f * 3.14159265f / 180.0f;
        float r = 20.0f + (float)(i % 3) * 10.0f;
        float x = cx + r * std::sin(a), z = cz + r * std::cos(a);
        PutFloat(f, x);
        PutFloat(f, 2);
        PutFloat(f, z);
        PutFloat(f, 0);
        PutFloat(f, (float)(i * 12 + 180 > 180 ? i * 12 + 180 - 360 : i * 12 + 180));  // facing the centre
        PutFloat(f, 0);
        PutFloat(f, 1);   // scale
        PutInt(f, 2);     // chasing
        PutInt(f, 0);     // male
        PutFloat(f, 9000);
        PutFloat(f, x);
        PutFloat(f, 0);
        PutFloat(f, z);
    }
    return fclose(f) == 0 ? 0 : 1;
}
