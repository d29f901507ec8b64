#pragma once

#include <QObject>

// The operating system's light or dark setting. changed() fires when the user switches it.
class SystemTheme : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // True when the system asks for dark apps; false when it asks for light or cannot be read.
    virtual bool isDark() const = 0;

Q_SIGNALS:
    void changed();
};
