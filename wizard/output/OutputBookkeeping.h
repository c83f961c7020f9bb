#pragma once

#include <string>
#include <vector>

// The files an edition's conversions produced, kept so that closing the program can offer to
// delete what was only made for the upload service.
namespace outputbookkeeping {

// Adds each output that exists (the second only for a two-file job) and, for the PSP container
// (5), its thumbnail when that exists; every path is listed once.
void Remember(std::vector<std::string>& list, const std::vector<std::string>& outputs, int outputFormat,
              int outputWidth, int outputHeight);

// Deletes every listed file that still exists, then empties the list. Folders are never
// removed, whatever the list says.
void DeleteListed(std::vector<std::string>& list);

}  // namespace outputbookkeeping
