// The editor's process: the Qt application, the application object's start-up, the event
// loop, and the end.
//
// The hidden option --smoke-exit closes the main window as soon as the event loop runs and
// prints its title and geometry, so that scripts can start the real program and see it come
// up (and end through its ordinary close path).
#include "ui/EditorApp.h"
#include "ui/FrameMessages.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("foliant"));

    std::vector<std::string> args(argv + 1, argv + argc);
    const auto smoke = std::find(args.begin(), args.end(), std::string("--smoke-exit"));
    const bool smokeExit = smoke != args.end();
    if (smokeExit) args.erase(smoke);

    fl::ui::CEditorApp editor;
    if (!editor.InitInstance(args)) return editor.ExitCode();
    if (smokeExit) {
        QTimer::singleShot(0, [&editor] {
            fl::ui::CMainFrame* frame = editor.MainFrame();
            const QRect r = frame->geometry();
            std::cout << frame->windowTitle().toStdString() << "\n"
                      << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y() << std::endl;
            fl::ui::PostFrameMessage(frame, fl::ui::UM_CLOSE);
        });
    }
    const int result = application.exec();
    return editor.ExitInstance(result);
}
