#pragma once

// The names SetAdditionalParam and GetAdditionalParam take, spelled once for the converter and
// for everyone who sets a job on it: a misspelt name is silently ignored at run time, here it
// is a compile error.
namespace qorvel::converter::param {

inline constexpr const char* QTFileType = "QTFileType";
inline constexpr const char* DVDSubPictureStreamIndex = "DVDSubPictureStreamIndex";
inline constexpr const char* VideoTrackNumber = "VideoTrackNumber";
inline constexpr const char* CropLeft = "CropLeft";
inline constexpr const char* CropTop = "CropTop";
inline constexpr const char* CropRight = "CropRight";
inline constexpr const char* CropBottom = "CropBottom";
inline constexpr const char* CropEnable = "CropEnable";
inline constexpr const char* CropScale = "CropScale";
// Sizes in DestinationFileMaxSize count kilobytes instead of bytes.
inline constexpr const char* FileMaxSizeInKB = "FileMaxSizeInKB";

}  // namespace qorvel::converter::param
