// A small synthesizer: mono float buffers at 44100 Hz, a few oscillators,
// noise, envelopes and filters, and a RIFF WAVE writer (16-bit PCM).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

const int kRate = 44100;

struct Sound {
    std::vector<float> s;  // -1..1
    explicit Sound(size_t n = 0) : s(n, 0.0f) {}
    size_t Size() const { return s.size(); }
};

struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float Next();  // -1..1
};

// One-pole low-pass: y += a (x - y), a from the cut-off frequency.
struct LowPass {
    float a, y = 0;
    explicit LowPass(float hz);
    float Run(float x)
    {
        y += a * (x - y);
        return y;
    }
};

// State-variable band-pass (two poles) with a settable centre.
struct BandPass {
    float low = 0, band = 0, q;
    explicit BandPass(float q_) : q(q_) {}
    float Run(float x, float hz);
};

float Saw(float phase);     // phase in cycles
float Square(float phase, float duty = 0.5f);
float Tri(float phase);
float Sine(float phase);

// Attack-decay envelope at time t (seconds): linear rise then exponential fall.
float EnvAD(float t, float attack, float decay);

// Adds src into dst starting at sample `at`, scaled by gain; wraps past the end when wrap is set
// (so a looped track keeps the tail of its last note at its start).
void MixInto(Sound& dst, const Sound& src, size_t at, float gain, bool wrap);
// Scales so that the peak is `peak`.
void Normalize(Sound& snd, float peak);
// Short linear fades at both ends (one-shot sounds start and stop without a click).
void FadeEnds(Sound& snd, size_t in, size_t out);
// Makes the end flow into the start: the last n samples are cross-faded with the first n,
// then dropped, so the loop point has no step.
void MakeLoop(Sound& snd, size_t n);

// 16-bit PCM, 44100 Hz, with a 16-byte fmt chunk.
bool WriteWav(const std::string& path, const Sound& snd, int channels = 1);
