// SnapshotForSave: a copy of a book that holds exactly what its project file would, made in
// a moment on the editing thread so that a save can run in the background while the user
// goes on editing. Its photos name the same private files as the book's (it never deletes
// them) and carry no preview pixels. Destroy it on the thread that made it.
#pragma once

#include <memory>

namespace fl {

class CBook;

// Null when an item of the book cannot be copied.
std::unique_ptr<CBook> SnapshotForSave(const CBook& book);

}  // namespace fl
