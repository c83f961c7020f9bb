// CVideoSettings: user preset files, one profile per file.
#include "settings/CVideoSettings.h"

#include "settings/FileValue.h"
#include "settings/ProfileFields.h"
#include "settings/ProfileSections.h"
#include "settings/SettingsNames.h"

#include <pugixml.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Milliseconds since 30 December 1899 in local time. Two saves within one millisecond still
// get different identities.
int64_t newUid()
{
    using namespace std::chrono;
    // The offset moves the Unix epoch to the day count the uid starts from: at the epoch, in a
    // zone with zero offset, the uid is 25569 * 86,400,000 = 2,209,161,600,000.
    constexpr int64_t kDaysFrom1899To1970 = 25569;
    auto now = system_clock::now();
    time_t seconds = system_clock::to_time_t(now);
    tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the local zone's offset from UTC in seconds, so adding it in milliseconds gives
    // local time; e.g. +3600 adds 3,600,000.
    int64_t uid = duration_cast<milliseconds>(now.time_since_epoch()).count() + int64_t{local.tm_gmtoff} * 1000 +
                  kDaysFrom1899To1970 * 86'400'000;
    // Holds the last value handed out, shared by all threads. The compare-exchange loop makes each
    // call return a value above every earlier one: if the clock gives 1000 twice, the calls return
    // 1000 and 1001, and if the clock steps back, values keep counting up from the last one.
    static std::atomic<int64_t> last{0};
    int64_t previous = last.load();
    int64_t next;
    do {
        next = uid > previous ? uid : previous + 1;
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

// Appends a child element holding the text. The integer and decimal overloads format through
// numbertext, whose parsers read the output back.
void append(pugi::xml_node parent, const char* name, const std::string& text)
{
    parent.append_child(name).text().set(text.c_str());
}
void append(pugi::xml_node parent, const char* name, int64_t value)
{
    append(parent, name, numbertext::formatInteger(value));
}
void appendDecimal(pugi::xml_node parent, const char* name, double value)
{
    append(parent, name, numbertext::formatDecimal(value));
}

// Writes the profile's members for a field table as child elements in table order, skipping fields
// flagged neither InUserPreset nor WrittenToPreset.
void appendFields(CVideoSettings& profile, pugi::xml_node parent, std::span<const profilefields::Field> fields)
{
    for (const auto& field : fields) {
        if (!(field.uses & (profilefields::InUserPreset | profilefields::WrittenToPreset))) continue;
        append(parent, field.name, profilefields::valueOf(profilefields::refer(profile, field.member)));
        // The H.264 section carries the encoder plug-in right after the encoding type.
        if (field.name == std::string_view(xmlname::EncodingType)) append(parent, xmlname::Plugin, int64_t{1});
    }
}

void buildDocument(CVideoSettings& profile, pugi::xml_document& document)
{
    // The document has the same presets/preset shape the readers expect, with a single preset
    // whose uid attribute carries profile.Uid.
    pugi::xml_node preset = document.append_child(xmlname::presets).append_child(xmlname::preset);
    preset.append_attribute(xmlname::uid).set_value(numbertext::formatInteger(profile.Uid).c_str());

    pugi::xml_node device = preset.append_child(xmlname::Device);
    append(device, xmlname::Name, profile.Name);
    append(device, xmlname::Description, profile.Description);
    // Categories 0, ImageIndex 5, Use true and DriveType 1 are written as constants, not taken
    // from the profile; readPreset sets DriveType to 1 on its own.
    append(device, xmlname::Categories, int64_t{0});
    append(device, xmlname::CategoriesDescription, profile.CategoriesDescription);
    append(device, xmlname::ImageIndex, int64_t{5});
    append(device, xmlname::Use, std::string("true"));

    pugi::xml_node audio = preset.append_child(xmlname::AudioSettings);
    append(audio, xmlname::Type, profile.AudioType);
    append(audio, xmlname::Frequency, profile.Frequency);
    append(audio, xmlname::Channels, profile.Channels);
    appendDecimal(audio, xmlname::Bitrate, profile.AudioBitrate);

    pugi::xml_node video = preset.append_child(xmlname::VideoSettings);
    pugi::xml_node codec = video.append_child(xmlname::CodecSettings);
    int32_t codecType = profile.Preset.CodecType;
    append(codec, xmlname::CodecType, codecType);
    // These codec branches match readPreset's, so a saved file reads back through the same field
    // table. For this type the level IDC follows the fields.
    if (codecType == 8) {
        appendFields(profile, codec, profilefields::h264Fields());
        append(codec, xmlname::LevelIDC, profile.Preset.LevelIDC);
    } else if (codecType == 1 || codecType == 262) {
        appendFields(profile, codec, profilefields::userPresetMpeg4Fields());
    } else if (codecType == 255) {
        appendFields(profile, codec, profilefields::wmvFields());
    }

    append(video, xmlname::CodecNum, profile.CodecNum);
    // Written as a signed byte, so a Device of 255 appears as -1; readPreset keeps only the low
    // byte and gets 255 back.
    append(video, xmlname::Device, static_cast<int8_t>(profile.Device));
    append(video, xmlname::FilesCount, profile.FilesCount);
    // Reinterpreted as a signed 32-bit number, so e.g. 3,000,000,000 is written as -1,294,967,296,
    // which the int32 reader accepts.
    append(video, xmlname::FileSize, static_cast<int32_t>(static_cast<uint32_t>(profile.FileSize)));
    append(video, xmlname::Bitrate, profile.VideoBitrate);
    append(video, xmlname::FrameSize, profile.FrameSize);
    appendDecimal(video, xmlname::FrameRate, profile.FrameRate);
    append(video, xmlname::DriveType, int64_t{1});
}

// Collects pugixml's output in memory, so the whole file can be written in one replaceFile call.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// Writes beside the target and renames over it, so a reader sees the old file or the new one.
bool replaceFile(const std::filesystem::path& target, const std::string& bytes, std::string& error)
{
    // mkstemp replaces the six X characters in place. The temporary file therefore lies in the
    // target's directory, so rename moves it within one file system.
    std::string temporary = target.string() + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = target.string() + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp creates the file readable only by its owner; 0644 gives the saved preset ordinary
    // permissions. Each later step runs only while failure is 0, and failure keeps the first
    // errno.
    int failure = ::fchmod(fd, 0644) == 0 ? 0 : errno;
    for (size_t done = 0; !failure && done < bytes.size();) {
        // write may store fewer bytes than asked, so the loop continues from done; a call
        // interrupted by a signal is retried.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR) failure = errno;
    }
    // The data is flushed to disk before the rename, so the target name is switched only to
    // contents already on disk.
    if (!failure && ::fsync(fd) != 0) failure = errno;
    // close runs even after an earlier failure, so the descriptor is always released.
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    // On any failure the temporary file is removed and the target is left as it was.
    if (!failure) return true;
    ::unlink(temporary.c_str());
    error = target.string() + ": " + std::strerror(failure);
    return false;
}

// Returns an empty text when the file was read to its end, else why not.
std::string readPreset(CVideoSettings& profile, pugi::xml_node preset)
{
    // A missing uid attribute gives 0.
    profile.Uid = FileValue::attribute(preset, xmlname::uid).int64();
    profile.Device = 5;

    if (pugi::xml_node device = preset.child(xmlname::Device)) profilesections::readDevice(profile, device);

    pugi::xml_node audio = preset.child(xmlname::AudioSettings);
    if (!audio) return "no AudioSettings element";
    profilesections::readAudio(profile, audio);

    pugi::xml_node video = preset.child(xmlname::VideoSettings);
    pugi::xml_node codec = video.child(xmlname::CodecSettings);
    // A missing VideoSettings makes video a null node whose child is also null, so both cases
    // arrive here; the message tells them apart.
    if (!codec) return video ? "no CodecSettings element" : "no VideoSettings element";
    // The codec type is kept in Preset.CodecType, so buildDocument picks the same branch when this
    // profile is saved again.
    int32_t codecType = profile.Preset.CodecType = FileValue::element(codec, xmlname::CodecType).int32();
    std::span<const profilefields::Field> fields;
    if (codecType == 8) fields = profilefields::h264Fields();
    else if (codecType == 1 || codecType == 262) fields = profilefields::userPresetMpeg4Fields();
    else if (codecType == 255) fields = profilefields::wmvFields();
    profilesections::readFields(profile, codec, fields, profilefields::InUserPreset);
    // These are set after readFields, so they win over anything the fields read; Plugin is fixed
    // at 1, the value buildDocument also writes.
    if (codecType == 8) {
        profile.Preset.Plugin = 1;
        profile.H264.DesiredQuant = 0;
        profile.Preset.LevelIDC = FileValue::element(codec, xmlname::LevelIDC).int32();
    }

    profile.CodecNum = FileValue::element(video, xmlname::CodecNum).int32();
    profile.FilesCount = FileValue::element(video, xmlname::FilesCount).int32();
    profile.FileSize = FileValue::element(video, xmlname::FileSize).int32();
    profile.VideoBitrate = FileValue::element(video, xmlname::Bitrate).int32();
    profile.FrameSize = FileValue::element(video, xmlname::FrameSize).text();
    profile.FrameRate = FileValue::element(video, xmlname::FrameRate).real();
    profile.DriveType = 1;
    int32_t device = FileValue::element(video, xmlname::Device).int32();
    // A missing Device element reads as 0 and stores 255. Other values keep their low byte, so the
    // -1 written by buildDocument becomes 255.
    profile.Device = device != 0 ? static_cast<uint8_t>(device & 0xFF) : 255;

    // The wizard reads the frame size as width*height later; a damaged one is caught here.
    int32_t width = 0, height = 0;
    if (profile.FrameSize != "Original" && !CVideoSettings::ParseResolution(profile.FrameSize, width, height))
        return "VideoSettings/FrameSize: \"" + profile.FrameSize + "\" is not a width*height";
    return {};
}

}  // namespace

bool CVideoSettings::SavePreset(const std::filesystem::path& fileName, std::string* error)
{
    // Every save gets a new Uid, assigned before the document is built; it stays changed even when
    // writing fails.
    Uid = newUid();
    pugi::xml_document document;
    buildDocument(*this, document);
    StringWriter writer;
    // Output uses two-space indentation, no XML declaration, and UTF-8.
    document.save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string message;
    if (replaceFile(fileName, writer.text, message)) return true;
    if (error) *error = std::move(message);
    return false;
}

// Reads the first preset of a user preset file into this object in place. A failure leaves the
// members read before it changed, and the message is prefixed with the file name.
bool CVideoSettings::LoadUserPreset(const std::filesystem::path& fileName, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error) *error = fileName.string() + ": " + message;
        return false;
    };
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(fileName.c_str());
    if (!parsed) return fail(parsed.description());
    // Any further preset elements in the file are ignored.
    pugi::xml_node preset = document.child(xmlname::presets).child(xmlname::preset);
    if (!preset) return fail("no presets/preset element");
    try {
        std::string problem = readPreset(*this, preset);
        // readPreset reports structural problems as text and malformed values by throwing
        // ProfileFileError; both end in fail.
        return problem.empty() ? true : fail(problem);
    } catch (const ProfileFileError& e) {
        return fail(e.what());
    }
}
