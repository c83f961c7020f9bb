/*
 * A watched folder holding one shared element per file path. addFile and releaseFile normalise the
 * name and refuse files not directly in this folder. They then count references on both the folder
 * and the file, and a file element whose count reaches zero is deleted. Lookups compare normalised
 * paths exactly.
 */
#include "controls/TNCTDirElement.h"

#include <filesystem>
#include <system_error>

namespace qorvel::controls {

TNCTDirElement::TNCTDirElement(std::string folder) : dirName_(std::move(folder)) {}

std::string TNCTDirElement::normalPath(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If absolute fails, the path is kept as given but still normalised.
    if (error) absolute = path;
    return absolute.lexically_normal().string();
}

std::string TNCTDirElement::folderOf(const std::string& fileName)
{
    std::string folder = std::filesystem::path(normalPath(fileName)).parent_path().string();
    // The trailing "/" matches the form of dirName_. Example: "/a/b/c.txt" gives "/a/b/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool TNCTDirElement::addFile(const std::string& name)
{
    const std::string fileName = normalPath(name);
    if (folderOf(fileName) != dirName_) return false;
    const int i = findFileElement(fileName);
    // A new element starts with its one reference from its constructor, so only an existing one
    // needs addRef.
    if (i < 0) files_.push_back(std::make_unique<TNCTFileElement>(fileName));
    else files_[static_cast<size_t>(i)]->addRef();
    ++refCount_;
    return true;
}

bool TNCTDirElement::releaseFile(const std::string& name)
{
    const std::string fileName = normalPath(name);
    if (folderOf(fileName) != dirName_) return false;
    const int i = findFileElement(fileName);
    if (i < 0) return false;
    // The folder count drops only when the file was found.
    --refCount_;
    TNCTFileElement* file = files_[static_cast<size_t>(i)].get();
    file->releaseRef();
    if (file->refCount() == 0) deleteFileElement(i);
    return true;
}

int TNCTDirElement::findFileElement(const std::string& name) const
{
    const std::string fileName = normalPath(name);
    // Scans from the newest entry and normalises again, so callers may pass raw names.
    for (int i = getFileElementsCount() - 1; i >= 0; --i) {
        if (files_[static_cast<size_t>(i)]->fileName() == fileName) return i;
    }
    return -1;
}

TNCTFileElement* TNCTDirElement::getFileElement(int index) const
{
    if (index < 0 || index >= getFileElementsCount()) return nullptr;
    return files_[static_cast<size_t>(index)].get();
}

void TNCTDirElement::deleteFileElement(int index)
{
    // An index out of range is ignored.
    if (getFileElement(index)) files_.erase(files_.begin() + index);
}

void TNCTDirElement::clearFileElements()
{
    while (!files_.empty()) files_.pop_back();
}

}  // namespace qorvel::controls
