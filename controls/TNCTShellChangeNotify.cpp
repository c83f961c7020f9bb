/*
 * Keeps the watched folders, each with its registered files and their reference counts, and adds
 * or drops a folder's watch on the watcher thread as the folder gains its first file or loses its
 * last. The watcher's callbacks run on its own thread, so each is posted through the dispatcher
 * and reaches directoryChanged or watchGone on the owner thread. Each posted task holds only a
 * weak pointer to self_, so tasks still queued after destruction do nothing. watchGone marks a
 * folder's watch as -1, and the next addFile for that folder watches it again.
 */
#include "controls/TNCTShellChangeNotify.h"

#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/com/qt/QtOwnerThreadDispatcher.h"

namespace qorvel::controls {

// self_ is a heap cell holding this, so the posted tasks can test through a weak_ptr whether the
// notifier still exists.
TNCTShellChangeNotify::TNCTShellChangeNotify(std::shared_ptr<com::OwnerThreadDispatcher> dispatcher)
    : dispatcher_(std::move(dispatcher)), self_(std::make_shared<TNCTShellChangeNotify*>(this))
{
    // The dispatcher is chosen in this order: the one passed in, then the current thread's, then a
    // new Qt dispatcher.
    if (!dispatcher_) dispatcher_ = com::currentDispatcher();
    if (!dispatcher_) dispatcher_ = std::make_shared<com::QtOwnerThreadDispatcher>();

    std::weak_ptr<TNCTShellChangeNotify*> weak = self_;
    // Runs on the watcher thread; the lock of `weak` happens later, on the owner thread, when the
    // task runs.
    auto post = [weak, dispatcher = dispatcher_](int watch, bool gone) {
        dispatcher->post([weak, watch, gone] {
            if (const auto self = weak.lock()) {
                if (gone) (*self)->watchGone(watch);
                else (*self)->directoryChanged(watch);
            }
        });
    };
    TNCTShellChangeTread::Callbacks callbacks;
    callbacks.onElementChanged = [post](int watch) { post(watch, false); };
    callbacks.onElementGone = [post](int watch) { post(watch, true); };
    // Made last, because the thread may call back as soon as it starts, and `post` needs the
    // dispatcher and self_ already set.
    thread_ = std::make_unique<TNCTShellChangeTread>(std::move(callbacks));
}

TNCTShellChangeNotify::~TNCTShellChangeNotify()
{
    // Order matters: expiring self_ first makes queued tasks no-ops, and joining the thread next
    // stops new ones before the folders go.
    self_.reset();
    thread_.reset();  // joins the watcher
    dirs_.clear();
}

bool TNCTShellChangeNotify::addFile(const std::string& fileName)
{
    const std::string name = TNCTDirElement::normalPath(fileName);
    const std::string folder = TNCTDirElement::folderOf(name);
    const int i = findDirElement(folder);
    if (i >= 0) {
        TNCTDirElement* dir = dirs_[static_cast<size_t>(i)].get();
        // A folder whose watch went with it (deleted, then made again) is watched anew.
        if (dir->watch < 0) {
            // If watching fails again, the watch stays -1 and the file is still registered.
            if (const auto watch = thread_->addElement(folder)) dir->watch = *watch;
        }
        return dir->addFile(name);
    }
    auto element = std::make_unique<TNCTDirElement>(folder);
    // The file is added before the watch is tried; when the folder cannot be watched the element
    // is discarded and nothing stays registered.
    return element->addFile(name) && addDirElement(element);
}

bool TNCTShellChangeNotify::releaseFile(const std::string& fileName)
{
    const std::string name = TNCTDirElement::normalPath(fileName);
    const int i = findDirElement(TNCTDirElement::folderOf(name));
    if (i < 0) return false;
    TNCTDirElement* dir = dirs_[static_cast<size_t>(i)].get();
    if (!dir->releaseFile(name)) return false;
    // Releasing the folder's last file drops the element and its watch.
    if (dir->refCount() <= 0) deleteDirElement(i);
    return true;
}

int TNCTShellChangeNotify::findDirElement(const std::string& folder) const
{
    std::string name = TNCTDirElement::normalPath(folder);
    // A trailing slash is appended so that "a/b" and "a/b/" find the same element. The search runs
    // from the end, so the last match wins.
    if (name.empty() || name.back() != '/') name += '/';
    for (int i = getDirElementsCount() - 1; i >= 0; --i) {
        if (dirs_[static_cast<size_t>(i)]->dirName() == name) return i;
    }
    return -1;
}

TNCTDirElement* TNCTShellChangeNotify::getDirElement(int index) const
{
    if (index < 0 || index >= getDirElementsCount()) return nullptr;
    return dirs_[static_cast<size_t>(index)].get();
}

bool TNCTShellChangeNotify::addDirElement(std::unique_ptr<TNCTDirElement>& element)
{
    // On failure `element` is not moved, so it stays with the caller.
    const auto watch = thread_->addElement(element->dirName());
    if (!watch) return false;
    element->watch = *watch;
    dirs_.push_back(std::move(element));
    return true;
}

void TNCTShellChangeNotify::deleteDirElement(int index)
{
    TNCTDirElement* dir = getDirElement(index);
    if (!dir) return;
    // A watch of -1 was already dropped by the kernel, so there is nothing to remove.
    if (dir->watch >= 0) thread_->deleteElement(dir->watch);
    dirs_.erase(dirs_.begin() + index);
}

void TNCTShellChangeNotify::clearDirElements()
{
    while (!dirs_.empty()) deleteDirElement(getDirElementsCount() - 1);
}

void TNCTShellChangeNotify::directoryChanged(int watch)
{
    // A watch names its folder whatever happened to the list since the change was seen; a
    // folder released meanwhile simply is no longer there.
    for (size_t d = 0; d < dirs_.size(); ++d) {
        if (dirs_[d]->watch != watch) continue;
        const std::string dirName = dirs_[d]->dirName();
        if (onDirChange) onDirChange(dirName);
        // The handlers may release files; look each element up again by index.
        for (int f = d < dirs_.size() ? dirs_[d]->getFileElementsCount() - 1 : -1; f >= 0; --f) {
            if (d >= dirs_.size() || dirs_[d]->watch != watch) break;
            TNCTFileElement* file = dirs_[d]->getFileElement(f);
            if (!file || !file->getChanged()) continue;
            const std::string fileName = file->fileName();
            // The name and count are copied before the handler runs, since the handler may release
            // the file and free it.
            const int refCount = file->refCount();
            file->updateFileInfo();
            if (onFileChange) onFileChange(dirName, fileName, refCount);
        }
    }
}

void TNCTShellChangeNotify::watchGone(int watch)
{
    for (auto& dir : dirs_) {
        // Every element with this watch is marked, covering one folder registered under two paths.
        if (dir->watch == watch) dir->watch = -1;
    }
}

}  // namespace qorvel::controls
