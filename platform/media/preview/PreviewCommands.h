#pragma once

#include <string>
#include <variant>

// What the preview player's thread is asked to do, one type per command.
namespace qorvel::media::preview {

struct Open {
    std::string path;
    int videoTrack = 0;
    int audioTrack = 0;
    int width = 0;
    int height = 0;
    // The length the caller's own reader found for the track (ms); 0: the player finds it.
    double knownDurationMs = 0.0;
};
struct Close {};
struct Play {};
struct Pause {};
struct Seek {
    double ms = 0.0;
    // A seek that passes on the way (the hand dragging the cursor): its picture shows even when
    // a newer seek is waiting by then, so the picture follows the hand. Any other seek shows
    // nothing once a newer one waits: its place is no longer the one asked for.
    bool passing = false;
};
struct SetAudioStream {
    int track = 0;
};
struct Resize {
    int width = 0;
    int height = 0;
};
// Ends the player's thread; the source is closed first.
struct Quit {};

using Command = std::variant<Open, Close, Play, Pause, Seek, SetAudioStream, Resize, Quit>;

}  // namespace qorvel::media::preview
