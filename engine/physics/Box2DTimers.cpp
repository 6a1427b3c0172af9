// Box2D times each part of a step (and every time-of-impact query) for its
// profile, reading the clock some fifteen times a step. Nothing here reads
// that profile, so the runtime supplies timers that do not read the clock.
// The library calls its timer through the dynamic symbol table, so these
// definitions take the place of its own; built against a library that binds
// them internally, they are simply unused and its own timers run.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
