#pragma once

#include <string>
#include <string_view>

// Opens a web address in the user's browser: the program of the browser command registered in
// the registry's classes root (http\shell\open\command), started with the address as its only
// argument, else the desktop's opener. Reports nothing.
void OpenURLInBrowser(std::string_view url);

// The program of a registered browser command: the quoted path at its start, else the text up to
// the first blank (the whole text when it has none).
std::string BrowserProgram(std::string_view command);
