// Sound effects and music, all synthesized. Everything is mono 16-bit 44100 Hz:
// several sounds are 3D buffers, which must be mono, and the rest gain nothing from stereo.
#include <cmath>
#include <string>
#include <vector>

#include "content.h"
#include "wave.h"

namespace {

const float kPi = 3.14159265358979f;

// Rounds to the nearest whole sample, so durations that aren't exact multiples of a sample still
// give a definite size; at 44100 Hz, 0.25 s is 11025 samples.
size_t Samples(float seconds) { return (size_t)std::lround(seconds * kRate); }
// Equal-tempered pitch with note 69 at 440 Hz: each 12 notes double the frequency, so 57 gives 220
// Hz and 88 gives about 1319 Hz.
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// ---------------------------------------------------------------- instruments

Sound Tone(float hz, float seconds, float attack, float decay, int wave, float vibrato = 0)
{
    Sound s(Samples(seconds));
    float ph = 0;
    // The saw gets the lower 2200 Hz cutoff; every other wave is filtered at 6000 Hz.
    LowPass lp(wave == 1 ? 2200.0f : 6000.0f);
    for (size_t i = 0; i < s.Size(); i++) {
        float t = (float)i / kRate;
        // Vibrato is a fraction of the pitch, swinging at 5.5 Hz, and its depth ramps in over the
        // first third of a second.
        float f = hz * (1 + vibrato * std::sin(2 * kPi * 5.5f * t) * std::fmin(1.0f, t * 3));
        // Phase is accumulated per sample rather than computed as f*t, so a changing frequency
        // never makes the waveform jump.
        ph += f / kRate;
        float v;
        // Waves 0 to 3 pick an oscillator; any other value falls back to a sine.
        switch (wave) {
        case 0: v = Square(ph, 0.5f); break;
        case 1: v = Saw(ph); break;
        case 2: v = Tri(ph); break;
        case 3: v = Square(ph, 0.25f); break;
        default: v = Sine(ph); break;
        }
        float env = EnvAD(t, attack, decay);
        // Release over the last 15 ms so notes never end on a step.
        float rel = std::fmin(1.0f, (seconds - t) / 0.015f);
        s.s[i] = lp.Run(v) * env * rel;
    }
    return s;
}

Sound Kick()
{
    Sound s(Samples(0.25f));
    float ph = 0;
    for (size_t i = 0; i < s.Size(); i++) {
        float t = (float)i / kRate;
        // Pitch starts at 155 Hz and falls toward 45 Hz with a 30/s decay, which gives the drop of
        // a kick.
        ph += (45 + 110 * std::exp(-t * 30)) / kRate;
        // The last 10 ms are ramped to zero so the hit ends without a click.
        s.s[i] = Sine(ph) * std::exp(-t * 14) * std::fmin(1.0f, (0.25f - t) / 0.01f);
    }
    return s;
}

Sound Snare(uint32_t seed)
{
    Sound s(Samples(0.18f));
    Noise n(seed);
    LowPass lp(5000);
    float ph = 0;
    for (size_t i = 0; i < s.Size(); i++) {
        float t = (float)i / kRate;
        ph += 190.0f / kRate;
        // Filtered noise plus a 190 Hz body, both fading at 22/s; by 0.1 s the level is about
        // 0.11.
        s.s[i] = (lp.Run(n.Next()) * 0.8f + Sine(ph) * 0.4f) * std::exp(-t * 22) * std::fmin(1.0f, (0.18f - t) / 0.01f);
    }
    return s;
}

Sound Hat(uint32_t seed)
{
    Sound s(Samples(0.05f));
    Noise n(seed);
    float prev = 0;
    for (size_t i = 0; i < s.Size(); i++) {
        float t = (float)i / kRate;
        float x = n.Next();
        // Differencing consecutive noise values removes low content and keeps the hiss; by the
        // end, at 0.05 s, the decay has reached about 0.018.
        s.s[i] = (x - prev) * 0.5f * std::exp(-t * 80);
        prev = x;
    }
    return s;
}

// ---------------------------------------------------------------- music

struct Track {
    float bpm;
    int bars;
    int root;                  // MIDI note of the key
    std::vector<int> chords;   // one chord root offset per bar (semitones)
    std::vector<bool> minor;   // chord quality per bar
    int leadWave;
    float swing;
    uint32_t seed;
    bool drums;
};

// Renders a looping piece: bass, arpeggio, lead and drums on a fixed grid; notes that
// run past the end wrap to the start, so the loop point is seamless.
Sound RenderTrack(const Track& tr)
{
    // The beat is rounded to whole samples first, so every grid position and the total length are
    // exact multiples; at 120 bpm a beat is 22050 samples and 8 bars are 705600.
    const size_t beat = (size_t)std::lround(kRate * 60.0 / tr.bpm);
    const size_t total = beat * 4 * tr.bars;
    Sound out(total);
    Rng rng(tr.seed);
    float beatSec = 60.0f / tr.bpm;
    int prevLead = 12;
    Sound kick = Kick(), hat = Hat(tr.seed);
    for (int bar = 0; bar < tr.bars; bar++) {
        // Chords and qualities are indexed modulo their own sizes, so shorter lists simply repeat.
        int c = tr.root + tr.chords[bar % tr.chords.size()];
        bool mi = tr.minor[bar % tr.minor.size()];
        int third = mi ? 3 : 4;
        size_t barStart = beat * 4 * bar;
        // Bass: root and fifth in eighths.
        for (int e = 0; e < 8; e++) {
            // Across the eight eighths this plays root, root, root, fifth, root, root, octave,
            // fifth, two octaves under the chord.
            int n = c - 24 + ((e % 4 == 3) ? 7 : 0) + ((e == 6) ? 12 : 0);
            MixInto(out, Tone(Midi((float)n), beatSec * 0.45f, 0.005f, 0.25f, 1), barStart + beat * e / 2, 0.32f, true);
        }
        // Arpeggio in sixteenths over the chord.
        int arp[4] = {0, third, 7, 12};
        for (int s16 = 0; s16 < 16; s16++) {
            // Stepping the index by 3 walks the pattern backwards (0, 12, 7, third in bar 0), and
            // adding the bar shifts the starting tone each bar.
            int n = c + arp[(s16 * 3 + bar) % 4];
            // Only odd sixteenths are delayed; at 120 bpm with swing 0.15 that is 826 samples.
            size_t at = barStart + beat * s16 / 4 + ((s16 % 2) ? (size_t)(beat * tr.swing / 4) : 0);
            MixInto(out, Tone(Midi((float)n), beatSec * 0.22f, 0.003f, 0.07f, 2), at, 0.12f, true);
        }
        // Lead: a stepwise tune on chord and scale tones, some notes held.
        const int scaleMaj[7] = {0, 2, 4, 5, 7, 9, 11}, scaleMin[7] = {0, 2, 3, 5, 7, 8, 10};
        const int* scale = mi ? scaleMin : scaleMaj;
        int pos = 0;
        while (pos < 8) {
            // One note in four takes two eighths; pos counts eighths, eight per bar, and a long
            // note that would overrun the bar is cut to one.
            int len = (rng.Next() % 4 == 0) ? 2 : 1;
            if (pos + len > 8)
                len = 1;
            // One draw in six is a rest: pos advances but prevLead keeps its value.
            if (rng.Next() % 6 != 0) {
                int step = (int)(rng.Next() % 5) - 2;
                // prevLead is a scale-step index kept between 7 and 19 and carried across bars, so
                // the tune moves in steps of at most two and never leaves that range.
                prevLead = std::max(7, std::min(19, prevLead + step));
                int deg = prevLead % 7, oct = prevLead / 7;
                // Index 12 in major gives degree 5, octave 1, so the note is root+21; the top
                // index, 19, gives root+33.
                int n = tr.root + 12 + scale[deg] + 12 * (oct - 1) + (pos == 0 ? 0 : 0);
                // Each note fills 95% of its slot, leaving a small gap before the next.
                MixInto(out, Tone(Midi((float)n), beatSec * 0.5f * len * 0.95f, 0.01f, 0.35f * len, tr.leadWave, 0.006f),
                        barStart + beat * pos / 2, 0.2f, true);
            }
            pos += len;
        }
        if (tr.drums)
            for (int b = 0; b < 4; b++) {
                size_t at = barStart + beat * b;
                if (b % 2 == 0)
                    MixInto(out, kick, at, 0.55f, true);
                else
                    MixInto(out, Snare(tr.seed + bar * 4 + b), at, 0.3f, true);
                MixInto(out, hat, at + beat / 2, 0.25f, true);
                MixInto(out, hat, at, 0.15f, true);
            }
    }
    // Normalize runs once, after every layer has been summed.
    Normalize(out, 0.8f);
    return out;
}

Sound GameOverTune()
{
    // A slow falling phrase that ends in silence (played once).
    Sound out(Samples(4.5f));
    const int notes[] = {67, 66, 65, 64, 60, 55};
    const float at[] = {0, 0.45f, 0.9f, 1.35f, 1.9f, 2.5f};
    for (int i = 0; i < 6; i++) {
        float len = i == 5 ? 1.8f : 0.5f;
        // Every part but the last is 0.5 s long; the last note is 1.8 s, starts at 2.5 s and ends
        // at 4.3 s, inside the 4.5 s buffer. Wrap is off because the tune plays once.
        MixInto(out, Tone(Midi((float)notes[i]), len, 0.01f, i == 5 ? 0.9f : 0.4f, 0, 0.01f), Samples(at[i]), 0.3f, false);
        MixInto(out, Tone(Midi((float)notes[i] - 24), len, 0.01f, 0.6f, 1), Samples(at[i]), 0.25f, false);
    }
    Normalize(out, 0.8f);
    FadeEnds(out, 64, Samples(0.3f));
    return out;
}

// ---------------------------------------------------------------- effects

// Filtered noise through an envelope.
Sound NoiseBurst(float seconds, float attack, float decay, float lowHz, float highHz, uint32_t seed)
{
    Sound s(Samples(seconds));
    Noise n(seed);
    // lo cuts above highHz; subtracting hi's output, which holds only what is below lowHz, leaves
    // the band between the two.
    LowPass lo(highHz), hi(lowHz);
    for (size_t i = 0; i < s.Size(); i++) {
        float t = (float)i / kRate;
        float x = lo.Run(n.Next());
        float band = x - hi.Run(x);
        s.s[i] = band * EnvAD(t, attack, decay);
    }
    return s;
}

Sound Chirp(float seconds, float f0, float f1, float decay, int wave)
{
    Sound s(Samples(seconds));
    float ph = 0;
    for (size_t i = 0; i < s.Size(); i++) {
        float t = (float)i / kRate, k = t / seconds;
        // Frequency moves linearly from f0 toward f1; k runs from 0 to just under 1.
        ph += (f0 + (f1 - f0) * k) / kRate;
        float v = wave == 0 ? Sine(ph) : wave == 1 ? Square(ph) : Tri(ph);
        s.s[i] = v * EnvAD(t, 0.004f, decay);
    }
    return s;
}

Sound Jingle(const std::vector<int>& notes, float step, float len, int wave)
{
    // The length covers the last note's start plus its length plus 50 ms. For item_Get that is
    // 0.07*4+0.25+0.05 = 0.58 s, and the last note ends at 0.46 s.
    Sound out(Samples(step * notes.size() + len + 0.05f));
    for (size_t i = 0; i < notes.size(); i++)
        MixInto(out, Tone(Midi((float)notes[i]), len, 0.004f, len * 0.5f, wave), Samples(step * i), 0.4f, false);
    return out;
}

// Takes the sound by value, so it can be passed a temporary and returned after its level and ends
// are shaped.
Sound Finish(Sound s, float peak = 0.85f)
{
    Normalize(s, peak);
    FadeEnds(s, 32, 256);
    return s;
}

// A heart beat that loops: lub-dub once per period, the period dividing the length.
Sound Heartbeat()
{
    // The 0.8 s buffer holds one lub-dub, so looping it gives 75 beats a minute.
    Sound out(Samples(0.8f));
    // Each thump falls from 100 Hz toward 60 Hz and is mixed straight into out, which the lambda
    // captures by reference.
    auto thump = [&](float at, float amp) {
        Sound t(Samples(0.16f));
        float ph = 0;
        for (size_t i = 0; i < t.Size(); i++) {
            float tt = (float)i / kRate;
            ph += (60 + 40 * std::exp(-tt * 25)) / kRate;
            t.s[i] = Sine(ph) * EnvAD(tt, 0.008f, 0.05f) * std::fmin(1.0f, (0.16f - tt) / 0.02f);
        }
        MixInto(out, t, Samples(at), amp, true);
    };
    thump(0.05f, 1.0f);
    // The second beat is at 0.3 s and at 70% of the level of the first.
    thump(0.3f, 0.7f);
    Normalize(out, 0.9f);
    return out;
}

// Tiny feet: clicks at irregular spacing over a loop, wrapped so the loop is seamless.
Sound Scuttle()
{
    Sound out(Samples(1.0f));
    // The fixed seed makes the same pattern on every build; each click also gets its own noise
    // seed, 300+i.
    Rng rng(9);
    for (int i = 0; i < 44; i++) {
        // 44 clicks sit 1/44 s apart, each jittered by up to 6 ms.
        float at = i / 44.0f + rng.Range(-0.006f, 0.006f);
        Sound c = NoiseBurst(0.012f, 0.0005f, 0.003f, 1800, 9000, 300 + i);
        // Only the first click can fall below zero; adding 1 moves it to the end of the one-second
        // loop.
        MixInto(out, c, Samples(at < 0 ? at + 1 : at), rng.Range(0.4f, 1.0f), true);
    }
    Normalize(out, 0.7f);
    return out;
}

// Wing buzz: a saw around 90 Hz with a whole number of cycles in the loop.
Sound Buzz()
{
    Sound out(Samples(1.0f));
    size_t n = out.Size();
    LowPass lp(1500);
    Noise nz(12);
    // Two passes through the filter so its state at the start equals that at the end.
    for (int pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < n; i++) {
            float t = (float)i / n;
            // The 4 Hz wobble is zero at both ends of the loop, so the phase covers exactly 90
            // cycles there.
            float ph = 90.0f * t + 0.02f * std::sin(2 * kPi * 4 * t);  // exactly 90 cycles
            float v = Saw(ph) * (0.8f + 0.2f * std::sin(2 * kPi * 11 * t)) + 0.1f * nz.Next();
            float y = lp.Run(v);
            // Only the second pass is kept, so the filter starts it already settled from the first
            // pass.
            if (pass == 1)
                out.s[i] = y;
        }
    Normalize(out, 0.7f);
    return out;
}

Sound Squeal()
{
    Sound s(Samples(0.7f));
    float ph = 0;
    Noise n(77);
    for (size_t i = 0; i < s.Size(); i++) {
        float t = (float)i / kRate;
        // The pitch wobbles ±700 Hz at 13 Hz around a centre that falls 900 Hz per second, from
        // 1400 Hz to 770 Hz by 0.7 s.
        float f = 1400 + 700 * std::sin(2 * kPi * 13 * t) - 900 * t;
        ph += f / kRate;
        s.s[i] = (Square(ph, 0.3f) * 0.5f + n.Next() * 0.3f) * EnvAD(t, 0.01f, 0.18f);
    }
    LowPass lp(3000);
    // The low pass runs as a separate pass over the finished buffer.
    for (float& v : s.s)
        v = lp.Run(v);
    return Finish(s, 0.8f);
}

// Hiss of the can. From sample 65000 to 75000 it chokes and sputters (the empty can).
Sound Spray()
{
    Sound s(136000);
    Noise n(31);
    LowPass lo(9000), hi(1500);
    Rng rng(32);
    float gate = 1;
    for (size_t i = 0; i < s.Size(); i++) {
        float x = lo.Run(n.Next());
        float band = x - hi.Run(x);
        float amp = 1.0f;
        if (i >= 64000 && i < 76000) {
            // The gate is redrawn only when i is a multiple of 1200. The first such point in the
            // window is 64800, so samples 64000 to 64799 keep gate 1 at half level, and each later
            // 1200-sample chunk is full with chance 0.45, otherwise at a tenth.
            if (i % 1200 == 0)
                gate = rng.Unit() < 0.45f ? 1.0f : 0.1f;
            amp = 0.5f * gate;
        }
        // The first 600 samples rise linearly from silence.
        if (i < 600)
            amp *= i / 600.0f;
        s.s[i] = band * amp;
    }
    Normalize(s, 0.6f);
    FadeEnds(s, 0, 400);
    return s;
}

Sound Walk()
{
    // Silent until sample 1100 (byte 2200), where the step begins.
    Sound s(Samples(0.25f));
    // The 1100-sample offset is about 25 ms; the 0.12 s step ends at sample 6392, inside the
    // 11025-sample buffer.
    Sound step = NoiseBurst(0.12f, 0.002f, 0.03f, 80, 1200, 41);
    Sound low = Chirp(0.1f, 120, 60, 0.03f, 0);
    MixInto(s, step, 1100, 1.0f, false);
    MixInto(s, low, 1100, 0.6f, false);
    Normalize(s, 0.8f);
    return s;
}

}  // namespace

