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

protected:
    void OnCreate() override;
    void LayoutControls(int cx, int cy) override;
    Size SurfaceSize() const override;
    QFont TabFont(int tabHeight) const override;

private:
    void OnStart();

    ImageButton* buttons_[10] = {};
};

}  // namespace fl::ui
