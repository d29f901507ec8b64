#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace fluent {

class IconButton;
class IconView;

enum class InfoBarSeverity { Info, Success, Warning, Error };

// A notification bar: severity icon and tint, bold title, message (plain text) and a close
// button. Placed in a layout it stays until closed; showInfoBar() floats one that closes
// itself.
class InfoBar : public QWidget {
    Q_OBJECT
public:
    InfoBar(const QString& title, const QString& message, InfoBarSeverity severity,
            QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setMessage(const QString& message);
    QString title() const;
    QString message() const;
    InfoBarSeverity severity() const { return m_severity; }
    // Only for a bar in a layout: the close button emits closeRequested() and does nothing else.
    void setManualClose(bool manual) { m_manualClose = manual; }
    // Without its close button the bar goes only by itself (a floating one after its time).
    void setClosable(bool closable);

    // How long a floating bar stays, 3000 ms unless changed (tests shorten it).
    static void setDefaultDurationMs(int ms);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    InfoBarSeverity m_severity;
    IconView* m_icon;
    QLabel* m_title;
    QLabel* m_message;
    IconButton* m_close;
    bool m_manualClose = false;
};

// Shows a bar at the bottom of the topmost window: the open modal dialog when there is one,
// else `anchor`'s window. It closes by itself after `durationMs` (default duration when
// negative) or by its close button. The bar belongs to that window.
InfoBar* showInfoBar(QWidget* anchor, const QString& title, const QString& message,
                     InfoBarSeverity severity, int durationMs = -1);

// A dialog keeps room for one floating bar from the start, so a bar shown over it later
// leaves its size and its buttons where they are; more bars, or a taller one, add room.
void keepRoomForInfoBar(QWidget* dialog);
// The room a dialog holds for floating bars now, 0 for none.
int infoBarRoom(const QWidget* dialog);

// Floating bars stand above `w` while it is shown in their window, so a control at the
// window's bottom (a list's pager) stays in reach while they show.
void keepClearOfInfoBars(QWidget* w);

}  // namespace fluent
