#include "converter/WorkerPlan.h"

#include <algorithm>

namespace qorvel::converter {

namespace {

constexpr int kMaxEncoders = 4;
// A reader's own thread scales and hands over what about four decoding threads produce; more
// would wait on it.
constexpr int kMaxDecoderThreads = 4;
constexpr double kLargestWidth = 1920.0;
constexpr double kLargestHeight = 1080.0;
// Measured on H.264 up to 1080p: a one-thread decoder holds about ten pictures of 4:2:0 (1.5
// bytes a pixel) with their tables, and each further thread about four more; x264 with its
// default 40-picture look-ahead holds about 130 output pictures' worth (half-size planes and
// motion search buffers included).
constexpr double kBytesPerPixel = 1.5;
constexpr double kDecoderPictures = 10.0;
constexpr double kPicturesPerDecoderThread = 4.0;
constexpr double kEncoderPictures = 130.0;
// What the encoder threads may hold together, so that with the libraries, the merger and the
// manager the process stays under 300 MB.
constexpr double kBudgetBytes = 200.0 * 1024 * 1024;

double pixels(int width, int height, double fallback)
{
    return width > 0 && height > 0 ? double(width) * double(height) : fallback;
}

}  // namespace

double WorkerPlan::Budget() { return kBudgetBytes; }

double WorkerPlan::WorkerBytes(int decoderThreads, double sourcePixels, double outputPixels)
{
    const double decoder = kDecoderPictures + kPicturesPerDecoderThread * std::max(decoderThreads, 1);
    return kBytesPerPixel * (sourcePixels * decoder + outputPixels * kEncoderPictures);
}

WorkerPlan WorkerPlan::For(int processors, int slices, int sourceWidth, int sourceHeight, int outputWidth,
                           int outputHeight)
{
    processors = std::max(processors, 1);
    const double source = pixels(sourceWidth, sourceHeight, kLargestWidth * kLargestHeight);
    const double output = pixels(outputWidth, outputHeight, source);

    // The most decoding threads in all, up to one per processor; on a tie the more encoder
    // threads, which scale and encode side by side.
    WorkerPlan best;
    int bestDecoding = 0;
    const int most = std::clamp(std::min(slices, processors), 1, kMaxEncoders);
    for (int encoders = 1; encoders <= most; ++encoders) {
        int threads = std::clamp(processors / encoders, 1, kMaxDecoderThreads);
        // The budget bounds how many run side by side, not how fast one decodes: a source or
        // output beyond it (larger than 1080p, a large output's look-ahead) still gets one
        // encoder thread decoding at full speed.
        if (encoders > 1) {
            while (threads > 1 && encoders * WorkerBytes(threads, source, output) > kBudgetBytes) --threads;
            if (encoders * WorkerBytes(threads, source, output) > kBudgetBytes) break;
        }
        const int decoding = std::min(encoders * threads, processors);
        if (decoding >= bestDecoding) {
            bestDecoding = decoding;
            best.Encoders = encoders;
            best.DecoderThreads = threads;
        }
    }
    // Together the codecs fill the machine, since the slices run side by side.
    best.EncoderThreads = (processors + best.Encoders - 1) / best.Encoders;
    return best;
}

}  // namespace qorvel::converter
