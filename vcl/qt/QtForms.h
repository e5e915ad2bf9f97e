// The Qt backend's forms, as its files share them: every form that lives, the colours of their layouts,
// and on X11 the watch on their windows.
#pragma once

#include <QColor>

#include <vector>

#include "Forms.h"
#include "QtNative.h"

namespace vcl_qt {

// A colour of the layout: RGB, or one of the system's colours taken from the application's palette.
QColor ToQColor(TColor Color);

// Every form that exists, in the order of creation: the application destroys them before Qt goes.
std::vector<TForm*>& LiveForms();

// On X11: a form whose window another client destroys is closed, so that the run can end.
void WatchForeignDestroy();

} // namespace vcl_qt
