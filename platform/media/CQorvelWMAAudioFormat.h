/*
 * A WMA audio format object whose entire behavior comes from AudioFormatBase.
 */
#pragma once

#include "platform/media/AudioFormatBase.h"

namespace qorvel::media {

class CQorvelWMAAudioFormat final : public AudioFormatBase<CQorvelWMAAudioFormat, IQorvelWMAAudioFormat> {};

}  // namespace qorvel::media
