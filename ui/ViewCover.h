// ViewCover: the second screen, where the book's cover is edited. It shows the cover sheet
// in its canvas, with the back and front cover named on the two tabs; Start goes back to
// the start screen (asking first when the book has unsaved changes) and EditPage on to the
// page view.
#pragma once

#include "ui/ViewCanvasBase.h"

namespace fl::ui {

class ViewCover : public ViewCanvasBase {
    Q_OBJECT
public:
    static constexpr int kCmdScroop = 2018;
    static constexpr int kCmdEditPage = 2019;
    static constexpr int kCmdStart = 2020;

    explicit ViewCover(ScreenContext& context);
    ~ViewCover() override;

    bool Create(QWidget* frame, int controlId) override;
    bool OnCommand(int id) override;
    QString TabText(bool left) const override;

    // An item of the cover to select when the next cover view is made (-1 none); the check
    // before ordering jumps to the cover through it.
    static void SetPendingSelection(int item);

    // The spine title in the text dialog.
    void OnScroop();

protected:
    void OnCreate() override;
    void LayoutControls(int cx, int cy) override;
    Size SurfaceSize() const override;
    QFont TabFont(int tabHeight) const override;
    int BackgroundPosition() const override { return 0; }
    int PreviewSurface() const override;
    void OnDoubleClickElsewhere(const QPoint& point) override;

private:
    void OnStart();

    ImageButton* buttons_[10] = {};
};

}  // namespace fl::ui
