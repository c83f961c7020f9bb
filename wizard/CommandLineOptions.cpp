/*
 * Turns the main window's arguments into its options by testing every argument after the program
 * path. Each is tested in turn against the edition options, the two thread switches, then
 * `exists`.
 */
#include "wizard/CommandLineOptions.h"

#include "wizard/Editions.h"

CommandLineOptions ParseCommandLineArguments(const std::vector<std::string>& arguments,
                                             const std::function<bool(const std::string&)>& exists)
{
    CommandLineOptions options;
    // Index 0 is skipped as the program path. A later match overwrites an earlier one, so
    // "-md:psp" followed by "-md:xbox" leaves the Xbox edition.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (const Edition* edition = EditionInArgument(argument)) {
            options.deviceMode = edition->deviceMode;
            options.titleId = edition->titleId;
        } else if (argument.find("-th:1") != std::string::npos) {
            options.forceOneThread = true;
        } else if (argument.find("-th:2") != std::string::npos) {
            options.forceMultiThread = true;
        } else if (!argument.empty() && exists(argument)) {
            // Empty arguments never reach `exists`.
            options.source = argument;
        }
    }
    return options;
}
