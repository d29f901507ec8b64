// Responses of the remote document store, built from the shapes the store sends and then
// bent: wrong value kinds, huge or non-numeric numbers, odd texts, missing or extra keys,
// broken structure and broken bytes. Whatever they hold, the parsers refuse with an
// AppException or give records that keep to what the program relies on: a document read on
// its own reads as it does inside the list, a record written back as a clean document reads
// the same, a link is only ever a web address, a version names an installer file inside its
// folder or none.

#include "fuzz_cases.h"
#include "fuzz_input.h"
#include "platform/errors.h"
#include "platform/web_links.h"
#include "services/firebase_rest_service.h"
#include "services/update_checker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace fuzz_cases {
namespace {

// Picked once per case in remoteDocument, this sets the field names, the outer shape of the body
// and the parser whose result is checked.
enum class Target { Tutorials, LegalDocuments, Update };

QJsonValue numberLike(FuzzInput& in) {
    switch (in.below(5)) {
        case 0:
            return QString::number(in.integer());
        case 1:
            return QJsonValue(in.integer());
        case 2:
            // JSON has no form for an infinite number, so QJsonDocument writes one as null.
            return QJsonValue(in.real());
        case 3:
            // Twenty nines exceed even the unsigned 64-bit limit, about 1.8e19, so these digits
            // fit no 64-bit integer.
            return QStringLiteral("99999999999999999999");
        default:
            return in.text(4, true);
    }
}

// Half of the draws are free text, a quarter are dates and a quarter come from the list of links,
// version, path and document types, some well formed and some not.
QJsonValue textLike(FuzzInput& in) {
    switch (in.below(4)) {
        case 0:
            return in.dateText();
        case 1:
            return in.pick(QStringList{
                QStringLiteral("https://youtu.be/abc"), QStringLiteral("http://localhost:8080/x"),
                QStringLiteral("http://example.com/x"),
                QStringLiteral("  https://a.test/p?q=1#f  "), QStringLiteral("https:///nohost"),
                QStringLiteral("1.2.3"), QStringLiteral("../../x"),
                QStringLiteral("terms_conditions"), QStringLiteral("privacy_policy")});
        default:
            return in.text(12, true);
    }
}

// One typed value as the store wraps it, or something that only looks like one.
QJsonValue typedValue(FuzzInput& in) {
    static const char* const kinds[] = {"stringValue",  "integerValue",   "doubleValue",
                                        "booleanValue", "timestampValue", "nullValue",
                                        "mapValue",     "arrayValue",     "geoPointValue"};
    // The kind is drawn apart from the content, so an integerValue may hold true or a date, and
    // the reader cannot rely on the wrapper's word.
    const QString kind = QString::fromLatin1(in.pick(kinds));
    QJsonValue content;
    switch (in.below(6)) {
        case 0:
            content = numberLike(in);
            break;
        case 1:
            content = in.oneIn(2) ? QJsonValue(true) : QJsonValue(false);
            break;
        case 2:
            content = QJsonValue::Null;
            break;
        case 3:
            content = in.oneIn(2) ? QJsonValue(QJsonObject()) : QJsonValue(QJsonArray{1, "a"});
            break;
        default:
            content = textLike(in);
    }
    if (in.oneIn(12))
        return content;  // not wrapped at all
    QJsonObject typed{{kind, content}};
    // A second kind leaves two claims about the type of one value. When the same kind is drawn
    // twice, insert replaces the content and one key remains.
    if (in.oneIn(10))
        typed.insert(QString::fromLatin1(in.pick(kinds)), textLike(in));
    return typed;
}

// duration, createdAt and updatedAt are sent to the parsers but take no part in the comparisons,
// as describe and clean leave them out.
QStringList fieldNames(Target target) {
    switch (target) {
        case Target::Tutorials:
            return {"title",    "videoUrl", "description", "thumbnailUrl",
                    "duration", "category", "createdAt",   "updatedAt"};
        case Target::LegalDocuments:
            return {"title", "content", "type", "isActive", "createdAt", "updatedAt"};
        case Target::Update:
            return {"version", "link", "whatNew", "isRequired"};
    }
    return {};
}

QJsonValue document(FuzzInput& in, Target target) {
    if (in.oneIn(20))
        return in.oneIn(2) ? QJsonValue(in.text(4, true)) : QJsonValue(QJsonArray());
    QJsonObject fields;
    // Each field is kept three times in four, so all eight tutorial fields are present in about
    // one document in ten (0.75 to the eighth power).
    for (const QString& name : fieldNames(target)) {
        if (!in.oneIn(4))
            fields.insert(name, typedValue(in));
    }
    for (int extra = int(in.below(3)); extra > 0; --extra)
        fields.insert(in.oneIn(3) ? QStringLiteral("id") : in.text(3, true), typedValue(in));
    QJsonObject doc;
    if (!in.oneIn(15)) {
        // A text id may be empty or hold a slash, so the path can end in "c/" or gain a segment,
        // as "a/b" does.
        const QString id = in.oneIn(4) ? in.text(3, true) : QString::number(in.below(1000));
        doc.insert(QStringLiteral("name"),
                   in.oneIn(15) ? numberLike(in)
                                : QJsonValue(QStringLiteral("projects/p/databases/(default)/"
                                                            "documents/c/") +
                                             id));
    }
    if (!in.oneIn(15))
        doc.insert(QStringLiteral("fields"), in.oneIn(20) ? textLike(in) : QJsonValue(fields));
    if (in.oneIn(3))
        doc.insert(QStringLiteral("createTime"), QStringLiteral("2024-05-01T08:00:00.000000Z"));
    return doc;
}

QByteArray body(FuzzInput& in, Target target) {
    QJsonObject top;
    if (target == Target::Update) {
        // toObject gives an empty object when document() returned a text or an array, so that draw
        // becomes the body {} before any wrapping or edits.
        top = document(in, target).toObject();
    } else {
        QJsonArray documents;
        for (int n = int(in.below(5)); n > 0; --n) documents.append(document(in, target));
        // One list in twelve has no documents key. Of the rest, one in fifteen holds its first
        // document bare, or the number 1 when there is none, in place of the array.
        if (!in.oneIn(12))
            top.insert(QStringLiteral("documents"),
                       in.oneIn(15) ? QJsonValue(documents.isEmpty() ? QJsonValue(1) : documents[0])
                                    : QJsonValue(documents));
    }
    // Wrapping the object in an array gives valid JSON whose top level is not an object.
    QByteArray bytes = in.oneIn(20) ? QJsonDocument(QJsonArray{top}).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(top).toJson(QJsonDocument::Compact);
    // Broken bytes: flipped, cut, repeated, or deep nesting.
    for (int edits = in.oneIn(3) ? int(in.below(4)) : 0; edits > 0 && !bytes.isEmpty(); --edits) {
        const qsizetype at = qsizetype(in.below(quint64(bytes.size())));
        switch (in.below(4)) {
            case 0:
                // Flips a single bit: bit 0 turns "{" (0x7B) into "z" (0x7A).
                bytes[at] = char(bytes[at] ^ char(1 << in.below(8)));
                break;
            case 1:
                bytes.truncate(at);
                break;
            case 2:
                // mid() stops at the end of the body and returns a copy of its own, so up to 31
                // bytes are repeated.
                bytes.insert(at, bytes.mid(at, qsizetype(in.below(32))));
                break;
            default:
                bytes.insert(at, QByteArray(qsizetype(in.below(3000)), '['));
        }
    }
    return bytes;
}

// The quotes keep an absent text, none, apart from the text "none" and from an empty one. A plain
// QString converts to an optional in the call, so required and optional fields print alike.
QString shown(const std::optional<QString>& s) {
    return s ? u'"' + escaped(*s) + u'"' : QStringLiteral("none");
}

// Records are compared by this text, so a field missing here is not compared. One arg() call fills
// the markers in a single pass, which keeps a title holding %2 from being filled in turn.
QString describe(const Tutorial& t) {
    return QStringLiteral("tutorial(%1, %2, %3, %4, %5)")
        .arg(shown(t.title), shown(t.videoUrl), shown(t.description), shown(t.thumbnailUrl),
             shown(t.category));
}

QString describe(const LegalDocument& d) {
    return QStringLiteral("legal(%1, %2, %3, %4)")
        .arg(shown(d.title), shown(d.content), shown(d.type),
             d.isActive ? QStringLiteral("active") : QStringLiteral("inactive"));
}

QJsonObject stringValue(const QString& s) {
    return {{QStringLiteral("stringValue"), s}};
}

// Writes the fields that describe prints, so the record read back can be compared. An absent
// optional gets no key: an empty string would stand for a present text, which describe shows
// differently.
QJsonObject clean(const Tutorial& t) {
    QJsonObject fields{{"title", stringValue(t.title)},
                       {"videoUrl", stringValue(t.videoUrl)},
                       {"category", stringValue(t.category)}};
    if (t.description)
        fields.insert(QStringLiteral("description"), stringValue(*t.description));
    if (t.thumbnailUrl)
        fields.insert(QStringLiteral("thumbnailUrl"), stringValue(*t.thumbnailUrl));
    return fields;
}

// isActive goes out as a real booleanValue, whatever kind of value it was read from.
QJsonObject clean(const LegalDocument& d) {
    return {{"title", stringValue(d.title)},
            {"content", stringValue(d.content)},
            {"type", stringValue(d.type)},
            {"isActive", QJsonObject{{"booleanValue", d.isActive}}}};
}

// Puts documents under the same key as body() does, so one parser reads both the mutated lists and
// the single documents built here.
QByteArray collectionOf(const QJsonArray& documents) {
    return QJsonDocument(QJsonObject{{QStringLiteral("documents"), documents}})
        .toJson(QJsonDocument::Compact);
}

// A link the program opens or fetches is an absolute https address, or http to this
// machine, and its encoded form, what is handed on, still goes to that host.
void checkLink(const QString& link, const QString& where) {
    const std::optional<QUrl> url = parseWebLink(link);
    // A refused link is a valid result; the rules below bind the accepted ones.
    if (!url)
        return;
    const bool web = url->scheme() == QLatin1String("https") ||
                     (url->scheme() == QLatin1String("http") && isLoopbackHost(url->host()));
    fuzzCheck(web && !url->host().isEmpty(),
              where + QStringLiteral(": the link \"%1\" was taken as %2")
                          .arg(escaped(link), escaped(url->toString())));
    // The encoded text is parsed afresh, and scheme, host and port must come out the same. The
    // path is not compared. QUrl reports an unwritten port as -1, so an added :443 would count as
    // a change.
    const std::optional<QUrl> handedOn = parseWebLink(url->toString(QUrl::FullyEncoded));
    fuzzCheck(handedOn && handedOn->scheme() == url->scheme() && handedOn->host() == url->host() &&
                  handedOn->port() == url->port(),
              where + QStringLiteral(": the link \"%1\" goes elsewhere once encoded: %2")
                          .arg(escaped(link), handedOn ? escaped(handedOn->toString())
                                                       : QStringLiteral("refused")));
}

// Runs one parser three ways: on the whole body, on each document alone, and on each record
// written back by clean(). A body refused whole ends the case as an outcome; once it has been
// read, the other readings must succeed and agree with the first.
template <typename Record>
void checkCollection(const QByteArray& bytes, QList<Record> (*parse)(const QByteArray&)) {
    const auto where = [&] {
        // escaped() shows 400 bytes at most by default, so a longer body is cut in the message.
        return QStringLiteral("body \"%1\"").arg(escaped(bytes));
    };
    QList<Record> records;
    try {
        records = parse(bytes);
    } catch (const AppException&) {
        countOutcome("bodies refused");
        return;
    } catch (const std::exception& e) {
        throw FuzzFailure(where() + QStringLiteral(": refused with ") + e.what());
    }
    // A document's own fate does not depend on its neighbours.
    const QJsonValue documents =
        QJsonDocument::fromJson(bytes).object().value(QLatin1String("documents"));
    // A body that Qt cannot parse, or whose documents entry is no array, leaves the loop below
    // without a round. The whole reading must then have been empty too.
    QStringList alone, together;
    for (const QJsonValue& d : documents.toArray()) {
        try {
            for (const Record& r : parse(collectionOf({d}))) alone.append(describe(r));
        } catch (const std::exception& e) {
            // The whole list was read by now, so refusing one of its documents alone is a failure
            // here, not an outcome.
            throw FuzzFailure(where() + QStringLiteral(": a document alone is refused: ") +
                              e.what());
        }
    }
    for (const Record& r : records) together.append(describe(r));
    countOutcome(records.isEmpty() ? "lists read empty" : "lists read with records");
    // Order counts as well as content: if the middle one of three documents yields no record, both
    // lists must hold the first and the third, in that order.
    fuzzCheck(alone == together,
              where() + QStringLiteral(": read as [%1], its documents alone as [%2]")
                            .arg(together.join(u' '), alone.join(u' ')));
    for (const Record& r : records) {
        // The name can be fixed because describe prints no id.
        const QJsonObject doc{{"name", "projects/p/databases/(default)/documents/c/x"},
                              {"fields", clean(r)}};
        QStringList again;
        for (const Record& back : parse(collectionOf({doc}))) again.append(describe(back));
        // The written document must give exactly one record; none, or a second one, fails as a
        // changed field does.
        fuzzCheck(again == QStringList{describe(r)},
                  where() + QStringLiteral(": %1 written back reads as [%2]")
                                .arg(describe(r), again.join(u' ')));
        // The branch is dropped at compile time for other record types, so they need no videoUrl
        // or thumbnailUrl.
        if constexpr (std::is_same_v<Record, Tutorial>) {
            checkLink(r.videoUrl, where());
            if (r.thumbnailUrl)
                checkLink(*r.thumbnailUrl, where());
        }
    }
}

// Parses the body, then checks the link, the ordering of versions and the installer name. A
// refusal by the parser or by the naming step is counted and ends the case; otherwise the first
// broken rule throws.
void checkUpdate(const QByteArray& bytes, const QString& otherVersion) {
    const auto where = [&] {
        return QStringLiteral("update body \"%1\"").arg(escaped(bytes));
    };
    UpdateInfo info;
    try {
        // The status is fixed at 200, so the body alone decides the result.
        info = UpdateChecker::parseUpdateResponse({200, bytes});
    } catch (const AppException&) {
        countOutcome("update documents refused");
        return;
    } catch (const std::exception& e) {
        throw FuzzFailure(where() + QStringLiteral(": refused with ") + e.what());
    }
    checkLink(info.link, where());
    // An order: never newer than itself, never both ways.
    for (const QString& other : {UpdateChecker::currentVersion, otherVersion}) {
        fuzzCheck(!UpdateChecker::isVersionNewer(info.version, info.version),
                  where() + QStringLiteral(": a version is newer than itself"));
        // Both answers may be false, as for equal versions; both being true would let two versions
        // each replace the other.
        fuzzCheck(!(UpdateChecker::isVersionNewer(info.version, other) &&
                    UpdateChecker::isVersionNewer(other, info.version)),
                  where() + QStringLiteral(": newer both ways than \"%1\"").arg(escaped(other)));
    }
    QString file;
    try {
        file = UpdateChecker::installerFileName(info.version);
    } catch (const AppException&) {
        countOutcome("update versions naming no file");
        return;
    }
    countOutcome("update versions naming a file");
    // The version part is 1 to 64 characters with no slash or backslash among them. Dots are
    // allowed, so the pattern alone would accept "1..2"; the separate test for ".." rejects it.
    static const QRegularExpression plainName(
        QStringLiteral("^Halcyn_v[0-9A-Za-z._+-]{1,64}_Setup\\.exe$"));
    fuzzCheck(plainName.match(file).hasMatch() && !file.contains(QLatin1String("..")),
              where() + QStringLiteral(": the installer file is named \"%1\"").arg(escaped(file)));
}

}  // namespace

// An empty input still makes a full case: its draws are all 0, which picks the tutorials and an
// empty body.
void remoteDocument(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // The choice is copied out because pick returns a reference into the temporary list, which is
    // gone after this statement.
    const Target target =
        in.pick(QList<Target>{Target::Tutorials, Target::LegalDocuments, Target::Update});
    // One case in thirty skips the built shapes and offers up to 200 raw bytes.
    const QByteArray bytes = in.oneIn(30) ? in.bytes(200) : body(in, target);
    switch (target) {
        case Target::Tutorials:
            checkCollection<Tutorial>(bytes, &FirebaseRestService::parseTutorials);
            break;
        case Target::LegalDocuments:
            checkCollection<LegalDocument>(bytes, &FirebaseRestService::parseLegalDocuments);
            break;
        case Target::Update:
            // The other version is drawn after the body, so it depends on the bytes the body left
            // over; on a spent input it is an empty text.
            checkUpdate(bytes, in.oneIn(2) ? in.text(6, true) : QStringLiteral("1.0.10"));
            break;
    }
}

}  // namespace fuzz_cases
