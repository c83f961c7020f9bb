#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <cstdint>
#include <functional>

// The window's video file component: one reader object for the window's life, through which
// every source is opened, with its opening progress handed to OnProcessVideoFile.
class TCVideoFile3 {
public:
    TCVideoFile3();
    ~TCVideoFile3();
    TCVideoFile3(const TCVideoFile3&) = delete;
    TCVideoFile3& operator=(const TCVideoFile3&) = delete;

    // The reader; null when the class cannot be created.
    IVideoFile3* DefaultInterface() const { return file_.get(); }

    // (id, percent, cancel): set cancel to give the opening up.
    std::function<void(int32_t, int32_t, bool&)> OnProcessVideoFile;

private:
    class Sink;
    com::ComPtr<IVideoFile3> file_;
    com::ComPtr<Sink> sink_;
};
