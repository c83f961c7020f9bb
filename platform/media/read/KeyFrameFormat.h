#pragma once

#include "platform/com/HResult.h"
#include "platform/media/ffmpeg/MediaHandles.h"

#include <vector>

namespace qorvel::media {

// How far a video stream is followed for the format its first look could not tell. A file saved
// from a recording's middle tells its pictures' size, and an MPEG-2 or H.264 stream its picture
// format, only with its first key frame (the sequence header or parameter sets come with it),
// which can lie a whole group of pictures in: 2 s of a 1080p broadcast at 80 Mbit/s is 20 MB, and
// a screen or game recorder's 250- to 300-picture group at 25 fps lasts 10 to 12 s. FFmpeg's look
// stops at 5 MB or 5 to 7 s. Past either bound a stream is judged to hold no decodable picture;
// the time is the one followed, across a join to a recording on another clock.
inline constexpr int64_t kKeyFrameSearchBytes = int64_t(32) << 20;
inline constexpr double kKeyFrameSearchMs = 15000.0;

// Follows each video stream of `context` whose size FFmpeg's look (avformat_find_stream_info)
// could not tell to its first picture that decodes, and gives it that picture's format; a stream
// that yields none within the bounds keeps what it has. Reads only where such a stream exists
// and the source can be read again: S_OK then, and the caller puts the demuxer back at its
// streams' starts; S_FALSE when nothing was read. Where each followed stream shows its first
// picture (firstPictureMs), as the packets passed tell it, is kept in `firstPictures` by stream
// index (NaN for the others). A cancel through the context's interrupt answers E_ABORT.
HRESULT followToFirstKeyFrames(AVFormatContext* context, std::vector<double>& firstPictures);

// Whether FFmpeg's look guesses the rate of `stream` where its headers state another: a bare MPEG
// video stream kept from after a sequence header, or a raw MPEG-4 Part 2 stream kept from after a
// VOL header, whose packets before the next one the demuxer stamps at its default rate. Such a
// stream is followed to its pictures for the rate its headers give it.
bool rateGuessed(const AVFormatContext* context, const AVStream* stream);

// Whether `stream` is a video stream whose picture format is still unknown.
bool formatUntold(const AVStream* stream);

}  // namespace qorvel::media
