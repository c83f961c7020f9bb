#pragma once

#include <string>

// The converter's private folder for its part files.
namespace temporaryfolder {

// Creates "QorvelTemp" with an unpredictable suffix inside `base`, readable by this user only;
// the folder with a trailing "/", or empty when it cannot be made.
std::string Create(const std::string& base);
// Deletes a folder made by Create with everything in it, without following links.
void Remove(const std::string& folder);

}  // namespace temporaryfolder
