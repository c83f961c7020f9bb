/*
 * Holds a loaded skin: its ini text, its pictures read from the skin's folder, and the descriptors
 * a codec builds from the text. Each load clears everything, reads the text, sets the folder,
 * loads the pictures, has the codec fill the control list, and then announces the change.
 * Registrations reach the listener book only through weak pointers, so a registration and the skin
 * data can be destroyed in either order.
 */
#include "platform/skin/TspSkinData.h"

#include "platform/skin/SkinControlCodec.h"
#include "platform/skin/SkinValues.h"

#include <QImageReader>

#include <algorithm>
#include <utility>

namespace qorvel::skin {

namespace {

constexpr std::string_view kPictures = "PICTURES";

// A picture is a plain file name in the skin's folder: a damaged or hostile skin cannot make
// the program read files elsewhere.
bool isPlainFileName(std::string_view name)
{
    // Rejects the empty name, the two dot names, and any name holding a slash, backslash or NUL.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

const QImage& nullImage()
{
    // A static null image lets Picture return a reference even for an index that has no picture.
    static const QImage image;
    return image;
}

}  // namespace

namespace detail {
// The skin data holds this book through a shared pointer and each registration holds a weak one,
// so registrations can still find it, now ownerless, after the skin is gone.
struct ListenerBook {
    TspSkinData* owner = nullptr;
    std::vector<std::pair<int, std::function<void()>>> entries;
    int nextId = 1;
};
}  // namespace detail

TspSkinData::TspSkinData(const SkinControlCodec& codec)
    : codec_(codec), listeners_(std::make_shared<detail::ListenerBook>())
{
    listeners_->owner = this;
}

TspSkinData::~TspSkinData()
{
    // Holders drop what they took from us (descriptors, pictures) while they can still hear it;
    // registrations that outlive us then find the book empty and ownerless.
    listeners_->owner = nullptr;
    // owner is cleared before this last call, so each listener sees Data() return null.
    announce();
    listeners_->entries.clear();
}

bool TspSkinData::LoadFromFile(const std::filesystem::path& path)
{
    auto file = IniText::fromFile(path);
    if (!file) {
        qCWarning(lcSkin).noquote() << "cannot read the skin" << QString::fromStdString(path.string());
        // A failed read still empties the skin and tells the listeners, so none of them keeps
        // drawing from the old skin.
        ClearAll();
        announce();
        return false;
    }
    ClearAll();
    file_ = std::move(*file);
    // The folder must be set before the pictures load, because each picture name is joined to it.
    folder_ = path.parent_path();
    loadPictures();
    codec_.ReadCtrls(*this, file_);
    announce();
    return true;
}

void TspSkinData::LoadFromText(std::string_view text, const std::filesystem::path& pictureFolder)
{
    ClearAll();
    file_ = IniText::fromText(text);
    folder_ = pictureFolder;
    loadPictures();
    codec_.ReadCtrls(*this, file_);
    announce();
}

void TspSkinData::SaveToCustomIniFile(IniText& file) const
{
    for (const auto& section : file_.sectionNames())
        for (const auto& entry : file_.entries(section)) file.appendEntry(section, entry.key, entry.value);
    codec_.WriteCtrls(*this, file);
}

std::string TspSkinData::SaveToText() const
{
    IniText file;
    SaveToCustomIniFile(file);
    return file.toText();
}

void TspSkinData::ClearAll()
{
    ctrlList_.clear();
    pictures_.clear();
    file_.clear();
    folder_.clear();
}

SkinColor TspSkinData::GetSkinColor(std::string_view name, SkinColor fallback) const
{
    // readInteger accepts decimal, or hexadecimal after 0x or $, and logs a value it cannot parse
    // and returns fallback.
    return readInteger(file_, "SKINCOLORS", name, fallback);
}

int TspSkinData::GetControlIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < ctrlList_.size(); ++i)
        if (ctrlList_[i]->IDName == name) return static_cast<int>(i);
    return -1;
}

