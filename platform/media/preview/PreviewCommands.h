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
