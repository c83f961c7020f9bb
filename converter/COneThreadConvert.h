#pragma once

#include "converter/CThreadConvert.h"
#include "converter/CropRectangle.h"

#include <atomic>

namespace qorvel::converter {

// The single-thread conversion: one thread reads raw frames and audio blocks from the source
// and hands them to a writer that encodes them, moving on to the next destination file when
// the estimated size of the current one passes the limit. Every way out closes the current
// file, so a stopped conversion leaves a complete, shorter file.
class COneThreadConvert final : public CThreadConvert {
public:
    explicit COneThreadConvert(ProcessorMask mask = {});
    ~COneThreadConvert() override;

    // Set by the owner after SetParams and before Start.
    void SetCrop(const CropRectangle& rect, bool enable);
    // The index in the destination list of the file being written.
    int32_t GetDestinationFileIndex() const override { return DestinationIndex.load(std::memory_order_relaxed); }

protected:
    int Run() override;
    int32_t FailureError() const override;

private:
    void Convert();
    // Moves writing to the next destination when the current file is full; false when that
    // failed and the conversion must end (Error is set).
    bool SplitIfFull(com::ComPtr<IVideoFile3>& reader, com::ComPtr<IVideoFile3>& writer, double& base, double& video,
                     double& audio);

    CropRectangle CropRect;
    bool CropEnable = false;
    std::atomic<int32_t> DestinationIndex{0};
};

}  // namespace qorvel::converter
