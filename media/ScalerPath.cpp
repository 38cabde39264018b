#include "media/ScalerPath.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/cpu.h>
#include <libswscale/swscale.h>
}

namespace {
std::once_flag chosen;

// The library reads the flags when a scaler is made, so forcing them steers only the
// scalers made afterwards.
void Apply(int detected, bool avoidGathers) {
    av_force_cpu_flags(avoidGathers ? detected | AV_CPU_FLAG_SLOW_GATHER : detected);
}

// A 1920x96 strip, scaled as the software surface scales a 1080p picture for a 720p view.
constexpr int kW = 1920, kH = 96, kOutW = 1280, kOutH = 64;

SwsContext* MakeScaler() {
    return sws_getContext(kW, kH, AV_PIX_FMT_YUV420P, kOutW, kOutH, AV_PIX_FMT_RGB32, SWS_BICUBIC,
                          nullptr, nullptr, nullptr);
}
} // namespace

void ScalerPath::Choose() {
    std::call_once(chosen, [] {
        av_force_cpu_flags(-1);
        const int detected = av_get_cpu_flags();
        // Without AVX2 there is no gather path; a processor the library already knows
        // for slow gathers avoids it anyway.
        if (!(detected & AV_CPU_FLAG_AVX2) || (detected & AV_CPU_FLAG_SLOW_GATHER)) return;
        Apply(detected, false);
        SwsContext* gathers = MakeScaler();
        Apply(detected, true);
        SwsContext* without = MakeScaler();
        bool avoid = false;
        if (gathers && without) {
            // A ramp, so that the filter works on varied values rather than a constant.
            std::vector<uint8_t> y(size_t(kW) * kH), u(size_t(kW / 2) * (kH / 2)), v(u.size());
            std::vector<uint8_t> out(size_t(kOutW) * kOutH * 4);
            for (size_t i = 0; i < y.size(); ++i)
                y[i] = uint8_t(i * 7);
            for (size_t i = 0; i < u.size(); ++i) {
                u[i] = uint8_t(i * 3);
                v[i] = uint8_t(255 - i * 5);
            }
            const uint8_t* src[4] = {y.data(), u.data(), v.data(), nullptr};
            const int srcStride[4] = {kW, kW / 2, kW / 2, 0};
            uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
            const int dstStride[4] = {kOutW * 4, 0, 0, 0};
            auto time = [&](SwsContext* sws) {
                const auto t0 = std::chrono::steady_clock::now();
                sws_scale(sws, src, srcStride, 0, kH, dst, dstStride);
                return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() -
                                                                 t0)
                    .count();
            };
            // Alternating, so that a busy moment of the machine falls on both; the best
            // run of each counts.
            double g = 1e12, w = 1e12;
            for (int round = 0; round < 4; ++round) {
                g = std::min(g, time(gathers));
                w = std::min(w, time(without));
            }
            avoid = w < g;
        }
        sws_freeContext(gathers);
        sws_freeContext(without);
        Apply(detected, avoid);
    });
}

bool ScalerPath::AvoidsGathers() {
    return (av_get_cpu_flags() & AV_CPU_FLAG_SLOW_GATHER) != 0;
}

void ScalerPath::Force(bool avoidGathers) {
    av_force_cpu_flags(-1);
    Apply(av_get_cpu_flags(), avoidGathers);
}

void ScalerPath::Reset() {
    av_force_cpu_flags(-1);
}
