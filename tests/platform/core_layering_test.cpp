#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace {

// Every folder of src/ with its rank, lowest first. A file may include its own folder and
// any folder of a rank not above its own; folders of one rank may include each other. A
// longer entry wins over a shorter one. A folder missing here fails the scan, so a new one
// is placed on purpose.
struct Layer {
    const char* path;
    int rank;
};
constexpr int kTopOfCore = 6;
const Layer kLayers[] = {
    // The core library: no Qt Gui, no widgets.
    {"platform/", 0},
    {"pdf/", 1},
    {"models/", 1},
    {"database/", 2},
    {"services/", 3},
    {"rules/", 4},
    {"documents/", 5},
    {"providers/", 6},
    {"pch_core.h", kTopOfCore},
    // The UI library.
    {"fluent/", 7},
    {"desktop/", 8},
    {"utilities/", 8},
    {"components/", 9},
    {"context/", 10},
    {"screens/", 11},
    {"app/", 12},
    // The program.
    {"main.cpp", 13},
    {"pch_ui.h", 13},
};

// The rank of a path under src/, by the longest entry it starts with.
std::optional<int> rankOf(const QString& path) {
    std::optional<int> rank;
    qsizetype matched = 0;
    for (const Layer& l : kLayers) {
        const QLatin1String prefix(l.path);
        if (path.startsWith(prefix) && prefix.size() > matched) {
            matched = prefix.size();
            rank = l.rank;
        }
    }
    return rank;
}

// Why `file` may not include `included` (both under src/), or nothing when it may.
std::optional<QString> upwardInclude(const QString& file, const QString& included) {
    const std::optional<int> from = rankOf(file);
    const std::optional<int> to = rankOf(included);
    if (!from)
        return file + " is in no layer";
    if (!to)
        return included + " is in no layer";
    if (*to > *from)
        return file + " includes " + included + " from a layer above it";
    return std::nullopt;
}

// An include that still runs upward, allowed until the file takes what it needs from below.
struct Allowance {
    const char* file;
    const char* included;
};
// A vector, so the list may run empty.
const std::vector<Allowance> kAllowances = {};

bool allowed(const QString& file, const QString& included) {
    for (const Allowance& a : kAllowances) {
        if (file == QLatin1String(a.file) && included == QLatin1String(a.included))
            return true;
    }
    return false;
}

struct Source {
    QString path;  // under src/
    QString text;
};

QList<Source> sources() {
    const QString root = QStringLiteral(HALCYN_SOURCE_DIR) + "/src/";
    QList<Source> out;
    QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        out.append({file.mid(root.size()), QString::fromUtf8(f.readAll())});
    }
    return out;
}

TEST(CoreLayeringTest, TheRuleRefusesEveryUpwardInclude) {
    struct Case {
        const char* file;
        const char* included;
        bool allowed;
    };
    const Case cases[] = {
        {"providers/student_provider.cpp", "database/database_helper.h", true},
        {"providers/tutorial_provider.cpp", "services/firebase_rest_service.h", true},
        {"providers/exam_provider.cpp", "rules/exam_rules.h", true},
        {"documents/exam_date_sheet.h", "rules/exam_rules.h", true},
        {"rules/dashboard_figures.h", "models/store_figures.h", true},
        {"rules/dashboard_figures.h", "providers/student_provider.h", false},
        {"rules/exam_rules.cpp", "documents/exam_date_sheet.h", false},
        {"documents/students_report.h", "providers/student_provider.h", false},
        {"services/firebase_rest_service.cpp", "rules/list_state.h", false},
        {"services/firebase_rest_service.cpp", "providers/provider.h", false},
        {"database/schema.cpp", "providers/provider.h", false},
        {"providers/settings_provider.cpp", "fluent/theme.h", false},
        {"services/update_checker.cpp", "desktop/desktop_launcher.h", false},
        {"fluent/button.cpp", "utilities/custom_theme.h", false},
        {"fluent/button.cpp", "desktop/native_file_dialogs.h", false},
        {"desktop/native_file_dialogs.cpp", "fluent/content_dialog.h", true},
        {"components/pager.cpp", "utilities/custom_theme.h", true},
        {"components/pager.cpp", "screens/students_screen.h", false},
        {"components/tutorials_dialog.cpp", "context/app_context.h", false},
        {"context/app_context.cpp", "components/image_cache.h", true},
        {"context/app_context.cpp", "screens/update_dialogs.h", false},
        {"context/app_context.h", "app/halcyn_app.h", false},
        {"screens/settings.cpp", "context/app_context.h", true},
        {"screens/settings.cpp", "app/halcyn_app.h", false},
        {"app/app_initializer.cpp", "screens/dashboard_screen.h", true},
        {"main.cpp", "screens/update_dialogs.h", true},
        {"pch_ui.h", "pch_core.h", true},
        {"newfolder/thing.cpp", "platform/async.h", false},
        {"screens/settings.cpp", "newfolder/thing.h", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!upwardInclude(c.file, c.included), c.allowed) << c.file << " -> " << c.included;
    }
}

TEST(CoreLayeringTest, NoIncludeRunsUpward) {
    const QRegularExpression include(R"re(^\s*#\s*include\s*"([^"]+)")re",
                                     QRegularExpression::MultilineOption);
    QSet<QString> allowancesUsed;
    int includes = 0;
    for (const Source& s : sources()) {
        for (auto it = include.globalMatch(s.text); it.hasNext();) {
            QString included = it.next().captured(1);
            // A name without a folder is beside the file.
            if (!included.contains(u'/') && s.path.contains(u'/'))
                included = s.path.left(s.path.lastIndexOf(u'/') + 1) + included;
            ++includes;
            const std::optional<QString> fault = upwardInclude(s.path, included);
            if (fault && allowed(s.path, included)) {
                allowancesUsed.insert(s.path + " -> " + included);
                continue;
            }
            EXPECT_FALSE(fault) << fault.value_or(QString()).toStdString();
        }
    }
    EXPECT_GT(includes, 500);
    // An allowance no longer needed goes, so it cannot cover a new upward include later.
    for (const Allowance& a : kAllowances) {
        const QString name = QLatin1String(a.file) + " -> " + QLatin1String(a.included);
        EXPECT_TRUE(allowancesUsed.contains(name)) << "unused allowance " << name.toStdString();
    }
}

// The core links no Qt Gui or Widgets; a shared include path would still let
// such an include compile, so the sources are scanned.
TEST(CoreLayeringTest, CoreSourcesIncludeNoGuiOrWidgets) {
    const QRegularExpression bad(
        R"(^\s*#\s*include\s*[<"](QtGui|QtWidgets|QtCharts|QtSvg|QWidget|QApplication|QGuiApplication|QPixmap|QImage|QColor|QPainter|QFont|QIcon|QDialog|QLabel|QDesktopServices|QFileDialog)\b)",
        QRegularExpression::MultilineOption);
    int scanned = 0;
    for (const Source& s : sources()) {
        const std::optional<int> rank = rankOf(s.path);
        if (!rank || *rank > kTopOfCore)
            continue;
        const auto m = bad.match(s.text);
        EXPECT_FALSE(m.hasMatch()) << s.path.toStdString() << ": " << m.captured(0).toStdString();
        ++scanned;
    }
    EXPECT_GT(scanned, 5);
}

}  // namespace
