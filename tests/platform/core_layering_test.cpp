#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

// The core links no Qt Gui or Widgets; a shared include path would still let
// such an include compile, so the sources are scanned.
TEST(CoreLayeringTest, CoreSourcesIncludeNoGuiOrWidgets) {
    const QString root = QStringLiteral(HALCYN_SOURCE_DIR) + "/src/";
    const QRegularExpression bad(
        R"(^\s*#\s*include\s*[<"](QtGui|QtWidgets|QtCharts|QtSvg|QWidget|QApplication|QGuiApplication|QPixmap|QImage|QColor|QPainter|QFont|QIcon|QDialog|QLabel|QDesktopServices|QFileDialog)\b)",
        QRegularExpression::MultilineOption);
    int scanned = 0;
    for (const char* dir : {"platform", "pdf", "database", "models", "providers", "services"}) {
        QDirIterator it(root + dir, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.contains("/platform/ui/"))
                continue;
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const auto m = bad.match(QString::fromUtf8(f.readAll()));
            EXPECT_FALSE(m.hasMatch()) << file.toStdString() << ": " << m.captured(0).toStdString();
            ++scanned;
        }
    }
    EXPECT_GT(scanned, 5);
}
