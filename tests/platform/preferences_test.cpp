#include "platform/preferences.h"
#include "support/test_env.h"

#include <QFile>

namespace {

class PreferencesTest : public TempDirTest {};

TEST_F(PreferencesTest, KeepsValuesAcrossInstancesAndClearsTheWholeScope) {
    const QString file = path("prefs.ini");
    {
        auto prefs = createPreferences(file);
        EXPECT_EQ(prefs->value("primary_color"), std::nullopt);
        prefs->setValue("primary_color", QVariant::fromValue(qint64(4282797752)));
        prefs->setValue("font_family", "Poppins");
        prefs->setValue("unrelated", 7);
    }
    auto prefs = createPreferences(file);
    // 4282797752 does not fit an int: it must come back whole.
    EXPECT_EQ(prefs->value("primary_color")->toLongLong(), 4282797752LL);
    EXPECT_EQ(prefs->value("font_family")->toString(), "Poppins");

    prefs->clear();
    for (const char* key : {"primary_color", "font_family", "unrelated"})
        EXPECT_EQ(createPreferences(file)->value(key), std::nullopt) << key;
}

TEST_F(PreferencesTest, AWriteThatCannotReachTheFileThrows) {
    // A regular file where the folder should be: no process can create the INI file.
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto prefs = createPreferences(path("blocker/prefs.ini"));

    EXPECT_THROW(prefs->setValue("font_family", "Poppins"), PreferencesError);
    // Nothing was stored there, so emptying it has nothing to write.
    EXPECT_NO_THROW(prefs->clear());
    // A failed write does not poison the next one of another store at a good place.
    auto good = createPreferences(path("prefs.ini"));
    EXPECT_NO_THROW(good->setValue("font_family", "Poppins"));
}

}  // namespace
