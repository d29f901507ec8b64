/*
 * Checks that an app context hands back the same school provider on a second request and that its
 * providers work over one database handle. The handle is null until the first load opens the file,
 * and later loads by other providers keep it.
 */
#include "database/database_helper.h"
#include "providers/class_provider.h"
#include "providers/expense_provider.h"
#include "providers/school_provider.h"
#include "support/test_app_context.h"
#include "support/test_env.h"

namespace {

class AppContextTest : public TempDirTest {};

TEST_F(AppContextTest, StoresAreCreatedOnFirstUseAndShareOneDatabase) {
    TestAppContext app(path());
    SchoolProvider& school = app->schoolProvider();
    EXPECT_EQ(&school, &app->schoolProvider());
    // Nothing is loaded at creation; the first load opens the one database.
    EXPECT_FALSE(school.isLoading());
    EXPECT_EQ(app->database().currentHandle(), nullptr);
    await(school.loadSchool());
    auto handle = app->database().currentHandle();
    ASSERT_NE(handle, nullptr);
    // Two more providers load here; the handle must still be the one that the school load opened.
    await(app->classProvider().loadClasses());
    await(app->expenseProvider().loadExpenses());
    EXPECT_EQ(app->database().currentHandle(), handle);
    EXPECT_FALSE(app->classProvider().error().has_value());
    EXPECT_EQ(handle->path(), databasePath());
}

}  // namespace
