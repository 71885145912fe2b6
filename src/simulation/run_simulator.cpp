/*
 * Produces a synthetic pulse-sensor recording of one or more full-throttle runs as WAV bytes. The
 * options are checked in two rounds, where each failing check overwrites the message, so the last
 * failure found is the one reported. Integrate then steps the speed course (steady idle, runs
 * driven by PowerModel::RpmRate on the interpolated torque curve, coasts, a final fall) and turns
 * crossings of the revolution phase into pulse times. Those pulses are thinned, echoed and joined
 * by stray spikes from seeded generators. They are drawn into one level per frame as square pulses
 * or damped bursts, given noise, and written as PCM after the header.
 */
#include "simulation/run_simulator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <utility>

#include "base/numbers.h"
#include "recordings/pcm_wav_header.h"

namespace torqvista {

namespace {

constexpr double kFallingSeconds = 1.0;
constexpr double kFallingRpmPerSecond = 1500.0;
constexpr double kStep = 1e-4;  // integration step, seconds
// kMaxThrottleSeconds ends a run or coast that never reaches its target speed, and kMaxRpm ends
// one that runs away, so every integration is bounded.
constexpr double kMaxThrottleSeconds = 120.0;
constexpr double kMaxRpm = 1e5;
constexpr int kMaxStrayCount = 1000000;
constexpr int kMaxRuns = 20;
constexpr double kMaxIdleSeconds = 3600.0;
constexpr double kWobblePeriod = 1.4;  // seconds, an idling engine's slow hunt
// A double-triggering sensor's echo follows its pulse after this share of the interval to the
// next pulse, at random between the two.
constexpr double kEchoEarliest = 0.1;
constexpr double kEchoLatest = 0.9;

// The vehicle data read as the power computation reads them, and the inverse of its model:
// engine torque at a speed -> rate of change of engine speed.
class PowerModel {
  public:
    // Keeps only the model's derived factors. Values that give no usable factor are not refused
    // here but reported by Check, which sees them as zero, negative or non-finite.
    explicit PowerModel(const VehicleInputs& v) {
        const double ratio = ReadNumber(v.finalDrive) * ReadNumber(v.gear);
        const double diameter =
            WheelDiameter(ReadNumber(v.rim), ReadNumber(v.tyreWidth), ReadNumber(v.tyreProfile));
        // Road km/h per engine rpm: the wheel turns once per `ratio` engine revolutions, and 3.14
        // times the diameter is its circumference. A zero ratio leaves 0 for Check to refuse.
        kmhPerRpm_ = ratio != 0 ? 0.06 * 3.14 * diameter / ratio : 0;
        const double pressure = ReadNumber(v.pressure);
        const double kelvinRatio = (ReadNumber(v.temperature) + 273.15) / 298.0;
        // The air correction factor is 1 at 990 hPa and 24.85 °C, where the temperature ratio
        // (24.85 + 273.15) / 298 is 1 and the formula gives 1.18 − 0.18. A zero pressure, or a
        // temperature below −273.15 °C, leaves 0.
        cf_ = pressure != 0 && kelvinRatio >= 0
                  ? 1.18 * (990.0 / pressure) * std::sqrt(kelvinRatio) - 0.18
                  : 0;
        // Mass in slugs: kilograms to pounds, then divided by 32 ft/s².
        slugs_ = ReadNumber(v.mass) * 2.20462262185 / 32.0;
        dragFactor_ = 7e-6 * ReadNumber(v.cd) * ((ReadNumber(v.area) / 1000.0) * 10.7639104167);
        // Share of the engine power reaching the wheels: 15 % losses give 0.85.
        lossShare_ = (100.0 - ReadNumber(v.losses)) / 100.0;
    }

    // Each test is written as !(x > 0) so that a NaN factor fails as well. The drag factor may be
    // zero (no air resistance) but must be finite. An empty string means the model is usable.
    std::string Check() const {
        if (!(kmhPerRpm_ > 0) || !std::isfinite(kmhPerRpm_)) {
            return "the final drive, gear and wheel size must give a positive road speed";
        }
        if (!(cf_ > 0) || !std::isfinite(cf_))
            return "the air pressure and temperature are unusable";
        if (!(slugs_ > 0) || !std::isfinite(slugs_)) return "the mass must be positive";
        if (!(lossShare_ > 0) || !std::isfinite(lossShare_))
            return "the losses must be below 100 %";
        if (!std::isfinite(dragFactor_)) return "the frontal area or drag coefficient is unusable";
        return {};
    }

