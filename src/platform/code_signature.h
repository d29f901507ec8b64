#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

struct SignatureVerdict {
    bool ok = false;
    // The signer's name when ok.
    QString publisher;
    // Why the check failed when not ok.
    QString reason;
};

// The operating system's check of an executable's code signature.
class CodeSignatureVerifier {
public:
    virtual ~CodeSignatureVerifier() = default;
    virtual QCoro::Task<SignatureVerdict> verify(QString path) = 0;
};

// Authenticode through WinVerifyTrust on Windows; elsewhere a verifier that
// refuses every file, since there is nothing to check against.
std::unique_ptr<CodeSignatureVerifier> createSystemCodeSignatureVerifier();

// The reason given where the platform has no verifier.
QString signatureUnavailableReason();
