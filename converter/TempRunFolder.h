#pragma once

#include <string>

namespace qorvel::converter {

// The folder that holds one run's part files: made private (mode 0700, unpredictable name)
// inside the temporary folder the client names, which may be shared with other runs, other
// programs or other users. Only this folder is ever written into or emptied, so a file or a
// link that someone else left in the temporary folder is never truncated, written through or
// deleted. Removed with its content when the object goes.
class TempRunFolder {
public:
    TempRunFolder() = default;
    ~TempRunFolder();
    TempRunFolder(const TempRunFolder&) = delete;
    TempRunFolder& operator=(const TempRunFolder&) = delete;

    // Makes a new folder in `parent`; false when `parent` is empty or cannot hold one.
    bool Create(const std::string& parent);
    // Removes the folder and what lies directly in it, following no link; harmless when none.
    void Remove();

    bool IsCreated() const { return !Path.empty(); }
    // The folder's path, ending with a separator.
    const std::string& GetPath() const { return Path; }

private:
    std::string Path;
};

}  // namespace qorvel::converter
