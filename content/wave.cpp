/*
 * Provides building blocks for sound effects as float sample buffers at kRate: xorshift noise, a
 * one-pole low-pass coefficient, a state-variable band-pass, oscillators whose phase is counted in
 * cycles, and an attack/decay envelope. Buffer helpers mix, normalize, fade and loop a Sound, and
 * WriteWav stores it as 16-bit PCM.
 */
#include "wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "image.h"

static const float kPi = 3.14159265358979f;

// This is xorshift32. A zero state stays zero, and the top 24 bits scaled by 2^23 give about
// -1..1.
float Noise::Next()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state >> 8) / 8388608.0f - 1.0f;
}

LowPass::LowPass(float hz) : a(1.0f - std::exp(-2.0f * kPi * hz / kRate)) {}

float BandPass::Run(float x, float hz)
{
    // Capping hz at a sixth of the rate keeps f at or below 1. q damps the band output, and low
    // and band carry state between calls.
    float f = 2.0f * std::sin(kPi * std::min(hz, kRate / 6.0f) / kRate);
    float high = x - low - q * band;
    band += f * high;
    low += f * band;
    return band;
}

static float Frac(float p) { return p - std::floor(p); }
float Saw(float p) { return 2.0f * Frac(p) - 1.0f; }
float Square(float p, float duty) { return Frac(p) < duty ? 1.0f : -1.0f; }
float Tri(float p)
{
    float f = Frac(p);
    // The output is -1 at phase 0, rising to +1 at phase 0.5.
    return f < 0.5f ? 4 * f - 1 : 3 - 4 * f;
}
float Sine(float p) { return std::sin(2 * kPi * p); }

float EnvAD(float t, float attack, float decay)
{
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    // The exponential decay uses decay as its time constant. At t = attack + decay the value is
    // about 0.37.
    return std::exp(-(t - attack) / decay);
}

void MixInto(Sound& dst, const Sound& src, size_t at, float gain, bool wrap)
{
    size_t n = dst.s.size();
    if (n == 0)
        return;
    for (size_t i = 0; i < src.s.size(); i++) {
        size_t k = at + i;
        if (k >= n) {
            if (!wrap)
                break;
            // With wrap set, samples past the end continue from index 0, for looping buffers.
            k %= n;
        }
        dst.s[k] += src.s[i] * gain;
    }
}

void Normalize(Sound& snd, float peak)
{
    float m = 0;
    for (float v : snd.s)
        m = std::max(m, std::fabs(v));
    // A silent buffer is left unchanged, which avoids dividing by zero.
    if (m > 0)
        for (float& v : snd.s)
            v *= peak / m;
}

void FadeEnds(Sound& snd, size_t in, size_t out)
{
    size_t n = snd.s.size();
    for (size_t i = 0; i < in && i < n; i++)
        snd.s[i] *= (float)i / in;
    for (size_t i = 0; i < out && i < n; i++)
        snd.s[n - 1 - i] *= (float)i / out;
}

void MakeLoop(Sound& snd, size_t n)
{
    size_t len = snd.s.size();
    // Needs at least 2n samples, so the tail being blended in does not overlap the head.
    if (n * 2 > len)
        return;
    for (size_t i = 0; i < n; i++) {
        float t = (float)i / n;
        // Equal-power cross-fade of the tail into the head.
        float a = std::cos(t * kPi / 2), b = std::sin(t * kPi / 2);
        snd.s[i] = snd.s[len - n + i] * a + snd.s[i] * b;
    }
    // Drops the tail that was mixed into the head, so the end leads straight back into the start.
    snd.s.resize(len - n);
}

static void Put16(FILE* f, uint16_t v)
{
    unsigned char b[2] = {(unsigned char)(v & 0xff), (unsigned char)(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
static void Put32(FILE* f, uint32_t v)
{
    unsigned char b[4] = {(unsigned char)(v & 0xff), (unsigned char)((v >> 8) & 0xff), (unsigned char)((v >> 16) & 0xff),
                          (unsigned char)(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

bool WriteWav(const std::string& path, const Sound& snd, int channels)
{
    if (!MakeParentDirs(path))
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Samples are interleaved, and a trailing partial frame is dropped.
    uint32_t frames = (uint32_t)(snd.s.size() / channels);
    uint32_t dataBytes = frames * channels * 2;
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size is the 36 header bytes that follow this field plus the data.
    Put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, (uint16_t)channels);
    Put32(f, kRate);
    Put32(f, kRate * channels * 2);
    Put16(f, (uint16_t)(channels * 2));
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
    std::vector<unsigned char> buf((size_t)dataBytes);
    for (size_t i = 0; i < (size_t)frames * channels; i++) {
        float v = std::clamp(snd.s[i], -1.0f, 1.0f);
        // Clamping first keeps the product within int16 range.
        int16_t q = (int16_t)std::lround(v * 32767.0f);
        buf[2 * i] = (unsigned char)(q & 0xff);
        buf[2 * i + 1] = (unsigned char)((uint16_t)q >> 8);
    }
    std::fwrite(buf.data(), 1, buf.size(), f);
    return std::fclose(f) == 0;
}
