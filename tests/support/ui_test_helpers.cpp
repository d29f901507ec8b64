/*
 * Reads label texts and widget names for UI tests, sends Escape, applies a theme and tells whether
 * screenshots were asked for.
 */
#include "support/ui_test_helpers.h"

#include "platform/code_signature.h"
#include "platform/file_dialogs.h"
#include "platform/system_theme.h"
#include "support/fake_system_theme.h"
#include "utilities/custom_theme.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QTest>

QStringList visibleLabelTexts(const QWidget* root) {
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        // Labels hidden within the root are skipped, but empty texts are kept, unlike in
        // ui::dialogTexts.
        if (label->isVisibleTo(root))
            texts.append(label->text());
    }
    return texts;
}

QStringList widgetNames(const QLayout* layout) {
    QStringList names;
    for (int i = 0; i < layout->count(); ++i) {
        // widget() is null for spacers and nested layouts, so these add no name and nested layouts
        // aren't searched.
        if (QWidget* w = layout->itemAt(i)->widget())
            names.append(w->objectName());
    }
    return names;
}

void pressEscape(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Escape);
}

void applyTestTheme(bool dark) {
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));
}

bool screenshotsWanted() {
    return !qEnvironmentVariableIsEmpty("HALCYN_SCREENSHOT_DIR");
}
