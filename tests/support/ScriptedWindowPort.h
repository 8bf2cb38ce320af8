// The window as the editor tests see it: boxes and dialogs are answered from a
// script, and everything the editors do to the window is recorded, both as
// the state a user would see and as a log of events in order.
#pragma once

#include "editors/page/WindowPort.h"
#include "qvdib/QvDIB.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The boxes of a port: each warning or question takes the next scripted
// answer (true is OK or Yes). A box nobody scripted fails the test and is
// answered Cancel or No.
template <class Port> class ScriptedBoxesFor : public Port {
public:
    bool ShowWarning(const std::string& text) override { return Answer("warning:" + text); }
    void ShowError(const std::string& text) override { Log("error:" + text); }

    // The boxes shown, "warning:", "question:" or "error:" and the text.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const std::string& event : events)
            if (event.rfind("warning:", 0) == 0 || event.rfind("question:", 0) == 0 || event.rfind("error:", 0) == 0)
                boxes.push_back(event);
        return boxes;
    }

    std::deque<bool> answers;
    std::vector<std::string> events;

protected:
    void Log(const std::string& event) { events.push_back(event); }
    bool Answer(const std::string& box)
    {
        Log(box);
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted box: " << box;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A port of boxes only, for the file checks.
using ScriptedBoxes = ScriptedBoxesFor<MessageBoxPort>;

// The controls of a page that a file's open enables: the character list, the
// palette group and the buttons of the page's "Actions" group (SaveW4 on the
// WLDFACE.BIN page only).
enum class TPageControl { No, Palettes, SaveBmp, SavePal, LoadBmp, LoadPal, Save, SaveW4 };

class ScriptedWindowPort : public ScriptedBoxesFor<WindowPort> {
public:
    // What a page shows, as the window would from the views and pictures given.
    struct PageState {
        TPageMarker marker = TPageMarker::NoFile;
        std::string label = "未選択";
        std::array<bool, 8> enabled{}; // by TPageControl
        std::array<bool, 3> radioEnabled{true, true, true};
        int radio = -1;
        std::vector<std::string> items;
        int combo = -1;
        bool focused = false;
        std::unique_ptr<TQvDIB> preview;
        int previewDraws = 0;
        bool front = false;
        std::vector<std::unique_ptr<TQvDIB>> thumbnails;
        int thumbnailChosen = -1;
        bool canUndo = false;
        bool canRedo = false;
    };

    // Answers to the save question, which is logged as the warning box it is;
    // one nobody scripted fails the test and is answered Cancel.
    std::deque<TSaveAnswer> saveAnswers;
    // Dialog answers: a path chooses that file, nullopt cancels.
    std::deque<std::optional<std::string>> files;
    // The file type every dialog reports as chosen; -1 leaves what the command set.
    int chosenFilter = -1;
    // New-art previews: true for OK, with these options; what each said of other palettes.
    std::deque<bool> newArtAnswers;
    TNewArtOptions newArtOptions;
    std::vector<bool> newArtOthers;
    // The settings of each dialog as it was shown, in order.
    std::vector<std::pair<TFileDialog, TFileDialogSettings>> shownDialogs;
    std::string status;
    std::string roundingReport;
    // The paths given to the recent files, in the order given.
    std::vector<std::string> recentFiles;
    std::array<PageState, 2> pages;
    std::array<TFileDialogSettings, 3> dialogs;

    PageState& Page(TPage page) { return pages[std::size_t(page)]; }
    bool Enabled(TPage page, TPageControl control) { return Page(page).enabled[std::size_t(control)]; }

    // Events of the kinds given by prefix ("status:", "dialog:", ...), in order.
    std::vector<std::string> EventsOf(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& event : events)
            if (event.rfind(prefix, 0) == 0)
                found.push_back(event);
        return found;
    }

    bool AskQuestion(const std::string& text) override { return Answer("question:" + text); }
    TSaveAnswer AskToSave(const std::string& question) override
    {
        Log("warning:" + question);
        return NextAnswer(saveAnswers, question, TSaveAnswer::Cancel);
    }
    // The questions with Yes, No and Cancel take the next of threeWay; one
    // nobody scripted fails the test and is answered Cancel.
    std::deque<TYesNoCancel> threeWay;
    TYesNoCancel AskYesNoCancel(const std::string& text) override
    {
        Log("question:" + text);
        return NextAnswer(threeWay, text, TYesNoCancel::Cancel);
    }
    // The next scripted answer; a question nobody scripted fails the test.
    template <class Answer>
    static Answer NextAnswer(std::deque<Answer>& answers, const std::string& question, Answer unscripted)
    {
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted question: " << question;
            return unscripted;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void SetStatusText(const std::string& text) override
    {
        status = text;
        Log("status:" + text);
    }
    void ShowPage(TPage page, const TPageView& view) override
    {
        PageState& state = Page(page);
        state.marker = view.Marker;
        if (!view.File.empty())
            state.label = view.File;
        for (std::size_t control = 0; control < state.enabled.size(); ++control)
            state.enabled[control] = view.Enabled && (page == TPage::WLDF || control != std::size_t(TPageControl::SaveW4));
        state.items = view.Characters;
        state.combo = view.Character;
        state.radioEnabled = {true, view.PalettesOffered >= 2, view.PalettesOffered >= 3};
        state.radio = view.Palette;
        state.canUndo = view.CanUndo;
        state.canRedo = view.CanRedo;
    }
    void ShowPictures(TPage page, const TPagePictures& pictures) override
    {
        PageState& state = Page(page);
        if (!state.preview)
            state.preview = std::make_unique<TQvDIB>();
        state.preview->Assign(&pictures.Preview);
        ++state.previewDraws;
        Log("preview");
        state.thumbnails.clear();
        for (const TQvDIB* picture : pictures.Thumbnails) {
            state.thumbnails.push_back(std::make_unique<TQvDIB>());
            state.thumbnails.back()->Assign(picture);
        }
        state.thumbnailChosen = pictures.Chosen;
    }
    void AddRecentFile(const std::string& path) override { recentFiles.push_back(path); }
    void BringPageToFront(TPage page) override
    {
        pages[0].front = page == TPage::UNIT;
        pages[1].front = page == TPage::WLDF;
        Page(page).focused = true;
    }
    TFileDialogSettings& Dialog(TFileDialog dialog) override { return dialogs[std::size_t(dialog)]; }
    bool ExecuteDialog(TFileDialog dialog) override
    {
        static const char* const kNames[] = {"opdF", "opidF", "svdF"};
        Log(std::string("dialog:") + kNames[std::size_t(dialog)]);
        shownDialogs.emplace_back(dialog, Dialog(dialog));
        if (files.empty()) {
            ADD_FAILURE() << "unscripted dialog " << kNames[std::size_t(dialog)];
            return false;
        }
        const std::optional<std::string> chosen = files.front();
        files.pop_front();
        if (!chosen)
            return false;
        Dialog(dialog).FileName = *chosen;
        if (chosenFilter >= 0)
            Dialog(dialog).FilterIndex = chosenFilter;
        return true;
    }
    // The preview of new art: OK with the options of newArtOptions when the
    // next answer is true (none scripted: a failure), Cancel otherwise.
    std::optional<TNewArt> PreviewNewArt(const TNewArtPreview& preview) override
    {
        Log("preview:new art");
        newArtOthers.push_back(preview.OtherPalettes);
        if (newArtAnswers.empty()) {
            ADD_FAILURE() << "unscripted new-art preview";
            return std::nullopt;
        }
        const bool ok = newArtAnswers.front();
        newArtAnswers.pop_front();
        return ok ? std::optional<TNewArt>(preview.Reduce(newArtOptions)) : std::nullopt;
    }
    void SetRoundingReport(const std::string& text) override
    {
        roundingReport = text;
        Log("rounding:" + text);
    }
};
