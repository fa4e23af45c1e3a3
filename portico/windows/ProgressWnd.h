// CProgressWnd: the updater's small progress window, 256 x 76, centred on the screen, owned
// by the host window: two lines of text and a bar, drawn off-screen and copied. A left
// click (when clicks cancel), a right click or Escape sets its cancel flag.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

namespace fl::portico {

class CProgressWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 256, kHeight = 76;

    CProgressWnd(QWidget* owner, uint64_t total, bool clickCancels);

    void SetNote(const QString& text);
    // Stores the first line when given, clamps the position, redraws when the bar moved by a
    // step (total / 20, at least 1), then lets waiting input set the cancel flag.
    void Update(uint64_t position, const QString* text);
    bool Cancelled() const { return cancelled_; }
    void ResetCancel() { cancelled_ = false; }

    uint64_t Position() const { return position_; }
    uint64_t Total() const { return total_; }
    const QString& FirstLine() const { return first_; }
    const QString& Note() const { return note_; }
    // The picture as drawn now.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    uint64_t total_;
    uint64_t position_ = 0;
    bool clickCancels_;
    bool cancelled_ = false;
    QString first_, note_;
};

}  // namespace fl::portico
