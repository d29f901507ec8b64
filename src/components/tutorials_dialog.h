#pragma once

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QUrl>

#include "fluent/content_dialog.h"
#include "models/tutorial.h"
#include "platform/timings.h"

class LazyList;
class Launcher;
class QNetworkAccessManager;
class QStackedWidget;
class TutorialProvider;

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
    // that fails. Only for an address that passed the link check. The fetch ends with
    // the thumbnail.
    QCoro::Task<> load(QNetworkAccessManager& network, QUrl url, Timings timings);
    bool showsImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
};

// The modal dialog listing the video tutorials of the tutorial store; a card opens its
// video in the browser. It loads the store the first time it is needed and follows it.
// Only the cards near the view exist, so a long list opens as fast as a short one.
class TutorialsDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    // What the dialog uses; each outlives it.
    struct Services {
        TutorialProvider& store;
        QNetworkAccessManager& network;
        Launcher& launcher;
    };

    TutorialsDialog(Services services, Timings timings, QWidget* parent);

    // Shows the dialog over parent's window and returns once it has closed.
    static QCoro::Task<> present(Services services, Timings timings, QWidget* parent);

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

    Services m_services;
    Timings m_timings;
    fluent::IconButton* m_refreshButton;
    fluent::InfoBar* m_errorBar;
    QStackedWidget* m_body;
    QWidget* m_loadingView;
    QWidget* m_emptyView;
    LazyList* m_listView;
    // The list the cards are built from, as it was when shown.
    QList<Tutorial> m_rows;
    QList<ShownEntry> m_shown;
    bool m_listBuilt = false;
    bool m_opened = false;
};
