#pragma once

#include <vector>

namespace qorvel::converter {

// One time slice of the parallel pipeline: the encoder of part `Part` seeks to `Start` and
// encodes output frames while their start lies below Start + Length.
struct Slice {
    int Part = 0;
    double Start = 0.0;   // ms, source time
    double Length = 0.0;  // ms of output the encoder makes
    double End = 0.0;     // ms, where the next slice starts (the range's end for the last)
    // The slice runs to wherever reading the source ends: its Length and End are estimates.
    bool Open = false;
};

// How the parallel pipeline cuts a range into slices: whole numbers of output frames, about
// a minute each, and never a last slice shorter than 30 s unless the whole range is. The plan
// depends only on the range and the output frame rate, so every run cuts alike.
class SlicePlan {
public:
    // `frameRate` is the output's; 0, negative or not a number means 25. Slices that start
    // before `fineUntil` (source ms) last at most `fineMs` (whole frames, at least one second):
    // output split by size can only change files between parts, so the parts must be small
    // beside the size limit for the files to fill up.
    SlicePlan(double begin, double end, double frameRate, double fineMs = 0.0, double fineUntil = 0.0);
    // Cut as above up to `estimatedEnd`, as far as the source's length is known, the last slice
    // open: it runs on to wherever reading the source ends. Such a source is read front to back
    // by one encoder, which takes the slices in turn.
    static SlicePlan OpenEnded(double begin, double estimatedEnd, double frameRate, double fineMs = 0.0,
                               double fineUntil = 0.0);

    const std::vector<Slice>& Slices() const { return Slices_; }
    double FrameRate() const { return FrameRate_; }
    // Output frames in every slice but the last.
    int FramesPerSlice() const { return FramesPerSlice_; }
    // The share of the progress bar that belongs to merging; the rest is the first slice's
    // encoding, during which the merger has nothing to do yet.
    double MergeWeight() const { return MergeWeight_; }

    // The frame rate a plan uses for `rate`.
    static double UsableFrameRate(double rate);

private:
    std::vector<Slice> Slices_;
    double FrameRate_ = 0.0;
    int FramesPerSlice_ = 1;
    double MergeWeight_ = 0.5;
};

}  // namespace qorvel::converter
