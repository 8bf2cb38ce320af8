/*
 * Implements the assignment protocol, change and progress notification, file loading and saving,
 * and a process-wide picture registry. Assign hands the copy to the source's AssignTo, which by
 * default raises a conversion error naming both classes. The registry keeps two maps, one by
 * normalized extension and one by clipboard format. Each entry records its graphic class name, so
 * UnregisterGraphicClass can remove all of a class's entries at once.
 */
#include "platform/Graphic.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <map>

void TPersistent::Assign(const TPersistent* source)
{
    // AssignError never returns, so a null source never reaches the call below.
    if (source == nullptr)
        AssignError(nullptr);
    source->AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent& dest) const
{
    dest.AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const
{
    const std::string sourceName = source == nullptr ? "nil" : source->ClassName();
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

// Only true runs Changed and fires OnChange; clearing the flag notifies no one.
void TGraphic::SetModified(bool value)
{
    if (value)
        Changed();
    else
        modified_ = false;
}

void TGraphic::Changed()
{
    modified_ = true;
    if (OnChange)
        OnChange(*this);
}

void TGraphic::Progress(TProgressStage stage, std::uint8_t percentDone, bool redrawNow, const TRect& rect,
                        const std::string& message)
{
    if (OnProgress)
        OnProgress(*this, stage, percentDone, redrawNow, rect, message);
}

void TGraphic::LoadFromFile(const std::string& fileName)
{
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    LoadFromStream(stream);
}

// Through AtomicFile, as every file the programs write: a failed save leaves
// the previous file whole.
void TGraphic::SaveToFile(const std::string& fileName) const
{
    AtomicFile file(fileName);
    SaveToStream(file);
    file.Commit();
}

namespace {

struct FileFormat {
    std::string description;
    std::string className;
    TPicture::TGraphicFactory factory;
};

struct ClipboardFormat {
    std::string className;
    TPicture::TGraphicFactory factory;
};

struct Registry {
    std::map<std::string, FileFormat> files;
    std::map<std::uint16_t, ClipboardFormat> clipboard;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

std::string Normalized(std::string extension)
{
    // Drops one leading dot before LowerCase, so ".png" and "png" find the same entry.
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    return LowerCase(extension);
}

} // namespace

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  const std::string& className, TGraphicFactory factory)
{
    // Registering an extension again replaces its entry, whichever class held it.
    TheRegistry().files[Normalized(extension)] = {description, className, std::move(factory)};
}

void TPicture::RegisterClipboardFormat(std::uint16_t format, const std::string& className,
                                       TGraphicFactory factory)
{
    // A format registered again is replaced the same way.
    TheRegistry().clipboard[format] = {className, std::move(factory)};
}

void TPicture::UnregisterGraphicClass(const std::string& className)
{
    Registry& registry = TheRegistry();
    // Removes each entry whose class name matches, from both maps.
    std::erase_if(registry.files, [&](const auto& entry) { return entry.second.className == className; });
    std::erase_if(registry.clipboard, [&](const auto& entry) { return entry.second.className == className; });
}

std::unique_ptr<TGraphic> TPicture::CreateForExtension(const std::string& extension)
{
    const auto& files = TheRegistry().files;
    const auto found = files.find(Normalized(extension));
    // An unknown extension gives nullptr; a known one calls its factory for a new graphic each
    // time.
    return found == files.end() ? nullptr : found->second.factory();
}

std::unique_ptr<TGraphic> TPicture::CreateForClipboardFormat(std::uint16_t format)
{
    const auto& clipboard = TheRegistry().clipboard;
    const auto found = clipboard.find(format);
    return found == clipboard.end() ? nullptr : found->second.factory();
}

std::optional<std::string> TPicture::DescriptionOf(const std::string& extension)
{
    const auto& files = TheRegistry().files;
    const auto found = files.find(Normalized(extension));
    // An unregistered extension gives no description, not an empty one.
    if (found == files.end())
        return std::nullopt;
    return found->second.description;
}
