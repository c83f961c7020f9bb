// wizardbench: the whole program on one job, taken through the wizard by clicks and keys as a
// user would (the driver the end-to-end tests use), for bench/program-vs-qcconv.sh. The window
// is built as the program's entry point builds it and gets the program arguments given after
// "--" (a source to open among them). The device is picked in the tree, the steps are gone
// through, the job converted and the completion step waited for.
//
//   wizardbench [--device NAME] [--name FILE_NAME] [--job FILE] [--screenshot PNG] -- ARGUMENTS...
//
// Prints the conversion's wall time (from the Next that starts it to the converter's end, to the
// completion step, and to the converter's start), the process's CPU time over the conversion
// and the written files. --job writes the job the window set the
// converter up with as qcconv arguments, one a line, so the same conversion can be run without
// the window; --screenshot saves the window halfway through the conversion.
#include "ConverterJob.h"
#include "tools/wizarddriver/WizardDriver.h"
#include "wizard/run/TCQorvelSimpleConverter.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <sys/resource.h>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

namespace fs = std::filesystem;

struct BenchOptions {
    QString device = QStringLiteral("Sony PSP Handheld");
    QString name = QStringLiteral("bench");
    std::string jobFile;
    QString screenshot;
    std::vector<std::string> programArguments;
};

bool parse(const std::vector<std::string>& args, BenchOptions& o)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            o.programArguments.assign(args.begin() + std::ptrdiff_t(i) + 1, args.end());
            return true;
        }
        if (i + 1 >= args.size()) return false;
        const std::string& value = args[++i];
        if (args[i - 1] == "--device") o.device = QString::fromStdString(value);
        else if (args[i - 1] == "--name") o.name = QString::fromStdString(value);
        else if (args[i - 1] == "--job") o.jobFile = value;
        else if (args[i - 1] == "--screenshot") o.screenshot = QString::fromStdString(value);
        else return false;
    }
    return true;
}

// CPU seconds of the whole process so far, every thread counted.
double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool writeJob(TfrmMain& window, const std::string& file)
{
    IQorvelSimpleConverter* converter = window.SimpleConverter ? window.SimpleConverter->Converter() : nullptr;
    if (!converter) return false;
    com::Bstr folder;
    converter->get_TemporaryFolder(&folder);
    std::ofstream out(file);
    for (const std::string& arg : qcconv::jobArguments(window.State().Output.FJob, BstrToAnsi(folder)))
        out << arg << '\n';
    return bool(out);
}

int run(const BenchOptions& o)
{
    // The program's own path: its language file and skin are found by its name.
    const fs::path executable = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "Cliprunner";
    wizarddriver::WizardProgram program(executable, o.programArguments);
    TfrmMain& w = program.window();
    wizarddriver::WizardDriver user(w);
    QElapsedTimer clock;
    double toStart = 0, toEnd = 0, toCompletion = 0, cpuAtStart = 0, cpuAtEnd = 0;
    bool jobWritten = o.jobFile.empty();
    try {
        // A DVD folder asks for its title; the benchmark's has one.
        user.chooseTitleWhenAsked(1);
        user.start();
        user.waitForCommandLineSource(120000);
        user.next(WizardStep::Parameters);
        user.pickDevice(o.device);
        user.next(WizardStep::Destination);
        user.nameOutput(o.name);
        cpuAtStart = processCpuSeconds();
        clock.start();
        user.next(WizardStep::Progress);
        toStart = double(clock.nsecsElapsed()) / 1e9;
        if (!w.State().Run.FConverting) throw std::runtime_error("the conversion did not start");
        if (!jobWritten) jobWritten = writeJob(w, o.jobFile);
        if (!o.screenshot.isEmpty()) {
            QTimer shot;
            shot.setInterval(200);
            QObject::connect(&shot, &QTimer::timeout, [&] {
                if (w.State().Run.FProgress < 5000) return;
                w.grab().save(o.screenshot);
                shot.stop();
            });
            shot.start();
            user.waitForConversionEnd(3600000);
        } else {
            user.waitForConversionEnd(3600000);
        }
        toEnd = double(clock.nsecsElapsed()) / 1e9;
        cpuAtEnd = processCpuSeconds();
        user.waitForCompletion(60000);
        toCompletion = double(clock.nsecsElapsed()) / 1e9;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wizardbench: %s\n", error.what());
        for (const auto& m : program.messages) std::fprintf(stderr, "  message: %s\n", m.text.c_str());
        return 1;
    }
    // The completion message opens with the success text; anything else is a failed job.
    const bool succeeded = !program.messages.empty() && program.messages.back().text.rfind(w.Texts[FIds192], 0) == 0;
    for (auto m : program.messages) {
        std::replace(m.text.begin(), m.text.end(), '\n', ' ');
        std::printf("message: %s\n", m.text.c_str());
    }
    std::printf(
        "conversion: %.3f s to the converter's end, %.3f s to the completion step, %.3f s to the start; "
        "%.3f s CPU\n",
        toEnd, toCompletion, toStart, cpuAtEnd - cpuAtStart);
    for (const std::string& file : w.State().Run.FOutputFiles) {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        std::printf("output: %s %lld bytes\n", file.c_str(), ec ? -1LL : static_cast<long long>(size));
    }
    if (!succeeded) std::fprintf(stderr, "wizardbench: the job did not end with the success message\n");
    if (!jobWritten) return 1;
    return succeeded ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    BenchOptions options;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), options) || options.programArguments.empty()) {
        std::fprintf(stderr,
                     "usage: wizardbench [--device NAME] [--name FILE_NAME] [--job FILE] [--screenshot PNG] "
                     "-- PROGRAM ARGUMENTS...\n");
        return 2;
    }
    return run(options);
}
