#include "converter/CMergeThread.h"

#include "converter/CTempPartFile.h"
#include "converter/ConverterErrors.h"
#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace qorvel::converter {

namespace {

// AddPart and Stop wake the thread; the time limit only guards against a missed wake.
constexpr auto kMergeIdleWait = std::chrono::milliseconds(1000);
// While a part is appended, audio is read once the video is this far ahead of it.
constexpr double kMergeAudioLag = 40.0;
// Audio and container overhead assumed on top of the audio bit rate when splitting by size.
constexpr double kMergeSplitOverhead = 0x6000;
// A file is topped up with audio to within this of its video before it is closed.
constexpr double kAudioFinish = 0.5;
// Audio encoded ahead while waiting for a part, per step.
constexpr double kAudioStep = 500.0;

double timeStampOf(IUnknown* frame)
{
    double t = 0.0;
    if (auto data = com::ComPtr<IUnknown>(frame).as<IDiravuRarazData>()) data->get_TimeStamp(&t);
    return t;
}

}  // namespace

CMergeThread::CMergeThread(ProcessorMask mask) : CThreadConvert(mask) {}

CMergeThread::~CMergeThread() { Stop(); }

bool CMergeThread::SetParams(const ConvertSettings& settings)
{
    if (!CThreadConvert::SetParams(settings)) return false;
    std::lock_guard lock(Lock);
    Queue.clear();
    return true;
}

void CMergeThread::AddPart(const std::string& path)
{
    {
        std::lock_guard lock(Lock);
        Queue.push_back(path);
    }
    Wake();
}

int CMergeThread::QueuedParts() const
{
    std::lock_guard lock(Lock);
    return int(Queue.size());
}

void CMergeThread::WindUp(const std::string& lastPart)
{
    {
        std::lock_guard lock(Lock);
        LastPart = lastPart;
        WindingUp.store(true, std::memory_order_release);
    }
    Wake();
}

bool CMergeThread::IsIdle() const
{
    std::lock_guard lock(Lock);
    return Queue.empty() && !Merging;
}

int32_t CMergeThread::FailureError() const { return ConverterError::DestinationFailed; }

int CMergeThread::Run()
{
    // The destination is completed whatever cut the merge short.
    try {
        Merge();
    } catch (...) {
        Fail(FailureError());
        try {
            CloseDestination(Writer);
        } catch (...) {
        }
    }
    Writer.reset();
    Reader.reset();
    Finish();
    return 0;
}

bool CMergeThread::Fail(int32_t error)
{
    if (GetError() == ConverterError::None) SetError(error);
    return false;
}

bool CMergeThread::TakePart(CTempPartFile& part, int number)
{
    // Audio is encoded ahead for parts sure to go into the current file: all when no split can
    // come, else only the first. Two parts ahead keep the audio off the end of a run whose
    // slices finish together, and bound what a stop leaves of it past the last picture.
    double ahead = 0.0;
    const size_t reach = size_t(number) + (SplitMode ? 0 : 1);
    if ((!SplitMode || number == 0) && PartCount() > 0) {
        // An open part's end is a guess: the sound waits for its pictures from its start on.
        const size_t until = std::min(reach, PartCount() - 1);
        ahead = !IsOpenPart(until) ? PartEnds[until] : until > 0 ? PartEnds[until - 1] : Settings.BeginTime;
        ahead -= FileStart;
    }
    std::string path;
    while (IsRunning()) {
        {
            std::lock_guard lock(Lock);
            const bool windingUp = WindingUp.load(std::memory_order_acquire);
            // Winding up, a file that already shows a picture is complete as it is.
            if (windingUp && Video > 0.0) break;
            if (!Queue.empty()) {
                path = std::move(Queue.front());
                Queue.pop_front();
                // Set together with the take, so no one sees an empty queue and an idle merger
                // while a part is on its way.
                Merging = true;
                break;
            }
            if (windingUp) {
                path = std::exchange(LastPart, {});
                Merging = !path.empty();
                break;
            }
        }
        if (!AudioEnded && Audio < ahead) {
            // In small steps, so a part that arrives meanwhile is taken up at once.
            if (!CatchUpAudio(std::min(ahead, Audio + kAudioStep))) return false;
            continue;
        }
        WaitForWake(kMergeIdleWait);
    }
    if (path.empty()) return false;
    if (part.Open(path, false, true)) return true;
    PartDone();
    // A stopped encoder may not have begun the part it was given.
    if (WindingUp.load(std::memory_order_acquire)) return false;
    return Fail(ConverterError::PartNotOpened);
}

