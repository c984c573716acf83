// Per-frame cost as three clocks: the calling thread's CPU, the CPU of every
// thread of the process (the software rasteriser works on its own threads)
// and wall time. Reported as Google Benchmark counters in milliseconds.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>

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
