/*
 * All values and accessors come from AudioFormatBase, under this codec's interface.
 */
#pragma once

#include "platform/media/formats/AudioFormatBase.h"

namespace qorvel::media {

class CQorvelMPEG4AudioFormat final : public AudioFormatBase<CQorvelMPEG4AudioFormat, IQorvelMPEG4AudioFormat> {};

}  // namespace qorvel::media
