/*
 * Lowercases ASCII text and tests file extensions without regard to case, looking only at the name
 * after the last slash.
 */
#include "platform/TextCase.h"

#include <algorithm>
#include <cctype>

std::string LowerCase(std::string text)
{
    // Passing each byte as unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool HasExtension(const std::string& path, const std::string& extension)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() >= extension.size() &&
           LowerCase(name.substr(name.size() - extension.size())) == LowerCase(extension);
}
