// The screens' common base: title strip, title buttons, keyboard table, anchoring.
#include "ui/ViewBase.h"

#include "ui/ControlId.h"
#include "ui/DibPaint.h"
#include "ui/FrameMessages.h"
#include "ui/ImageButton.h"
#include "ui/ImageStatic.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace fl::ui {

namespace {

// One row of the title button table: the object name, the command its click sends, its images, and
// whether it starts shown. Maxret starts hidden and sends the same command as Max, so only one of
// the pair is ever visible.
struct TitleButtonEntry {
    const char* text;
    int id;
    res::ButtonImages images;
    bool visible;
};

// In creation order.
const TitleButtonEntry kTitleButtons[ViewBase::kTitleButtonCount] = {
    {"Announce", ViewBase::kCmdAnnounce, res::kBtnAnnounce, true},
    {"Help", ViewBase::kCmdHelp, res::kBtnHelp, true},
    {"Min", ViewBase::kCmdMinimize, res::kBtnMinimize, true},
    {"Max", ViewBase::kCmdMaximize, res::kBtnMaximize, true},
    {"Maxret", ViewBase::kCmdMaximize, res::kBtnRestore, false},
    {"Close", ViewBase::kCmdClose, res::kBtnClose, true},
};

// x of each title button from the right edge of the client area.
constexpr int kTitleButtonOffset[ViewBase::kTitleButtonCount] = {95, 76, 57, 38, 38, 19};
// Buttons are 17 pixels square and 4 pixels from the top, so they end exactly at the 21-pixel
// strip's bottom. At a client width of 800, Close sits at x 781 and Announce at x 705.
constexpr int kTitleButtonSize = 17;
constexpr int kTitleButtonTop = 4;

}  // namespace

