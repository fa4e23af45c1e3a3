// The canvas during a drag: a spread with 20 photos in a 1600 x 1200 canvas window. While one
// photo is dragged only the overlays are redrawn (level 3: the page image is copied, the
// outline layers cleared and drawn, and combined); a change of the page re-renders it (level
// 2: background and every photo from its preview). Prints the median and spread of each over
// many repaints with the machine's figures; the goals are 4 ms and 16 ms.
//
//   QT_QPA_PLATFORM=offscreen build/bench/fl_canvas_drag [repeats]
#include "bench/SyntheticPhoto.h"
#include "imaging/JpegImage.h"
#include "model/Book.h"
#include "ui/CanvasWnd.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace fl;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
    double median, low, high;
};

Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms[ms.size() * 9 / 10]};
}

class Host : public ui::CanvasHost {
public:
    int GridInterval() const override { return 0; }
    void OnCanvasEdited() override {}
    void OnCanvasDoubleClick(const QPoint&) override {}
    void OnFilesDropped(const std::vector<std::string>&) override {}
};

std::string CpuName() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;

    char folder[] = "/tmp/fl-canvas-drag-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string temp = std::string(folder);
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) {
        const Image24 photo = bench::MakeSyntheticPhoto(3000, 2000, uint32_t(i + 1));
        files.push_back(temp + "/photo" + std::to_string(i) + ".jpg");
        if (!CJpegImage::WriteFromDib(files.back(), photo, 4000000, 0, 0)) return 1;
    }

    CBook book;
    book.NewBook(0);
    PhotoContext context;
    context.tempFolder = temp;
    context.previewLimit = 800;  // a 1600 x 1200 screen
    book.SetPhotoContext(context);
    CPageSet& pages = book.Pages();
    pages.GoTo(1);
    if (pages.AddPhotos(files) != 20) {
        std::fprintf(stderr, "photos could not be placed\n");
        return 1;
    }

    Host host;
    QWidget window;
    window.resize(1600, 1200);
    ui::CCanvasWnd canvas(pages, QStringLiteral("CanvasPage"), &window);
    canvas.SetHost(&host);
    const Rect& surface = pages.CurrentPage()->SurfaceRect();
    canvas.setGeometry(canvas.FitInto(QRect(0, 0, 1600, 1200), 0, {surface.Width(), surface.Height()}));
    window.show();
    canvas.PaintPending();

    // Select and grab the topmost photo.
    const PageItem* item = pages.CurrentPage()->ItemAt(19);
    const Rect r = item->GetRect();
    const double s = pages.DrawScale();
    const QPoint from(int((r.left + r.right) / 2 * s), int((r.top + r.bottom) / 2 * s));
    Send(&canvas, QEvent::MouseMove, from, Qt::NoButton);
    Send(&canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    canvas.PaintPending();
    if (canvas.Dragging() != ui::CCanvasWnd::kMoveDrag) {
        std::fprintf(stderr, "no drag started\n");
        return 1;
    }

    std::vector<double> overlay, full;
    const int rendersBefore = canvas.RenderCount();
    for (int i = 0; i < repeats; ++i) {
        // Overlay only: the pointer moved.
        Send(&canvas, QEvent::MouseMove, from + QPoint(i % 200, i % 120), Qt::LeftButton);
        auto t0 = Clock::now();
        canvas.PaintPending();
        overlay.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // A full re-render of the page image.
        canvas.Redraw(ui::CCanvasWnd::kRerender);
        t0 = Clock::now();
        canvas.PaintPending();
        full.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const int renders = canvas.RenderCount() - rendersBefore;
    Send(&canvas, QEvent::MouseButtonRelease, from, Qt::NoButton);

    const Figures o = Summarise(overlay), f = Summarise(full);
    std::printf("machine: %s, %u hardware threads\n", CpuName().c_str(), std::thread::hardware_concurrency());
    std::printf("canvas %d x %d, spread with 20 photos (3000 x 2000, previews at most 800), %d repeats\n",
                canvas.width(), canvas.height(), repeats);
    std::printf("overlay-only repaint: median %.2f ms (min %.2f, 90%% %.2f); goal 4 ms\n", o.median, o.low, o.high);
    std::printf("full re-render:       median %.2f ms (min %.2f, 90%% %.2f); goal 16 ms\n", f.median, f.low, f.high);
    std::printf("page renders during the run: %d (one per full re-render)\n", renders);
    std::string rm = "rm -rf '" + temp + "'";
    return std::system(rm.c_str()) == 0 && renders == repeats ? 0 : 1;
}
