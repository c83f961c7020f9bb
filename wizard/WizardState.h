#pragma once

// The main window's state, grouped by concern. The window owns one of each and keeps them
// private; its code reaches a field through its group (Source.FSourcePath, Run.FConverting), and
// everyone else reads them through TfrmMain::State(). The window's constructor and its steps set
// the start values; the defaults here are the ones before any of that ran.

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "settings/ProfileRecords.h"
#include "wizard/WizardCodes.h"
#include "wizard/output/OutputFolders.h"
#include "wizard/run/ConversionJob.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QFrame;
class CHelpViewer;
class CVideoSettings;
class CVFPlayerWP;
class TCVideoFile3;
class TFrameShow;

namespace qorvel::shell {
class NamedLock;
}

// The chosen catalogue profile's tables; they stay the profile's, this only points at them.
struct TProfileTables {
    const tResolution* Resolutions = nullptr;
    int32_t ResolutionCount = 0;
    const tPreset* PresetQuals = nullptr;
};

// The open source: where it is, its media objects and the facts its analysis found.
struct SourceState {
    std::string FSourcePath;
    std::string FCommandLineSource;
    int FOpenFilterIndex = -1;
    TCVideoFile3* FVideoFile = nullptr;
    com::ComPtr<IVideoFile3> FSource;
    com::ComPtr<IQorvelVideoFormat> FSourceVideoFormat;
    com::ComPtr<IQorvelAudioFormat> FSourceAudioFormat;
    int FSourceWidth = 0;
    int FSourceHeight = 0;
    double FSourceAudioBitrate = 0;
    double FSourceFrameCount = 0;
    double FSourceFrameRate = 0;
    bool FHasVideo = false;
    bool FHasAudio = false;
    bool FSourceOnDisc = false;
    bool FSourceSeekable = true;
    bool FSourceIsDvd = true;
    bool FSingleThreadSource = false;
    bool FSourceAccepted = true;
    std::vector<double> FTitleDurations;  // ms per DVD title
    int FAudioTrack = 0;
    // An analysis runs: openers and ResetSource called meanwhile (a drop, a disc) do nothing.
    bool FAnalysing = false;
    bool FRemovalPending = false;  // the source's disc went away during an analysis
};

// The part of the source the user chose to convert.
struct RangeState {
    double FSelectionBegin = 0;     // ms
    double FSelectionEnd = 0;       // ms
    double FSelectionDuration = 0;  // seconds
};

// The output the parameters step chose, and the job it built from it.
struct OutputState {
    int FOutputWidth = 0;
    int FOutputHeight = 0;
    int FVideoBitrate = 0;
    double FAudioBitrate = 128.0;
    double FFrameRate = 0;
    int8_t FOutputFormat = 0;  // 1 AVI, 2 3GP, 3 3G2, 4 MP4 (ISO), 5 MP4 (Sony PS), 6 MP4 (iPod), 7 MOV, 8 WMV
    int16_t FVideoCodecType = 0;
    int FAudioFormat = 0;  // 1 MP3, 2 AAC, 3 AMR-NB, 4 WMA, 5 WMA Pro
    int FAudioChannels = 0;
    int FAudioFrequency = 0;
    int16_t FFilesCount = 1;
    int64_t FDestinationFileMaxSize = 0;  // bytes per output file
    std::string FOutputCodecName;
    int16_t FVideoPlugin = 1;
    bool FForceOneThread = false;
    bool FForceMultiThread = false;
    // The job as the parameters step built it; the run adds its source, files and threads.
    ConversionJob FJob;
};

// The device catalogue and the presets: the profiles, how they are used and chosen.
struct CatalogueState {
    std::string FDevicesIniPath;
    std::string FPresetsFile;
    std::vector<std::unique_ptr<CVideoSettings>> FPresets;
    int FPresetCount = 0;
    std::vector<std::string> FUsageCounters;
    int8_t FDeviceMode =
        -1;  // -1 all devices, else the edition: 1 iPod, 2 PSP, 5 Zen, 6 Archos, 7 BlackBerry, 8 PS3, 9 Xbox
    std::unique_ptr<CVideoSettings> FCustomSettings;
    std::unique_ptr<CVideoSettings> FPresetSettings;
    std::unique_ptr<TProfileTables> FProfileTables;
    bool FSimpleMode = true;
    bool FApplyingPreset = false;
    bool FPresetApplied = false;
    int FWmaProfileCount = -1;
    int FPresetsNodeIndex = 11;
    bool FHasMostUsedCategory = false;
    bool FTreeClickPending = false;
};

// A conversion's run: whether it goes, how it ended, its files and its clock.
struct RunState {
    bool FConverting = false;
    bool FCancelled = false;
    int FConverterError = 0;
    std::vector<std::string> FOutputFiles;
    std::vector<std::string> FTempOutputFiles;
    bool FDeleteOutputOnExit = false;
    uint32_t FStartTick = 0;
    uint32_t FLastTimerTick = 0;
    int64_t FRemainingMs = 0;
    int FProgress = 0;
    int FShownProgress = 0;
    bool FProgressMoved = false;
    bool FEstimateArmed = false;
    int FProcessorCount = 1;
    bool FCloseRequested = false;
    bool FCloseQuestionOpen = false;  // "stop it and close?" waits for its answer
    bool FShutdownRequested = false;  // the system accepted the power-off
};

// The preview: its player, the thread that shows single frames and how playback stands.
struct PreviewState {
    CVFPlayerWP* FPlayer = nullptr;
    TFrameShow* FFrameShowThread = nullptr;
    PlayState FPlayState = PlayState::Stopped;
    bool FPlayingSelection = false;
    bool FWasPlaying = false;
    int FDraggedEdge = 0;  // the edge pressed on the trim bar: 1 begin, 2 end, 0 none
};

// The window's own: the step shown, its panels, list choices, the summary's layout, help and
// the single-instance lock.
struct WindowState {
    WizardStep FCurrentStep = WizardStep::Source;
    std::array<QFrame*, 4> FStepPanels{};
    bool FWindowHidden = false;
    bool FSessionEnding = false;  // the session closes the window: nobody answers a question
    int FFileLocationIndex = 0;
    OutputFolderList FFolderList;
    int FSummaryCurrentRow = -1;  // the summary row selected last, for the heading rule
    bool FSummaryLeftRow1Or5 = true;
    bool FSummaryLeftRow7 = true;
    std::string FEmptyText;
    std::unique_ptr<CHelpViewer> FHelpViewer;
    std::unique_ptr<qorvel::shell::NamedLock> FInstanceMutex;
};

// Every group, read-only: what TfrmMain::State() gives the tests, the driver and the bench.
struct WizardStateView {
    const SourceState& Source;
    const RangeState& Range;
    const OutputState& Output;
    const CatalogueState& Catalogue;
    const RunState& Run;
    const PreviewState& Preview;
    const WindowState& Window;
};
