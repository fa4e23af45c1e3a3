// What the window tests share: the program's resource module, a book with private folders
// and settings, message boxes answered from a script, frame messages caught on their way,
// and photos drawn for the canvas.
//
// The tests run on the offscreen platform with one 1600 x 1000 screen (offscreen-screen.json).
#pragma once

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "model/Book.h"
#include "tests/support/test_support.h"
#include "ui/MessageBox.h"
#include "ui/MainFrame.h"
#include "ui/ScreenContext.h"

#include <QObject>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace fl::test::gui {

// The desktop the tests run on.
inline constexpr int kDesktopWidth = 1600;
inline constexpr int kDesktopHeight = 1000;

// Makes build/bin's Resource.so the resource module and its fonts.conf the face aliases.
// False (with a reason on stderr) when the module cannot be loaded.
bool LoadProgramResources();

// A book whose data folder and settings file live in a temporary folder; the program folder
// is build/bin. Documents opened through the context are recorded, not opened.
struct Fixture {
    Fixture();

    TempDir dir;
    CBook book;
    CAppFolders folders;
    CAppSettings settings;
    ui::ScreenContext context;
    std::vector<std::string> opened;

    std::string DataFolder() const { return dir / "FLNT"; }
};

// While it lives, message boxes do not appear: each records its string and is answered with
// the next scripted answer (OK, or Yes for a question, when the script is empty).
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void Answer(int result) { answers_.push_back(result); }
    const std::vector<uint32_t>& Shown() const { return shown_; }

private:
    std::vector<uint32_t> shown_;
    std::deque<int> answers_;
};

// Catches the frame messages posted to an object (and keeps them from it).
class FrameMessageTrap : public QObject {
public:
    explicit FrameMessageTrap(QObject* target);
    const std::vector<int>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> messages_;
};

// The main frame on the test's book, without the single-instance rule and the splash, shown;
// null when it could not be made.
std::unique_ptr<ui::CMainFrame> MakeFrame(ui::ScreenContext& context);
// Posts a frame message and lets it be handled.
void Post(ui::CMainFrame& frame, int message);

// Writes a JPEG photo of w x h: a small landscape, one of four looks.
bool WritePhoto(const std::string& path, int w, int h, int variant);

// UTF-8 text as the CP932 bytes that text items hold.
std::string Cp932(const char* utf8);

}  // namespace fl::test::gui
