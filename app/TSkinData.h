#pragma once

#include "platform/skin/TspResourceStrData.h"
#include "platform/skin/TspSkinData.h"

#include <filesystem>

class QStyle;

// The program-wide skin, created before any window: every skinned form and control takes its
// looks from `GlobalSkinData`. The skin is the program's own, "skin/skin.ini" with its pictures
// beside the executable. In a widget application the module also makes the skin the look of
// every standard widget (the application style) for as long as it exists.
class TSkinData {
public:
    // `executablePath`: the program's own path; the skin is looked for beside it. A missing or
    // unreadable skin leaves `GlobalSkinData` empty, and the controls draw their plain looks.
    explicit TSkinData(const std::filesystem::path& executablePath);
    ~TSkinData();
    TSkinData(const TSkinData&) = delete;
    TSkinData& operator=(const TSkinData&) = delete;

    static std::filesystem::path SkinFileBeside(const std::filesystem::path& executablePath);
    // CurLang 6 (Japanese) and 7 draw the skin's own texts with the Japanese character set.
    static bool UsesJapaneseCharSet(int curLang);

    qorvel::skin::TspSkinData GlobalSkinData;
    // The skin's own texts in English with the Japanese character set.
    qorvel::skin::TspResourceStrData GlobalResourceData;

private:
    QStyle* style_ = nullptr;  // the application's style while this module exists; Qt owns it
};

// The module of the running program; null before it is created and after it is gone.
extern TSkinData* SkinData;
