#pragma once

#include <string>

namespace testsupport {

// Which PES headers of an MPEG program or transport stream keep their times, as writers that
// stamp only some of them leave them: the others' times become stuffing, so every packet keeps
// its length.
enum class StampedPes {
    None,          // no PES, the sound's neither, as some old writers left them
    KeyPictures,   // the video's PES that start a key picture (an MPEG GOP, an H.264 IDR or a
                   // transport packet marked for random access); the sound's all
    EveryOtherPes  // every other video PES; the sound's all
};
void unstampPes(std::string& bytes, StampedPes kept);

}  // namespace testsupport