const TspDataSkinControl* TspSkinData::Ctrl(int index) const
{
    // A -1 from GetControlIndex lands here and gives null, which FindCtrl passes through its
    // dynamic_cast.
    if (index < 0 || static_cast<std::size_t>(index) >= ctrlList_.size()) return nullptr;
    return ctrlList_[static_cast<std::size_t>(index)].get();
}

void TspSkinData::GetObjectTypeName(std::string_view entry, std::string& name, std::string& type)
{
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos) {
        name.clear();
        type.clear();
        return;
    }
    // For "btn:button" the name is "btn" and the type "button"; for "a:b:c" the type keeps "b:c".
    name = std::string(entry.substr(0, colon));
    type = std::string(entry.substr(colon + 1));
}

const QImage& TspSkinData::Picture(int index) const
{
    auto it = pictures_.find(index);
    return it == pictures_.end() ? nullImage() : it->second;
}

QImage TspSkinData::PicturePart(int index, const Rect& rect) const
{
    const QImage& picture = Picture(index);
    if (picture.isNull() || rect.isEmpty()) return {};
    return picture.copy(rect.toQRect());
}

void TspSkinData::loadPictures()
{
    const int32_t count = readInteger(file_, kPictures, "count", 0);
    for (const auto& [index, name] : file_.numberedValues(kPictures, count)) {
        if (!isPlainFileName(name)) {
            qCWarning(lcSkin).noquote() << "skin picture" << index << "is not a file name in the skin's folder:"
                                        << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
            continue;
        }
        const auto path = folder_ / std::string(name);
        QImageReader reader(QString::fromStdString(path.string()));
        QImage image = reader.read();
        if (image.isNull())
            qCWarning(lcSkin).noquote() << "cannot read skin picture" << QString::fromStdString(path.string()) << ":"
                                        << reader.errorString();
        // A picture that failed to read is still stored, as a null image, so Picture answers null
        // for it just as it does for an index that was never listed.
        pictures_[index] = std::move(image);
    }
}

SkinListener TspSkinData::AddChangeListener(std::function<void()> listener)
{
    SkinListener registration;
    registration.id_ = listeners_->nextId++;
    registration.book_ = listeners_;
    listeners_->entries.emplace_back(registration.id_, std::move(listener));
    return registration;
}

void TspSkinData::announce()
{
    const auto book = listeners_;
    // A listener may end its own or another's registration while we call round.
    std::vector<int> ids;
    // All ids are taken first, and each is looked up again before its call. A registration ended
    // mid-round is therefore skipped, and one added mid-round waits for the next round.
    for (const auto& entry : book->entries) ids.push_back(entry.first);
    for (int id : ids) {
        auto it =
            std::find_if(book->entries.begin(), book->entries.end(), [id](const auto& e) { return e.first == id; });
        if (it == book->entries.end()) continue;
        // The function is copied before the call, because the call may erase its own entry and
        // leave the iterator dangling.
        const auto listener = it->second;
        listener();
    }
}

SkinListener::SkinListener(SkinListener&& other) noexcept
    : book_(std::move(other.book_)), id_(std::exchange(other.id_, 0))
{
    // The moved-from registration is left with no book and id 0, so its destructor erases nothing.
    other.book_.reset();
}

SkinListener& SkinListener::operator=(SkinListener&& other) noexcept
{
    if (this != &other) {
        Reset();
        book_ = std::move(other.book_);
        other.book_.reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void SkinListener::Reset()
{
    if (auto book = book_.lock())
        std::erase_if(book->entries, [id = id_](const auto& entry) { return entry.first == id; });
    book_.reset();
    id_ = 0;
}

TspSkinData* SkinListener::Data() const
{
    auto book = book_.lock();
    return book ? book->owner : nullptr;
}

}  // namespace qorvel::skin