bool WriteSounds(const std::string& root)
{
    bool ok = true;
    // Failures are ANDed into ok rather than returned at once, so every file is still attempted
    // and the result is false if any write failed.
    auto save = [&](const std::string& path, const Sound& s) { ok &= WriteWav(root + "/" + path, s); };

    // Music.
    save("Bgm/title.wav", RenderTrack({100, 8, 57, {0, 5, 3, 7, 0, 5, 7, 7}, {true, true, false, false, true, true, false, false}, 3, 0.1f, 101, true}));
    save("Bgm/bgm1.wav", RenderTrack({120, 8, 60, {0, 0, 5, 7, 0, 0, 5, 7}, {false, false, false, false, false, false, false, false}, 0, 0.15f, 102, true}));
    save("Bgm/bgm2.wav", RenderTrack({100, 8, 62, {0, 5, 0, 7, 0, 5, 10, 7}, {true, true, true, false, true, true, false, false}, 2, 0.0f, 103, true}));
    // Twelve bars with twelve chords and twelve qualities, so neither list repeats.
    save("Bgm/bgm3.wav", RenderTrack({140, 12, 55, {0, 3, 5, 3, 0, 3, 7, 5, 0, 3, 5, 7}, {true, false, true, false, true, false, false, true, true, false, true, false}, 0, 0.0f, 104, true}));
    save("Bgm/bgm3_boss.wav", RenderTrack({150, 8, 52, {0, 1, 0, 1, 0, 3, 1, 0}, {true, false, true, false, true, false, false, true}, 1, 0.0f, 105, true}));
    save("Bgm/gameover.wav", GameOverTune());

    // The player.
    save("Se/Mine/life.wav", Heartbeat());
    save("Se/Mine/walk.wav", Walk());
    save("Se/Mine/jump.wav", Finish(NoiseBurst(0.2f, 0.002f, 0.05f, 60, 900, 42)));

    // Weapons and items.
    save("Se/Weapon/change.wav", Finish(NoiseBurst(0.18f, 0.02f, 0.05f, 400, 5000, 43)));
    save("Se/Weapon/stick.wav", Finish([] {
             Sound s(Samples(0.3f));
             Noise n(44);
             BandPass bp(0.6f);
             for (size_t i = 0; i < s.Size(); i++) {
                 float t = (float)i / kRate;
                 // The band centre sweeps 400 to 3400 and back to 400 Hz over 0.3 s, and the same
                 // sine shape sets the level, for a swish.
                 s.s[i] = bp.Run(n.Next(), 400 + 3000 * std::sin(kPi * t / 0.3f)) * std::sin(kPi * t / 0.3f);
             }
             return s;
         }()));
    save("Se/Weapon/stick_hit_obj.wav", Finish([] {
             Sound s = NoiseBurst(0.25f, 0.001f, 0.05f, 60, 1500, 45);
             MixInto(s, Chirp(0.2f, 180, 90, 0.05f, 0), 0, 0.8f, false);
             return s;
         }()));
    save("Se/Weapon/stick_hit_enemy.wav", Finish([] {
             Sound s = NoiseBurst(0.3f, 0.001f, 0.07f, 200, 3000, 46);
             MixInto(s, Chirp(0.25f, 300, 80, 0.06f, 1), 0, 0.4f, false);
             return s;
         }()));
    save("Se/Weapon/spray.wav", Spray());
    save("Se/Weapon/zippo0.wav", Finish([] {
             Sound s = Chirp(0.25f, 2400, 2300, 0.04f, 0);
             // Two nearly steady high tones a few milliseconds apart, over a short noise click at
             // the start.
             MixInto(s, Chirp(0.2f, 3600, 3500, 0.03f, 0), 200, 0.5f, false);
             MixInto(s, NoiseBurst(0.03f, 0.0005f, 0.006f, 2000, 9000, 47), 0, 0.8f, false);
             return s;
         }()));
    save("Se/Weapon/zippo1.wav", Finish([] {
             Sound s = NoiseBurst(0.12f, 0.001f, 0.03f, 1500, 8000, 48);
             MixInto(s, NoiseBurst(0.5f, 0.05f, 0.15f, 100, 900, 49), Samples(0.08f), 0.6f, false);
             return s;
         }()));
    save("Se/Weapon/zippo2.wav", Finish([] {
             Sound s = NoiseBurst(0.05f, 0.0005f, 0.01f, 500, 6000, 50);
             MixInto(s, Chirp(0.15f, 1800, 1700, 0.03f, 0), 0, 0.5f, false);
             return s;
         }()));
    save("Se/Weapon/candle_set.wav", Finish([] {
             Sound s = Chirp(0.12f, 600, 500, 0.03f, 0);
             MixInto(s, NoiseBurst(0.4f, 0.05f, 0.12f, 200, 2000, 51), Samples(0.1f), 0.5f, false);
             return s;
         }()));
    save("Se/Weapon/bomb_set.wav", Finish([] {
             Sound s = Chirp(0.1f, 300, 200, 0.03f, 0);
             MixInto(s, NoiseBurst(0.6f, 0.1f, 0.3f, 800, 7000, 52), Samples(0.1f), 0.6f, false);
             return s;
         }()));

    // Screens.
    save("Se/System/item_Get.wav", Finish(Jingle({72, 76, 79, 84}, 0.07f, 0.25f, 3)));
    save("Se/System/enter.wav", Finish(Jingle({76, 83}, 0.06f, 0.15f, 0)));
    // A single note 88, about 1319 Hz, lasting 60 ms.
    save("Se/System/select.wav", Finish(Tone(Midi(88), 0.06f, 0.002f, 0.02f, 3)));
    save("Se/System/new_score.wav", Finish(Jingle({72, 76, 79, 84, 79, 84, 88}, 0.09f, 0.35f, 0)));

    // Vermin (3D buffers: mono, and the two loops seamless).
    save("Se/Enemy/move.wav", Scuttle());
    save("Se/Enemy/fly.wav", Buzz());
    save("Se/Enemy/dead.wav", Squeal());
    return ok;
}
