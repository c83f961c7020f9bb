#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the source panel words what the reader reports.

// A duration in milliseconds as "h:nn:ss" (whole seconds, cut, not rounded); hours go on past
// 23 rather than wrapping. Negative or undefined durations read 0:00:00.
std::string FormatHms(double ms);

// The frame rate to count frames with: the reader's, else 25 when it reports none.
double EffectiveFrameRate(double fps);

// The channel layout as the audio label shows it ("2 (Stereo)", "5.1"); nothing for a count the
// label has no text for, which leaves the label as it was.
std::optional<std::string> ChannelsText(int32_t channels, uint32_t channelsMask, std::string_view mono = "Mono",
                                        std::string_view stereo = "Stereo");

// "Track 2: AC-3 (English)"; the language part only when it has a name. `pattern` is the
// entry in the language shown, "%1" the track's number and "%2" its codec; a pattern without
// "%1" is taken as the word "Track" alone, as language files once gave it.
std::string AudioTrackEntry(int trackIndex, const std::string& codecName, const std::string& languageName,
                            std::string_view pattern = "Track %1: %2");
