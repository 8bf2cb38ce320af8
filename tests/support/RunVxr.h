// Runs the built vxr program as a user would, inside a test folder, and
// collects its exit code and output.
#pragma once

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The vxr program of the same build: the test program lives in BUILD/tests,
// vxr in BUILD/cli. Found at run time so that no path is compiled in.
inline const std::string& VxrPath()
{
    static const std::string path =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "cli" / "vxr").string();
    return path;
}

inline std::string Text(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    return {bytes.begin(), bytes.end()};
}

// Runs vxr with the arguments (already quoted for the shell, redirections of
// standard input allowed) inside folder; before, when given, is a shell
// command run first in the same shell, such as a resource limit.
inline Outcome Vxr(const TempFolder& folder, const std::string& arguments, const std::string& before = {})
{
    const std::string command = "cd '" + folder.Path().string() + "' && " + (before.empty() ? "" : before + " && ") +
                                "'" + VxrPath() + "' " + arguments +
                                " >'" + (folder / ".out") + "' 2>'" + (folder / ".err") + "'";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = Text(folder / ".out");
    outcome.err = Text(folder / ".err");
    std::filesystem::remove(folder / ".out");
    std::filesystem::remove(folder / ".err");
    return outcome;
}
