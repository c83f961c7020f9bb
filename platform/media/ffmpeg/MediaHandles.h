#pragma once

// Every FFmpeg and libdvdread handle of platform/media is held by one of these owners, so
// no early return can leak a context, and FFmpeg's error numbers become our result codes
// here and nowhere else.

#include "platform/com/HResult.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <memory>
#include <string>

namespace qorvel::media {

namespace detail {
template <auto Fn>
struct FreeWith {
    template <typename T>
    void operator()(T* p) const
    {
        Fn(p);
    }
};
template <auto Fn>
struct FreeWithAddress {
    template <typename T>
    void operator()(T* p) const
    {
        Fn(&p);
    }
};
void closeInputContext(AVFormatContext* c);
void closeOutputContext(AVFormatContext* c);
void freeIoContext(AVIOContext* c);
}  // namespace detail

// A demuxer opened with avformat_open_input.
using InputFormatPtr = std::unique_ptr<AVFormatContext, detail::FreeWith<detail::closeInputContext>>;
// A muxer made with avformat_alloc_output_context2; its file (when the muxer needs one) is
// closed with it. Write the trailer before letting it go.
using OutputFormatPtr = std::unique_ptr<AVFormatContext, detail::FreeWith<detail::closeOutputContext>>;
// A custom I/O context whose buffer came from av_malloc.
using IoContextPtr = std::unique_ptr<AVIOContext, detail::FreeWith<detail::freeIoContext>>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, detail::FreeWithAddress<avcodec_free_context>>;
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, detail::FreeWithAddress<avcodec_parameters_free>>;
using FramePtr = std::unique_ptr<AVFrame, detail::FreeWithAddress<av_frame_free>>;
using PacketPtr = std::unique_ptr<AVPacket, detail::FreeWithAddress<av_packet_free>>;
using SwsContextPtr = std::unique_ptr<SwsContext, detail::FreeWith<sws_freeContext>>;
using SwrContextPtr = std::unique_ptr<SwrContext, detail::FreeWithAddress<swr_free>>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, detail::FreeWith<av_audio_fifo_free>>;
using DictionaryPtr = std::unique_ptr<AVDictionary, detail::FreeWithAddress<av_dict_free>>;

using DvdReaderPtr = std::unique_ptr<dvd_reader_t, detail::FreeWith<DVDClose>>;
using IfoHandlePtr = std::unique_ptr<ifo_handle_t, detail::FreeWith<ifoClose>>;
using DvdFilePtr = std::unique_ptr<dvd_file_t, detail::FreeWith<DVDCloseFile>>;

// Allocators that never hand out null silently: a null result means out of memory.
inline FramePtr makeFrame() { return FramePtr(av_frame_alloc()); }
inline PacketPtr makePacket() { return PacketPtr(av_packet_alloc()); }

// FFmpeg's negative error number as our result code (MediaErrors.h); 0 and positive
// values are S_OK.
HRESULT hresultFromAv(int averror);
// FFmpeg's text for an error number, for logs and tool output.
std::string avErrorText(int averror);

}  // namespace qorvel::media
