#include "converter/COneThreadConvert.h"

#include "converter/ConverterErrors.h"
#include "converter/RangeOpening.h"
#include "converter/SlicePlan.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <algorithm>
#include <limits>
#include <thread>

namespace qorvel::converter {

namespace {

// Audio is read once the video is this far ahead of it, in blocks as long as the gap.
constexpr double kAudioLag = 10.0;

// The time stamp and duration of a frame or block; zeros when it answers no data interface.
void timesOf(IUnknown* data, double& timeStamp, double& duration)
{
    timeStamp = duration = 0.0;
    com::ComPtr<IDiravuRarazData> item;
    if (FAILED(data->QueryInterface(IDiravuRarazData::iid, item.putVoid())) || !item) return;
    item->get_TimeStamp(&timeStamp);
    item->get_Duration(&duration);
}

// Where a frame goes on the output's timeline, when that is not its own time.
void placeAt(IUnknown* frame, double timeStamp)
{
    com::ComPtr<IDiravuRarazData> item;
    if (SUCCEEDED(frame->QueryInterface(IDiravuRarazData::iid, item.putVoid())) && item) item->set_TimeStamp(timeStamp);
}

// The length of the output's frames, as the parallel pipeline takes it.
double outputFrameMs(IUnknown* format)
{
    double rate = 0.0;
    if (auto video = com::ComPtr<IUnknown>(format).as<IQorvelVideoFormat>()) video->get_FrameRate(&rate);
    return 1000.0 / SlicePlan::UsableFrameRate(rate);
}

// A picture shown across the range's end (one held over a pause in the pictures) lasts only to
// the end, and so does the sound paced by it.
void cutAt(IUnknown* frame, double end, double timeStamp, double& duration)
{
    if (timeStamp + duration <= end) return;
    duration = end - timeStamp;
    com::ComPtr<IDiravuRarazData> item;
    if (SUCCEEDED(frame->QueryInterface(IDiravuRarazData::iid, item.putVoid())) && item) item->set_Duration(duration);
}

}  // namespace

COneThreadConvert::COneThreadConvert(ProcessorMask mask) : CThreadConvert(mask) {}

COneThreadConvert::~COneThreadConvert() { Stop(); }

void COneThreadConvert::SetCrop(const CropRectangle& rect, bool enable)
{
    CropRect = rect;
    CropEnable = enable;
}

int32_t COneThreadConvert::FailureError() const { return ConverterError::DestinationFailed; }

int COneThreadConvert::Run()
{
    Convert();
    // Only now, with the reader and the writer released and the file complete.
    Finish();
    return 0;
}

void COneThreadConvert::Convert()
{
    if (!CheckDestinations()) return;
    com::ComPtr<IVideoFile3> reader;
    double duration = 0.0;
    SetReaderOptions(ReaderOptionsFor(Settings, CropRect, CropEnable));
    if (!OpenSource(reader, duration)) return;
    // Before the destination exists, so a missing subpicture stream leaves no empty file.
    if (!ApplyDVDSubPicture(reader.get())) return;
    com::ComPtr<IVideoFile3> writer;
    if (!OpenDestination(0, writer, false)) return;

    // A source whose length is only estimated ends where reading it ends; the estimate paces
    // the progress.
    bool open = OpenEnded(reader.get(), Settings.EndTime, duration);
    double end = open ? std::numeric_limits<double>::infinity() : RangeEnd(duration);
    const double span = RangeEnd(duration) - Settings.BeginTime;
    // Reading may meet a join of recordings the opening did not: the source is then longer than
    // its times said and ends where reading it ends.
    auto before = [&](double t) {
        if (end > t) return true;
        if (open || !OpenEnded(reader.get(), Settings.EndTime, duration)) return false;
        open = true;
        end = std::numeric_limits<double>::infinity();
        return true;
    };
    SetProgress(0);

    double video = 0.0, audio = 0.0, base = 0.0;
    double reached = 0.0;  // where the last frame read ends, in ms of the range
    bool videoEnded = false;
    int32_t audioTracks = 0;
    reader->get_audioTracksCount(&audioTracks);
    bool audioEnded = audioTracks <= 0 || Settings.AudioStream == -1;
    DestinationIndex = 0;
    // The pictures after the range's first go as the parallel pipeline places them.
    RangeOpening opening(Settings.BeginTime, outputFrameMs(Settings.VideoFormat.get()));

    while (IsRunning()) {
        if (!videoEnded) {
            com::ComPtr<IUnknown> frame;
            if (FAILED(reader->ReadVideo(frame.put()))) {
                SetError(ConverterError::VideoReadFailed);
                break;
            }
            if (!frame) {
                videoEnded = true;
                // A cut download whose index promises more ends here too: that is no success.
                if (!open && !OpenEnded(reader.get(), Settings.EndTime, duration) &&
                    EndsEarly(std::max(base + video, reached), span)) {
                    SetError(ConverterError::SourceEndedEarly);
                    break;
                }
            } else {
                if (CropEnable) CropRect.ApplyToFrame(frame.get());
                double t = 0.0, d = 0.0;
                timesOf(frame.get(), t, d);
                reached = std::max(reached, t + d - Settings.BeginTime);
                const bool deciding = !opening.decided();
                const double placed = opening.place(t, d);
                // The output's time between the first picture and the next moved one is the
                // first one's, as far as the sound is concerned.
                if (deciding && opening.decided()) video = std::min(video + opening.lag(), end - Settings.BeginTime);
                if (placed != t) placeAt(frame.get(), t = placed);
                if (before(t)) {
                    cutAt(frame.get(), end, t, d);
                    video += d;
                    const HRESULT written = writer->WriteVideo(frame.get());
                    if (writeFailed(written)) {
                        SetError(ConverterError::DestinationFailed);
                        break;
                    }
                    DestinationHasPicture = DestinationHasPicture || SUCCEEDED(written);
                }
                videoEnded = !before(t + d);
            }
        }

        if (!audioEnded && (video > audio + kAudioLag || videoEnded)) {
            if (!(video > audio + kAudioLag)) {
                audioEnded = true;  // the video has ended and the audio has caught up
            } else {
                com::ComPtr<IUnknown> block;
                if (reader->ReadAudio(video - audio, block.put()) != S_OK) {
                    SetError(ConverterError::AudioReadFailed);
                    break;
                }
                if (!block) {
                    audioEnded = true;
                } else {
                    double t = 0.0, d = 0.0;
                    timesOf(block.get(), t, d);
                    audio += d;
                    if (before(t)) {
                        if (writeFailed(writer->WriteAudio(block.get()))) {
                            SetError(ConverterError::DestinationFailed);
                            break;
                        }
                    } else {
                        audioEnded = true;
                    }
                }
            }
        }

        // Lets the GUI and other programs in on a single processor; costs nothing otherwise.
        std::this_thread::yield();
        if (audioEnded && videoEnded) break;
        if (!SplitIfFull(reader, writer, base, video, audio)) break;
        // 10000 only once the last file is complete.
        if (span > 0.0) SetProgress(int32_t(std::clamp((base + video) * 10000.0 / span, 0.0, 9999.0)));
    }

    const bool completed = audioEnded && videoEnded && GetError() == ConverterError::None;
    if (!CloseDestination(writer) && GetError() == ConverterError::None) SetError(ConverterError::DestinationFailed);
    if (completed && GetError() == ConverterError::None) SetProgress(10000);
}

bool COneThreadConvert::SplitIfFull(com::ComPtr<IVideoFile3>& reader, com::ComPtr<IVideoFile3>& writer, double& base,
                                    double& video, double& audio)
{
    if (!SplitMode || SplitBitrate * 0.125 * video / 1000.0 <= Settings.MaxSize) return true;
    // While SplitMode holds there is a further destination to move to.
    const int32_t next = DestinationIndex + 1;
    const int32_t count = int32_t(Destinations.size());
    if (!CloseDestination(writer)) {
        SetError(ConverterError::DestinationFailed);
        return false;
    }
    // The next file starts where the reader stands, its audio too.
    double position = 0.0;
    reader->get_videoCurrentTime(&position);
    if (FAILED(reader->Seek(position))) {
        SetError(ConverterError::VideoReadFailed);
        return false;
    }
    video = audio = 0.0;
    base = position - Settings.BeginTime;
    DestinationIndex = next;
    if (!OpenDestination(next, writer, false)) return false;
    SplitMode = next < count - 1;
    return true;
}

}  // namespace qorvel::converter
