/*
 * Makes copies of the settings whose format objects are independent, each duplicated through
 * IDiravuRarazFormat::CreateDuplicate. The video format copy is also told the destination's
 * container.
 */
#include "converter/ConvertSettings.h"

#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

namespace qorvel::converter {

com::ComPtr<IUnknown> DuplicateMediaFormat(IUnknown* format)
{
    if (!format) return nullptr;
    com::ComPtr<IDiravuRarazFormat> original;
    // A format without that interface, or one whose duplicate fails, leaves the copy with a null
    // format, which SetParams then refuses.
    if (FAILED(format->QueryInterface(IDiravuRarazFormat::iid, original.putVoid())) || !original) return nullptr;
    com::ComPtr<IUnknown> copy;
    if (FAILED(original->CreateDuplicate(copy.put()))) return nullptr;
    return copy;
}

ConvertSettings ConvertSettings::Duplicate() const
{
    ConvertSettings copy = *this;
    copy.VideoFormat = DuplicateMediaFormat(VideoFormat.get());
    copy.AudioFormat = DuplicateMediaFormat(AudioFormat.get());
    // Every encoder made from this format then follows the destination's device rules.
    if (auto encoding = copy.VideoFormat.as<IQorvelVideoEncoding>()) {
        encoding->set_ContainerType(DestinationFileType);
        // QTFileType reaches the encoding only for QuickTime destinations; every other container
        // gets 0.
        encoding->set_QTFileType(DestinationFileType == media::VideoFileType::QuickTime ? QTFileType : 0);
    }
    return copy;
}

}  // namespace qorvel::converter
