#include "converter/TempRunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qorvel::converter {

TempRunFolder::~TempRunFolder() { Remove(); }

bool TempRunFolder::Create(const std::string& parent)
{
    Remove();
    if (parent.empty()) return false;
    std::string pattern = parent;
    if (pattern.back() != '/') pattern += '/';
    pattern += "QorvelParts-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder with mode 0700 under a name no one could have planted.
    if (!::mkdtemp(name.data())) return false;
    Path = std::string(name.data()) + '/';
    return true;
}

void TempRunFolder::Remove()
{
    if (Path.empty()) return;
    const std::string folder = Path.substr(0, Path.size() - 1);
    Path.clear();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // Entries are removed relative to the folder we opened: a name never leads elsewhere.
    if (DIR* dir = ::fdopendir(::dup(fd))) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        for (const auto& name : names) ::unlinkat(fd, name.c_str(), 0);
    }
    ::close(fd);
    ::rmdir(folder.c_str());
}

}  // namespace qorvel::converter
