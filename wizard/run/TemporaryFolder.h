#pragma once

#include <string>

// The converter's private folder for its part files.
namespace temporaryfolder {

// Creates "QorvelTemp" followed by this process's id and an unpredictable suffix inside `base`,
// readable by this user only; the folder with a trailing "/", or empty when it cannot be made.
std::string Create(const std::string& base);
// Deletes a folder made by Create with everything in it, without following links.
void Remove(const std::string& folder);

// Deletes the folders in `base` that Create made for instances no longer running, as an
// instance killed before it could clean up leaves them. Only real folders of this user named
// as Create names them go, and only when no process has the id in the name; anything else,
// links included, stays. The number of folders removed.
int RemoveAbandoned(const std::string& base);

}  // namespace temporaryfolder
