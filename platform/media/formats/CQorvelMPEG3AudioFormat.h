/*
 * All values and accessors come from AudioFormatBase, under this codec's interface.
 */
#pragma once

#include "platform/media/formats/AudioFormatBase.h"

namespace qorvel::media {

class CQorvelMPEG3AudioFormat final : public AudioFormatBase<CQorvelMPEG3AudioFormat, IQorvelMPEG3AudioFormat> {};

}  // namespace qorvel::media
