// ExportPdf: the page view's "export as PDF" command. It asks where to save (a save-file
// dialog offering the book's name with ".pdf" in the documents folder), writes the book with
// PdfExporter under a progress window that can cancel, and reports a failure in a message
// box. The window stays live: events are dispatched after the cover and after every spread.
//
//   ExportBookAsPdf(this, book, bookName);   // from the view's context-menu handler
#pragma once

#include <QString>

#include "render/PageRenderer.h"

class QWidget;

namespace fl {
class CBook;
}

namespace fl::ui {

// The whole command: dialog, export, message. True when a file was written.
bool ExportBookAsPdf(QWidget* owner, CBook& book, const QString& bookName);

// The export to a known path under the progress window, with the failure message; what
// ExportBookAsPdf runs once the user has chosen the file.
RenderResult ExportBookAsPdfTo(QWidget* owner, CBook& book, const QString& path);

// The file the save dialog offers first: the book's name (or "photobook") with ".pdf", in
// the documents folder.
QString SuggestedPdfPath(const QString& bookName);

}  // namespace fl::ui