void CMergeThread::PartDone()
{
    {
        std::lock_guard lock(Lock);
        Merging = false;
    }
    WakeOwner();
}

void CMergeThread::EndWithOpenPart(int part)
{
    int open = OpenPart.load(std::memory_order_acquire);
    while ((open < 0 || part < open) && !OpenPart.compare_exchange_weak(open, part, std::memory_order_acq_rel)) {
    }
}

size_t CMergeThread::PartCount() const
{
    const int open = OpenPart.load(std::memory_order_acquire);
    return open >= 0 ? std::min(PartEnds.size(), size_t(open) + 1) : PartEnds.size();
}

bool CMergeThread::IsOpenPart(size_t number) const
{
    const int open = OpenPart.load(std::memory_order_acquire);
    return open >= 0 && number >= size_t(open);
}

void CMergeThread::LastToRangeEnd(IUnknown* frame) const
{
    auto data = com::ComPtr<IUnknown>(frame).as<IDiravuRarazData>();
    // An open last part ends where the source's reading did, with its last picture.
    if (!data || PartEnds.empty() || IsOpenPart(PartCount() - 1)) return;
    double timeStamp = 0.0, duration = 0.0;
    data->get_TimeStamp(&timeStamp);
    data->get_Duration(&duration);
    if (PartEnds.back() - timeStamp > duration) data->set_Duration(PartEnds.back() - timeStamp);
}

bool CMergeThread::StartFileAudio(double sourceTime)
{
    FileStart = sourceTime;
    Audio = 0.0;
    AudioEnded = !HasAudio;
    return !HasAudio || SUCCEEDED(Reader->Seek(sourceTime)) || Fail(ConverterError::AudioReadFailed);
}

bool CMergeThread::CatchUpAudio(double upTo)
{
    while (!AudioEnded && upTo > Audio) {
        com::ComPtr<IUnknown> block;
        if (Reader->ReadAudio(upTo - Audio, block.put()) != S_OK) return Fail(ConverterError::AudioReadFailed);
        if (!block) {
            AudioEnded = true;
            break;
        }
        if (writeFailed(Writer->WriteAudio(block.get()))) return Fail(ConverterError::DestinationFailed);
        const double before = Audio;
        Writer->get_audioCurrentTime(&Audio);
        if (!(Audio > before)) break;  // the block held nothing: try again with the next frame
    }
    return true;
}