    // d(rpm)/dt at full throttle for the given engine torque.
    double RpmRate(double rpm, double torque) const {
        // Runs the power computation backwards. Wheel power divided by the correction factor, less
        // the drag at the road speed in mph, is the power left for acceleration. The factor 550
        // turns it into ft·lbf/s, and dividing by mass and speed in ft/s gives ft/s². That is
        // converted to km/h per second and then to rpm per second. At 0 rpm the speed is 0 and the
        // result is not finite.
        const double enginePower = torque * rpm / 9549.0;  // kW, as the model counts it
        const double wheels = enginePower * lossShare_;
        const double v = kmhPerRpm_ * rpm;
        const double air = dragFactor_ * std::pow(0.621 * v, 3);
        const double accelerating = wheels / (1.166 * cf_) - air;
        const double feetPerSecond2 = accelerating * 550.0 / (slugs_ * 1.47 * v * 0.621);
        const double kmhPerSecond = feetPerSecond2 / (1.47 * 0.621);
        return kmhPerSecond / kmhPerRpm_;
    }

  private:
    double kmhPerRpm_ = 0;
    double cf_ = 0;
    double slugs_ = 0;
    double dragFactor_ = 0;
    double lossShare_ = 0;
};

// Pulse times for a speed that follows rate(t, rpm) from `rpm` for at most `seconds` or until it
// reaches `until`; the phase is carried in revolutions. Returns the end time.
template <typename Rate, typename Stop>
double Integrate(double start, double seconds, double& rpm, double& phase, double pulsesPerRev,
                 Rate rate, Stop stop, std::vector<double>& pulses) {
    double t = start;
    const double end = start + seconds;
    // Stop is tested before each step, so the speed can pass its target by up to one step's
    // change. Taking end − t as the last step makes the integration end exactly at start +
    // seconds.
    while (t < end && !stop(rpm)) {
        const double dt = std::min(kStep, end - t);
        // A classic fourth-order Runge–Kutta step of the speed over time.
        const double k1 = rate(t, rpm);
        const double k2 = rate(t + 0.5 * dt, rpm + 0.5 * dt * k1);
        const double k3 = rate(t + 0.5 * dt, rpm + 0.5 * dt * k2);
        const double k4 = rate(t + dt, rpm + dt * k3);
        const double next = rpm + dt / 6.0 * (k1 + 2 * k2 + 2 * k3 + k4);
        // A speed that leaves the numbers or runs away within one step ends the run here: its
        // pulses could not be counted, let alone stored.
        if (!std::isfinite(next) || std::fabs(next) > kMaxRpm) {
            rpm = std::numeric_limits<double>::quiet_NaN();
            return t;
        }
        const double before = phase * pulsesPerRev;
        // The phase advances by the mean of the step's two speeds, in revolutions per second,
        // times dt.
        phase += dt * (rpm + next) / 2.0 / 60.0;
        const double after = phase * pulsesPerRev;
        // Each whole pulse number crossed during the step becomes a pulse, its time found by
        // linear interpolation in phase. For example, before 3.8 and after 4.3 give one pulse at t
        // + 0.4·dt. A zero or falling phase gives none, so there is no division by zero.
        for (double k = std::floor(before) + 1; k <= after; k += 1) {
            pulses.push_back(t + dt * (k - before) / (after - before));
        }
        rpm = next;
        t += dt;
    }
    return t;
}

// Appends the lowest `bytes` bytes of value, lowest first, which is the byte order WAV samples
// use.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<TorquePoint> DefaultTorqueCurve() {
    return {{1000, 85},  {2000, 110}, {3000, 125}, {4000, 135},
            {5000, 130}, {6000, 118}, {7000, 100}};
}

bool ParseTorqueCurve(const std::string& text, std::vector<TorquePoint>& curve,
                      std::string& error) {
    // Each comma-separated item must have two numbers around its first colon. Each number is read
    // whole by strtod, so trailing text is refused; both must be finite, and the speed must be
    // above the previous point's. The first bad item ends the parse, leaving earlier points in
    // `curve`. "1000:85,2000:110" gives two points; "2000:110,1000:85" and "1000:85,1000:90" fail
    // on their second item.
    curve.clear();
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto colon = item.find(':');
        char* end = nullptr;
        TorquePoint point;
        if (colon != std::string::npos) {
            const std::string rpm = item.substr(0, colon);
            const std::string nm = item.substr(colon + 1);
            point.rpm = std::strtod(rpm.c_str(), &end);
            const bool rpmOk = end != rpm.c_str() && *end == '\0';
            point.newtonMetres = std::strtod(nm.c_str(), &end);
            const bool nmOk = end != nm.c_str() && *end == '\0';
            if (rpmOk && nmOk && std::isfinite(point.rpm) && std::isfinite(point.newtonMetres) &&
                (curve.empty() || point.rpm > curve.back().rpm)) {
                curve.push_back(point);
                continue;
            }
        }
        error = "torque curve entry \"" + item + "\" is not RPM:NM in rising RPM";
        return false;
    }
    // getline yields no empty item after a final comma, so that case is checked here. An empty
    // text yields no item and an empty curve, and because that test comes first, back() is never
    // reached on an empty text.
    if (curve.empty() || text.back() == ',') {
        error = "the torque curve is empty or ends in a comma";
        return false;
    }
    return true;
}

