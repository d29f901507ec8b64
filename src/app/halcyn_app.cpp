#include "app/halcyn_app.h"

#include "database/database_helper.h"
#include "platform/async.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

HalcynApp::HalcynApp() : m_db(std::make_unique<DatabaseHelper>()) {}

HalcynApp::~HalcynApp() = default;

namespace {
QCoro::Task<> openDatabase(DatabaseHelper* db, QPointer<QLabel> status) {
    try {
        auto h = co_await db->database();
        if (status) status->setText(QStringLiteral("Database: ") + h->path());
    } catch (...) {
        if (status) status->setText(QStringLiteral("Error: ") + errorText(std::current_exception()));
    }
}
}  // namespace

void HalcynApp::start() {
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Halcyn - School Management"));
    auto* layout = new QVBoxLayout(m_window.get());
    m_status = new QLabel(QStringLiteral("Loading Halcyn..."));
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);
    m_window->resize(800, 500);
    m_window->show();
    detach(openDatabase(m_db.get(), m_status));
}
