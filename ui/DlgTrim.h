// CDlgTrim: the trim dialog around the trim view. It opens with the selected photo's whole
// picture and its crop, and answers the new crop in picture pixels. The view is 520 x 390
// for a picture at least as wide as high, else 390 x 520, below a 29-pixel band with the
// buttons. When the picture cannot be taken the dialog says so (message 6008) and ends as
// cancelled.
//
//   CDlgTrim dialog(editor, this);
//   if (dialog.exec() == QDialog::Accepted) editor.SetTrim(dialog.Crop());
#pragma once

#include "editor/CanvasPage.h"
#include "imaging/Dib.h"

#include <QDialog>

namespace fl {
class CanvasEditor;
}

namespace fl::ui {

class TrimControl;

class CDlgTrim : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdTrimView = 2048;

    // The selected photo of the editor's current page.
    explicit CDlgTrim(const CanvasEditor& editor, QWidget* parent = nullptr);
    // A picture with its crop (picture pixels), its unturned visible rectangle and its
    // smallest size (page units), as CanvasEditor::GetTrimSource gives them at scale 1.
    CDlgTrim(const CDib& image, const TrimSource& source, QWidget* parent = nullptr);

    // The crop chosen (after OK), in picture pixels.
    const Rect& Crop() const { return crop_; }
    TrimControl* View() const { return view_; }
    // False when the picture could not be taken.
    bool Ready() const;

    // Ends at once as cancelled (after message 6008) when the picture could not be taken.
    int exec() override;
    void accept() override;

private:
    void Build(const CDib& image, const TrimSource& source);

    TrimControl* view_ = nullptr;
    bool taken_ = false;
    Rect crop_;
};

}  // namespace fl::ui
