// Counts the paints of a widget it filters: filling a list must cost one paint, not one per line.
#pragma once

#include <QEvent>
#include <QObject>

class TPaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(Watched, Event);
    }
};
