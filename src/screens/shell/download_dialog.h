#pragma once

#include "fluent/content_dialog.h"

struct DownloadProgress;
class QLabel;

namespace fluent {
class ProgressBar;
}

// The modal dialog that shows an installer download: the bar, the percentage and the
// sizes while it runs, the failure with "Close" after it failed. It has no button while
// downloading, so the download cannot be cancelled; Escape closes the dialog and leaves
// the download running.
class DownloadDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    explicit DownloadDialog(QWidget* parent);

    void setProgress(const DownloadProgress& progress);
    void setFailed(const QString& message);

private:
    QWidget* m_progressView;
    fluent::ProgressBar* m_bar;
    QLabel* m_percent;
    QLabel* m_sizes;
    QLabel* m_error;
    bool m_downloading = true;
};
