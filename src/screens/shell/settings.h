#pragma once

#include "fluent/fluent_icon.h"
#include "fluent/page.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class AppContext;
class QAbstractButton;
class QLabel;
class QTimer;
class SchoolFields;
class SchoolProvider;
class SettingsProvider;
class ElidedLabel;
class LogoBox;

namespace fluent {
class Button;
class Card;
class ComboBox;
class FilledButton;
class InfoBar;
class TextFormBox;
}  // namespace fluent

// The settings page: the school's details as a summary and an update form, the accent
// colour, theme mode and font, the video tutorials, the reset of the appearance settings,
// the manual update check, and the export and import of the database. It follows the
// school and settings stores, once per turn of the event loop, updating its widgets in
// place; the settings store's failures show in an error notification on the page.
class Settings : public fluent::Page {
    Q_OBJECT
public:
    explicit Settings(AppContext& context, QWidget* parent = nullptr);
    ~Settings() override;

    static fluent::Glyph getThemeIcon(const QString& mode);

private:
    // A card with an icon and its title on the first line (and `trailing` at its right),
    // then the content.
    fluent::Card* buildSectionCard(const QString& title, const fluent::Glyph& icon,
                                   QWidget* content, QWidget* trailing = nullptr);
    QWidget* buildSchoolCard();
    QWidget* buildSchoolForm();
    QWidget* buildThemeSettings();
    QWidget* buildTutorialsSection();
    QWidget* buildResetSection();
    QWidget* buildUpdatesSection();
    QWidget* buildDatabaseSection();

    void loadSchoolData();
    void setFormOpen(bool open);
    void refresh();
    void refreshSchool();
    void refreshSettings();

    QCoro::Task<> updateSchoolDetails();
    QCoro::Task<> resetSettings();
    QCoro::Task<> exportDatabase();
    QCoro::Task<> importDatabase();

    AppContext& m_context;
    SchoolProvider& m_school;
    SettingsProvider& m_settings;
    QTimer* m_refresh;
    bool m_formOpen = false;

    fluent::Button* m_formToggle = nullptr;
    QWidget* m_summary = nullptr;
    LogoBox* m_summaryLogo = nullptr;
    QLabel* m_summaryName = nullptr;
    QLabel* m_summaryEmail = nullptr;
    ElidedLabel* m_summaryAddress = nullptr;
    QLabel* m_summaryPhone = nullptr;
    QWidget* m_form = nullptr;
    SchoolFields* m_fields = nullptr;
    fluent::TextFormBox* m_website = nullptr;
    fluent::TextFormBox* m_principal = nullptr;
    fluent::FilledButton* m_updateSchool = nullptr;

    QList<QAbstractButton*> m_swatches;
    fluent::ComboBox* m_themeMode = nullptr;
    fluent::ComboBox* m_fontFamily = nullptr;
    fluent::FilledButton* m_export = nullptr;
    fluent::Button* m_import = nullptr;
    fluent::InfoBar* m_errorBar = nullptr;
    // What the error notification showed at the last refresh, and whether an export or an
    // import was running then.
    std::optional<QString> m_shownError;
    bool m_wasBusy = false;
};
