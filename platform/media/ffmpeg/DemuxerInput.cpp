#include "platform/media/ffmpeg/DemuxerInput.h"

#include "platform/media/interfaces/MediaErrors.h"

namespace qorvel::media {

int DemuxerInput::interruptCallback(void* self)
{
    auto* input = static_cast<DemuxerInput*>(self);
    return input->interrupt_ && input->interrupt_() ? 1 : 0;
}

HRESULT DemuxerInput::open(const InputSpec& spec, InterruptCheck interrupt)
{
    close();
    interrupt_ = std::move(interrupt);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return E_OUTOFMEMORY;
    raw->interrupt_callback = {&DemuxerInput::interruptCallback, this};
    if (spec.makeIo) {
        io_ = spec.makeIo();
        if (!io_) {
            avformat_free_context(raw);
            return MEDIA_E_LIBRARY;
        }
        raw->pb = io_.get();
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // Sources are local files only: a playlist or a concatenation list inside one may name
    // files, never a URL or another protocol. The list is handed on to every nested open.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // avformat_open_input frees the context itself when it fails.
    raw_ = raw;
    const std::string url = spec.makeIo ? spec.url : "file:" + spec.url;
    int err = avformat_open_input(&raw, url.c_str(), spec.format, &options);
    av_dict_free(&options);
    raw_ = raw;
    if (err < 0) {
        io_.reset();
        return hresultFromAv(err);
    }
    context_.reset(raw);
    path_ = spec.makeIo ? std::string() : spec.url;
    return S_OK;
}

void DemuxerInput::close()
{
    raw_ = nullptr;
    context_.reset();
    io_.reset();
    joins_ = {};
    prepare_ = {};
    repair_ = {};
    path_.clear();
}

int64_t DemuxerInput::size() const
{
    if (!raw_ || !raw_->pb) return -1;
    return avio_size(raw_->pb);
}

int64_t DemuxerInput::bytesRead() const { return raw_ && raw_->pb ? raw_->pb->pos : 0; }

}  // namespace qorvel::media