double InterpolateTorque(const std::vector<TorquePoint>& curve, double rpm) {
    if (curve.empty()) return 0;
    // NaN passes through, so the caller's rate becomes non-finite and is reported.
    if (std::isnan(rpm)) return rpm;
    // The torque is held flat beyond both ends of the curve.
    if (rpm <= curve.front().rpm) return curve.front().newtonMetres;
    if (rpm >= curve.back().rpm) return curve.back().newtonMetres;
    // upper_bound finds the first point above rpm; it exists and is not the first point, since rpm
    // lies strictly inside the curve. With the default curve, 3500 rpm falls between 3000:125 and
    // 4000:135 with share 0.5, giving 130 Nm. Exactly 3000 gives share 0 and 125 Nm.
    const auto upper = std::upper_bound(curve.begin(), curve.end(), rpm,
                                        [](double r, const TorquePoint& p) { return r < p.rpm; });
    const auto lower = upper - 1;
    const double share = (rpm - lower->rpm) / (upper->rpm - lower->rpm);
    return lower->newtonMetres + share * (upper->newtonMetres - lower->newtonMetres);
}

SimulationResult SimulateRun(const SimulationOptions& o) {
    SimulationResult result;
    if (o.sampleRate != 44100 && o.sampleRate != 22050 && o.sampleRate != 48000 &&
        o.sampleRate != 96000)
        result.error = "the rate must be 44100, 22050, 48000 or 96000";
    if (o.bitsPerSample != 8 && o.bitsPerSample != 16) result.error = "the bits must be 8 or 16";
    if (o.channels != 1 && o.channels != 2) result.error = "the channels must be 1 or 2";
    if (!(o.fromRpm > 0) || !(o.toRpm > o.fromRpm) || !std::isfinite(o.toRpm)) {
        result.error = "the speeds must satisfy 0 < from-rpm < to-rpm";
    }
    if (!(o.pulsesPerRev > 0) || !(o.pulsesPerRev <= 100)) {
        result.error = "the pulses per revolution must lie above 0 and up to 100";
    }
    if (!(o.noise >= 0) || !(o.noise <= 64)) result.error = "the noise must lie between 0 and 64";
    if (o.spurious < 0 || o.dropped < 0 || o.spurious > kMaxStrayCount ||
        o.dropped > kMaxStrayCount) {
        result.error = "spurious and dropped counts must lie between 0 and 1000000";
    }
    // An empty curve in the options means the default curve.
    const std::vector<TorquePoint> torque = o.torque.empty() ? DefaultTorqueCurve() : o.torque;
    const PowerModel model(o.vehicle);
    // The vehicle model is checked only when every option check above has passed.
    if (result.ok()) result.error = model.Check();
    if (!result.ok()) return result;

    if (o.runs < 1 || o.runs > kMaxRuns) result.error = "the runs must be 1 to 20";
    if (!(o.idleBefore > 0 && o.idleBefore <= kMaxIdleSeconds) ||
        !(o.idleAfter >= 0 && o.idleAfter <= kMaxIdleSeconds)) {
        result.error = "the idle time before the runs must lie above 0 and up to 3600 s, after "
                       "them from 0 to 3600 s";
    }
    // The steady speed is the first run's start; the starts lower run by run.
    const double startStep = (o.toRpm - o.fromRpm) / (2.0 * o.runs);
    // Worked example: 1500 to 6500 rpm with 2 runs gives a step of 1250, so the first run starts
    // at 2750 and the last at 1500. With 1 run the step is 2500 and the steady speed is fromRpm.
    // The starts always stay below the middle of the range.
    const double steadyRpm = o.fromRpm + startStep * (o.runs - 1);
    // The wobble swings the steady speed by ±wobbleRpm, so this keeps its lowest point at 100 rpm
    // or more. A NaN wobble fails through the negated tests.
    if (!(o.wobbleRpm >= 0) || !(o.wobbleRpm <= steadyRpm - 100)) {
        result.error = "the wobble must keep the steady speed at 100 rpm or above";
    }
    // Equal ends switch double triggering off and pass this check.
    if (!(o.doubleTriggerFrom >= 0) || !(o.doubleTriggerTo >= o.doubleTriggerFrom) ||
        !std::isfinite(o.doubleTriggerTo)) {
        result.error = "the double-triggering stretch must run forwards from 0 s or later";
    }
    if (!result.ok()) return result;

    // The speed course: steady, then each run at full throttle followed by a coast down to the
    // next run's start (the last one falling for a second), starts lowering run by run.
    std::vector<double> pulses;
    double rpm = steadyRpm;
    double phase = 0;
    auto never = [](double) { return false; };
    // A wobbling steady speed is back at its middle when the first run starts.
    const double wobble = 2 * M_PI / kWobblePeriod;
    const double steadyEnd = o.idleBefore;
    // The wobble is wobbleRpm · sin(ω(t − steadyEnd)): the start value is its value at t = 0 and
    // the rate is its derivative, so the speed is exactly steadyRpm when the idle ends. With no
    // wobble the rate is 0 and the speed stays put.
    rpm += o.wobbleRpm * std::sin(-wobble * steadyEnd);
    double t = Integrate(
        0, o.idleBefore, rpm, phase, o.pulsesPerRev,
        [&](double at, double) {
            return o.wobbleRpm * wobble * std::cos(wobble * (at - steadyEnd));
        },
        never, pulses);
    std::string stall;
    // The full-throttle rate comes from the interpolated torque. The first non-positive or NaN
    // rate is kept as the message, and the run's stop test then ends the integration before the
    // next step.
    auto fullThrottle = [&](double, double n) {
        const double rate = model.RpmRate(n, InterpolateTorque(torque, n));
        if (!(rate > 0) && stall.empty()) {
            char at[64];
            std::snprintf(at, sizeof at, "%.0f", n);
            stall = std::isfinite(rate) ? std::string("the engine cannot accelerate at ") + at +
                                              " rpm with this vehicle"
                                        : "the vehicle data give no usable acceleration";
        }
        return rate;
    };
    const double toRpm = o.toRpm;
    for (int run = 0; run < o.runs; ++run) {
        ThrottleInterval interval;
        interval.from = t;
        t = Integrate(
            t, kMaxThrottleSeconds, rpm, phase, o.pulsesPerRev, fullThrottle,
            [&](double n) { return n >= toRpm || !stall.empty(); }, pulses);
        // Errors are reported in this order: a stall first, then a NaN speed (which Integrate sets
        // on a run-away), then a run that did not reach toRpm within 120 s.
        if (!stall.empty() || !(rpm >= toRpm)) {
            result.error = !stall.empty()    ? stall
                           : std::isnan(rpm) ? "the vehicle data make the engine speed run away"
                                             : "the run does not reach the end speed within 120 s";
            return result;
        }
        interval.to = t;
        result.throttle.push_back(interval);
        // Between runs the speed falls at 1500 rpm/s until it reaches the next run's start, which
        // is startStep lower than this run's start.
        if (run + 1 < o.runs) {
            const double nextStart = o.fromRpm + startStep * (o.runs - 2 - run);
            t = Integrate(
                t, kMaxThrottleSeconds, rpm, phase, o.pulsesPerRev,
                [](double, double) { return -kFallingRpmPerSecond; },
                [&](double n) { return n <= nextStart; }, pulses);
        }
    }
    // throttle holds at least one interval here, since runs is at least 1 and every run either
    // returned or was stored.
    result.throttleFrom = result.throttle.front().from;
    result.throttleTo = result.throttle.front().to;
    // After the last run the speed falls to half of fromRpm, but never below 300 rpm, and stays
    // there for the rest of the 1 + idleAfter seconds. From 1500 rpm the floor is 750.
    const double floorRpm = std::max(o.fromRpm / 2, 300.0);
    t = Integrate(
        t, kFallingSeconds + o.idleAfter, rpm, phase, o.pulsesPerRev,
        [&](double, double n) { return n > floorRpm ? -kFallingRpmPerSecond : 0.0; }, never,
        pulses);
    // The file lasts 10 ms beyond the end of the speed course.
    const double duration = t + 0.01;

    // One generator serves the drops, the spikes and the noise, in that order, so changing the
    // dropped count also moves the spikes and the noise.
    std::mt19937 random(o.seed);
    // Missing pulses fall in the full-throttle part; stray spikes anywhere.
    // Each drop takes the first pulse left at or after a random time. The next pulse left is
    // found through links that skip dropped ones (with path halving), so many drops stay fast.
    std::vector<std::size_t> nextLeft(pulses.size() + 1);
    // Each index starts out pointing to itself, meaning kept. Index pulses.size() is a sentinel
    // that is never dropped, so every chain of links ends.
    std::iota(nextLeft.begin(), nextLeft.end(), std::size_t{0});
    auto firstLeft = [&](std::size_t i) {
        while (nextLeft[i] != i) {
            nextLeft[i] = nextLeft[nextLeft[i]];
            i = nextLeft[i];
        }
        return i;
    };
    std::size_t left = pulses.size();
    // The loop stops once only two pulses are left. A draw after the last kept pulse finds only
    // the sentinel and is lost, so fewer than `dropped` pulses may go. Dropping 5 and then 6 links
    // 5→6→7; firstLeft(5) then returns 7 and halves 5's link to point at 7.
    for (int k = 0; k < o.dropped && left > 2; ++k) {
        std::uniform_real_distribution<double> when(result.throttleFrom, result.throttle.back().to);
        const double at = when(random);
        const auto from = static_cast<std::size_t>(
            std::lower_bound(pulses.begin(), pulses.end(), at) - pulses.begin());
        const std::size_t i = firstLeft(from);
        if (i == pulses.size()) continue;
        nextLeft[i] = i + 1;
        --left;
    }
    std::vector<double> sensed;
    sensed.reserve(left);
    for (std::size_t i = 0; i < pulses.size(); ++i) {
        if (nextLeft[i] == i) sensed.push_back(pulses[i]);
    }
    if (o.doubleTriggerTo > o.doubleTriggerFrom) {
        // Every pulse in the stretch is followed by an echo; a generator of its own leaves the
        // rest of the recording as it would be without.
        std::mt19937 echoes(o.seed ^ 0x5eedecu);
        std::uniform_real_distribution<double> share(kEchoEarliest, kEchoLatest);
        const std::size_t real = sensed.size();
        // The last sensed pulse has no following interval and gets no echo. Echoes are appended
        // after `real` entries, and the sort puts them into time order. At share 0.1 to 0.9 of a
        // 20 ms interval, an echo lands 2 to 18 ms after its pulse.
        for (std::size_t i = 0; i + 1 < real; ++i) {
            if (sensed[i] >= o.doubleTriggerFrom && sensed[i] < o.doubleTriggerTo) {
                sensed.push_back(sensed[i] + share(echoes) * (sensed[i + 1] - sensed[i]));
            }
        }
        std::sort(sensed.begin(), sensed.end());
    }
    std::vector<double> spikes;
    // Spikes keep 50 ms away from both ends of the file.
    std::uniform_real_distribution<double> anywhere(0.05, duration - 0.05);
    for (int k = 0; k < o.spurious; ++k) spikes.push_back(anywhere(random));
    std::sort(spikes.begin(), spikes.end());
    // pulseTimes keeps the integrated pulses, dropped ones included, with no echoes or spikes.
    result.pulseTimes = pulses;

    // The run's size is known before anything of that size is allocated.
    const double frameCount = duration * o.sampleRate;
    const double bytes = frameCount * o.channels * (o.bitsPerSample / 8);
    // Checked in double before any buffer of that size exists: the data bytes must stay below 2^32
    // − 1 − 36 for the 32-bit WAV sizes. At 44100 Hz, 2 channels and 16 bits (176400 bytes a
    // second) this allows about 24348 s.
    if (!(bytes < static_cast<double>(std::numeric_limits<std::uint32_t>::max() - 36))) {
        result.error = "the recording would not fit a WAV file";
        return result;
    }
    const auto frames = static_cast<std::size_t>(frameCount);
    const double rate = o.sampleRate;
    std::vector<double> level(frames, 0.0);
    // Levels are in 8-bit steps. Ttl rests at 250 with pulses at 5, TtlInverted rests at 5 with
    // pulses at 250, and Burst rests at 128 with bursts added around it.
    const bool ttl = o.sensor != SimulatedSensor::Burst;
    const double rest = o.sensor == SimulatedSensor::Ttl ? 250 : (ttl ? 5 : 128);
    const double active = o.sensor == SimulatedSensor::Ttl ? 5 : 250;
    std::fill(level.begin(), level.end(), rest);
    const double width = 0.00025;  // a TTL pulse lasts 0.25 ms
    for (double p : sensed) {
        // A pulse starts at the first frame at or after its time. A square pulse covers the frames
        // less than 0.25 ms after it, which is 11 or 12 frames at 44100 Hz.
        const auto first = static_cast<std::size_t>(std::ceil(p * rate));
        for (std::size_t i = first; i < frames; ++i) {
            const double dt = static_cast<double>(i) / rate - p;
            if (ttl) {
                if (dt >= width) break;
                level[i] = active;
            } else {
                // A damped 3 kHz burst, quiet again within half a millisecond.
                if (dt > 0.0008) break;
                // Bursts add, so pulses or echoes less than 0.8 ms apart sum. The first frame of a
                // lone burst reaches 128 + 110 = 238 before noise.
                level[i] += 110.0 * std::exp(-dt / 0.00012) * std::cos(2 * M_PI * 3000.0 * dt);
            }
        }
    }
    for (double s : spikes) {
        const auto i = static_cast<std::size_t>(s * rate);
        // A spike is one frame set to the pulse level (243 for bursts), overwriting whatever was
        // there.
        if (i < frames) level[i] = ttl ? active : 128 + 115;
    }
    // A normal distribution needs a positive spread, so noise 0 gets spread 1; in that case the
    // distribution is never drawn.
    std::normal_distribution<double> noise(0.0, o.noise > 0 ? o.noise : 1.0);
    const int bytesPerSample = o.bitsPerSample / 8;
    const auto dataBytes =
        static_cast<std::uint32_t>(frames * static_cast<std::size_t>(o.channels * bytesPerSample));
    const auto header = PcmWavHeader(o.sampleRate, o.bitsPerSample, o.channels, dataBytes);
    result.wav.assign(header.begin(), header.end());
    result.wav.reserve(result.wav.size() + dataBytes);
    for (std::size_t i = 0; i < frames; ++i) {
        // There is one noise draw per frame, shared by all channels, so every channel carries the
        // same samples.
        const double value = level[i] + (o.noise > 0 ? noise(random) : 0.0);
        level[i] = value;
        if (o.bitsPerSample == 8) {
            // 8-bit PCM is unsigned: the level is rounded half to even and clamped to 0–255.
            const auto s = static_cast<std::uint8_t>(std::clamp(RoundHalfEven(value), 0.0, 255.0));
            for (int c = 0; c < o.channels; ++c) result.wav.push_back(s);
        } else {
            // 16-bit PCM is signed around level 128: level 250 gives 31232 and level 5 gives
            // −31488. The int16 cast keeps the two's-complement bits for the little-endian write.
            const double scaled =
                std::clamp(RoundHalfEven((value - 128.0) * 256.0), -32768.0, 32767.0);
            const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled));
            for (int c = 0; c < o.channels; ++c) PutLittleEndian(result.wav, s, 2);
        }
    }
    // levels holds the noisy values before rounding and clamping.
    result.levels = std::move(level);
    return result;
}

}  // namespace torqvista