void CMergeThread::Merge()
{
    if (!CheckDestinations()) return;
    double duration = 0.0;
    if (!OpenSource(Reader, duration)) return;
    if (!OpenDestination(0, Writer, true)) return;
    const double span = RangeEnd(duration) - Settings.BeginTime;
    // From here on the reader delivers only audio.
    Reader->set_videoTrackNumber(-1);
    int32_t audioTracks = 0;
    Reader->get_audioTracksCount(&audioTracks);
    HasAudio = audioTracks > 0 && Settings.AudioStream != -1;
    SetProgress(0);

    const int32_t count = int32_t(Destinations.size());
    double base = 0.0;     // ms of video in the files before the current one
    double written = 0.0;  // bytes of parts in the current file
    bool fileHasPart = false;
    size_t appended = 0;  // parts appended whole
    if (!StartFileAudio(Settings.BeginTime)) {
        CloseDestination(Writer);
        return;
    }
    for (int number = 0; IsRunning(); ++number) {
        CTempPartFile part;
        if (!TakePart(part, number)) break;
        com::ComPtr<IUnknown> frame;
        bool more = part.ReadFrame(frame);

        const double partSize = double(part.GetSize());
        // The part brings its own audio: counting only the audio of the video already written
        // let a file outgrow its limit by a part's worth of sound.
        const double partMs =
            size_t(number) < PartEnds.size()
                ? PartEnds[size_t(number)] - (number > 0 ? PartEnds[size_t(number) - 1] : Settings.BeginTime)
                : 0.0;
        if (SplitMode && fileHasPart &&
            (AudioBitrate + kMergeSplitOverhead) * ((Video + partMs) * 1.01 / 1000.0) * 0.125 + written + partSize >
                Settings.MaxSize) {
            // The file is full: it gets its audio up to its video's end and is completed.
            if (!CatchUpAudio(Video - kAudioFinish)) break;
            if (!CloseDestination(Writer)) {
                Fail(ConverterError::DestinationFailed);
                break;
            }
            const int32_t next = DestinationIndex + 1;
            DestinationIndex = next;
            base += Video;
            Video = written = 0.0;
            fileHasPart = false;
            if (!OpenDestination(next, Writer, true)) break;
            SplitMode = next < count - 1;
            // The next file's audio starts with its first frame, in the source's time.
            if (!StartFileAudio(more ? timeStampOf(frame.get()) : Settings.BeginTime + base)) break;
        }
        written += partSize;
        fileHasPart = true;

        bool ok = true;
        // Winding up, a part begun on a file that shows a picture is left off at once; the
        // part that gives the file its first picture is appended whole.
        const bool hadPicture = Video > 0.0;
        // A stopped encoder's part ends early, not at the range's end.
        const bool lastPart = size_t(number) + 1 == PartCount() && !WindingUp.load(std::memory_order_acquire);
        while (more && IsRunning() && !(hadPicture && WindingUp.load(std::memory_order_acquire))) {
            com::ComPtr<IUnknown> following;
            const bool further = part.ReadFrame(following);
            if (lastPart && !further) LastToRangeEnd(frame.get());
            const HRESULT wrote = Writer->WriteVideo(frame.get());
            if (writeFailed(wrote)) {
                ok = Fail(ConverterError::DestinationFailed);
                break;
            }
            DestinationHasPicture = DestinationHasPicture || SUCCEEDED(wrote);
            Writer->get_videoCurrentTime(&Video);
            if (Video > Audio + kMergeAudioLag && !(ok = CatchUpAudio(Video))) break;
            if (span > 0.0) SetProgress(int32_t(std::clamp((base + Video) * 10000.0 / span, 0.0, 10000.0)));
            frame = std::move(following);
            more = further;
        }
        // A part must be appended whole: a damaged record would otherwise cut the video short.
        if (ok && IsRunning() && !WindingUp.load(std::memory_order_acquire) && !part.IsFullyRead())
            ok = Fail(ConverterError::PartDamaged);
        if (ok && !more) ++appended;
        part.Close();
        PartDone();
        if (!ok) break;
    }

    if (!Writer) return;
    // Also after a stop, so the shorter file ends with both its streams. With every part
    // appended the sound goes on to the range's end, which the pictures, whole output frames,
    // may fall short of (seconds at a very low frame rate).
    double soundEnd = Video;
    if (appended == PartCount() && PartCount() > 0 && !IsOpenPart(PartCount() - 1) &&
        !WindingUp.load(std::memory_order_acquire))
        soundEnd = std::max(soundEnd, PartEnds[PartCount() - 1] - FileStart);
    if (GetError() == ConverterError::None && !IsDiscarding()) CatchUpAudio(soundEnd - kAudioFinish);
    if (!CloseDestination(Writer)) Fail(ConverterError::DestinationFailed);
}

}  // namespace qorvel::converter
