// The character editor's figures, on the offscreen platform: a repaint of a
// 48 x 48 character at 16x with the pixel grid and the index numbers (the
// picture changed, so composed anew, and unchanged), a mouse move of a pencil
// stroke until the canvas has painted it through the real event loop, and
// the opening of the editor window until its canvas is first painted.
#include "app/CharacterCanvas.h"
#include "app/TfrmCharacter.h"
#include "app/TfrmMain.h"
#include "editors/game/DemoFiles.h"
#include "editors/page/Editors.h"
#include "editors/game/FileWrite.h"
#include "editors/game/UnitLayout.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kCharacter = 0x46; // 48 x 48

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "CharacterEditorBench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every window it cannot raise it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QApplication application(argc, argv);
    return application;
}

TCharacterArt DemoCharacter()
{
    return ReadCharacterArt(kUnitLayout, MakeDemoFile(kUnitLayout), kCharacter);
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The main window on a fresh folder holding the demo UNIT.BIN, at the character.
struct OpenWindow {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vxr-bench-" + std::to_string(getpid()));
    std::unique_ptr<TfrmMain> window;

    OpenWindow()
    {
        Application();
        std::filesystem::create_directories(folder);
        const std::string bin = (folder / "UNIT.BIN").string();
        WriteFileAtomically(bin, MakeDemoFile(kUnitLayout));
        window = std::make_unique<TfrmMain>(TStartup{folder.string()});
        window->show();
        window->Editors().OpenFile(TPage::UNIT, bin);
        window->Editors().NoChange(TPage::UNIT, kCharacter);
    }
    ~OpenWindow()
    {
        window.reset();
        std::filesystem::remove_all(folder);
    }
};

void WaitForPaint(const PaintCounter& counter, int before)
{
    while (counter.Count == before)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CanvasRepaint16xChanged(benchmark::State& state)
{
    Application();
    TCharacterCanvas canvas;
    TCharacterArt art = DemoCharacter();
    canvas.SetZoom(16);
    canvas.SetArt(art, art.Palettes[0]);
    QImage target(canvas.size(), QImage::Format_RGB32);
    int index = 0;
    for (auto _ : state) {
        art.Set({10, 10}, std::uint8_t(++index & 15));
        canvas.SetArt(art, art.Palettes[0]);
        canvas.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(CanvasRepaint16xChanged)->Unit(benchmark::kMillisecond);

void CanvasRepaint16xUnchanged(benchmark::State& state)
{
    Application();
    TCharacterCanvas canvas;
    const TCharacterArt art = DemoCharacter();
    canvas.SetZoom(16);
    canvas.SetArt(art, art.Palettes[0]);
    QImage target(canvas.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        canvas.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(CanvasRepaint16xUnchanged)->Unit(benchmark::kMillisecond);

// A pencil stroke at 16x: each mouse move is posted to the event loop, which
// runs until the canvas has painted the stroke's new pixels.
void MouseMoveToRepaint16x(benchmark::State& state)
{
    OpenWindow open;
    open.window->EditCharacter();
    TfrmCharacter* editor = open.window->CharacterEditor();
    TCharacterCanvas& canvas = editor->Canvas();
    editor->Action("actZoomIn")->trigger();
    while (canvas.Zoom() < 16)
        editor->Action("actZoomIn")->trigger();
    PaintCounter counter;
    canvas.installEventFilter(&counter);
    QCoreApplication::processEvents();
    const auto post = [&canvas](QEvent::Type type, TArtPoint pixel, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at = canvas.CentreOf(pixel);
        QCoreApplication::postEvent(&canvas, new QMouseEvent(type, at, canvas.mapToGlobal(at), button, held, {}));
    };
    post(QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const int before = counter.Count;
        ++step;
        post(QEvent::MouseMove, {step % 48, (step / 48) % 48}, Qt::NoButton, Qt::LeftButton);
        WaitForPaint(counter, before);
    }
    post(QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
}
BENCHMARK(MouseMoveToRepaint16x)->Unit(benchmark::kMillisecond);

// From Edit > Edit Character... to the first painted canvas of a new editor.
void OpenEditor(benchmark::State& state)
{
    OpenWindow open;
    for (auto _ : state) {
        open.window->EditCharacter();
        TfrmCharacter* editor = open.window->CharacterEditor();
        PaintCounter counter;
        editor->Canvas().installEventFilter(&counter);
        WaitForPaint(counter, 0);
        state.PauseTiming();
        editor->close();
        delete editor;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenEditor)->Unit(benchmark::kMillisecond);

} // namespace
