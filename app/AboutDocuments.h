#pragma once

#include <string>
#include <string_view>

// Where the about box finds its credits and licence agreement when no installer named them:
// beside the program, where the build puts them, or in the shared data of an installed
// program (<prefix>/share/<program name in lower case>/ beside <prefix>/bin/).
// `programPath` is the program's own file; empty when neither place holds the document.
std::string LocateAboutDocument(std::string_view document, const std::string& programPath);

// The document an installer registered (`registered`, a file) when it exists, else the one
// LocateAboutDocument finds for the running program.
std::string AboutDocumentPath(const std::string& registered, std::string_view document);
