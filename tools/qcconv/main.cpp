// qcconv: runs one conversion through QorvelConverter, set up by the function the program uses,
// and prints each event as it arrives ("OnProcess 5000", "OnNewDestinationFile 1", "OnStop 0"),
// a failure's code with its meaning ("OnStop 11: a destination file could not be ..."). Before
// it starts it prints what the encoders will make of the formats ("Video: ...", "Audio: ...").
#include "ConversionOptions.h"

#include "converter/ConverterClasses.h"
#include "converter/ConverterErrors.h"
#include "converter/ConverterParameterNames.h"
#include "converter/QorvelConverterInterfaces.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/write/AudioEncoderSetup.h"
#include "platform/media/write/VideoEncoderSetup.h"
#include "wizard/run/ConverterJobSetup.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace {

namespace EventId = qorvel::converter::ConverterEventId;
using Clock = std::chrono::steady_clock;

// Prints the events; like the program's progress handler, OnProcess lets pending work run.
class EventPrinter : public com::ComObject<_IQorvelSimpleConverterEvents> {
public:
    // stopAt is the progress value at which Invoke calls Stop, or none to never stop from here.
    // The converter is held as a plain pointer, without a reference of its own.
    EventPrinter(com::ManualDispatcher& dispatcher, IQorvelSimpleConverter* converter, std::optional<int32_t> stopAt)
        : dispatcher_(dispatcher), converter_(converter), stopAt_(stopAt)
    {
    }

    // Every event is printed as its name and its first argument, or 0 when there are none. A
    // non-zero OnError or OnStop code also gets ConverterErrorText added.
    HRESULT Invoke(DISPID member, const std::vector<com::Variant>& args, com::Variant*) override
    {
        const int32_t value = args.empty() ? 0 : args[0].toInt();
        if ((member == EventId::OnError || member == EventId::OnStop) && value != 0)
            std::printf("%s %d: %s\n", nameOf(member), value, qorvel::converter::ConverterErrorText(value));
        else std::printf("%s %d\n", nameOf(member), value);
        // Flushed per event so each line shows at once, even when stdout is piped and so fully
        // buffered.
        std::fflush(stdout);
        // error keeps the last OnError code. stopped is set by OnStop, and that is what ends run's
        // wait loop.
        if (member == EventId::OnError) error = value;
        if (member == EventId::OnStop) stopped = value;
        // stopRequested makes this fire once: later OnProcess events at or above the threshold do
        // not call Stop again. With --stop-at-progress 0, the first OnProcess already stops.
        if (member == EventId::OnProcess && stopAt_ && value >= *stopAt_ && !stopRequested) {
            stopRequested = true;
            converter_->Stop();
            std::printf("Stop\n");
        }
        // Pumping here runs pending dispatcher work while the handler is still on the stack.
        if (member == EventId::OnProcess) dispatcher_.pump();
        return S_OK;
    }

    // Read by run after each pump; empty until OnStop arrives.
    std::optional<int32_t> stopped;
    int32_t error = 0;
    bool stopRequested = false;

private:
    // Any other DISPID prints as OnUnknown with its value.
    static const char* nameOf(DISPID member)
    {
        switch (member) {
            case EventId::OnProcess: return "OnProcess";
            case EventId::OnError: return "OnError";
            case EventId::OnStop: return "OnStop";
            case EventId::OnFileSave: return "OnFileSave";
            case EventId::OnNewDestinationFile: return "OnNewDestinationFile";
            default: return "OnUnknown";
        }
    }

    com::ManualDispatcher& dispatcher_;
    IQorvelSimpleConverter* converter_;
    std::optional<int32_t> stopAt_;
};

// Exit status 2, the one usage gives for bad arguments or a refused start.
int fail(const std::string& message)
{
    std::fprintf(stderr, "qcconv: %s\n", message.c_str());
    return 2;
}

// Each step runs only if the one before it succeeded, and the first failure returns false. The
// cookie is dropped.
bool advise(IQorvelSimpleConverter* converter, IUnknown* sink)
{
    com::ComPtr<IConnectionPointContainer> container;
    com::ComPtr<IConnectionPoint> point;
    uint32_t cookie = 0;
    return SUCCEEDED(converter->QueryInterface(IConnectionPointContainer::iid, container.putVoid())) &&
           SUCCEEDED(container->FindConnectionPoint(_IQorvelSimpleConverterEvents::iid, point.put())) &&
           SUCCEEDED(point->Advise(sink, &cookie));
}

// What the encoders make of the formats: values they cannot take are snapped to the nearest
// they can (sample rates, AMR modes) or refused (a video bitrate of 0 or below).
void printSettingsUsed(const ConversionJob& job, IUnknown* video, IUnknown* audio)
{
    using namespace qorvel::media;
    // A missing QuickTime sub-type is passed as 0. The video setup takes the result as it is, but
    // the audio setup needs it to be present, so a container that from() cannot name leaves audio
    // refused.
    const auto container = OutputContainer::from(job.destinationType, job.qtFileType.value_or(0));
    VideoEncoderSetup v;
    if (SUCCEEDED(VideoEncoderSetup::fromFormat(video, container, v)))
        std::printf("Video: %s %dx%d %d/%d fps %lld bit/s\n", v.encoder.c_str(), v.width, v.height, v.frameRate.num,
                    v.frameRate.den, static_cast<long long>(v.bitrate));
    else std::printf("Video: refused by the encoders (a bitrate of 0 or below, a size they cannot make, ...)\n");
    AudioEncoderSetup a;
    if (!audio) std::printf("Audio: none\n");
    else if (container && SUCCEEDED(AudioEncoderSetup::fromFormat(audio, *container, a)))
        std::printf("Audio: %s %d Hz %d channels %lld bit/s\n", a.encoder.c_str(), a.sampleRate, a.channels,
                    static_cast<long long>(a.bitrate));
    else std::printf("Audio: refused by the encoders\n");
    std::fflush(stdout);
}

