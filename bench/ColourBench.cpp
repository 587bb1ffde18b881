// Throughput of the KRV codec over the whole RGB cube, beside Little CMS turning
// the same 8-bit sRGB colours into CIE L*a*b* (double) in one transform.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <array>
#include <string>
#include <vector>

#include "Colorcrypt2.h"

namespace {

// Every 24-bit colour: 16,777,216 conversions in each benchmark iteration.
constexpr int cubeSize = 1 << 24;

void RGBtoKRV(benchmark::State& state)
{
    std::string code;
    for (auto _ : state) {
        for (int colour = 0; colour < cubeSize; ++colour) {
            // A fresh codec for each colour, so each conversion also pays for building one.
            TColorCrypt2 codec;
            // The low byte of colour is red, the next byte green and the top byte blue: 0x123456
            // gives R 0x56, G 0x34, B 0x12.
            codec.RGBtoKRV(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16, code);
            benchmark::DoNotOptimize(code.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * cubeSize);
}

const std::vector<std::array<char, 14>>& cubeCodes()
{
    // Built once, on the first call and outside the timing loop, so KRVtoRGB times decoding alone.
    // 2^24 slots of 14 bytes take about 235 MB.
    static const std::vector<std::array<char, 14>> codes = [] {
        std::vector<std::array<char, 14>> all(cubeSize);
        std::string code;
        for (int colour = 0; colour < cubeSize; ++colour) {
            TColorCrypt2 codec;
            codec.RGBtoKRV(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16, code);
            // Each slot holds exactly 14 characters and no terminator.
            std::copy(code.begin(), code.end(), all[static_cast<std::size_t>(colour)].begin());
        }
        return all;
    }();
    return codes;
}

void KRVtoRGB(benchmark::State& state)
{
    const auto& codes = cubeCodes();
    int R, G, B;
    for (auto _ : state) {
        for (const auto& code : codes) {
            TColorCrypt2 codec;
            // The string is rebuilt from all 14 bytes on every call, so each decode also pays for
            // that construction.
            codec.KRVtoRGB(std::string(code.data(), code.size()), R, G, B);
            benchmark::DoNotOptimize(R + G + B);
        }
    }
    state.SetItemsProcessed(state.iterations() * cubeSize);
}

void LittleCmsRGBtoLab(benchmark::State& state)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // One transform from 8-bit sRGB to double L*a*b*, made before the timing starts and deleted
    // after it.
    cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
    // Colours go through in chunks of 65,536, so one pass over the cube takes 256 chunks. Filling
    // each chunk's buffer is timed together with the transform.
    constexpr int chunk = 1 << 16;
    std::vector<std::uint8_t> rgb(3 * chunk);
    std::vector<cmsCIELab> out(chunk);
    for (auto _ : state) {
        for (int start = 0; start < cubeSize; start += chunk) {
            for (int i = 0; i < chunk; ++i) {
                const int colour = start + i;
                // Same channel order as the codec calls: the low byte is the first of each triple.
                rgb[3 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(colour);
                rgb[3 * static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(colour >> 8);
                rgb[3 * static_cast<std::size_t>(i) + 2] = static_cast<std::uint8_t>(colour >> 16);
            }
            cmsDoTransform(transform, rgb.data(), out.data(), chunk);
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Items count colours, so the rates compare directly with the codec's.
    state.SetItemsProcessed(state.iterations() * cubeSize);
    cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
}

} // namespace

// Each benchmark runs for at least 2 seconds and reports its time in milliseconds for each pass
// over the cube.
BENCHMARK(RGBtoKRV)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(KRVtoRGB)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LittleCmsRGBtoLab)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
