#pragma once

#include <QString>

#include <string>

// The window's texts are UTF-8 strings until a widget shows them.
inline QString qs(const std::string& text) { return QString::fromStdString(text); }
