// The editor's side of portico, the online-service client library.
//
// PorticoClient (one per process, made on first use) builds the parameter block with the
// product code "R204QV" and the editor's own FileVersion, and calls the library's exports.
// Its completion callback runs on the library's worker thread and posts UM_INFO_NOTIFY
// with the result to the notification window, which handles it on the main thread.
//
// PorticoBinding joins the main frame to it: the frame's first activation registers the
// frame as notification window and starts the asynchronous request; UM_INFO_NOTIFY with 0
// opens the new-arrival window; UM_ANNOUNCE (the title strip's "Announce" button) opens
// the information window.
#pragma once

#include "portico/ParamBlock.h"

#include <QObject>

#include <cstdint>
#include <mutex>
#include <string>

class QWidget;

namespace fl::ui {

class PorticoClient {
public:
    static constexpr const char* kProductCode = "R204QV";

    static PorticoClient& Instance();
    explicit PorticoClient(std::string productVersion);
    ~PorticoClient();
    PorticoClient(const PorticoClient&) = delete;
    PorticoClient& operator=(const PorticoClient&) = delete;

    const std::string& ProductVersion() const { return productVersion_; }

    // The window that receives UM_INFO_NOTIFY (none when null).
    void SetNotificationWindow(QObject* window);
    QObject* NotificationWindow() const;

    int32_t GetInformationAsync();
    int32_t OpenInformationNewArrival();
    void OpenInformation();

    // The block every call starts from.
    _ZvParamBlock MakeBlock(bool withCallback) const;
    // The completion callback the library calls on its worker thread.
    static void OnComplete(int32_t result);

private:
    std::string productVersion_;
    mutable std::mutex mutex_;
    QObject* window_ = nullptr;
    QWidget* owner_ = nullptr;
};

// Lives as a child of the main frame.
class PorticoBinding : public QObject {
    Q_OBJECT
public:
    explicit PorticoBinding(QWidget* frame, PorticoClient& client = PorticoClient::Instance());
    ~PorticoBinding() override;

    // After the frame's default handling of an activation change: the first one starts the
    // request.
    void OnActivation();
    void OnAnnounce();
    void OnInfoNotify(intptr_t result);
    bool RequestStarted() const { return started_; }

private:
    QWidget* frame_;
    PorticoClient& client_;
    bool started_ = false;
};

}  // namespace fl::ui
