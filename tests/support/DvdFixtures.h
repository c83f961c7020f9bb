#pragma once

#include <filesystem>
#include <vector>

namespace testsupport {

// A DVD-Video folder made with dvdauthor: one title per entry of `titleSeconds` (PAL,
// 720x576 at 25 fps, or NTSC, 352x240 at 29.97 fps; MPEG-2 with the frame number drawn on it),
// chapters every second or where `chapters` says, two AC-3 audio streams (English 440 Hz,
// German 880 Hz) and, on the last title, one French subtitle stream showing a white bar with a
// red core at the bottom of the picture for the first five seconds.
struct DvdSpec {
    std::vector<double> titleSeconds = {3, 6};  // fractions of a second allowed
    bool subtitles = true;
    // NTSC, whose IFO counts playback times at 30 frames a second, short of the pictures' 29.97;
    // without subtitles.
    bool ntsc = false;
    // Where each title's chapters (cells) start, in seconds; empty: every second, and one cell
    // a piece in the joined title.
    std::vector<double> chapters;
    // Adds one more title that plays the titles' VOBs one after the other. Each VOB keeps the
    // time stamps it was made with, so the clock starts again at every VOB change, as on
    // discs mastered from several pieces.
    bool joinedTitle = false;
};

// Makes the folder once per build and returns the path of the folder that holds VIDEO_TS.
// Throws std::runtime_error when a tool fails.
std::filesystem::path makeDvdFolder(const DvdSpec& spec = {});

// NTSC titles whose IFO falls short of their pictures at a cell change: a 21 s title with a
// chapter 20 s in (its first cell's shortfall more than half a picture), a 2 s one, and the
// joined title that plays the second on its own clock after the first.
DvdSpec ntscChapterThenPiece();

}  // namespace testsupport
