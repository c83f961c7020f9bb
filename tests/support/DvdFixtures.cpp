/*
 * Builds DVD-Video folders for tests from a DvdSpec. It makes each title's MPEG file through
 * makeOnce, muxes a subtitle picture into the last one with spumux when asked, and authors all of
 * them with dvdauthor from generated XML. makeDvdFolder names the folder after every spec field
 * and returns at once when that folder already holds VIDEO_TS.IFO. Otherwise it works in a
 * per-process folder and renames the finished output into place. chapterList and chapterTime turn
 * chapter seconds into dvdauthor's chapters attribute.
 */
#include "tests/support/DvdFixtures.h"

#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// spumux reads the stream on standard input and writes it to standard output.
void runSpumux(const fs::path& xml, const fs::path& in, const fs::path& out)
{
    // Standard input is opened on `in`, standard output on `out` (created or truncated, mode 0644)
    // and standard error on /dev/null, so no shell redirection is needed.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string xmlPath = xml.string();
    char* argv[] = {const_cast<char*>("spumux"), const_cast<char*>("-s"), const_cast<char*>("0"), xmlPath.data(),
                    nullptr};
    pid_t pid = -1;
    // posix_spawnp searches PATH for spumux; when spawning fails, no child is waited for and the
    // error below is thrown.
    int rc = ::posix_spawnp(&pid, "spumux", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 1;
    if (rc == 0) ::waitpid(pid, &status, 0);
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("spumux failed on " + in.string());
}

void writeText(const fs::path& path, const std::string& text) { writeFile(path, text); }

std::string chapterTime(double at)
{
    std::ostringstream time;
    // Minutes, then seconds padded to two digits: 75.5 gives 1:15.5 and 65 gives 1:05.
    time << int(at / 60) << ':' << (std::fmod(at, 60) < 10 ? "0" : "") << std::fmod(at, 60);
    return time.str();
}

std::string chapterList(double seconds, const std::vector<double>& chapters)
{
    std::ostringstream list;
    list << "0";
    // With no chapters given, there is one mark every whole second: 3 seconds gives 0,0:01,0:02.
    if (chapters.empty())
        for (int s = 1; s < seconds; ++s) list << ",0:" << (s < 10 ? "0" : "") << s;
    for (double at : chapters)
        if (at > 0 && at < seconds) list << ',' << chapterTime(at);
    return list.str();
}

}  // namespace

DvdSpec ntscChapterThenPiece()
{
    DvdSpec spec;
    spec.titleSeconds = {21, 2};
    spec.subtitles = false;
    spec.ntsc = true;
    spec.chapters = {20};
    spec.joinedTitle = true;
    return spec;
}

