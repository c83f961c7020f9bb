#pragma once

#include "platform/skin/IniText.h"
#include "platform/skin/TspDataSkinControl.h"
#include "platform/skin/TspResourceStrData.h"

#include <QImage>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qorvel::skin {

class SkinControlCodec;
class TspSkinData;

namespace detail {
struct ListenerBook;
}

// A change listener's registration. Windows and data modules are torn down in either order, so
// this ends the registration safely whichever side goes first, and tells its holder whether the
// skin data it listens to still exists.
class SkinListener {
public:
    SkinListener() = default;
    ~SkinListener() { Reset(); }
    SkinListener(SkinListener&& other) noexcept;
    SkinListener& operator=(SkinListener&& other) noexcept;
    SkinListener(const SkinListener&) = delete;
    SkinListener& operator=(const SkinListener&) = delete;

    // Stops listening; harmless when the skin data is gone or nothing was registered.
    void Reset();
    // The skin data listened to; null once it is destroyed, or when nothing is registered.
    TspSkinData* Data() const;

private:
    friend class TspSkinData;
    std::weak_ptr<detail::ListenerBook> book_;
    int id_ = 0;
};

// A loaded skin: its ini-style text, its pictures and the control list of descriptors that
// every skinned control looks its settings up in by name.
//
// Skin text: the section PICTURES lists the pictures ("count", then "0", "1", ... each a file
// name in the skin's folder); SKINCONTROLS lists the descriptors (see SkinControlCodec); any
// other section is kept as read and written back unchanged.
class TspSkinData {
public:
    explicit TspSkinData(const SkinControlCodec& codec);
    ~TspSkinData();
    TspSkinData(const TspSkinData&) = delete;
    TspSkinData& operator=(const TspSkinData&) = delete;

    // Loads "skin.ini"-style text from a file, its pictures from the file's folder. A file that
    // cannot be read leaves the skin empty and answers false; damaged content loads as far as
    // it can (see the value readers).
    bool LoadFromFile(const std::filesystem::path& path);
    void LoadFromText(std::string_view text, const std::filesystem::path& pictureFolder);
    void SaveToCustomIniFile(IniText& file) const;
    std::string SaveToText() const;
    void ClearAll();

    bool Empty() const { return ctrlList_.empty() && file_.sectionNames().empty(); }
    const std::filesystem::path& Folder() const { return folder_; }
    // A colour of the skin's SKINCOLORS section ("cBtnFace", "cWindow", ...); `fallback` when
    // the skin has none of that name.
    SkinColor GetSkinColor(std::string_view name, SkinColor fallback) const;
    // Every section of the loaded text, for the looks that read sections of their own.
    const IniText& File() const { return file_; }

    // The control list, in entry order; the skin owns the descriptors.
    const std::vector<std::unique_ptr<TspDataSkinControl>>& CtrlList() const { return ctrlList_; }
    void AddCtrl(std::unique_ptr<TspDataSkinControl> ctrl) { ctrlList_.push_back(std::move(ctrl)); }
    // Index of the first descriptor whose IDName equals `name` exactly, -1 when none.
    int GetControlIndex(std::string_view name) const;
    const TspDataSkinControl* Ctrl(int index) const;
    // The descriptor named `name` when it is a T (or derived from T); null otherwise.
    template <class T>
    const T* FindCtrl(std::string_view name) const
    {
        return dynamic_cast<const T*>(Ctrl(GetControlIndex(name)));
    }

    // Splits a control-list entry at its first colon; both parts empty when it has none.
    static void GetObjectTypeName(std::string_view entry, std::string& name, std::string& type);

    // The picture at `index`; a null image for an index out of range or a picture that failed.
    const QImage& Picture(int index) const;
    // A part of a picture, cut out; null when either is missing or empty.
    QImage PicturePart(int index, const Rect& rect) const;

    // Texts and character set for the skin's own windows; the built-in English ones unless set.
    const TspResourceStrData& ResourceStrData() const { return resourceStrData_ ? *resourceStrData_ : builtInStrings_; }
    void SetResourceStrData(const TspResourceStrData* data) { resourceStrData_ = data; }

    // `listener` is called after every load, once the control list is complete, and once more
    // from the destructor (the registration's Data() is null by then), for as long as the answer
    // is kept.
    [[nodiscard]] SkinListener AddChangeListener(std::function<void()> listener);

private:
    void loadPictures();
    void announce();

    const SkinControlCodec& codec_;
    IniText file_;
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<TspDataSkinControl>> ctrlList_;
    std::map<int, QImage> pictures_;  // by list number; a sparse list stays small
    TspResourceStrData builtInStrings_;
    const TspResourceStrData* resourceStrData_ = nullptr;
    std::shared_ptr<detail::ListenerBook> listeners_;
};

}  // namespace qorvel::skin
