#pragma once

#include <string>

// The per-user work folder with a trailing "/": $XDG_DATA_HOME/Telvix/Cliprunner/ (else
// ~/.local/share/...), or the executable's folder when neither can be found. Computed on each
// call and not created here.
std::string WorkFolderPath();

// The folder of the running executable, with a trailing "/".
std::string ExecutableFolderPath();
