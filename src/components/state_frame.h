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
// Given a ring area, the ring replaces only that part of the content (a header
// above it keeps its text and focus while a search runs), while the error view
// still replaces the content whole. The caller puts ringHost() where the area goes.
//
// With a loading delay, a load that keepRowsForNextLoad() announces over a shown
// result (a typed search, a change of filters) keeps the content in view for that
// long before the ring replaces it, so a quick search does not swap the faces for
// nothing; every other load shows the ring at once.
class StateFrame : public QWidget {
    Q_OBJECT
public:
    enum class Face { Loading, Error, Content };

    explicit StateFrame(QWidget* content, QWidget* parent = nullptr);
    StateFrame(QWidget* content, QWidget* ringArea, QWidget* parent);

    // Loading wins over an error, as the stores set both during a reload.
    void setState(bool isLoading, const std::optional<QString>& error);
    // A line under the ring while loading; none when empty.
    void setLoadingText(const QString& text);
    void setLoadingDelay(std::chrono::milliseconds delay);
    // The load that the next setState() finds running may wait out the delay;
    // any setState() ends the announcement.
    void keepRowsForNextLoad() { m_keepRows = true; }
    Face face() const { return m_face; }
    // A load announced by keepRowsForNextLoad() runs while the content stays in view for
    // the delay.
    bool isKeepingRows() const;
    QWidget* content() const { return m_content; }
    // Holds the ring area and the ring in its place; null without a ring area.
    QWidget* ringHost() const { return m_ringHost; }

Q_SIGNALS:
    void retryRequested();

private:
    void showLoading();
    void showContent();

    QStackedLayout* m_stack;
    QWidget* m_ringHost = nullptr;
    QStackedLayout* m_ringStack = nullptr;
    QWidget* m_ringArea = nullptr;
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
    bool m_keepRows = false;
};
