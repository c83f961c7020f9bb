/*
 * Makes test media with ffmpeg in the shared test media folder, each file only when it is not
 * there yet, so runs and test processes share them. makeOnce and writeOnce write under a name
 * private to the process, then rename it into place. makeClip derives a file name from a
 * ClipSpec's fields. preRollCut and truncatedCopy derive new files from existing ones.
 */
#include "tests/support/MediaFixtures.h"

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

std::string specKey(const ClipSpec& s)
{
    std::ostringstream key;
    // The key covers every field that shapes the clip except the container, which goes into the
    // extension instead.
    key << s.width << 'x' << s.height << '_' << s.frameRate << '_' << s.seconds << '_' << s.videoCodec << '_'
        << s.audioCodec << '_' << s.sampleRate << '_' << s.channels;
    for (const auto& a : s.extraArgs) key << '_' << a;
    return key.str();
}

std::string safeName(std::string text)
{
    // Any character other than a letter, digit, '.' or '-' becomes '_': "a b:c" gives "a_b_c".
    for (char& c : text)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    return text;
}

}  // namespace

fs::path testMediaDir()
{
    fs::path dir = CLIPRUNNER_TEST_MEDIA_DIR;
    // The folder is created on each call if it is absent.
    fs::create_directories(dir);
    return dir;
}

void makeOnce(const fs::path& target, const std::vector<std::string>& ffmpegArgs)
{
    if (fs::exists(target)) return;
    // Another test process may be making the same file: write under a private name, then rename.
    fs::path partial = target;
    // For clip.mkv made by process 1234 this gives clip.mkv.part1234.mkv; keeping the extension
    // lets ffmpeg choose the muxer from the name.
    partial += ".part" + std::to_string(::getpid()) + target.extension().string();
    // -y overwrites a partial file left by an earlier run under the same pid.
    std::vector<std::string> args = {"-y", "-v", "error", "-nostdin"};
    args.insert(args.end(), ffmpegArgs.begin(), ffmpegArgs.end());
    args.push_back(partial.string());
    auto r = runProcess("ffmpeg", args);
    if (r.exitCode != 0) {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing in place of ffmpeg's error.
        fs::remove(partial, ec);
        throw std::runtime_error("ffmpeg could not make " + target.string() + ": " + r.errors);
    }
    // The target appears only at the rename, so a reader sees either no file or a whole one.
    fs::rename(partial, target);
}

void makeOnceThroughPipe(const fs::path& target, const std::vector<std::string>& ffmpegArgs)
{
    if (fs::exists(target)) return;
    std::vector<std::string> args = {"-v", "error", "-nostdin"};
    args.insert(args.end(), ffmpegArgs.begin(), ffmpegArgs.end());
    // With output "-" there is no extension to name the container, so ffmpegArgs must carry the
    // format.
    args.push_back("-");
    auto r = runProcess("ffmpeg", args);
    if (r.exitCode != 0) throw std::runtime_error("ffmpeg could not make " + target.string() + ": " + r.errors);
    writeOnce(target, r.output);
}

fs::path writeOnce(const fs::path& target, const std::string& bytes)
{
    // An existing target is returned untouched.
    if (fs::exists(target)) return target;
    fs::path partial = target;
    partial += ".part" + std::to_string(::getpid()) + target.extension().string();
    writeFile(partial, bytes);
    fs::rename(partial, target);
    return target;
}

fs::path makeClip(const ClipSpec& spec)
{
    std::string key = specKey(spec);
    // The name joins the key's hash with at most 60 characters of the sanitised key.
    fs::path target = testMediaDir() / ("clip_" + std::to_string(std::hash<std::string>()(key)) + "_" +
                                        safeName(key).substr(0, 60) + "." + spec.container);
    std::vector<std::string> args;
    std::string seconds = std::to_string(spec.seconds);
    if (!spec.videoCodec.empty()) {
        std::ostringstream video;
        video << "testsrc2=size=" << spec.width << 'x' << spec.height << ":rate=" << spec.frameRate
              << ",drawtext=fontfile=" << kFixtureFont << ":text=%{n}:fontsize=" << std::max(12, spec.height / 6)
              << ":fontcolor=white:box=1:boxcolor=black:x=8:y=8";
        args.insert(args.end(), {"-f", "lavfi", "-i", video.str()});
    }
    if (!spec.audioCodec.empty()) {
        std::ostringstream audio;
        audio << "sine=frequency=440:sample_rate=" << spec.sampleRate;
        args.insert(args.end(), {"-f", "lavfi", "-i", audio.str()});
    }
    // Placed after the inputs, -t bounds the output, which ends the endless lavfi sources.
    args.insert(args.end(), {"-t", seconds});
    if (!spec.videoCodec.empty()) args.insert(args.end(), {"-c:v", spec.videoCodec, "-pix_fmt", "yuv420p"});
    if (!spec.audioCodec.empty())
        args.insert(args.end(), {"-c:a", spec.audioCodec, "-ac", std::to_string(spec.channels)});
    // extraArgs come last, just before the output name.
    args.insert(args.end(), spec.extraArgs.begin(), spec.extraArgs.end());
    makeOnce(target, args);
    return target;
}

fs::path preRollCut(const fs::path& source, double at, double seconds)
{
    // The name includes std::to_string of both values, so 1.5 appears as "1.500000".
    const fs::path target = source.parent_path() / (source.stem().string() + "_pre-roll-cut_" + std::to_string(at) +
                                                    "_" + std::to_string(seconds) + ".mkv");
    // -ss before -i seeks the input. -c copy with avoid_negative_ts disabled writes the copied
    // timestamps unshifted.
    makeOnce(target, {"-ss", std::to_string(at), "-i", source.string(), "-c", "copy", "-t", std::to_string(seconds),
                      "-avoid_negative_ts", "disabled", "-f", "matroska"});
    return target;
}

fs::path truncatedCopy(const fs::path& source, const fs::path& folder, double fraction)
{
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is rounded down: a fraction of 0.5 keeps 500 of 1000 bytes.
    bytes.resize(size_t(double(bytes.size()) * fraction));
    // The name depends only on the source's file name, so each call rewrites the same file in
    // `folder`.
    fs::path target = folder / ("truncated_" + source.filename().string());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << bytes;
    return target;
}

}  // namespace testsupport
