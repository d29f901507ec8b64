#pragma once

#include <QObject>

#include <memory>

class DatabaseHelper;
class QLabel;
class QWidget;

// The application root: owns the database and the window.
class HalcynApp : public QObject {
    Q_OBJECT
public:
    HalcynApp();
    ~HalcynApp() override;
    void start();

private:
    std::unique_ptr<DatabaseHelper> m_db;
    std::unique_ptr<QWidget> m_window;
    QLabel* m_status = nullptr;
};
