#pragma once

namespace qorvel::converter {

// How many encoder threads the parallel pipeline runs side by side, and how many threads each
// one's decoder and video codec get. Every encoder thread holds a decoder of the source, whose
// reference pictures and per-thread pictures grow with the source's size, and a video codec
// whose look-ahead of output pictures grows with the output's size. Together they stay within
// a memory budget: large pictures get fewer encoder threads that decode with more threads each,
// which holds fewer pictures for the same decoding power than more encoder threads would.
struct WorkerPlan {
    int Encoders = 1;
    int DecoderThreads = 1;  // per encoder thread's reader
    int EncoderThreads = 1;  // per video codec

    // `slices` and `processors` bound the encoder threads (each one opens the source). A source
    // size of 0 or less counts as 1920 x 1080, the largest the budget is made for; an output
    // size of 0 or less as the source's.
    static WorkerPlan For(int processors, int slices, int sourceWidth, int sourceHeight, int outputWidth,
                          int outputHeight);

    // What one encoder thread holds, in bytes, by the pipeline's estimate.
    static double WorkerBytes(int decoderThreads, double sourcePixels, double outputPixels);
    // The bytes all encoder threads together may hold.
    static double Budget();
};

}  // namespace qorvel::converter
