/*
 * Checks the Authenticode signature of a file and reports either who signed it or why the check
 * failed. On Windows the verifier's coroutine hands the path to a pool thread, which asks
 * WinVerifyTrust for a status and turns it into a publisher name or a readable reason. Elsewhere a
 * second verifier refuses at once with a fixed reason. Both sit behind the same factory function,
 * so callers need no platform checks of their own.
 */
#include "platform/code_signature.h"

#include <QDir>

QString signatureUnavailableReason() {
    return QStringLiteral("code signature verification is not available on this platform");
}

#ifdef Q_OS_WIN

#include "platform/background.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <softpub.h>
#include <wincrypt.h>
#include <windows.h>
#include <wintrust.h>

#include <string>

namespace {
QString describeTrustStatus(LONG status) {
    switch (status) {
        case TRUST_E_NOSIGNATURE:
        case TRUST_E_SUBJECT_FORM_UNKNOWN:
        case TRUST_E_PROVIDER_UNKNOWN:
            return QStringLiteral("the file is not signed");
        case TRUST_E_BAD_DIGEST:
            return QStringLiteral("the file was changed after it was signed");
        case TRUST_E_EXPLICIT_DISTRUST:
        case TRUST_E_SUBJECT_NOT_TRUSTED:
        case CRYPT_E_SECURITY_SETTINGS:
            return QStringLiteral("the signature is not trusted");
        case CERT_E_EXPIRED:
            return QStringLiteral("the signing certificate has expired");
        case CERT_E_REVOKED:
            return QStringLiteral("the signing certificate was revoked");
        default:
            // LONG is signed and these failure codes are negative, so the cast is what yields the
            // usual eight hex digits: CERT_E_CHAINING prints as 0x800b010a.
            return QStringLiteral("the signature could not be verified (error 0x%1)")
                .arg(quint32(status), 8, 16, QLatin1Char('0'));
    }
}

// The leaf certificate's simple display name of the first signer.
QString signerName(HANDLE stateData) {
    // The provider data, signer and certificate all belong to the state WinVerifyTrust opened:
    // they are valid only until the close call and must not be freed here.
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    if (!provider)
        return {};
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer)
        return {};
    CRYPT_PROVIDER_CERT* cert = WTHelperGetProvCertFromChain(signer, 0);
    if (!cert || !cert->pCert)
        return {};
    wchar_t name[512];
    const DWORD length = CertGetNameStringW(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr,
                                            name, DWORD(std::size(name)));
    // The length counts the terminating null, so 1 means that no name was found.
    if (length <= 1)
        return {};
    return QString::fromWCharArray(name, int(length - 1));
}

SignatureVerdict verifyAuthenticode(const QString& path) {
    // Must outlive both WinVerifyTrust calls, because fileInfo keeps only a pointer to its
    // characters.
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = file.c_str();

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    // INVALID_HANDLE_VALUE in place of a window tells WinVerifyTrust that no interactive user is
    // present.
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    SignatureVerdict verdict;
    if (status == ERROR_SUCCESS) {
        verdict.publisher = signerName(data.hWVTStateData);
        // A valid signature without a readable name still fails, so an ok verdict always has a
        // publisher.
        verdict.ok = !verdict.publisher.isEmpty();
        if (!verdict.ok)
            verdict.reason = QStringLiteral("the signer's name could not be read");
    } else {
        verdict.reason = describeTrustStatus(status);
    }
    // The verify call allocated state that only this second call releases. It has to run after a
    // failed check too, and not before signerName has read that state.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return verdict;
}

class WindowsCodeSignatureVerifier final : public CodeSignatureVerifier {
public:
    QCoro::Task<SignatureVerdict> verify(QString path) override {
        // Revocation checks may go to the network: keep them off the UI thread.
        co_return co_await QtConcurrent::run(backgroundPool(), verifyAuthenticode, path);
    }
};
}  // namespace

std::unique_ptr<CodeSignatureVerifier> createSystemCodeSignatureVerifier() {
    return std::make_unique<WindowsCodeSignatureVerifier>();
}

#else

namespace {
class UnavailableCodeSignatureVerifier final : public CodeSignatureVerifier {
public:
    QCoro::Task<SignatureVerdict> verify(QString) override {
        co_return SignatureVerdict{false, {}, signatureUnavailableReason()};
    }
};
}  // namespace

std::unique_ptr<CodeSignatureVerifier> createSystemCodeSignatureVerifier() {
    return std::make_unique<UnavailableCodeSignatureVerifier>();
}

#endif
