#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

#include <string>

namespace qorvel::media {

// One output file written by an FFmpeg muxer. The first failure to write is kept and answered
// by every later call, so a full disk or a vanished drive ends as a failure, never as a file
// reported complete.
class OutputMuxer {
public:
    OutputMuxer() = default;
    ~OutputMuxer();
    OutputMuxer(const OutputMuxer&) = delete;
    OutputMuxer& operator=(const OutputMuxer&) = delete;

    // `brand`: the major brand of a QuickTime-family file, or null.
    HRESULT create(const std::string& path, const char* muxer, const char* brand);
    // Times before 0 (an audio encoder's start-up samples) are stored as they are, for a
    // container whose players skip them, instead of moving every stream later.
    void keepNegativeTimes();
    // Streams are added after create and before start.
    AVStream* addStream();
    bool accepts(AVCodecID codec) const;
    bool wantsGlobalHeaders() const;
    // Opens the file (as a plain file, whatever the path looks like) and writes the header.
    // On failure nothing is left on disk.
    HRESULT start();
    // `packet` carries its stream index and times in `timeBase`.
    HRESULT write(AVPacket* packet, AVRational timeBase);
    // Writes the trailer and closes the file; S_OK only when every byte reached the disk.
    HRESULT finish();

private:
    void discard();

    OutputFormatPtr ctx_;
    std::string path_;
    bool started_ = false;
    bool finished_ = false;
    HRESULT error_ = S_OK;
};

}  // namespace qorvel::media
