#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The two work-folder files through which a conversion that ends in a shutdown tells the
// program's next start what happened: "settings.ini" (result and job) and "avifilenames.ini"
// (the outputs). One value per line, each line ended by CR LF.
namespace resultfiles {

std::string FailureSettings(int errorCode);
std::string SuccessSettings(int profileId, int writeOnto, int container);
std::string OutputList(const std::vector<std::string>& outputs);

// Writes "settings.ini" and, when `outputs` is given, "avifilenames.ini" after it, creating the
// folder when missing. False when either could not be written.
bool Write(const std::filesystem::path& workFolder, const std::string& settings,
           const std::vector<std::string>* outputs);

struct Report {
    enum class Kind { Success, Failure, Unreadable } kind = Kind::Unreadable;
    int errorCode = 0;
    int profileId = 0;
    int writeOnto = 0;
    int container = 0;
    std::vector<std::string> outputs;
};

// Reads what the last shutdown run left. Missing files, missing lines and lines that are not
// whole numbers give Unreadable, so the report can still say something general.
Report Read(const std::filesystem::path& workFolder);

}  // namespace resultfiles
