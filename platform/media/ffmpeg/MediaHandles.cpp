/*
 * Holds the deleters that the owner types call to free FFmpeg contexts, and turns FFmpeg error
 * numbers into result codes and text.
 */
#include "platform/media/ffmpeg/MediaHandles.h"

#include "platform/media/interfaces/MediaErrors.h"

#include <cerrno>

namespace qorvel::media {

namespace detail {
void closeInputContext(AVFormatContext* c) { avformat_close_input(&c); }

void closeOutputContext(AVFormatContext* c)
{
    // A muxer whose format writes no file of its own has no pb to close here.
    if (c->oformat && !(c->oformat->flags & AVFMT_NOFILE)) avio_closep(&c->pb);
    avformat_free_context(c);
}

void freeIoContext(AVIOContext* c)
{
    // avio_context_free leaves the buffer alone, so it is freed first, while the context still
    // points to it.
    av_freep(&c->buffer);
    avio_context_free(&c);
}
}  // namespace detail

HRESULT hresultFromAv(int averror)
{
    if (averror >= 0) return S_OK;
    switch (averror) {
        case AVERROR(ENOENT): return HRESULT_FILE_NOT_FOUND;
        case AVERROR(ENOMEM): return E_OUTOFMEMORY;
        case AVERROR(EACCES):
        case AVERROR(EPERM): return E_ACCESSDENIED;
        case AVERROR(ENOSPC): return HRESULT_DISK_FULL;
        case AVERROR(EIO): return HRESULT_WRITE_FAULT;
        case AVERROR(EINVAL): return E_INVALIDARG;
        case AVERROR_EXIT: return E_ABORT;
        case AVERROR_INVALIDDATA:
        // An AVERROR_EOF that reaches here is reported as damaged data, not as an end.
        case AVERROR_EOF: return MEDIA_E_INVALID_DATA;
        case AVERROR_DECODER_NOT_FOUND:
        case AVERROR_DEMUXER_NOT_FOUND:
        case AVERROR_ENCODER_NOT_FOUND:
        case AVERROR_MUXER_NOT_FOUND:
        case AVERROR_PROTOCOL_NOT_FOUND:
        case AVERROR_PATCHWELCOME:
        case AVERROR(ENOSYS): return MEDIA_E_UNSUPPORTED;
        case AVERROR_STREAM_NOT_FOUND: return MEDIA_E_NO_STREAMS;
        default: return MEDIA_E_LIBRARY;
    }
}

std::string avErrorText(int averror)
{
    // Zeroed so the text always ends within the buffer.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return text;
}

}  // namespace qorvel::media