fs::path makeDvdFolder(const DvdSpec& spec)
{
    std::ostringstream key;
    key << "dvd2";  // 2: the subtitle picture is opaque
    // Every spec field goes into the key, so specs that differ get separate folders: the default
    // spec gives dvd2_3_6_sub, and ntscChapterThenPiece gives dvd2_21_2_joined_ntsc_c20.
    for (double s : spec.titleSeconds) key << '_' << s;
    key << (spec.subtitles ? "_sub" : "") << (spec.joinedTitle ? "_joined" : "") << (spec.ntsc ? "_ntsc" : "");
    for (double c : spec.chapters) key << "_c" << c;
    if (spec.ntsc && spec.subtitles) throw std::runtime_error("the subtitle picture is drawn for PAL only");
    fs::path target = testMediaDir() / key.str();
    // A folder that already holds VIDEO_TS.IFO is taken as finished and reused without checking
    // its contents.
    if (fs::exists(target / "VIDEO_TS" / "VIDEO_TS.IFO")) return target;

    ::setenv("VIDEO_FORMAT", spec.ntsc ? "NTSC" : "PAL", 1);
    const std::string picture = spec.ntsc ? "size=352x240:rate=30000/1001" : "size=720x576:rate=25";
    // The font size for the frame number is halved for the smaller NTSC picture.
    const std::string digits = spec.ntsc ? "30" : "60";
    // The process id keeps parallel makers out of each other's work folder, and any leftover with
    // the same name is removed first.
    fs::path work = testMediaDir() / (key.str() + ".work" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);

    std::ostringstream pgcs;
    std::vector<fs::path> pieces;
    for (size_t t = 0; t < spec.titleSeconds.size(); ++t) {
        const double seconds = spec.titleSeconds[t];
        fs::path mpg = work / ("title" + std::to_string(t + 1) + ".mpg");
        std::string video = "testsrc2=" + picture + ",drawtext=fontfile=" + kFixtureFont +
                            ":text=%{n}:fontsize=" + digits + ":fontcolor=white:box=1:boxcolor=black:x=20:y=20";
        std::vector<std::string> args = {"-f",   "lavfi",
                                         "-i",   video,
                                         "-f",   "lavfi",
                                         "-i",   "sine=frequency=440:sample_rate=48000",
                                         "-f",   "lavfi",
                                         "-i",   "sine=frequency=880:sample_rate=48000",
                                         "-t",   std::to_string(seconds),
                                         "-map", "0:v",
                                         "-map", "1:a",
                                         "-map", "2:a"};
        // NTSC as a home encoder writes it: open GOPs, a cell's first pictures in display order
        // predicted from the cell before.
        const std::vector<std::string> pal = {"-target", "pal-dvd"};
        const std::vector<std::string> ntsc = {"-c:v", "mpeg2video", "-b:v",    "1500k", "-g", "15",
                                               "-bf",  "2",          "-aspect", "4:3",   "-f", "dvd"};
        args.insert(args.end(), (spec.ntsc ? ntsc : pal).begin(), (spec.ntsc ? ntsc : pal).end());
        args.insert(args.end(), {"-c:a", "ac3", "-b:a", "192k", "-ac", "2"});
        makeOnce(mpg, args);
        // Only the last title gets the subtitle stream, and only when spec.subtitles is set.
        bool withSubtitle = spec.subtitles && t + 1 == spec.titleSeconds.size();
        if (withSubtitle) {
            fs::path png = work / "sub.png";
            // drawbox leaves alpha alone, so the picture is painted with geq: opaque white
            // frame, red core, transparent elsewhere.
            const std::string core = "between(X,110,589)*between(Y,460,499)";
            makeOnce(png, {"-f", "lavfi", "-i",
                           "color=c=black:size=720x576,format=rgba,geq=r=255:g='255*not(" + core + ")':b='255*not(" +
                               core + ")':a='255*between(X,100,599)*between(Y,450,509)'",
                           "-frames:v", "1", "-pix_fmt", "rgba"});
            fs::path xml = work / "sub.xml";
            // The picture is shown from 0 to 5 s, with force set.
            writeText(xml,
                      "<subpictures format=\"PAL\"><stream><spu start=\"00:00:00.00\" end=\"00:00:05.00\" image=\"" +
                          png.string() + "\" force=\"yes\" /></stream></subpictures>\n");
            fs::path withSubs = work / ("title" + std::to_string(t + 1) + "s.mpg");
            runSpumux(xml, mpg, withSubs);
            // From here on the title uses the muxed copy that carries the subtitle.
            mpg = withSubs;
        }
        pgcs << "<pgc><vob file=\"" << mpg.string() << "\" chapters=\"" << chapterList(seconds, spec.chapters)
             << "\" /></pgc>\n";
        pieces.push_back(mpg);
    }
    if (spec.joinedTitle) {
        pgcs << "<pgc>";
        for (size_t t = 0; t < pieces.size(); ++t) {
            // With no chapters, each piece is a single cell of the joined title; otherwise each
            // piece repeats the marks chapterList gives for its own length.
            const std::string chapters = spec.chapters.empty() ? "0" : chapterList(spec.titleSeconds[t], spec.chapters);
            pgcs << "<vob file=\"" << pieces[t].string() << "\" chapters=\"" << chapters << "\" />";
        }
        pgcs << "</pgc>\n";
    }

    fs::path staging = work / "DVD";
    std::ostringstream xml;
    // The two audio languages match the two sine streams each title maps, and a subpicture
    // language is declared only when subtitles are made.
    xml << "<dvdauthor dest=\"" << staging.string() << "\"><vmgm /><titleset><titles>"
        << "<audio lang=\"en\" /><audio lang=\"de\" />" << (spec.subtitles ? "<subpicture lang=\"fr\" />" : "")
        << pgcs.str() << "</titles></titleset></dvdauthor>\n";
    fs::path xmlPath = work / "dvd.xml";
    writeText(xmlPath, xml.str());
    auto r = runProcess("dvdauthor", {"-x", xmlPath.string()});
    if (r.exitCode != 0) throw std::runtime_error("dvdauthor failed: " + r.errors);

    std::error_code ec;
    fs::rename(staging, target, ec);  // a parallel maker may have won; its folder is as good
    fs::remove_all(work, ec);
    // The rename's error is ignored, so success is judged only by whether the target's
    // VIDEO_TS.IFO exists.
    if (!fs::exists(target / "VIDEO_TS" / "VIDEO_TS.IFO"))
        throw std::runtime_error("no DVD folder at " + target.string());
    return target;
}

}  // namespace testsupport
