// The spreads of the book: creation, format changes, navigation, deletion and insertion.
#include "model/PageSet.h"

#include <algorithm>

namespace fl {

CPageSet::CPageSet() : CanvasEditor(kPageEditor) {}

CPageSet::~CPageSet() = default;

// Discards every spread and makes PageCount / 2 + 1 blank ones (7 for 12 pages), with the first
// spread current. A null format is ignored.
void CPageSet::SetFormat(std::shared_ptr<const CBookFormat> format) {
    if (!format) return;
    format_ = std::move(format);
    spreads_.clear();
    current_ = 0;
    for (int i = 0; i < format_->SpreadCount(); ++i) spreads_.push_back(std::make_unique<CanvasPage>(kHalfBoth));
    RebuildGeometry();
}

// Keeps spread content where it can. Shrinking drops trailing spreads and growing appends blank
// ones; either way, only the old last spread's background moves to the new last spread. Example:
// going from 11 spreads (20 pages) to 7 (12 pages) drops spreads 7 to 10, gives spread 6 spread
// 10's background and clamps current to at most 6. Undo history is cleared afterwards.
void CPageSet::ChangeFormat(std::shared_ptr<const CBookFormat> format) {
    if (!format) return;
    format_ = std::move(format);
    const int m = SpreadCount(), p = format_->SpreadCount();
    if (m == 0) {
        SetFormat(format_);
    } else if (p <= m) {
        current_ = std::min(current_, p - 1);
        const PageBackground lastBackground = spreads_.back()->Background();
        spreads_.resize(size_t(p));
        spreads_.back()->SetBackground(lastBackground);
    } else {
        const PageBackground lastBackground = spreads_.back()->Background();
        spreads_.back()->SetBackground({});
        while (SpreadCount() < p) spreads_.push_back(std::make_unique<CanvasPage>(kHalfBoth));
        spreads_.back()->SetBackground(lastBackground);
    }
    RebuildGeometry();
    ClearUndo();
}

CanvasPage* CPageSet::SpreadAt(int index) const {
    if (index < 0 || index >= SpreadCount()) return nullptr;
    return spreads_[size_t(index)].get();
}

int CPageSet::IndexOf(const CanvasPage& page) const {
    for (int i = 0; i < SpreadCount(); ++i)
        if (spreads_[size_t(i)].get() == &page) return i;
    return -1;
}

// Leaving a spread clears its selection, while going to the current spread keeps it.
bool CPageSet::GoTo(int index) {
    if (index < 0 || index >= SpreadCount()) return false;
    if (index != current_)
        if (CanvasPage* left = CurrentPage()) left->ClearSelection();
    current_ = index;
    return true;
}

bool CPageSet::GoPrevious() { return current_ > 0 && GoTo(current_ - 1); }

bool CPageSet::GoNext() { return current_ + 1 < SpreadCount() && GoTo(current_ + 1); }

// True on the last spread, whose index is PageCount / 2.
bool CPageSet::IsLast() const { return format_ && current_ >= format_->PageCount() / 2; }

// Spread 0 has no left page and the last spread has no right page; both give 0. Otherwise spread k
// holds pages 2k and 2k + 1, so for 12 pages spread 6 shows only page 12.
int CPageSet::LeftPageNumber(int spread) const {
    if (!format_ || spread <= 0 || spread > format_->PageCount() / 2) return 0;
    return 2 * spread;
}

int CPageSet::RightPageNumber(int spread) const {
    if (!format_ || spread < 0 || spread >= format_->PageCount() / 2) return 0;
    return 2 * spread + 1;
}

std::string CPageSet::SpreadImageNameAt(int spread) const {
    return format_ ? SpreadImageName(format_->PageCount(), spread) : std::string();
}

// The first and last spreads cannot be deleted. The count stays fixed: the current spread is
// removed and a blank one goes in just before the last, so the same index now shows the following
// spread. This is not an undo step.
bool CPageSet::DeleteCurrentSpread() {
    const int n = SpreadCount();
    if (current_ <= 0 || current_ >= n - 1) return false;
    spreads_.erase(spreads_.begin() + current_);
    spreads_.insert(spreads_.end() - 1, std::make_unique<CanvasPage>(kHalfBoth));
    MarkUnrecordedEdit();
    RebuildGeometry();
    return true;
}

// The count also stays fixed: the second-to-last spread is dropped with its content, then a blank
// one goes in at current. With 7 spreads and current 2, spread 5 goes and spreads 2 to 4 move to 3
// to 5. With current 5, the current spread itself is replaced by a blank one.
bool CPageSet::InsertSpread() {
    const int n = SpreadCount();
    if (current_ <= 0 || current_ >= n - 1) return false;
    spreads_.erase(spreads_.end() - 2);
    spreads_.insert(spreads_.begin() + current_, std::make_unique<CanvasPage>(kHalfBoth));
    MarkUnrecordedEdit();
    RebuildGeometry();
    return true;
}

// Half modes follow position, so this must run after every reordering: the first spread gets
// kHalfRight, the last kHalfLeft and the rest kHalfBoth.
void CPageSet::RebuildGeometry() {
    if (!format_) return;
    const Rect spread = format_->Spread();
    const int n = SpreadCount();
    for (int i = 0; i < n; ++i) {
        const int mode = i == 0 ? kHalfRight : (i == n - 1 ? kHalfLeft : kHalfBoth);
        spreads_[size_t(i)]->SetGeometry(mode, spread);
    }
}

// Used with AppendSpread when rebuilding from a file. Neither sets geometry; that waits for
// RebuildGeometry.
void CPageSet::ClearSpreads() {
    spreads_.clear();
    current_ = 0;
}

// A null spread is ignored.
void CPageSet::AppendSpread(std::unique_ptr<CanvasPage> spread) {
    if (spread) spreads_.push_back(std::move(spread));
}

void CPageSet::ClearAllSelections() {
    for (auto& spread : spreads_) spread->ClearSelection();
}

bool CPageSet::HasAnyPhoto() const {
    return std::any_of(spreads_.begin(), spreads_.end(), [](const auto& s) { return s->HasPhoto(); });
}

CanvasPage* CPageSet::CurrentPage() { return SpreadAt(current_); }

CanvasPage* CPageSet::FindPage(uint64_t pageId) {
    for (auto& spread : spreads_)
        if (spread->Id() == pageId) return spread.get();
    return nullptr;
}

// A page that is not one of these spreads is ignored, and the current spread stays as it was.
void CPageSet::OnUndoApplied(CanvasPage& page) {
    // The user sees what was undone: the spread it happened on becomes current.
    const int index = IndexOf(page);
    if (index >= 0) GoTo(index);
}

}  // namespace fl
