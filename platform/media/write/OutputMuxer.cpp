#include "platform/media/write/OutputMuxer.h"

#include "platform/media/interfaces/MediaErrors.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <sys/stat.h>

#include <filesystem>

namespace qorvel::media {

OutputMuxer::~OutputMuxer()
{
    if (started_ && !finished_) finish();
}

HRESULT OutputMuxer::create(const std::string& path, const char* muxer, const char* brand)
{
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, muxer, nullptr);
    if (rc < 0 || !raw) return rc < 0 ? hresultFromAv(rc) : MEDIA_E_UNSUPPORTED;
    ctx_.reset(raw);
    path_ = path;
    if (brand && av_opt_set(ctx_->priv_data, "brand", brand, 0) < 0) return MEDIA_E_UNSUPPORTED;
    return S_OK;
}

void OutputMuxer::keepNegativeTimes()
{
    if (ctx_) ctx_->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
}

AVStream* OutputMuxer::addStream() { return ctx_ && !started_ ? avformat_new_stream(ctx_.get(), nullptr) : nullptr; }

bool OutputMuxer::accepts(AVCodecID codec) const
{
    return ctx_ && avformat_query_codec(ctx_->oformat, codec, FF_COMPLIANCE_NORMAL) == 1;
}

bool OutputMuxer::wantsGlobalHeaders() const { return ctx_ && (ctx_->oformat->flags & AVFMT_GLOBALHEADER); }

HRESULT OutputMuxer::start()
{
    if (!ctx_ || started_) return E_UNEXPECTED;
    // Only the file protocol: a destination such as "pipe:1" or "http://host/x" stays a file
    // name and never reaches another protocol.
    AVDictionary* raw = nullptr;
    av_dict_set(&raw, "protocol_whitelist", "file", 0);
    DictionaryPtr options(raw);
    raw = options.release();
    int rc = avio_open2(&ctx_->pb, ("file:" + path_).c_str(), AVIO_FLAG_WRITE, nullptr, &raw);
    options.reset(raw);
    if (rc < 0) return hresultFromAv(rc);
    started_ = true;
    rc = avformat_write_header(ctx_.get(), nullptr);
    // The header goes to the disk now: a full disk must fail here, not once the muxer's buffer
    // first spills, which the parallel pipeline reaches only with its first finished part.
    if (rc >= 0) {
        avio_flush(ctx_->pb);
        rc = ctx_->pb->error;
    }
    if (rc < 0) {
        discard();
        return hresultFromAv(rc);
    }
    return S_OK;
}

HRESULT OutputMuxer::write(AVPacket* packet, AVRational timeBase)
{
    if (FAILED(error_)) return error_;
    if (!started_ || finished_) return E_UNEXPECTED;
    AVStream* stream = ctx_->streams[packet->stream_index];
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    int rc = av_interleaved_write_frame(ctx_.get(), packet);
    if (rc < 0) error_ = hresultFromAv(rc);
    return error_;
}

HRESULT OutputMuxer::finish()
{
    if (!started_) return FAILED(error_) ? error_ : E_UNEXPECTED;
    if (finished_) return error_;
    finished_ = true;
    if (SUCCEEDED(error_)) {
        int rc = av_write_trailer(ctx_.get());
        if (rc < 0) error_ = hresultFromAv(rc);
    }
    int rc = avio_closep(&ctx_->pb);
    if (rc < 0 && SUCCEEDED(error_)) error_ = hresultFromAv(rc);
    // The folder may have gone while we wrote (a drive pulled, a folder deleted): the bytes
    // went into a file nobody can reach.
    struct stat info {};
    if (SUCCEEDED(error_) && ::stat(path_.c_str(), &info) != 0) error_ = HRESULT_WRITE_FAULT;
    ctx_.reset();
    return error_;
}

void OutputMuxer::discard()
{
    avio_closep(&ctx_->pb);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    started_ = false;
    finished_ = true;
}

}  // namespace qorvel::media
