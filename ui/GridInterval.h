// The editor's grid interval from the settings, as New, Load and the options dialog set it.
#pragma once

namespace fl {
class CAppSettings;
}

namespace fl::ui {

// 0 when the grid is off (GRIDTYPE 0). Otherwise GRIDINTERVAL; when that was never written
// it follows from GRIDTYPE (1: 50, 2: 100, 3: 200, other: 1) and is written back. A result
// outside 1..400 becomes 1.
int GridIntervalFromSettings(CAppSettings& settings);

}  // namespace fl::ui
