/*
 * Fills the class table with the factories of the media components and format objects, so
 * com::createInstance with any listed identifier builds the matching implementation. It first
 * lowers FFmpeg's log level, because the readers behind these classes meet damaged input
 * routinely.
 */
#include "platform/media/components/MediaClasses.h"

#include "platform/com/ClassTable.h"
#include "platform/media/components/CImageFile3.h"
#include "platform/media/components/CQorvelVideoEncoder.h"
#include "platform/media/components/CQorvelVideoFrameTransform.h"
#include "platform/media/components/CVideoFile3.h"
#include "platform/media/formats/CQorvelAudioFormat.h"
#include "platform/media/formats/CQorvelCompressedVideoFrame.h"
#include "platform/media/formats/CQorvelH264VideoFormat.h"
#include "platform/media/formats/CQorvelMPEG3AudioFormat.h"
#include "platform/media/formats/CQorvelMPEG4AudioFormat.h"
#include "platform/media/formats/CQorvelMPEG4VideoFormat.h"
#include "platform/media/formats/CQorvelVideoFormat.h"
#include "platform/media/formats/CQorvelWMAAudioFormat.h"
#include "platform/media/formats/CQorvelWMVVideoFormat.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qorvel::media {

void registerMediaClasses()
{
    // Damaged input is expected and answered with result codes; FFmpeg's own complaints about
    // it would only fill the terminal.
    av_log_set_level(AV_LOG_FATAL);
    // The components come first. A FileWriter builds its frame transform through the class table,
    // so CLSID_CQorvelVideoFrameTransform must be registered before any writer asks for one.
    com::registerClass(CLSID_CVideoFile3, com::factoryFor<CVideoFile3>());
    com::registerClass(CLSID_CQorvelVideoEncoder, com::factoryFor<CQorvelVideoEncoder>());
    com::registerClass(CLSID_CQorvelCompressedVideoFrame, com::factoryFor<CQorvelCompressedVideoFrame>());
    com::registerClass(CLSID_CQorvelVideoFrameTransform, com::factoryFor<CQorvelVideoFrameTransform>());
    com::registerClass(CLSID_CImageFile3, com::factoryFor<CImageFile3>());

    // The format classes follow, so callers can build any of these formats by identifier through
    // the class table in the same way.
    com::registerClass(CLSID_CQorvelVideoFormat, com::factoryFor<CQorvelVideoFormat>());
    com::registerClass(CLSID_CQorvelAudioFormat, com::factoryFor<CQorvelAudioFormat>());
    com::registerClass(CLSID_CQorvelMPEG4VideoFormat, com::factoryFor<CQorvelMPEG4VideoFormat>());
    com::registerClass(CLSID_CQorvelH264VideoFormat, com::factoryFor<CQorvelH264VideoFormat>());
    com::registerClass(CLSID_CQorvelWMVVideoFormat, com::factoryFor<CQorvelWMVVideoFormat>());
    com::registerClass(CLSID_CQorvelMPEG3AudioFormat, com::factoryFor<CQorvelMPEG3AudioFormat>());
    com::registerClass(CLSID_CQorvelMPEG4AudioFormat, com::factoryFor<CQorvelMPEG4AudioFormat>());
    com::registerClass(CLSID_CQorvelWMAAudioFormat, com::factoryFor<CQorvelWMAAudioFormat>());
}

}  // namespace qorvel::media
