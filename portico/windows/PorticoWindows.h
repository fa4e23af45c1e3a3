// The library's windows, behind a Qt-free interface for the exports: the information window
// and the updater's questions, messages and progress window. They need a running Qt
// application on the calling thread; without one nothing is shown.
#pragma once

#include "portico/InformationStore.h"
#include "portico/ServiceContext.h"
#include "portico/Updater.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace fl::portico {

// True when windows can be shown on this thread.
bool CanShowWindows();

// Shows the information window modally over the owner (a QWidget* or 0); false when it
// could not be shown.
bool ShowInformationWindow(uintptr_t owner, ServiceContext& context, InformationStore& store);

// The updater's windows over the owner; callable from any thread.
std::unique_ptr<UpdaterUi> MakeUpdaterUi(uintptr_t owner, StringTable table);

// Runs work on a worker thread while this (the windows') thread keeps handling events, so
// that its windows stay live during slow network calls; returns the work's result.
int RunWhileWindowsLive(const std::function<int()>& work);

}  // namespace fl::portico
