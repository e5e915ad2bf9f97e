// What the Qt backend shows code that must reach Qt itself: the widget behind a control.
#pragma once

class QWidget;
class TWinControl;

// The widget that shows Control; nullptr for nullptr or once the widget is gone.
QWidget* NativeWidget(const TWinControl* Control);