// The context is held by reference, so it must outlive the view. Mouse tracking lets move events
// arrive without a button held, and the handlers below pass them on.
ViewBase::ViewBase(ScreenContext& context) : context_(context) {
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // The surface paints every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ViewBase::~ViewBase() = default;

// The window starts with zero size until the first resize lays it out. OnCreate runs before show
// so that the title buttons and keyboard table exist when it first appears. It always reports
// success.
bool ViewBase::Create(QWidget* frame, int controlId) {
    setParent(frame);
    SetControlId(controlId);
    setGeometry(0, 0, 0, 0);
    OnCreate();
    show();
    return true;
}

// Buttons are made in table order, so index i matches TitleButtonIndex. titleButtons_,
// kTitleButtonOffset and SetMaximizedLook all depend on that order. The id is copied into each
// lambda, so a click always reaches the virtual OnCommand with the table's number.
void ViewBase::OnCreate() {
    for (int i = 0; i < kTitleButtonCount; ++i) {
        const TitleButtonEntry& entry = kTitleButtons[i];
        auto* button = new ImageButton(this);
        button->setObjectName(QString::fromLatin1(entry.text));
        SetControlIdOf(button, entry.id);
        button->SetImages(entry.images);
        const int id = entry.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        button->setVisible(entry.visible);
        titleButtons_[size_t(i)] = button;
    }
    // A table that cannot be loaded only leaves the keyboard without commands.
    accelerators_.Load(res::kAcceleratorsScreens);
    // Keyboard commands take the same route as button clicks, so a derived screen's OnCommand
    // override sees both.
    accelerators_.Install(this, [this](int id) { OnCommand(id); });
}

// Returns false for any number that is not a title command, which lets a derived screen fall back
// to this switch after checking its own commands.
bool ViewBase::OnCommand(int id) {
    switch (id) {
        case kCmdAnnounce: PostToFrame(UM_ANNOUNCE); return true;
        case kCmdHelp: PostToFrame(UM_HELP); return true;
        case kCmdMinimize: PostToFrame(UM_MINIMIZE); return true;
        case kCmdClose: PostToFrame(UM_CLOSE); return true;
        // Max and Maxret send one command, so which way the toggle goes is read from Max's
        // visibility. If Max is showing, the window was normal and now shows Maxret. Otherwise Max
        // comes back. The look changes right after posting, not from any reply by the frame.
        case kCmdMaximize: {
            const ImageButton* max = titleButtons_[kMax];
            const bool wasNormal = max && !max->isHidden();
            PostToFrame(UM_MAXIMIZE);
            SetMaximizedLook(wasNormal);
            return true;
        }
        default: return false;
    }
}

// The number is kept by the ControlIdOf helper, the same mechanism used for the buttons and logos.
int ViewBase::ControlId() const { return ControlIdOf(this); }

void ViewBase::SetControlId(int id) { SetControlIdOf(this, id); }

// Does nothing until OnCreate has made both buttons.
void ViewBase::SetMaximizedLook(bool maximized) {
    ImageButton* max = titleButtons_[kMax];
    ImageButton* maxret = titleButtons_[kMaxret];
    if (!max || !maxret) return;
    if (maximized) {
        max->hide();
        maxret->show();
    } else {
        maxret->hide();
        max->show();
    }
}

// x, y, w and h are design-size (800 x 600) coordinates. The modes shift by how far the client
// exceeds that size. For example, kBottomRight at (700, 550) in a 1000 x 700 client moves to (900,
// 650), and kGrow widens a 100-wide control to 300. kPlace uses the design values as they stand.
void ViewBase::Anchor(QWidget* control, int x, int y, int w, int h, int cx, int cy, int mode) {
    if (!control || cx == 0 || cy == 0) return;
    switch (mode) {
        case kPlace: control->setGeometry(x, y, w, h); break;
        case kTopLeft: control->move(x, y); break;
        case kBottomRight: control->move(x + cx - kDesignWidth, y + cy - kDesignHeight); break;
        case kGrow: control->setGeometry(x, y, w + cx - kDesignWidth, h + cy - kDesignHeight); break;
        case kTopRight: control->move(x + cx - kDesignWidth, y); break;
        default: break;
    }
}

// The button gets zero size here. The screen's LayoutControls must place it, or it stays invisible
// although shown. Clicks go through the virtual OnCommand, so the screen's override receives them.
ImageButton* ViewBase::CreateImageButton(const QString& text, int id, const res::ButtonImages& images) {
    auto* button = new ImageButton(this);
    button->setObjectName(text);
    SetControlIdOf(button, id);
    button->setGeometry(0, 0, 0, 0);
    button->SetImages(images);
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    button->show();
    return button;
}

// The pointers are returned through the references. Each logo gets its fixed control number and
// bitmap, but no position.
void ViewBase::CreateLogos(ImageStatic*& left, ImageStatic*& right) {
    left = new ImageStatic(this, QStringLiteral("LogoL"));
    SetControlIdOf(left, kIdLogoLeft);
    left->SetBitmap(res::kBmpLogoLeft);
    left->show();
    right = new ImageStatic(this, QStringLiteral("LogoR"));
    SetControlIdOf(right, kIdLogoRight);
    right->SetBitmap(res::kBmpLogoRight);
    right->show();
}

// The whole client rectangle minus the top kTitleHeight rows.
QRect ViewBase::DrawingArea() const {
    QRect r = rect();
    r.setTop(kTitleHeight);
    return r;
}

// The bitmap is loaded only once. A failed load also sets the flag, so it is not retried, and each
// paint then uses the flat fill.
void ViewBase::PaintScreenBackground(CDib& surface) {
    if (!backgroundLoaded_) {
        backgroundLoaded_ = true;
        LoadResourceBitmap(res::kBmpScreenBackground, background_);
    }
    // The rectangle runs from the strip's bottom edge to the surface's right and bottom edges. It
    // is empty when the surface is no taller than the strip.
    const Rect area{0, kTitleHeight, surface.Width(), surface.Height()};
    if (area.IsEmpty()) return;
    if (background_.IsNull()) {
        FillDib(surface, area, 0xE6EFF4);
        return;
    }
    // Stretching is the costly part of a paint; the copy is kept until the size changes.
    if (backgroundStretched_.Width() != area.Width() || backgroundStretched_.Height() != area.Height()) {
        backgroundStretched_.Destroy();
        if (backgroundStretched_.Create(area.Width(), -area.Height(), 24)) {
            StretchDib(backgroundStretched_, Rect{0, 0, area.Width(), area.Height()}, background_);
        }
    }
    BlitDib(surface, 0, kTitleHeight, backgroundStretched_);
}

// Each piece keeps its own width and is stretched to the strip's height. The left piece goes at 0,
// the right piece at the right edge, and middle tiles fill between. For example, width 800, left
// 100, right 120 and tile 30 give rightX 680 and 19 tiles ending at 670; the extra tile at 650
// covers up to 680.
void ViewBase::PaintTitleStrip(CDib& surface) {
    if (!stripLoaded_) {
        stripLoaded_ = true;
        LoadResourceBitmap(res::kBmpTitleLeft, stripLeft_);
        LoadResourceBitmap(res::kBmpTitleMiddle, stripMiddle_);
        LoadResourceBitmap(res::kBmpTitleRight, stripRight_);
    }
    const int width = surface.Width();
    const Rect strip{0, 0, width, kTitleHeight};
    if (stripLeft_.IsNull() || stripMiddle_.IsNull() || stripRight_.IsNull()) {
        FillDib(surface, strip, 0x48603D);
        return;
    }
    auto piece = [&](const CDib& bitmap, int x) {
        StretchDib(surface, Rect{x, 0, x + bitmap.Width(), kTitleHeight}, bitmap);
    };
    const int rightX = width - stripRight_.Width();
    piece(stripLeft_, 0);
    const int tile = stripMiddle_.Width();
    // When the window is so narrow that the right piece reaches the left one, no middle tiles are
    // drawn.
    if (tile > 0 && rightX > stripLeft_.Width()) {
        const int count = (rightX - stripLeft_.Width()) / tile;
        for (int i = 0; i < count; ++i) piece(stripMiddle_, stripLeft_.Width() + i * tile);
        // One more flush against the right end closes the gap.
        piece(stripMiddle_, rightX - tile);
    }
    // Drawn last, so it covers any overhang of the middle tiles.
    piece(stripRight_, rightX);
}

// Composition is put off until the next paintEvent, so several invalidations before a paint cost
// one composition.
void ViewBase::InvalidateSurface() {
    surfaceValid_ = false;
    update();
}

void ViewBase::PostToFrame(int message) { PostFrameMessage(window(), message); }

// Max and Maxret share one offset, so swapping their visibility keeps the button in place.
void ViewBase::LayoutTitleButtons(int width) {
    for (int i = 0; i < kTitleButtonCount; ++i) {
        if (ImageButton* b = titleButtons_[size_t(i)]) {
            b->setGeometry(width - kTitleButtonOffset[i], kTitleButtonTop, kTitleButtonSize, kTitleButtonSize);
        }
    }
}

// The title buttons are placed before the screen's own layout, then the whole surface is
// recomposed at the next paint.
void ViewBase::resizeEvent(QResizeEvent*) {
    // A screen of no size (minimised, or not yet laid out) keeps its controls where they are.
    if (width() == 0 || height() == 0) return;
    LayoutTitleButtons(width());
    LayoutControls(width(), height());
    InvalidateSurface();
}

// The surface is recreated only on a size change. If Create fails, surfaceValid_ stays false, so
// the next paint tries again. The strip is painted after the screen's background, so the
// background can never cover it.
void ViewBase::ComposeSurface() {
    if (width() <= 0 || height() <= 0) return;
    if (surface_.Width() != width() || surface_.Height() != height()) {
        surface_.Destroy();
        if (!surface_.Create(width(), -height(), 24)) return;
    }
    PaintBackground(surface_);
    PaintTitleStrip(surface_);
    surfaceValid_ = true;
}

// Only the damaged rectangle is copied from the composed surface. Until a surface exists, the
// palette's window colour fills it.
void ViewBase::paintEvent(QPaintEvent* event) {
    if (!surfaceValid_) ComposeSurface();
    QPainter p(this);
    if (surface_.IsNull()) {
        p.fillRect(event->rect(), palette().window());
        return;
    }
    const QRect r = event->rect();
    p.drawImage(r.topLeft(), DibImage(surface_), r);
}

// The bare surface is transparent to the mouse: input goes on to the frame, which drags,
// sizes, or hands it back through the screen container.
void ViewBase::mousePressEvent(QMouseEvent* event) { event->ignore(); }
void ViewBase::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }
void ViewBase::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }
void ViewBase::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }
void ViewBase::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

}  // namespace fl::ui
