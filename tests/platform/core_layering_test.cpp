#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace {

// Every folder of src/ with its rank, lowest first. A file may include its own folder and
// any folder of a rank not above its own; folders of one rank may include each other. A
// longer entry wins over a shorter one. A folder of features holds one folder per feature
// and no file of its own: the features share its rank and include none of each other, so
// what two of them use moves below them. A folder missing here fails the scan, so a new
// one is placed on purpose.
struct Layer {
    const char* path;
    int rank;
    bool features = false;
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
    {"screens/", 11, true},
    // The main window opens every page.
    {"screens/shell/", 12},
    {"app/", 13},
    // The program.
    {"main.cpp", 14},
    {"pch_ui.h", 14},
};

// Where a path under src/ stands: the rank of the longest entry it starts with and, in a
// folder of features, the folder of its feature. None for a path outside every layer.
struct Place {
    int rank = 0;
    QString feature;
};
std::optional<Place> placeOf(const QString& path) {
    const Layer* layer = nullptr;
    for (const Layer& l : kLayers) {
        if (path.startsWith(QLatin1String(l.path)) &&
            (!layer || qstrlen(l.path) > qstrlen(layer->path)))
            layer = &l;
    }
    if (!layer)
        return std::nullopt;
    Place place{layer->rank, {}};
    if (layer->features) {
        const qsizetype end = path.indexOf(u'/', qstrlen(layer->path));
        if (end < 0)
            return std::nullopt;
        place.feature = path.left(end + 1);
    }
    return place;
}

// Why `file` may not include `included` (both under src/), or nothing when it may.
std::optional<QString> upwardInclude(const QString& file, const QString& included) {
    const std::optional<Place> from = placeOf(file);
    const std::optional<Place> to = placeOf(included);
    if (!from)
        return file + " is in no layer";
    if (!to)
        return included + " is in no layer";
    if (to->rank > from->rank)
        return file + " includes " + included + " from a layer above it";
    if (!from->feature.isEmpty() && !to->feature.isEmpty() && from->feature != to->feature)
        return file + " includes " + included + " from another feature";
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
        {"components/pager.cpp", "screens/students/students_screen.h", false},
        {"components/tutorials_dialog.cpp", "context/app_context.h", false},
        {"context/app_context.cpp", "components/image_cache.h", true},
        {"context/app_context.cpp", "screens/shell/update_dialogs.h", false},
        {"context/app_context.h", "app/halcyn_app.h", false},
        {"screens/shell/settings.cpp", "context/app_context.h", true},
        {"screens/shell/settings.cpp", "app/halcyn_app.h", false},
        {"screens/exams/exam_colors.h", "components/timetable_colors.h", true},
        {"screens/students/students_screen.cpp", "components/fee_challan_dialog.h", true},
        {"app/app_initializer.cpp", "screens/shell/dashboard_screen.h", true},
        {"main.cpp", "screens/shell/update_dialogs.h", true},
        {"pch_ui.h", "pch_core.h", true},
        {"newfolder/thing.cpp", "platform/async.h", false},
        {"screens/shell/settings.cpp", "newfolder/thing.h", false},
        // The folder of features holds folders only.
        {"screens/settings.cpp", "context/app_context.h", false},
        {"screens/shell/settings.cpp", "screens/settings.h", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!upwardInclude(c.file, c.included), c.allowed) << c.file << " -> " << c.included;
    }
}

// A page's feature takes nothing from another feature's folder; the main window's folder
// above them opens every page, and no feature reaches up into it.
TEST(CoreLayeringTest, FeaturesIncludeNoneOfEachOther) {
    struct Case {
        const char* file;
        const char* included;
        const char* fault;  // none: allowed
    };
    const Case cases[] = {
        {"screens/exams/exam_schedule_editor.cpp", "screens/exams/exam_editor_state.h", nullptr},
        {"screens/exams/exam_schedule_editor.cpp", "screens/exams/exam_screen.h", nullptr},
        {"screens/students/students_screen.cpp", "screens/fee_challans/fee_challan_details.h",
         "from another feature"},
        {"screens/exams/exam_colors.h", "screens/timetable/timetable_grid.h",
         "from another feature"},
        {"screens/shell/dashboard_screen.cpp", "screens/students/students_screen.h", nullptr},
        {"screens/students/students_screen.cpp", "screens/shell/dashboard_screen.h",
         "from a layer above it"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> fault = upwardInclude(c.file, c.included);
        if (!c.fault)
            EXPECT_FALSE(fault) << fault.value_or(QString()).toStdString();
        else
            EXPECT_TRUE(fault && fault->endsWith(QLatin1String(c.fault)))
                << c.file << " -> " << c.included << ": "
                << fault.value_or(QStringLiteral("allowed")).toStdString();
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
        const std::optional<Place> place = placeOf(s.path);
        if (!place || place->rank > kTopOfCore)
            continue;
        const auto m = bad.match(s.text);
        EXPECT_FALSE(m.hasMatch()) << s.path.toStdString() << ": " << m.captured(0).toStdString();
        ++scanned;
    }
    EXPECT_GT(scanned, 5);
}

}  // namespace
