#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How the summary list writes its values, the output format names it shows, and the keyboard
// rule that keeps the selection off its two heading rows.

// A duration as a time of day, "h:nn:ss" (a day or more wraps round).
std::string FormatClock(double seconds);

// The extension the destination step shows for a container; none for an unknown code.
std::optional<std::string> SummaryExtension(int container);
// The output format name for a container and codec type; none where the pair names nothing.
std::optional<std::string> OutputCodecName(int container, int codecType);
std::string GetAudioFormatName(int32_t code);

// Rows 0 and 6 of the summary are headings. The two flags (true at start) follow which way the
// selection last moved past them; RowEntered names the row to move to instead, or -1.
void SummaryRowLeft(int row, bool& leftRow1Or5, bool& leftRow7);
int SummaryRowEntered(int row, bool& leftRow1Or5, bool& leftRow7);
