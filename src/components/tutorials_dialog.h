#pragma once

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QUrl>

#include "fluent/content_dialog.h"

class AppContext;
class ElidedLabel;
class QNetworkAccessManager;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TutorialProvider;
struct Tutorial;

namespace fluent {
class IconButton;
class InfoBar;
}  // namespace fluent

// The small square picture of a tutorial: the image from its address once it has arrived,
// the video placeholder until then and whenever it cannot be had.
class TutorialThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit TutorialThumbnail(QWidget* parent = nullptr);
    // Fetches and decodes the image away from the UI thread; the placeholder stays when
    // that fails. Only for an address that passed the link check.
    QCoro::Task<> load(QNetworkAccessManager& network, QUrl url);
    bool showsImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
};

// The modal dialog listing the video tutorials of the tutorial store; a card opens its
// video in the browser. It loads the store the first time it is needed and follows it.
class TutorialsDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    TutorialsDialog(AppContext& context, QWidget* parent);

    // Shows the dialog over parent's window and returns once it has closed.
    static QCoro::Task<> present(AppContext& context, QWidget* parent);

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct ShownEntry {
        QString title, description, thumbnailUrl, videoUrl;
        bool operator==(const ShownEntry&) const = default;
    };

    QWidget* buildEmptyState();
    void refresh();
    void buildTutorialGrid();
    QWidget* buildTutorialCard(const Tutorial& tutorial);
    void launchVideo(const QString& link);
    void startLoad();

    AppContext& m_context;
    TutorialProvider& m_store;
    fluent::IconButton* m_refreshButton;
    fluent::InfoBar* m_errorBar;
    QStackedWidget* m_body;
    QWidget* m_loadingView;
    QWidget* m_emptyView;
    QScrollArea* m_listView;
    QVBoxLayout* m_listLayout = nullptr;
    QList<ShownEntry> m_shown;
    bool m_opened = false;
};
