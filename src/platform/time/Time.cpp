/*
 * Serves one process-wide timing state through static getters and three setters, and supplies a
 * clock that reads real seconds from the standard steady clock.
 */
#include "platform/time/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {

Time::State Time::s_State;

float Time::DeltaTime() { return s_State.InFixedStep ? s_State.FixedDeltaTime : s_State.DeltaTime; }
float Time::UnscaledDeltaTime() { return s_State.UnscaledDeltaTime; }
float Time::TimeScale() { return s_State.TimeScale; }
void Time::SetTimeScale(float scale) { s_State.TimeScale = std::clamp(scale, 0.0f, 100.0f); }
float Time::FixedDeltaTime() { return s_State.FixedDeltaTime; }
// The floor keeps the step above zero: a request for 0 stores 0.0001.
void Time::SetFixedDeltaTime(float seconds) { s_State.FixedDeltaTime = std::max(seconds, 0.0001f); }
std::int64_t Time::FrameCount() { return s_State.FrameCount; }
double Time::TimeSinceStart() { return s_State.Time; }
double Time::RealtimeSinceStartup() { return s_State.RealTime; }
int Time::TargetFrameRate() { return s_State.TargetFrameRate; }
void Time::SetTargetFrameRate(int fps) { s_State.TargetFrameRate = fps; }
bool Time::InFixedStep() { return s_State.InFixedStep; }

double SteadyClock::Now() {
    using namespace std::chrono;
    // Setting the system time does not move the steady clock. Its origin is arbitrary, so only
    // differences between readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
