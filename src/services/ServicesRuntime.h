#pragma once

// Start and stop of the services for one run of the game: settings from the data folder, the
// analytics log (and upload), the analytics object, and the remote-configuration start.

namespace Platform {
class FrameLoop;
}

namespace Services {

class EventLog;

// Call once the data folder is known, before the first scene loads.
void StartServices(Platform::FrameLoop& loop);
// Writes what is queued and stops the threads (at quit, while Qt still runs).
void StopServices();
// The running analytics log, or null.
EventLog* RunningEventLog();

}  // namespace Services
