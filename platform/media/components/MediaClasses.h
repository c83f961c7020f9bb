#pragma once

// Class identifiers of the media components. Create them with com::createInstance so tests can
// stand fakes in their place; registerMediaClasses() puts our implementations in the table.

#include "platform/com/Guid.h"

namespace qorvel::media {

constexpr CLSID CLSID_CVideoFile3 = "{80EB187A-A747-4640-96BD-E5F1D47E0F91}"_guid;
constexpr CLSID CLSID_CQorvelVideoEncoder = "{8B3FF096-DE58-41F0-A727-B3D8F321442F}"_guid;
constexpr CLSID CLSID_CQorvelVideoFrameTransform = "{E093D454-88E3-44B2-84DC-F4270861298D}"_guid;
constexpr CLSID CLSID_CQorvelCompressedVideoFrame = "{B1775B10-FD1E-448D-A5AB-68F1BCDDF4EB}"_guid;
constexpr CLSID CLSID_CImageFile3 = "{6FB5DD14-6073-4A8F-9C59-3191544723C9}"_guid;

constexpr CLSID CLSID_CQorvelVideoFormat = "{6FA90777-E844-4B62-845D-3849168BF8D4}"_guid;
constexpr CLSID CLSID_CQorvelAudioFormat = "{573912EE-8BC2-4099-B598-971635E2F602}"_guid;
constexpr CLSID CLSID_CQorvelMPEG4VideoFormat = "{2F7C6CC1-5685-4D96-AF12-39C52017731A}"_guid;
constexpr CLSID CLSID_CQorvelH264VideoFormat = "{26CBBFE8-A446-4643-9FA2-42510D5DFFBC}"_guid;
constexpr CLSID CLSID_CQorvelWMVVideoFormat = "{020D5105-06DE-4C30-BB9E-AFB9CE348554}"_guid;
constexpr CLSID CLSID_CQorvelMPEG3AudioFormat = "{E12FBC48-E7B8-4C0F-ABCC-16198088A1AF}"_guid;
constexpr CLSID CLSID_CQorvelMPEG4AudioFormat = "{B254AEE5-E2D4-4F89-87D6-C7AEBD43B298}"_guid;
constexpr CLSID CLSID_CQorvelWMAAudioFormat = "{3A28EE6F-900A-4ADE-8943-944112EEC0CD}"_guid;

// Registers every class above in the class table (idempotent). Call once at start-up.
void registerMediaClasses();

}  // namespace qorvel::media
