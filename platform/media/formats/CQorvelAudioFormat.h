#pragma once

#include "platform/media/formats/AudioFormatBase.h"

namespace qorvel::media {

class CQorvelAudioFormat final : public AudioFormatBase<CQorvelAudioFormat, IQorvelAudioFormat> {};

}  // namespace qorvel::media
