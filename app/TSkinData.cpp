#include "app/TSkinData.h"

#include "app/PersistedNames.h"
#include "app/SkinControls.h"
#include "app/TLanguageData.h"

TSkinData* SkinData = nullptr;

TSkinData::TSkinData(const std::filesystem::path& executablePath) : GlobalSkinData(SkinControls::Instance())
{
    SkinData = this;
    GlobalResourceData.SetCharSet(qorvel::skin::TspResourceStrData::CharSet::ShiftJis);
    GlobalSkinData.LoadFromFile(SkinFileBeside(executablePath));
    if (UsesJapaneseCharSet(TLanguageData::ReadCurLang())) GlobalSkinData.SetResourceStrData(&GlobalResourceData);
}

TSkinData::~TSkinData()
{
    if (SkinData == this) SkinData = nullptr;
}

std::filesystem::path TSkinData::SkinFileBeside(const std::filesystem::path& executablePath)
{
    return executablePath.parent_path() / persisted::beside::SkinFolder / persisted::beside::SkinFile;
}

bool TSkinData::UsesJapaneseCharSet(int curLang)
{
    return static_cast<unsigned>(curLang - 6) < 2u;
}
