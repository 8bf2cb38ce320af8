// An INI settings file held whole in memory: sections, keys and comments the
// program does not know survive a rewrite, and the file on disk is replaced
// only once the new text is completely written.
#pragma once

#include <memory>
#include <string>

class IniFile {
public:
    // Reads the file when it exists; a missing or unreadable file, or one that
    // is not INI text, reads as empty (an unreadable one or one not INI text
    // then refuses to be rewritten, so that nothing it holds is lost).
    explicit IniFile(std::string path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // A value that is not a whole decimal number (optionally signed) reads as fallback.
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void EraseSection(const std::string& section);

    // Writes the whole file atomically, as a file of the program's own accord:
    // only a file its user owns (AtomicFile.h). Raises the platform's file
    // error when it cannot or may not be written, leaving the file as it was.
    void UpdateFile() const;

private:
    struct Contents;
    std::string path_;
    std::unique_ptr<Contents> contents_;
    std::string loadError_; // why a file that exists could not be read
};
