#pragma once

// Every name the program stores outside itself: registry keys and values and the files of the
// work folder. Spelling one of them anywhere else as a literal is a bug waiting to happen.

#include <string>
#include <string_view>

// The program's own key, used under both the machine-wide and the per-user hive.
inline constexpr std::string_view ProductRegistryKey = "Software\\Telvix\\Cliprunner\\2.00\\";
// The maker's key, machine-wide.
inline constexpr std::string_view SuiteRegistryKey = "Software\\Telvix\\";

namespace persisted {

// Registry keys that are not one of the two above.
namespace key {
inline constexpr std::string_view Maker = "SOFTWARE\\Telvix";  // DebugMessages, HelpPath, HelpType
inline constexpr std::string_view Discsmith = "SOFTWARE\\Telvix\\Discsmith";
inline constexpr std::string_view Sendpost = "SOFTWARE\\Telvix\\Sendpost";
inline constexpr std::string_view RunOnce = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr std::string_view ShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr std::string_view BrowserCommand = "http\\shell\\open\\command";  // under the classes root
}  // namespace key

// Registry value names.
namespace value {
inline constexpr std::string_view Default = "";  // a key's unnamed value
inline constexpr std::string_view DebugMessages = "DebugMessages";
inline constexpr std::string_view HelpPath = "HelpPath";
inline constexpr std::string_view HelpType = "HelpType";
inline constexpr std::string_view HelpViewer = "HelpViewer";  // the help viewer program, beside HelpPath
inline constexpr std::string_view PathToLicence = "PathToLicence";
inline constexpr std::string_view CurLang = "CurLang";
inline constexpr std::string_view AppPath = "AppPath";
inline constexpr std::string_view PathToExe = "PathToExe";
inline constexpr std::string_view IEncryptedDVD = "IEncryptedDVD";
inline constexpr std::string_view ShowFromDiskWarning = "ShowFromDiskWarning";
inline constexpr std::string_view ShowNotIndexedWarning = "ShowNotIndexedWarning";
inline constexpr std::string_view ShowOneCPUWarning = "ShowOneCPUWarning";
inline constexpr std::string_view ShowTwoPassWarning = "ShowTwoPassWarning";
inline constexpr std::string_view LastUsedDevice = "LastUsedDevice";
inline constexpr std::string_view InitialDir = "InitialDir";
inline constexpr std::string_view Index = "Index";  // how many Path<n> values there are
inline constexpr std::string_view RunOnceCliprunner = "Cliprunner";
inline constexpr std::string_view PersonalFolder = "Personal";  // under key::ShellFolders

// The numbered output folders: "Path1", "Path2", ...
inline std::string Path(int number) { return "Path" + std::to_string(number); }
}  // namespace value

// Files and folders in the per-user work folder (see WorkFolderPath()).
namespace file {
inline constexpr std::string_view SettingsIni = "settings.ini";
inline constexpr std::string_view AviFileNamesIni = "avifilenames.ini";
inline constexpr std::string_view DevicesIni = "devices.ini";
inline constexpr std::string_view H264Pass2 = "h264.pass2";
inline constexpr std::string_view WmvPass2 = "wmv.pass2";
inline constexpr std::string_view XvidPass2 = "xvid.pass2";
inline constexpr std::string_view UserPresetsFolder = "Presets";
inline constexpr std::string_view WorkFolderBelowDataHome = "Telvix/Cliprunner";
}  // namespace file

// Read-only files beside the executable.
namespace beside {
inline constexpr std::string_view PresetsFolder = "presets";
inline constexpr std::string_view CatalogueFile = "preset.xml";
inline constexpr std::string_view SkinFolder = "skin";
inline constexpr std::string_view SkinFile = "skin.ini";
// The language file is the executable's name with one of these extensions, the first found.
inline constexpr std::string_view LanguageFileExtension = ".sib";
inline constexpr std::string_view LanguageFileFallbackExtension = ".sil";
// The about box's credits, its default licence agreement and its backdrop.
inline constexpr std::string_view CreditsDocument = "About.rtf";
inline constexpr std::string_view LicenceDocument = "License Agreement.rtf";
inline constexpr std::string_view AboutBackdrop = "AboutBack.jpg";
// The splash pictures of the editions, one PNG each in this folder.
inline constexpr std::string_view SplashFolder = "splash";
// The device tree's pictures: "large" and "small" folders of PNGs named after each picture.
inline constexpr std::string_view DevicePicturesFolder = "devices";
}  // namespace beside

}  // namespace persisted
