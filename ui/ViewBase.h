// ViewBase: the common base window of the three screens (start, cover, pages). It draws the
// 21-pixel title strip with its six title buttons, installs the keyboard table, lets mouse
// input on its bare surface pass to the main frame, and offers the anchoring rule that
// places every screen's controls relative to the 800 x 600 design size.
//
// The screen container (CScreenContainer) makes the screens and calls the virtual
// operations below; a screen paints its background into its own 24-bit surface, which the
// base then shows.
#pragma once

#include "imaging/Dib.h"
#include "resources/resource_ids.h"
#include "ui/AcceleratorTable.h"
#include "ui/FrameGeometry.h"

#include <QWidget>

#include <array>

namespace fl::ui {

class ImageButton;
class ImageStatic;
struct ScreenContext;

class ViewBase : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 21;
    static constexpr int kDesignWidth = frame::kDesignWidth;
    static constexpr int kDesignHeight = frame::kDesignHeight;
    static constexpr int kIdLogoLeft = 2055;
    static constexpr int kIdLogoRight = 2056;

    // The title buttons and their command numbers (Max and Maxret share one).
    enum TitleButtonIndex { kAnnounce = 0, kHelp, kMin, kMax, kMaxret, kClose, kTitleButtonCount };
    static constexpr int kCmdAnnounce = 2000;
    static constexpr int kCmdMinimize = 2001;
    static constexpr int kCmdHelp = 2002;
    static constexpr int kCmdClose = 2003;
    static constexpr int kCmdMaximize = 2078;

    // Anchoring modes.
    enum AnchorMode { kPlace = 0, kTopLeft = 1, kBottomRight = 2, kGrow = 3, kTopRight = 4 };

    explicit ViewBase(ScreenContext& context);
    ~ViewBase() override;

    // 1. Creates the screen window as a child of the frame with the control ID.
    virtual bool Create(QWidget* frame, int controlId);
    // 2, 3. Hold back and resume canvas redrawing around a live resize of the frame.
    virtual void SuspendCanvas() {}
    virtual void ResumeCanvas() {}
    // 4. Recomputes the enabled states of the screen's buttons.
    virtual void UpdateButtons() {}
    // 5. The context menu at a screen point.
    virtual void ShowContextMenu(const QPoint&) {}
    // 6. The screen's own repaint hook (the page view's tabs).
    virtual void RepaintHook() {}
    // 7-9. Mouse input the frame received on the screen's surface (client coordinates).
    virtual void OnFrameLButtonUp(Qt::KeyboardModifiers, const QPoint&) {}
    virtual void OnFrameLButtonDown(Qt::KeyboardModifiers, const QPoint&) {}
    virtual void OnFrameMouseMove(Qt::KeyboardModifiers, const QPoint&) {}

    // A command from a button, the keyboard table or the frame's routing; true when the
    // screen has the command. The base handles the title buttons.
    virtual bool OnCommand(int id);

    int ControlId() const;
    void SetControlId(int id);

    // Shows Maxret in place of Max when maximised, Max otherwise.
    void SetMaximizedLook(bool maximized);
    ImageButton* TitleButton(int index) const { return titleButtons_[size_t(index)]; }

    // Places a control for the client size (cx, cy) by the anchoring rule; nothing happens
    // when either is 0 or for an unknown mode.
    static void Anchor(QWidget* control, int x, int y, int w, int h, int cx, int cy, int mode);

    // A visible image button of this screen whose clicks arrive as command `id`.
    ImageButton* CreateImageButton(const QString& text, int id, const res::ButtonImages& images);

    // The two logos "LogoL" and "LogoR" of the screens, shown (the screen places them).
    void CreateLogos(ImageStatic*& left, ImageStatic*& right);

    // The area under the title strip.
    QRect DrawingArea() const;

    // The surface as the last paint composed it (tests and screenshots).
    const CDib& Surface() const { return surface_; }

protected:
    ScreenContext& Context() const { return context_; }

    // Window creation: the title buttons and the keyboard table. Screens add their
    // controls after calling this.
    virtual void OnCreate();
    // The screen's own layout for the client size, after the title buttons.
    virtual void LayoutControls(int, int) {}
    // The screen's background below the title strip, into the client-sized surface.
    virtual void PaintBackground(CDib&) {}

    // Background bitmap 5002 stretched over the area below the title strip.
    void PaintScreenBackground(CDib& surface);
    // The title strip from its three bitmaps.
    void PaintTitleStrip(CDib& surface);
    // Composes the surface again at the next paint.
    void InvalidateSurface();
    // Posts a frame message to the main window.
    void PostToFrame(int message);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void LayoutTitleButtons(int width);
    void ComposeSurface();

    ScreenContext& context_;
    std::array<ImageButton*, kTitleButtonCount> titleButtons_{};
    AcceleratorTable accelerators_;
    CDib surface_;
    bool surfaceValid_ = false;
    // Title strip pieces, loaded at the first paint.
    bool stripLoaded_ = false;
    CDib stripLeft_, stripMiddle_, stripRight_;
    // Background 5002, loaded at the first paint, and its last stretched copy.
    bool backgroundLoaded_ = false;
    CDib background_, backgroundStretched_;
};

}  // namespace fl::ui
