#pragma once

#include "wizard/ShownNumbers.h"

#include <cstdint>
#include <string>
#include <string_view>

// The progress side of a running conversion: the checkpoint estimate of the remaining time
// that each progress event may make, and the texts the progress panel and the error boxes show.
namespace runprogress {

constexpr int kGaugeMax = 495;

// Remaining milliseconds at `progress` hundredths of a percent after `elapsedMs`, assuming the
// rate so far holds: (10000 - p) x (elapsed div p), in whole milliseconds per hundredth.
int64_t RemainingAt(int progress, uint32_t elapsedMs);

// Progress is uneven at the start and around the pipeline's hand-overs, so the estimate is
// only taken at a few checkpoint bands, once each, and on every event near the end; the play
// timer refines it in between. Updates `remainingMs` and `armed` (both members of the window).
void CheckpointEstimate(int progress, uint32_t elapsedMs, int64_t& remainingMs, bool& armed);

// Whether `progress` lies inside one of the checkpoint bands (both ends excluded).
bool InCheckpointBand(int progress);

int GaugePosition(int progress);
// "12.34 %" of `progress` in hundredths of a percent, with the separator `numbers` writes.
std::string PercentText(int progress, const ShownNumbers& numbers = {});

// The English form of an internal error's line; the window passes its own language's.
inline constexpr const char* kInternalErrorPattern = "Internal error. (code: %1)";
// `pattern` with its "%1" replaced by `code`.
std::string InternalErrorText(std::string_view pattern, std::string_view code);

// The line shown for a converter error code ("Internal error. (code: 0x00011030)" for 30);
// empty for codes without one. The code's decimal digits stand in the text as they are.
std::string ConverterErrorLine(int code, std::string_view pattern = kInternalErrorPattern);
// The id of the text that says what went wrong and what to do for a converter code; the
// general text's id (211) for a code without its own.
inline constexpr int kGeneralErrorTextId = 211;
int ConverterErrorTextId(int code);
// The whole message: a code's own text alone, since it already says what happened; the general
// text, then, under an empty line, the code's line (the empty line even without a code line).
// Empty for 0.
std::string ConverterErrorMessage(int code, const std::string& text, std::string_view pattern = kInternalErrorPattern);

// The codes of a start the converter refused, for InternalErrorText.
inline constexpr const char* kConverterBusy = "0x00001035";
inline constexpr const char* kStartRefused = "0x00001034";

}  // namespace runprogress
