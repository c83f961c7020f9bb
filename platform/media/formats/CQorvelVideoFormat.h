/*
 * Declares the video format object, with no members beyond those of VideoFormatBase.
 */
#pragma once

#include "platform/media/formats/VideoFormatBase.h"

namespace qorvel::media {

class CQorvelVideoFormat final : public VideoFormatBase<CQorvelVideoFormat, IQorvelVideoFormat> {};

}  // namespace qorvel::media
