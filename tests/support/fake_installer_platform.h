#pragma once

#include "platform/code_signature.h"
#include "platform/known_folders.h"

#include <QStringList>

#include <optional>

class FakeKnownFolders : public KnownFolders {
public:
    std::optional<QString> downloadsPath;
    std::optional<QString> documentsPath;

    std::optional<QString> downloads() const override { return downloadsPath; }
    std::optional<QString> documents() const override { return documentsPath; }
};

// Answers every check with the scripted verdict and records the paths checked.
class FakeSignatureVerifier : public CodeSignatureVerifier {
public:
    SignatureVerdict verdict{false, {}, QStringLiteral("not signed")};
    QStringList checked;

    QCoro::Task<SignatureVerdict> verify(QString path) override {
        checked.append(path);
        // A copy: g++ 12 moves from a member named in co_return.
        SignatureVerdict answer = verdict;
        co_return answer;
    }
};
