#pragma once

#include "controls/TNCTFileElement.h"

#include <memory>
#include <string>
#include <vector>

namespace qorvel::controls {

// One watched folder with the registered files in it. Paths are kept as given (made absolute
// and normal), with their real letter case: two spellings that differ in case are two files.
class TNCTDirElement {
public:
    // `folder` with a trailing "/".
    explicit TNCTDirElement(std::string folder);

    int refCount() const { return refCount_; }
    const std::string& dirName() const { return dirName_; }
    // The watcher's id of the folder; -1 while it is not watched.
    int watch = -1;

    // False when the file does not lie directly in this folder.
    bool addFile(const std::string& fileName);
    bool releaseFile(const std::string& fileName);
    int findFileElement(const std::string& fileName) const;

    // The absolute, lexically normal form of a path, letter case untouched.
    static std::string normalPath(const std::string& path);
    // The folder of a file with a trailing "/".
    static std::string folderOf(const std::string& fileName);

    int getFileElementsCount() const { return static_cast<int>(files_.size()); }
    TNCTFileElement* getFileElement(int index) const;
    void deleteFileElement(int index);
    void clearFileElements();

private:
    int refCount_ = 0;
    std::string dirName_;
    std::vector<std::unique_ptr<TNCTFileElement>> files_;
};

}  // namespace qorvel::controls
