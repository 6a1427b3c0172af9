#pragma once
// Times Box2D's own `b2World::Step`, call by call, inside a benchmark: this
// definition takes the place of the shared library's (calls from the runtime
// resolve to the program's own symbol first) and calls the library's through
// the next definition in the lookup order. Include it in one source file of a
// benchmark program only.
//
// The web build links Box2D statically, where no definition can take the
// library's place: there the step is not timed (the clock stays at 0).
#include <box2d/b2_world.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace step_clock {
inline long long nanoseconds = 0;  // spent in b2World::Step since the last Reset
inline long long calls = 0;
inline void Reset() { nanoseconds = calls = 0; }
}  // namespace step_clock

#ifndef __EMSCRIPTEN__
void b2World::Step(float timeStep, int32 velocityIterations, int32 positionIterations) {
  using StepFn = void (*)(b2World*, float, int32, int32);
  static StepFn library = [] {
    auto f = reinterpret_cast<StepFn>(dlsym(RTLD_NEXT, "_ZN7b2World4StepEfii"));
    if (!f) {
      std::fprintf(stderr, "StepClock: Box2D's b2World::Step not found in a shared library\n");
      std::abort();
    }
    return f;
  }();
  const auto start = std::chrono::steady_clock::now();
  library(this, timeStep, velocityIterations, positionIterations);
  step_clock::nanoseconds +=
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  ++step_clock::calls;
}
#endif
