/*
 * Runs the built presettool program as a child process and checks its text output: one catalogue
 * profile's fields, the profile count of the whole catalogue, the per-codec defaults, a user
 * preset saved through CVideoSettings, and the exit codes for a malformed file and an unknown
 * codec. Output is matched whole line by whole line, so each expected "key=value" must stand alone
 * on its line.
 */
#include "settings/CVideoSettings.h"

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using testsupport::builtProgram;
using testsupport::runProcess;

bool hasLine(const std::string& output, const std::string& line)
{
    // Prepending a newline lets the first line match too, and requiring a line break on both sides
    // stops "Device=1" from matching "Device=10"; e.g. "A=1\nB=2\n" becomes "\nA=1\nB=2\n", which
    // contains "\nB=2\n". A last line without a trailing newline is never found.
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

TEST(PresetTool, PrintsWhatTheReadersRead)
{
    std::string catalogue = builtProgram("presets") + "/preset.xml";
    // The trailing "0" picks catalogue position 0; the call at the next step leaves it out and
    // gets every profile plus a count line.
    auto one = runProcess(builtProgram("presettool"), {"dump-catalogue", catalogue, "0"});
    EXPECT_EQ(one.exitCode, 0) << one.errors;
    EXPECT_TRUE(hasLine(one.output, "Name=Sony PSP Handheld"));
    EXPECT_TRUE(hasLine(one.output, "Device=1"));
    EXPECT_TRUE(hasLine(one.output, "FrameRate=29.97"));
    EXPECT_TRUE(hasLine(one.output, "Resolutions[0].NtscWidth=480"));
    EXPECT_TRUE(hasLine(one.output, "PresetQuals[2].CodecType=1"));

    auto all = runProcess(builtProgram("presettool"), {"dump-catalogue", catalogue});
    EXPECT_EQ(all.exitCode, 0) << all.errors;
    // Together with "[preset 32]" this shows 33 profiles numbered from 0 to 32.
    EXPECT_TRUE(hasLine(all.output, "count=33"));
    EXPECT_TRUE(hasLine(all.output, "[preset 32]"));

    auto h264 = runProcess(builtProgram("presettool"), {"codec-defaults", "h264"});
    EXPECT_TRUE(hasLine(h264.output, "H264.VideoBitrate=2500"));
    EXPECT_TRUE(hasLine(h264.output, "H264.VideoMaxBitrate=700"));
    auto wmv = runProcess(builtProgram("presettool"), {"codec-defaults", "wmv"});
    EXPECT_TRUE(hasLine(wmv.output, "WMV.ColorSpace=-2147483584"));

    testsupport::TempDir dir;
    CVideoSettings preset;
    // The embedded line break must come out escaped as "\n", so that the Name keeps to one output
    // line.
    preset.Name = "Two\nlines";
    preset.Preset.CodecType = 255;
    ASSERT_TRUE(preset.SavePreset(dir / "p.xml"));
    auto user = runProcess(builtProgram("presettool"), {"dump-user", (dir / "p.xml").string()});
    EXPECT_EQ(user.exitCode, 0) << user.errors;
    EXPECT_TRUE(hasLine(user.output, "Name=Two\\nlines"));
    EXPECT_TRUE(hasLine(user.output, "Uid=" + std::to_string(preset.Uid)));

    // "maybe" is not a boolean, so reading fails; the tool must exit with 1 and name the element
    // path in its error text.
    testsupport::writeFile(dir / "bad.xml", "<presets><preset><Device><Use>maybe</Use></Device></preset></presets>");
    auto bad = runProcess(builtProgram("presettool"), {"dump-catalogue", (dir / "bad.xml").string(), "0"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.errors.find("preset/Device/Use"), std::string::npos) << bad.errors;
    // An unknown codec name gives exit code 2, kept apart from the 1 of a failed read.
    EXPECT_EQ(runProcess(builtProgram("presettool"), {"codec-defaults", "mpeg2"}).exitCode, 2);
}

}  // namespace
