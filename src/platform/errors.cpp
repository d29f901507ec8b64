/*
 * Turns a caught failure into text by its dynamic type, rethrowing an exception_ptr to get at the
 * object inside; null pointers and foreign types end in a generic text.
 */
#include "platform/errors.h"

#include "platform/sqlite_database.h"

// Declaration order initialises m_message first, which toString() reads; m_what then owns the
// bytes what() points to.
AppException::AppException(QString message)
    : m_message(std::move(message)), m_what(toString().toUtf8()) {}

QString errorText(const std::exception& e) {
    if (auto* app = dynamic_cast<const AppException*>(&e))
        return app->toString();
    if (auto* sql = dynamic_cast<const SqlError*>(&e))
        return sql->message();
    return QString::fromUtf8(e.what());
}

QString errorText(std::exception_ptr e) {
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return errorText(ex);
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

QString errorMessage(std::exception_ptr e) {
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const AppException& app) {
        return app.message();
    } catch (...) {
    }
    return errorText(e);
}
