#pragma once

#include <string>

namespace qorvel::media {

// What a conversion tells the readers it opens of its source, so that they do no work it has
// done already or whose result its output cannot show. In force on the thread that opens a
// reader while a Scope lives; a reader takes them when it opens, and only for the path they
// name. A reader opened without them decodes everything and finds every end itself.
struct ReaderOpenOptions {
    std::string path;
    // Where video track `videoTrack` ends, as an earlier reader of this source found it (ms
    // from the source's origin; 0 or less: not known). Given it, the reader decodes no
    // stream's tail: that track ends there, every other track where the container says.
    int videoTrack = 0;
    double videoEndMs = 0.0;
    // With the end: that reader found the source can be read front to back only (its times
    // start again somewhere, so a time names no single place).
    bool frontToBack = false;
    // The output made of the frames (0: unknown) and the part of the source it shows (0: all).
    int outputWidth = 0;
    int outputHeight = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    // A seek starts with the picture on screen at its target, stamped there and lasting until
    // the next one: a range or slice then shows from its first moment what the source shows.
    // Without it a seek starts with the first picture at or after the target, at its own time.
    bool startAtShownPicture = false;

    class Scope {
    public:
        explicit Scope(const ReaderOpenOptions& options);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const ReaderOpenOptions* previous_;
    };

    // The options in force on this thread for a reader of `path`; the defaults when none are.
    static ReaderOpenOptions current(const std::string& path);
};

}  // namespace qorvel::media
