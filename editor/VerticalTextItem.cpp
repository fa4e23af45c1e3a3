// Vertical text items.
#include "editor/VerticalTextItem.h"

namespace fl {

VerticalTextItem::VerticalTextItem() : TextItem(kVerticalTextKind) {}

}  // namespace fl
