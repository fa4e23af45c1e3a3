// The editor's start-up sequence.
#include "ui/EditorApp.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/EditorCommandLineInfo.h"
#include "app/FileUtil.h"
#include "app/Startup.h"
#include "model/BackgroundLibrary.h"
#include "model/Book.h"
#include "platform/resource_module.h"
#include "platform/shell.h"
#include "resources/resource_ids.h"
#include "ui/AutoSave.h"
#include "ui/FrameMessages.h"
#include "ui/GridInterval.h"
#include "ui/MainFrame.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <iostream>

namespace fl::ui {

namespace {

// Platforms without a screen for a message box to appear on.
bool HeadlessPlatform() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

}  // namespace

CEditorApp::CEditorApp() : book_(std::make_unique<CBook>()) {
    context_.book = book_.get();
    context_.folders = &CAppFolders::Instance();
    context_.settings = &CAppSettings::Instance();
    context_.projects = &projects_;
    context_.shellOpen = [](const std::string& target) { return platform::ShellOpen(target); };
    context_.importPackage = [](const std::string& path) {
        const CAppFolders& folders = CAppFolders::Instance();
        std::string programSets, userSets;
        folders.ProgramBkImagePath(programSets);
        if (!folders.UserBkImagePath(userSets)) return int(kImportUnreadable);
        CBackgroundLibrary library(programSets, userSets);
        return library.Import(path);
    };
}

CEditorApp::~CEditorApp() {
    // The frame and its screens hold references to the book.
    frame_.reset();
}

bool CEditorApp::LoadResources() {
    std::string program;
    CAppFolders::Instance().ProgramFolder(program);
    std::string error;
    auto module = platform::ResourceModule::Load(JoinPath(program, "Resource.so"), &error);
    if (!module) {
        std::cerr << kResourceMissingText << std::endl;
        if (!HeadlessPlatform()) {
            QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromLatin1(kResourceMissingText),
                            QMessageBox::Ok);
            box.exec();
        }
        return false;
    }
    platform::SetCurrentResourceModule(std::move(module));
    return true;
}

bool CEditorApp::InitInstance(const std::vector<std::string>& args) {
    exitCode_ = 1;
    if (!LoadResources()) return false;
    // Sockets need no start-up here; the frame messages keep their numbers as event types.
    RegisterFrameMessages();

    CEditorCommandLineInfo commandLine;
    commandLine.ParseCommandLine(args);

    UserSettingsSetup setup;
    if (!SetUpUserSettings(CAppFolders::Instance(), setup)) return false;
    const QString title = ResourceText(res::kStrAppTitle);
    QGuiApplication::setApplicationDisplayName(title);

    frame_ = std::make_unique<CMainFrame>(context_);
    frame_->SetFirstRun(!setup.dataFolderExisted);
    if (commandLine.packageFile) frame_->SetPendingPackage(*commandLine.packageFile);
    // A file double-clicked on the desktop: a project opens, anything else imports as a package.
    if (commandLine.documentFile) {
        if (CMainFrame::IsProjectFile(*commandLine.documentFile))
            frame_->SetPendingProject(*commandLine.documentFile);
        else if (!commandLine.packageFile)
            frame_->SetPendingPackage(*commandLine.documentFile);
    }
    ApplyCommandLineSettings(commandLine);

    CMainFrame::Options options;
    options.informationService = true;
    if (!frame_->Create(options)) {
        // A second instance has handed over and ends quietly; anything else is a failure.
        exitCode_ = frame_->HandedOverToOtherInstance() ? 0 : 1;
        frame_.reset();
        return false;
    }
    // This is the one running editor: nothing of ours is being saved.
    RemoveInterruptedSaves(CAppFolders::Instance());
    frame_->show();
    StartAutosave();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        SetScreenDpiX(static_cast<int>(screen->logicalDotsPerInchX()));
    }
    exitCode_ = 0;
    return true;
}

void CEditorApp::StartAutosave() {
    CAppFolders& folders = CAppFolders::Instance();
    std::string data, temp;
    if (!folders.DataFolder(data) || !folders.TempPath(temp)) return;
    autosave_ = std::make_unique<CAutoSave>(*book_, CAppSettings::Instance(), data);
    // A copy left by a crash or a kill: recovered, it opens in the cover view as modified.
    if (autosave_->OfferRecovery(frame_.get(), projects_, temp)) {
        context_.gridInterval = GridIntervalFromSettings(CAppSettings::Instance());
        PostFrameMessage(frame_.get(), UM_NEXT_SCREEN);
    }
    autosave_->Begin();
}

int CEditorApp::ExitInstance(int loopResult) {
    // A clean end: the user has saved or chosen not to, so the recovery copy goes.
    if (autosave_) autosave_->End();
    autosave_.reset();
    frame_.reset();
    platform::SetCurrentResourceModule(nullptr);
    return loopResult;
}

}  // namespace fl::ui
