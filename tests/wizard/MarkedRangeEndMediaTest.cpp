// Where a range ends for an end mark: the end of the picture on screen at the mark, so that
// picture is the output's last, and at the mark itself over the sound before a source's first
// decodable picture, which that picture only holds the place of.
#include "wizard/run/MarkedRangeEnd.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Programmes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace marked_range_end_media_test {

namespace fs = std::filesystem;

struct MarkCase {
    const char* name;
    std::string frameRate;  // as ffmpeg takes it
    double rate;
    double markMs;
    double endMs;  // where the range ends; with `tolerance`
    double tolerance;
};

com::ComPtr<IVideoFile3> openSource(const fs::path& file)
{
    qorvel::media::registerMediaClasses();
    auto source = com::createInstance<IVideoFile3>(qorvel::media::CLSID_CVideoFile3);
    if (source && source->OpenFile(AnsiToBstr(file.string())) != S_OK) source = nullptr;
    return source;
}

TEST(MarkedRangeEnd, AnEndMarkEndsTheRangeWithThePictureOnScreenAtIt)
{
    const double frame2997 = 1001.0 / 30.0;
    const MarkCase cases[] = {
        {"inside a picture at 25", "25", 25.0, 4013.0, 4040.0, 0.5},
        {"at a picture's start", "25", 25.0, 4000.0, 4040.0, 0.5},
        {"just before a picture's start", "25", 25.0, 3999.0, 4000.0, 0.5},
        {"inside a picture at 29.97", "30000/1001", 30000.0 / 1001.0, 120 * frame2997 + 5.0, 121 * frame2997, 0.5},
    };
    for (const MarkCase& c : cases) {
        testsupport::ClipSpec spec;
        spec.frameRate = c.frameRate;
        spec.seconds = 8.0;
        const auto source = openSource(testsupport::makeClip(spec));
        ASSERT_TRUE(source) << c.name;
        double duration = 0.0;
        source->get_videoDuration(&duration);
        EXPECT_NEAR(markedrange::PictureEndAt(source.get(), c.markMs, duration, c.rate), c.endMs, c.tolerance)
            << c.name;
        // A mark at the source's end, or past it, ends the range there.
        EXPECT_EQ(markedrange::PictureEndAt(source.get(), duration, duration, c.rate), duration) << c.name;
    }
}

TEST(MarkedRangeEnd, OverTheSoundBeforeTheFirstPictureTheMarkStands)
{
    const auto source = openSource(testsupport::soundLedRecording());
    ASSERT_TRUE(source);
    double duration = 0.0;
    source->get_videoDuration(&duration);
    // The first decodable picture, held over some 5 s of sound, stands for each moment of them:
    // a mark 2 s in ends the range there, not with the held picture's end.
    for (double mark : {2000.0, 3500.0}) {
        const double end = markedrange::PictureEndAt(source.get(), mark, duration, 25.0);
        EXPECT_GE(end, mark);
        EXPECT_LE(end, mark + 40.0) << "a mark at " << mark << " ms ends the range with the held picture's end";
    }
}

}  // namespace marked_range_end_media_test
