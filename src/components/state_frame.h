#pragma once

#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QStackedLayout;
class QTimer;

namespace fluent {
class FilledButton;
class ProgressRing;
}  // namespace fluent

// The list area by its store's state: a centred progress ring while loading, the
// error view ("Error: " and the text, a filled "Retry") while the store holds an
// error, else the content. The content widget stays alive across the faces, so
// typed text and scroll positions survive a reload.
//
// With a loading delay, a reload over a shown result keeps the content in view
// for that long before the ring replaces it, so a quick search does not swap
// the faces (a relayout and a repaint of the whole area, twice) for nothing;
// the first load and a Retry from the error view show the ring at once.
class StateFrame : public QWidget {
    Q_OBJECT
public:
    enum class Face { Loading, Error, Content };

    explicit StateFrame(QWidget* content, QWidget* parent = nullptr);

    // Loading wins over an error, as the stores set both during a reload.
    void setState(bool isLoading, const std::optional<QString>& error);
    // A line under the ring while loading; none when empty.
    void setLoadingText(const QString& text);
    void setLoadingDelay(std::chrono::milliseconds delay);
    Face face() const { return m_face; }
    QWidget* content() const { return m_content; }

Q_SIGNALS:
    void retryRequested();

private:
    void showLoading();

    QStackedLayout* m_stack;
    QWidget* m_loading;
    QLabel* m_loadingText;
    QWidget* m_error;
    QLabel* m_errorText;
    QWidget* m_content;
    Face m_face = Face::Content;
    QTimer* m_ringDelay;
    // The content holds what a finished load gave.
    bool m_loaded = false;
    bool m_loadRunning = false;
};
