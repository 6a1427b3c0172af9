#pragma once
// SIGINT, SIGTERM and SIGHUP (a closed terminal) end a run cleanly: the first one asks the drivers to stop
// after the current frame (so the trace, the scene dump and the preference
// store are closed as usual); a second one ends the process at once.
namespace engine {

/// Installs the handlers (SDL's own must be switched off before SDL_Init).
void InstallStopSignals();
/// The signal that asked the run to stop, or 0.
int StopSignal();

}  // namespace engine
