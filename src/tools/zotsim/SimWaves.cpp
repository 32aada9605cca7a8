/*
 * Turns a seed into repeatable measurement series: Noise hashes the seed, a series number and a
 * step into a value in [-1, 1), and each quantity adds scaled noise to a fixed level and a 24-hour
 * sine. Each quantity has its own Series number, so their noises do not move together. Per-sensor
 * series add the sensor number to a base of 100 or 200, which keeps sensors 1..32 apart. Status
 * turns the same noise into a rare single fault bit, and Rate and Fixed convert and format the
 * results.
 */
#include "SimWaves.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Scrambles all 64 bits of x; the same input always gives the same output.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

double Daily(double hours) {
    return std::sin(2 * std::numbers::pi * hours / 24.0);
}

enum Series : uint64_t {
    kFlow = 1,
    kTemperature,
    kHumidity,
    kUnitStatus,
    kSensorBase,
    kCoefficient,
    kSensorNoise = 100,
    kSensorStatus = 200
};

} // namespace

double SimWaves::Noise(uint64_t series, uint64_t step) const {
    const uint64_t h = Mix(Mix(seed_ ^ (series * 0xD1B54A32D192ED03ULL)) ^ step);
    // h >> 11 keeps 53 bits, so it is below 2^53; dividing by 2^52 gives [0, 2), and subtracting 1
    // gives [-1, 1). For example, h >> 11 = 2^52 gives 0.
    return static_cast<double>(h >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

double SimWaves::Flow(double hours, uint64_t step) const {
    return 120.0 + 15.0 * Daily(hours) + 2.0 * Noise(kFlow, step);
}

double SimWaves::Temperature(double hours, uint64_t step) const {
    return 18.0 + 3.0 * Daily(hours - 6.0) + 0.2 * Noise(kTemperature, step);
}

double SimWaves::Humidity(double hours, uint64_t step) const {
    return 55.0 - 8.0 * Daily(hours - 6.0) + 0.5 * Noise(kHumidity, step);
}

double SimWaves::SensorValue(int sensor, double hours, uint64_t step) const {
    const double base = 20.0 + 10.0 * Noise(kSensorBase, static_cast<uint64_t>(sensor));
    return base + 2.0 * Daily(hours + sensor) + 0.3 * Noise(kSensorNoise + sensor, step);
}

int SimWaves::Status(uint64_t series, uint64_t step, int bits) const {
    const double n = Noise(series, step);
    // Noise is spread evenly over [-1, 1), so n <= -0.94 happens in about (1 - 0.94) / 2 = 3% of
    // steps; every other step reports no fault.
    if (n > -0.94) return 0;
    // Exactly one bit is set, chosen by a second hash modulo bits; with 3 bits the word is 1, 2 or
    // 4.
    return 1 << static_cast<int>(Mix(seed_ ^ step ^ series) % static_cast<uint64_t>(bits));
}

// The unit's status knows three fault bits; a sensor's status code has eight.
int SimWaves::UnitStatus(uint64_t step) const {
    return Status(kUnitStatus, step, 3);
}

int SimWaves::SensorStatus(int sensor, uint64_t step) const {
    return Status(kSensorStatus + static_cast<uint64_t>(sensor), step, 8);
}

double SimWaves::Coefficient(int sensor) const {
    return 1.0 + 0.05 * Noise(kCoefficient, static_cast<uint64_t>(sensor));
}

double SimWaves::Rate(double flow) {
    const double area = std::numbers::pi * 0.1 * 0.1;
    // m3/h divided by 3600 gives m3/s, and dividing by the cross-section (about 0.0314 m2 for a
    // radius of 0.1 m) gives m/s. For example, 120 m3/h gives about 1.06 m/s.
    return flow / 3600.0 / area;
}

std::string SimWaves::Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
