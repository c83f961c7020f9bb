/*
 * Saves an uncompressed frame as a JPEG file. SaveImage2 checks its arguments, describes the
 * frame's pixels, converts them at the same size to full-range 4:2:0, and encodes one picture with
 * the mjpeg encoder. It then writes the packet to a temporary file that is renamed into place.
 * Each step stops at its first failing HRESULT.
 */
#include "platform/media/components/CImageFile3.h"

#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/formats/FrameScaler.h"
#include "platform/media/interfaces/MediaErrors.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qorvel::media {

namespace {

// The frame as full-range 4:2:0, which is what JPEG stores.
HRESULT toJpegPixels(const PictureView& view, FramePtr& out)
{
    out = makeFrame();
    if (!out) return E_OUTOFMEMORY;
    out->format = AV_PIX_FMT_YUVJ420P;
    out->width = view.width;
    out->height = view.height;
    // The planes get 32-byte alignment, so line sizes may be larger than the width.
    if (av_frame_get_buffer(out.get(), 32) < 0) return E_OUTOFMEMORY;
    SwsContextPtr sws(sws_getContext(view.width, view.height, view.format, view.width, view.height, AV_PIX_FMT_YUVJ420P,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws) return MEDIA_E_UNSUPPORTED;
    // sws_scale returns the height of the slice it wrote, so zero or less means nothing was
    // converted.
    if (sws_scale(sws.get(), view.data, view.linesize, 0, view.height, out->data, out->linesize) <= 0)
        return MEDIA_E_LIBRARY;
    return S_OK;
}

HRESULT encodeJpeg(const AVFrame* picture, PacketPtr& packet)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec) return MEDIA_E_UNSUPPORTED;
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    packet = makePacket();
    if (!encoder || !packet) return E_OUTOFMEMORY;
    encoder->width = picture->width;
    encoder->height = picture->height;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    // avcodec_open2 needs a time base. Only one picture is encoded, at pts 0.
    encoder->time_base = AVRational{1, 25};
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 3;  // close to libjpeg's quality 90
    int err = avcodec_open2(encoder.get(), codec, nullptr);
    if (err < 0) return hresultFromAv(err);
    // A clone, so pts and quality can be set without changing the caller's frame.
    FramePtr frame(av_frame_clone(picture));
    if (!frame) return E_OUTOFMEMORY;
    frame->pts = 0;
    frame->quality = encoder->global_quality;
    if ((err = avcodec_send_frame(encoder.get(), frame.get())) < 0) return hresultFromAv(err);
    // Sending null flushes the encoder, so the single packet can be received next.
    if ((err = avcodec_send_frame(encoder.get(), nullptr)) < 0) return hresultFromAv(err);
    err = avcodec_receive_packet(encoder.get(), packet.get());
    return err < 0 ? hresultFromAv(err) : S_OK;
}

// Writes beside the target and renames, so a failure never leaves half a picture behind.
HRESULT writeFile(const std::filesystem::path& target, const uint8_t* data, size_t size)
{
    std::filesystem::path temporary = target;
    temporary += ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    // A missing folder maps to file-not-found; any other open failure is reported as access
    // denied.
    if (!file) return errno == ENOENT ? HRESULT_FILE_NOT_FOUND : E_ACCESSDENIED;
    bool written = std::fwrite(data, 1, size, file) == size;
    // The file is closed whatever the write returned. Both results are checked, because buffered
    // bytes can first fail at fclose.
    bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temporary, ec);
        return HRESULT_DISK_FULL;
    }
    // rename replaces an existing target, so the old picture stays whole until the new one is
    // complete.
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return E_ACCESSDENIED;
    }
    return S_OK;
}

}  // namespace

HRESULT CImageFile3::SaveImage2(IUnknown* frame, int32_t format, const com::Bstr& path)
{
    if (!frame) return E_POINTER;
    if (format != ImageFormat::Jpeg) return E_INVALIDARG;
    std::string target = BstrToAnsi(path);
    // A path that converts to an empty string is refused before any encoding work.
    if (target.empty()) return E_INVALIDARG;
    auto raw = com::ComPtr<IUnknown>(frame).as<IQorvelUncompressedVideoFrame>();
    if (!raw) return E_NOINTERFACE;
    PictureView view;
    HRESULT hr = FrameScaler::describe(raw.get(), view);
    if (FAILED(hr)) return hr;
    FramePtr pixels;
    if (FAILED(hr = toJpegPixels(view, pixels))) return hr;
    PacketPtr packet;
    if (FAILED(hr = encodeJpeg(pixels.get(), packet))) return hr;
    return writeFile(target, packet->data, size_t(packet->size));
}

}  // namespace qorvel::media
