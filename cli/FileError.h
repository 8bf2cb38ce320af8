// A refusal that concerns one file, printed as "vxr: FILE: message (hint)":
// the message (the library's, the platform's or the window's text) as it
// stands, with the file's name before it and a plain hint or reason after it.
#pragma once

#include "cli/Messages.h"
#include "platform/Exceptions.h"

#include <cstring>
#include <exception>
#include <string>

class EFileError : public Exception {
public:
    // reason replaces the message's own hint (see HintFor) when given.
    EFileError(const std::string& file, const std::string& message, const std::string& reason = {})
        : Exception(FileMessage(file, message, reason)), file_(file), original_(message)
    {
    }
    const std::string& File() const { return file_; }
    // The message as it was raised, without name and hint.
    const std::string& Original() const { return original_; }

private:
    std::string file_;
    std::string original_;
};

// The system's reason in words for an error that carries one ("Cannot
// allocate memory"), else empty.
inline std::string SystemReason(const Exception& error)
{
    return error.SystemError() != 0 ? std::strerror(error.SystemError()) : std::string();
}

// Runs work; an exception it raises is raised again as an EFileError that
// names file, unless it already names one, with the system's reason when the
// error carries one.
template <class Work> decltype(auto) ForFile(const std::string& file, Work&& work)
{
    try {
        return work();
    } catch (const EFileError&) {
        throw;
    } catch (const Exception& e) {
        throw EFileError(file, e.what(), SystemReason(e));
    } catch (const std::exception& e) {
        throw EFileError(file, e.what());
    }
}
