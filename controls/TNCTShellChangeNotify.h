#pragma once

#include "controls/TNCTDirElement.h"
#include "controls/TNCTShellChangeTread.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace com {
class OwnerThreadDispatcher;
}

namespace qorvel::controls {

// Tells its owner when registered files have been rewritten. Files are registered and
// released by path and reference-counted; their folders are watched by one thread, and each
// change of a folder raises, on the owner thread, OnDirChange for the folder and then
// OnFileChange for every registered file of it whose stamp changed, the last registered first.
class TNCTShellChangeNotify {
public:
    // Events arrive through `dispatcher`: by default the creating thread's apartment, else the
    // Qt event loop of the creating thread.
    explicit TNCTShellChangeNotify(std::shared_ptr<com::OwnerThreadDispatcher> dispatcher = nullptr);
    ~TNCTShellChangeNotify();
    TNCTShellChangeNotify(const TNCTShellChangeNotify&) = delete;
    TNCTShellChangeNotify& operator=(const TNCTShellChangeNotify&) = delete;

    std::function<void(const std::string& dirName)> onDirChange;
    std::function<void(const std::string& dirName, const std::string& fileName, int refCount)> onFileChange;

    // False, registering nothing, when the file's folder cannot be watched.
    bool addFile(const std::string& fileName);
    // False for a file that is not registered.
    bool releaseFile(const std::string& fileName);
    int findDirElement(const std::string& folder) const;
    int getDirElementsCount() const { return static_cast<int>(dirs_.size()); }
    TNCTDirElement* getDirElement(int index) const;
    // Releases every folder with its watch.
    void clearDirElements();

    // A change of the folder with this watch, on the owner thread.
    void directoryChanged(int watch);

private:
    bool addDirElement(std::unique_ptr<TNCTDirElement>& element);
    void deleteDirElement(int index);
    void watchGone(int watch);

    std::shared_ptr<com::OwnerThreadDispatcher> dispatcher_;
    // Tasks already posted when the notifier goes find this expired and do nothing.
    std::shared_ptr<TNCTShellChangeNotify*> self_;
    std::vector<std::unique_ptr<TNCTDirElement>> dirs_;
    std::unique_ptr<TNCTShellChangeTread> thread_;
};

}  // namespace qorvel::controls
