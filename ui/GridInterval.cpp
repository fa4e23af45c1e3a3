// The grid interval from GRIDTYPE and GRIDINTERVAL.
#include "ui/GridInterval.h"

#include "app/AppSettings.h"

namespace fl::ui {

int GridIntervalFromSettings(CAppSettings& settings) {
    const int type = settings.GetInt(kSetGridType, 0);
    if (type == 0) return 0;
    int interval = settings.GetInt(kSetGridInterval, -1);
    // -1 marks an interval that was never written. The type's default is then stored so later
    // reads find it; for example, type 2 with no interval gives 100 and writes 100.
    if (interval == -1) {
        switch (type) {
            case 1: interval = 50; break;
            case 2: interval = 100; break;
            case 3: interval = 200; break;
            default: interval = 1; break;
        }
        settings.WriteInt(kSetGridInterval, interval);
    }
    // A stored 0, a negative value or one above 400, such as 500, falls back to 1.
    if (interval <= 0 || interval > 400) interval = 1;
    return interval;
}

}  // namespace fl::ui
