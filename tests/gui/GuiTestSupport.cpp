// Shared helpers of the window tests.
#include "tests/gui/GuiTestSupport.h"

#include "platform/codepage.h"
#include "platform/font.h"
#include "platform/resource_module.h"
#include "ui/FrameMessages.h"

#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <iostream>

namespace fl::test::gui {

// Sets the face alias file first, then loads the module from the program folder. On a load failure
// it prints the loader's reason and returns false before making anything current or registering
// the frame messages, so a failed start leaves the previous module in place.
bool LoadProgramResources() {
    platform::SetFontAliasFile(ProgramDir() + "/fonts.conf");
    std::string error;
    auto module = platform::ResourceModule::Load(ProgramDir() + "/Resource.so", &error);
    if (!module) {
        std::cerr << "cannot load Resource.so: " << error << std::endl;
        return false;
    }
    platform::SetCurrentResourceModule(std::move(module));
    ui::RegisterFrameMessages();
    return true;
}

// Members are built in declaration order, so dir exists before folders and settings take its path:
// the data folder and the INI file both live in this fixture's own temporary tree, and no two
// fixtures share settings or books.
Fixture::Fixture() : folders(ProgramDir(), dir.path()), settings(dir / "FLNT/FLNT.INI") {
    std::string data;
    folders.DataFolder(data);
    context.book = &book;
    context.folders = &folders;
    context.settings = &settings;
    // The book, folders and settings are handed to the context by address, so the Fixture must
    // outlive any dialog or frame built on its context. Opening a document only appends the target
    // to opened and reports success; tests compare opened instead of starting anything.
    context.shellOpen = [this](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    // The book's photo context uses this fixture's temp path and a preview limit of 800, set once
    // here before any test adds photos.
    PhotoContext photos;
    folders.TempPath(photos.tempFolder);
    photos.previewLimit = 800;
    book.SetPhotoContext(photos);
}

MessageLog::MessageLog() {
    // Every box goes through this responder: it logs the string id, then takes the oldest scripted
    // answer. With the script empty, YesNo gets Yes and every other button set, OkCancel included,
    // gets OK.
    ui::CMessageBox::SetResponder([this](uint32_t id, const QString&, ui::MsgButtons buttons, ui::MsgIcon) {
        shown_.push_back(id);
        if (!answers_.empty()) {
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        return buttons == ui::MsgButtons::YesNo ? int(ui::kMsgYes) : int(ui::kMsgOk);
    });
}

// Clearing the responder restores real message boxes, so a box raised after this log is gone no
// longer reaches its destroyed members through the captured this.
MessageLog::~MessageLog() { ui::CMessageBox::SetResponder({}); }

// The trap is a child of target, so it is deleted with it; as target's event filter it sees each
// event before target does.
FrameMessageTrap::FrameMessageTrap(QObject* target) : QObject(target) { target->installEventFilter(this); }

// Returning true swallows a frame message so target never handles it and only the trap records it;
// every other event type is passed on untouched.
bool FrameMessageTrap::eventFilter(QObject*, QEvent* event) {
    if (!ui::IsFrameMessage(event->type())) return false;
    messages_.push_back(int(event->type()));
    return true;
}

// Paints a vertical sky gradient, a sun disc and a hill shape, then saves a JPEG at quality 90;
// returns false when the save fails. variant & 3 picks the colours, so variant 5 looks like
// variant 1.
bool WritePhoto(const std::string& path, int w, int h, int variant) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor skies[4][2] = {{QColor(0xF6, 0xC9, 0x8F), QColor(0xF3, 0x9C, 0x7C)},
                                       {QColor(0x7F, 0xC3, 0xE8), QColor(0xD9, 0xEF, 0xF6)},
                                       {QColor(0xB8, 0xDD, 0xF2), QColor(0xE6, 0xF3, 0xF7)},
                                       {QColor(0xF4, 0xE4, 0xC4), QColor(0xF0, 0xD2, 0xA0)}};
    static const QColor lands[4] = {QColor(0x4E, 0x46, 0x6A), QColor(0x3B, 0x9A, 0xB2), QColor(0x6F, 0xAE, 0x5F),
                                    QColor(0xB9, 0x8A, 0x55)};
    const int v = variant & 3;
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, skies[v][0]);
    sky.setColorAt(1, skies[v][1]);
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(0xFF, 0xF3, 0xD0));
    p.setPen(Qt::NoPen);
    // The sun sits at 70% of the width and 32% of the height with a radius of 12% of h; for 600 x
    // 400 that is centre (420, 128), radius 48.
    p.drawEllipse(QPointF(w * 0.7, h * 0.32), h * 0.12, h * 0.12);
    // The path starts at the bottom-left corner, rises to 62% of h, curves to the right edge at
    // 55% and drops back to the bottom, so the filled area is the land under the curve.
    QPainterPath hills(QPointF(0, h));
    hills.lineTo(0, h * 0.62);
    hills.cubicTo(w * 0.3, h * 0.42, w * 0.55, h * 0.78, w, h * 0.55);
    hills.lineTo(w, h);
    hills.closeSubpath();
    p.fillPath(hills, lands[v]);
    // Painting is ended before saving so the image holds every stroke and is no longer held by the
    // painter.
    p.end();
    return image.save(QString::fromStdString(path), "JPEG", 90);
}

std::string Cp932(const char* utf8) { return platform::Utf8ToCp932Lossy(utf8); }

// Single-instance handling and the splash are turned off so several frames can be made in one run
// without waiting. When Create fails the frame is destroyed and null returned without ever being
// shown.
std::unique_ptr<ui::CMainFrame> MakeFrame(ui::ScreenContext& context) {
    auto frame = std::make_unique<ui::CMainFrame>(context);
    ui::CMainFrame::Options options;
    options.singleInstance = false;
    options.splash = false;
    if (!frame->Create(options)) return nullptr;
    frame->show();
    return frame;
}

// A posted message is delivered only by the event loop, so processEvents runs it before Post
// returns and the caller can check its effects at once.
void Post(ui::CMainFrame& frame, int message) {
    ui::PostFrameMessage(&frame, message);
    QCoreApplication::processEvents();
}

}  // namespace fl::test::gui
