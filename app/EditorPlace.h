// Where the character editor window was last and how large, kept in
// QUILMOTE.ini beside the main window's place, read at start and written at
// exit with it.
#pragma once

#include <optional>
#include <string>

struct TEditorPlace {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Nothing when the file holds no place (or an empty one).
std::optional<TEditorPlace> ReadEditorPlace(const std::string& appPath);
// Raises the platform's file error when the file cannot be written.
void WriteEditorPlace(const std::string& appPath, const TEditorPlace& place);
