/*
 * Builds both states of the dialog up front and later switches between them. The progress view
 * (wait text, bar, figures) and the hidden error label share the content area; setProgress() feeds
 * the view until setFailed() swaps it for the error and adds the button. The swap goes one way:
 * m_downloading turns false there and nothing sets it back, so another attempt needs a new dialog.
 */
#include "screens/shell/download_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/text_views.h"
#include "fluent/accent_colors.h"
#include "fluent/plain_label.h"
#include "fluent/progress.h"
#include "services/installer_download.h"

namespace {
using fluent::AccentColors;

}  // namespace

DownloadDialog::DownloadDialog(QWidget* parent) : fluent::ContentDialog(parent) {
    setObjectName(QStringLiteral("downloadDialog"));
    setTitle(QStringLiteral("Downloading Update"));
    setTitleIcon(Icon::ArrowDownload, AccentColors::blue());
    setContentWidth(400);

    m_progressView = new QWidget(this);
    auto* column = new QVBoxLayout(m_progressView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* wait =
        fluent::plainLabel(QStringLiteral("Please wait while we download the latest version"), 14,
                           400, {}, m_progressView);
    wait->setAlignment(Qt::AlignCenter);
    wait->setWordWrap(true);
    column->addWidget(wait);
    m_bar = new fluent::ProgressBar(m_progressView);
    m_bar->setObjectName(QStringLiteral("downloadBar"));
    m_bar->setRange(0, 100);
    column->addWidget(m_bar);
    auto* figures = new QHBoxLayout();
    figures->setSpacing(8);
    figures->addStretch(1);
    // A default-made DownloadProgress supplies the starting text, so the label is formatted the
    // same way before the first report as after it.
    m_percent = fluent::plainLabel(DownloadProgress{}.percentText(), 14, 600, AccentColors::blue(),
                                   m_progressView);
    m_percent->setObjectName(QStringLiteral("downloadPercent"));
    figures->addWidget(m_percent);
    m_sizes = fluent::plainLabel({}, 12, 400, AccentColors::grey(), m_progressView);
    m_sizes->setObjectName(QStringLiteral("downloadSizes"));
    m_sizes->hide();
    figures->addWidget(m_sizes);
    figures->addStretch(1);
    column->addLayout(figures);
    contentLayout()->addWidget(m_progressView);

    m_error = fluent::plainLabel({}, 14, 400, AccentColors::red(), this);
    m_error->setObjectName(QStringLiteral("downloadError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->hide();
    contentLayout()->addWidget(m_error);
}

void DownloadDialog::setProgress(const DownloadProgress& progress) {
    if (!m_downloading)
        return;
    // The fraction is scaled to the bar's range of 0 to 100: 0.25 sets 25.
    m_bar->setValue(progress.fraction() * 100.0);
    m_percent->setText(progress.percentText());
    m_sizes->setText(progress.sizeText());
    // Without a known total there is nothing to measure the size against, so the sizes stay hidden
    // while the total is 0.
    m_sizes->setVisible(progress.total > 0);
}

void DownloadDialog::setFailed(const QString& message) {
    // A second failure is ignored: it would add another "Close" button and replace the first
    // message.
    if (!m_downloading)
        return;
    m_downloading = false;
    setTitle(QStringLiteral("Download Failed"));
    setTitleIcon(Icon::ErrorCircle, AccentColors::red());
    m_progressView->hide();
    m_error->setText(message);
    m_error->show();
    addButton(QStringLiteral("Close"), QDialog::Accepted, true);
    adjustSize();
}
