// What a press on the character editor's canvas starts and its release ends:
// a stroke of a drawing tool, a pick of the index under the pointer, a
// selection being drawn, or the selection being moved with the secondary
// index left behind it. It keeps the selection between gestures, for the
// editor's commands that act on it. A stroke or a move shows its picture while
// it lasts and hands it over at the release, to be committed as one step.
#pragma once

#include "editors/art/CharacterArt.h"
#include "editors/art/ToolStroke.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The tools of the character editor.
enum class TEditorTool { Pencil, Line, Rectangle, FilledRectangle, Fill, Eyedropper, Select };

// The left button draws with the primary index, the right one with the
// secondary; the select tool answers the left one only.
enum class TCanvasButton { Left, Right, Other };

struct TCanvasPress {
    TEditorTool Tool = TEditorTool::Pencil;
    TArtPoint Pixel;
    TCanvasButton Button = TCanvasButton::Left;
    bool Shift = false; // a rectangle is drawn filled
    bool Alt = false;   // any tool picks the index under the pointer
    std::uint8_t Primary = 1;
    std::uint8_t Secondary = 0; // also what a moved selection leaves behind
};

// The index under the pointer, chosen as the primary or the secondary.
struct TIndexPick {
    int Index = 0;
    bool Secondary = false;
    friend bool operator==(const TIndexPick&, const TIndexPick&) = default;
};

// A finished stroke or move: the picture to commit and its status text.
struct TGestureChange {
    TCharacterArt Art;
    std::string What;
};

class TCanvasGesture {
public:
    // Starts a gesture on the picture; a press while one lasts is ignored. A
    // pick is over at once and returned.
    std::optional<TIndexPick> Press(const TCharacterArt& art, const TCanvasPress& press);
    // The pointer moved with the button held, to a pixel that may lie outside
    // the picture. True when the selection or the picture shown changed.
    bool MoveTo(TArtPoint pixel);
    // The button came up: the change to commit, when the gesture made one.
    std::optional<TGestureChange> Release();
    // Drops the gesture in progress: the picture it began on is gone.
    void Cancel();

    // A stroke or a move lasts, so the picture shown is not the committed one.
    bool Changing() const;
    // The picture as the gesture would leave it now; none before it drew or moved.
    const TCharacterArt* Uncommitted() const;

    const std::optional<TArtRect>& Selection() const { return selection_; }
    void Select(const std::optional<TArtRect>& area) { selection_ = area; }
    // Keeps the part of the selection inside the picture, none when no part is.
    void FitSelection(const TCharacterArt& art);

private:
    struct Selecting {
        TArtPoint Anchor;
        TArtRect Bounds;
    };
    struct Moving {
        TCharacterArt Base;
        TArtRect From;
        TArtPoint Start;
        std::uint8_t LeftBehind = 0;
        std::optional<TCharacterArt> Moved;
        int Changed = 0;
    };

    std::optional<TIndexPick> Pick(const TCharacterArt& art, const TCanvasPress& press) const;
    void StartSelecting(const TCharacterArt& art, const TCanvasPress& press);
    void MoveSelection(Moving& moving, TArtPoint pixel);

    std::variant<std::monostate, TToolStroke, Selecting, Moving> now_;
    std::optional<TArtRect> selection_;
};
