/*
 * Sets up the program-wide skin. It registers itself in the global SkinData pointer, loads the
 * skin file found beside the executable, and for languages that use the Japanese character set
 * attaches the resource strings and puts a CJK font first. In a widget application it also
 * installs a style that draws from the skin, and on destruction it swaps that style for Fusion
 * before the skin is gone.
 */
#include "app/TSkinData.h"

#include "app/PersistedNames.h"
#include "app/SkinControls.h"
#include "app/TLanguageData.h"
#include "platform/skin/SkinStyle.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

TSkinData* SkinData = nullptr;

TSkinData::TSkinData(const std::filesystem::path& executablePath) : GlobalSkinData(SkinControls::Instance())
{
    SkinData = this;
    GlobalResourceData.SetCharSet(qorvel::skin::TspResourceStrData::CharSet::ShiftJis);
    GlobalSkinData.LoadFromFile(SkinFileBeside(executablePath));
    const bool japanese = UsesJapaneseCharSet(TLanguageData::ReadCurLang());
    if (japanese) GlobalSkinData.SetResourceStrData(&GlobalResourceData);

    // Without a QApplication, neither the style nor the font is set.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    style_ = new qorvel::skin::SkinStyle(GlobalSkinData);
    QApplication::setStyle(style_);
    if (japanese) {
        // The Japanese character set of the skin's texts: a CJK font first, the usual one after.
        QFont font = QApplication::font();
        font.setFamilies({QStringLiteral("Noto Sans CJK JP"), font.family()});
        QApplication::setFont(font);
    }
}

TSkinData::~TSkinData()
{
    // The style draws from GlobalSkinData, which goes with this module.
    if (style_ && qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::style() == style_)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (SkinData == this) SkinData = nullptr;
}

std::filesystem::path TSkinData::SkinFileBeside(const std::filesystem::path& executablePath)
{
    return executablePath.parent_path() / persisted::beside::SkinFolder / persisted::beside::SkinFile;
}

// Subtracting 6 and comparing as unsigned accepts exactly 6 and 7: 5 wraps to a huge value and
// fails, 6 and 7 give 0 and 1, and 8 gives 2, which fails.
bool TSkinData::UsesJapaneseCharSet(int curLang) { return static_cast<unsigned>(curLang - 6) < 2u; }
