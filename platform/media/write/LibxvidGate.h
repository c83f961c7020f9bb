#pragma once

#include <mutex>
#include <shared_mutex>

namespace qorvel::media {

// libxvid rebuilds process-wide coding tables each time an encoder is opened (FFmpeg's wrapper
// initialises the library on every open), while encoders opened before read them: with
// several encoders at work, as in the parallel conversion where each slice opens its own,
// frames come out corrupt. An open therefore waits until no libxvid encoder is coding a frame,
// and coding waits for a pending open; encoders still code side by side.
class LibxvidGate {
public:
    // Held while a libxvid encoder is opened.
    class Opening {
    public:
        Opening();
        ~Opening();
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;

    private:
        std::lock_guard<std::mutex> turn_;
        std::unique_lock<std::shared_mutex> alone_;
    };

    // Held while a libxvid encoder codes a frame or gives out what it holds.
    class Coding {
    public:
        Coding();
        ~Coding();
        Coding(const Coding&) = delete;
        Coding& operator=(const Coding&) = delete;

    private:
        std::shared_lock<std::shared_mutex> shared_;
    };
};

}  // namespace qorvel::media
