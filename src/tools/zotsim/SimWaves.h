#pragma once
// Plausible measurement series, computed from a seed: the same seed and the same moment give
// the same value, so an archive reads the same in every run.

#include <cstdint>
#include <string>

class SimWaves {
public:
    explicit SimWaves(uint64_t seed) : seed_(seed) {}

    // Noise in [-1, 1) for a series and a step.
    double Noise(uint64_t series, uint64_t step) const;

    // Values at a time in hours of the daily cycle; `step` picks the noise.
    double Flow(double hours, uint64_t step) const;        // m3/h
    double Temperature(double hours, uint64_t step) const; // degrees C
    double Humidity(double hours, uint64_t step) const;    // %
    double SensorValue(int sensor, double hours, uint64_t step) const;
    // Status words: 0 most of the time, now and then one fault bit.
    int UnitStatus(uint64_t step) const;
    int SensorStatus(int sensor, uint64_t step) const;
    double Coefficient(int sensor) const;

    static double Rate(double flow); // mean speed in m/s in a 200 mm pipe
    static std::string Fixed(double value, int decimals);

private:
    uint64_t seed_;
    int Status(uint64_t series, uint64_t step, int bits) const;
};