int run(const qcconv::ConversionOptions& o)
{
    // The apartment is given this dispatcher, which run pumps itself below. The classes are
    // registered before the converter is created from them.
    auto dispatcher = std::make_shared<com::ManualDispatcher>();
    com::ScopedApartment apartment(dispatcher);
    qorvel::media::registerMediaClasses();
    qorvel::converter::registerConverterClasses();

    com::ComPtr<IQorvelSimpleConverter> converter;
    HRESULT hr = com::createInstance(qorvel::converter::CLSID_CQorvelSimpleConverter, converter);
    if (FAILED(hr) || !converter) return fail("the converter cannot be created");
    // Set right after creation, before the temporary folder and the job.
    converter->SetAdditionalParam(AnsiToBstr(qorvel::converter::param::FileMaxSizeInKB), com::Variant(true));
    // The parallel pipeline keeps its part files in a private folder of its own inside this one,
    // so the system's shared temporary folder serves when none is named, as it does for the window.
    std::string temporaryFolder = o.temporaryFolder;
    // The error_code form returns an empty path instead of throwing when no temporary folder can
    // be found. No folder is then put on the converter.
    std::error_code noTemp;
    if (temporaryFolder.empty()) temporaryFolder = std::filesystem::temp_directory_path(noTemp).string();
    if (!temporaryFolder.empty()) converter->put_TemporaryFolder(AnsiToBstr(temporaryFolder));
    // The printer gets the converter so it can call Stop from inside OnProcess. It is advised
    // before the job is set and started.
    com::ComPtr<EventPrinter> printer(new EventPrinter(*dispatcher, converter.get(), o.stopAtProgress));
    if (!advise(converter.get(), printer->unknown())) return fail("the converter offers no events");

    // The same objects SetJobOnConverter makes, shown before it makes its own.
    const auto video = MakeVideoFormat(o.job.video);
    if (!video) return fail("the video format object cannot be created");
    // An audio object is built only for a job with audio. If such a job's object cannot be made,
    // run stops here rather than converting without sound.
    const auto audio = o.job.audio ? MakeAudioFormat(*o.job.audio) : nullptr;
    if (o.job.audio && !audio) return fail("the audio format object cannot be created");
    printSettingsUsed(o.job, video.get(), audio.get());

    const HRESULT set = SetJobOnConverter(converter.get(), o.job);
    // E_INVALIDARG gets its own message about the range; every other failure gets the general one.
    if (set == E_INVALIDARG)
        return fail(
            "the converter refused the range as a bad argument (E_INVALIDARG): a begin below 0 ms lies "
            "before the source's start; nothing was converted");
    if (FAILED(set)) return fail("the job cannot be set on the converter");

    int32_t status = 0;
    converter->get_Status(&status);
    // Only status 0 counts as idle; any other value ends the run before Start.
    if (status != 0) return fail("the converter is not idle");
    VARIANT_BOOL started = VARIANT_FALSE;
    // started begins as VARIANT_FALSE, so only an explicit VARIANT_TRUE counts as started.
    converter->Start(&started);
    if (started != VARIANT_TRUE) return fail("the converter refused to start");

    const auto startedAt = Clock::now();
    // Measured from when Start returned and checked once per pass. With 20 ms waits, --stop-after
    // 100 stops somewhere from 100 ms to about 120 ms after Start.
    auto stopAfter = [&] {
        return o.stopAfterMs && Clock::now() - startedAt >= std::chrono::milliseconds(*o.stopAfterMs);
    };
    // Ends when OnStop has arrived or a stop was asked for, either by the timer here or by
    // EventPrinter at the progress threshold. Each pass waits at most 20 ms for work to pump.
    while (!printer->stopped && !printer->stopRequested) {
        if (stopAfter()) {
            converter->Stop();
            std::printf("Stop\n");
            printer->stopRequested = true;
            break;
        }
        dispatcher->waitAndPump(std::chrono::milliseconds(20));
    }
    // A requested stop always exits 0, whatever OnStop or OnError reported.
    if (printer->stopRequested) {
        // Show that nothing follows a stop.
        for (auto until = Clock::now() + std::chrono::milliseconds(200); Clock::now() < until;)
            dispatcher->waitAndPump(std::chrono::milliseconds(20));
        return 0;
    }
    // stopped is set here, because the loop ends only on OnStop or a stop request, and requests
    // returned above. Exit 1 if the last OnError or the OnStop carried a non-zero code.
    return printer->error != 0 || *printer->stopped != 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // argv[0], the program name, is left out, as parseOptions expects.
    std::vector<std::string> args(argv + 1, argv + argc);
    // --help or -h counts only in first place and exits 0. No arguments print the same text but
    // exit 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << qcconv::usage();
        return args.empty() ? 2 : 0;
    }
    std::string error;
    auto options = qcconv::parseOptions(args, error);
    if (!options) {
        // A parse error prints the message and then the full usage, exiting 2.
        std::fprintf(stderr, "qcconv: %s\n\n%s", error.c_str(), qcconv::usage().c_str());
        return 2;
    }
    return run(*options);
}
