#pragma once

#include <cstdint>
#include <string>

// Names of the four-character codes that identify a video compression format in AVI and
// related containers (first character in the lowest byte: XVID is 0x44495658). Pure look-ups,
// safe from any thread; letters match whatever their case.

// A short description of the codec, or the code's own characters (up to the first zero byte)
// when the table does not know it.
std::string GetFourCCDescription(uint32_t fourcc);

// The codec family: 1 DivX/XviD MPEG-4, 8 H.264, 21 MPEG-1/2, 258 Sorenson Video, 259 Sorenson
// Video 3, 260 DV, 261 Motion JPEG, 262 other MPEG-4, 263-265 Microsoft MPEG-4 V1-V3,
// 266 Cinepak, 267 Indeo 2.1, 268 Indeo 3, 269 H.263, 270 Sorenson H.263, 272 MJPB,
// 274 lossless JPEG; 0 for a code in no family.
int32_t GetFourCCCodecFamily(uint32_t fourcc);
