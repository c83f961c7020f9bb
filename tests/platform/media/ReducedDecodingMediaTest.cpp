#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/read/FileReader.h"
#include "platform/media/read/ReaderOpenOptions.h"
#include "tests/support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reduced_decoding_media_test {

using namespace qorvel;
using namespace qorvel::media;

constexpr int kOutputWidth = 320;
constexpr int kOutputHeight = 180;

struct Luma {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Every frame's luma at the output's size, as a conversion of `path` under `options` gets it.
std::vector<Luma> readAll(const std::string& path, const ReaderOpenOptions& options)
{
    const ReaderOpenOptions::Scope scope(options);
    FileReader reader;
    if (reader.open(path, [](int) { return true; }) != S_OK) return {};
    ReadingFormats formats;
    formats.transform = true;
    formats.width = kOutputWidth;
    formats.height = kOutputHeight;
    reader.setReadingFormats(formats);
    std::vector<Luma> frames;
    for (;;) {
        com::ComPtr<IUnknown> unknown;
        if (reader.readVideo(unknown.put()) != S_OK || !unknown) break;
        auto frame = unknown.as<IQorvelUncompressedVideoFrame>();
        if (!frame) break;
        Luma luma;
        int32_t stride = 0;
        uint8_t* plane = nullptr;
        frame->get_Width(&luma.width);
        frame->get_Height(&luma.height);
        frame->get_Stride(0, &stride);
        frame->get_Plane(0, &plane);
        for (int y = 0; y < luma.height; ++y)
            luma.pixels.insert(luma.pixels.end(), plane + y * stride, plane + y * stride + luma.width);
        frames.push_back(std::move(luma));
    }
    return frames;
}

// The structural similarity of two pictures' luma, averaged over 8x8 windows 4 pixels apart.
double ssim(const Luma& a, const Luma& b)
{
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0.0;
    int windows = 0;
    for (int y = 0; y + 8 <= a.height; y += 4)
        for (int x = 0; x + 8 <= a.width; x += 4) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) {
                    const double pa = a.pixels[size_t((y + j) * a.width + x + i)];
                    const double pb = b.pixels[size_t((y + j) * b.width + x + i)];
                    sa += pa, sb += pb, saa += pa * pa, sbb += pb * pb, sab += pa * pb;
                }
            const double n = 64.0, ma = sa / n, mb = sb / n;
            const double va = saa / n - ma * ma, vb = sbb / n - mb * mb, cov = sab / n - ma * mb;
            sum += (2 * ma * mb + c1) * (2 * cov + c2) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return windows ? sum / windows : 0.0;
}

double meanSsim(const std::vector<Luma>& frames, const std::vector<Luma>& reference)
{
    double sum = 0.0;
    for (size_t i = 0; i < frames.size(); ++i) sum += ssim(frames[i], reference[i]);
    return frames.empty() ? 0.0 : sum / double(frames.size());
}

// A conversion to a quarter of the source's size leaves out some of the H.264 deblocking, and its
// pictures must still match the source's as closely as full decoding's do, to within 0.003 of
// SSIM: on a grainy source coded at a low rate, where the filter does the most. Left out on
// every picture, the missing filter carries over through the references and costs 0.016 here.
TEST(ReducedDecoding, ADownscaledConversionMatchesTheSourceAsFullDecodingDoes)
{
    testsupport::ClipSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.seconds = 4.0;
    spec.videoCodec = "libx264";
    spec.audioCodec = "";
    spec.container = "mkv";
    testsupport::ClipSpec lossless = spec;
    spec.extraArgs = {"-vf", "noise=alls=20:allf=t", "-b:v", "250k", "-g", "50", "-bf", "3"};
    lossless.extraArgs = {"-vf", "noise=alls=20:allf=t", "-qp", "0"};
    const std::string path = testsupport::makeClip(spec).string();

    ReaderOpenOptions reduced;
    reduced.path = path;
    reduced.outputWidth = kOutputWidth;
    reduced.outputHeight = kOutputHeight;
    const std::vector<Luma> source = readAll(testsupport::makeClip(lossless).string(), {});
    const std::vector<Luma> full = readAll(path, {});
    const std::vector<Luma> skipped = readAll(path, reduced);
    ASSERT_EQ(source.size(), 100u);
    ASSERT_EQ(full.size(), source.size());
    ASSERT_EQ(skipped.size(), source.size());
    EXPECT_LT(meanSsim(skipped, full), 1.0) << "the filter was left out";
    const double fullSsim = meanSsim(full, source), skippedSsim = meanSsim(skipped, source);
    EXPECT_GE(skippedSsim, fullSsim - 0.003) << "full decoding " << fullSsim << ", reduced " << skippedSsim;
}

// A reader told where the video ends takes that end instead of decoding the tails; told it for
// another file, it finds the end itself.
TEST(ReducedDecoding, AReaderTakesAKnownEndOnlyForItsOwnSource)
{
    testsupport::ClipSpec spec;
    spec.videoCodec = "libx264";
    spec.container = "mp4";
    spec.seconds = 2.0;
    const std::string path = testsupport::makeClip(spec).string();
    ReaderOpenOptions known;
    known.path = path;
    known.videoEndMs = 1234.5;

    FileReader told;
    {
        const ReaderOpenOptions::Scope scope(known);
        ASSERT_EQ(told.open(path, [](int) { return true; }), S_OK);
    }
    EXPECT_EQ(told.videoDuration(), 1234.5);

    known.path = path + ".other";
    FileReader other;
    {
        const ReaderOpenOptions::Scope scope(known);
        ASSERT_EQ(other.open(path, [](int) { return true; }), S_OK);
    }
    EXPECT_NEAR(other.videoDuration(), 2000.0, 1.0);
}

}  // namespace reduced_decoding_media_test
