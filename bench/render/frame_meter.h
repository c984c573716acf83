// Per-frame cost as three clocks: the calling thread's CPU, the CPU of every
// thread of the process (the software rasteriser works on its own threads)
// and wall time. Reported as Google Benchmark counters in milliseconds.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

struct FrameMeter {
    double thread = 0, process = 0, wall = 0;
    double t0 = 0, p0 = 0, w0 = 0;
    long frames = 0;

    static double ThreadSeconds() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec + ts.tv_nsec * 1e-9;
    }
    static double ProcessSeconds() {
        rusage u;
        getrusage(RUSAGE_SELF, &u);
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    }
    static double WallSeconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void Start() {
        t0 = ThreadSeconds();
        p0 = ProcessSeconds();
        w0 = WallSeconds();
    }
    void Stop() {
        thread += ThreadSeconds() - t0;
        process += ProcessSeconds() - p0;
        wall += WallSeconds() - w0;
        ++frames;
    }
    void Report(benchmark::State& state) const {
        if (frames == 0) return;
        state.counters["main_ms"] = thread * 1e3 / frames;
        state.counters["all_ms"] = process * 1e3 / frames;
        state.counters["wall_ms"] = wall * 1e3 / frames;
    }
};

// The run both frame benchmarks share: Present (1) or not (0) and the sky
// (1) or not (0) from the arguments, three warm-up frames outside the
// figures (first-use work of each state), then `draw` once an iteration and
// `finish`, which ends a frame without Present in a read-back (that waits
// for it). With PF_BENCH_DUMP=<folder>, frame 0 is drawn again without
// Present and `save` writes it to <folder>/<prefix>_<present><sky>.png.
inline void MeasureFrames(benchmark::State& state, const std::function<void(int frame, bool present, bool sky)>& draw,
                          const std::function<void()>& readBack, const char* prefix,
                          const std::function<void(const std::string& path)>& save) {
    bool present = state.range(0) != 0;
    bool sky = state.range(1) != 0;
    int frame = 0;
    FrameMeter meter;
    for (int i = 0; i < 3; ++i) draw(frame++, present, sky);
    for (auto _ : state) {
        meter.Start();
        draw(frame++, present, sky);
        if (!present) readBack();
        meter.Stop();
    }
    meter.Report(state);
    if (const char* dump = getenv("PF_BENCH_DUMP")) {
        draw(0, false, sky);  // frame 0, the same in both benchmarks
        save(std::string(dump) + "/" + prefix + "_" + std::to_string(present) + std::to_string(sky) + ".png");
    }
}

// Their arguments (present, sky) and run time.
inline void FrameArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"present", "sky"})->Args({1, 1})->Args({0, 1})->Args({1, 0})->Args({0, 0});
    b->Unit(benchmark::kMillisecond)->MinTime(2.0);
}
