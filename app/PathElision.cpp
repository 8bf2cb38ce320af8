#include "app/PathElision.h"

#include <vector>

namespace {

const std::string kEllipsis = "...";

std::vector<std::string> SplitFolders(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t slash = text.find('/'); slash != std::string::npos; slash = text.find('/', start)) {
        parts.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// "name" shortened from its end until "name..." fits; "..." alone at the least.
std::string ElideName(const std::string& name, const std::function<bool(const std::string&)>& fits)
{
    if (fits(name))
        return name;
    for (std::size_t length = name.size(); length-- > 0;) {
        // Never cut inside a UTF-8 sequence.
        if ((static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            continue;
        const std::string candidate = name.substr(0, length) + kEllipsis;
        if (fits(candidate))
            return candidate;
    }
    return kEllipsis;
}

} // namespace

std::string ElidePath(const std::string& path, const std::function<bool(const std::string&)>& fits)
{
    if (fits(path))
        return path;
    const bool rooted = !path.empty() && path.front() == '/';
    const std::vector<std::string> parts = SplitFolders(rooted ? path.substr(1) : path);
    const std::string root = rooted ? "/" : "";
    // parts holds the folders and, last, the file name; drop folders from the front.
    for (std::size_t dropped = 1; dropped < parts.size(); ++dropped) {
        std::string candidate = root + kEllipsis;
        for (std::size_t i = dropped; i < parts.size(); ++i)
            candidate += "/" + parts[i];
        if (fits(candidate))
            return candidate;
    }
    return ElideName(parts.back(), fits);
}
