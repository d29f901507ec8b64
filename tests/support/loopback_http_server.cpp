/*
 * Answers HTTP requests on a loopback port from a table of scripted responses, driven by the event
 * loop. Bytes from a client gather in its connection's buffer; serveNext cuts one request off,
 * records it, picks the route and marks the connection busy. A timer then calls respond, which
 * writes the head, and sendBody, which drives a BodyWriter through the body. Once a body ends on a
 * connection that stays open, the busy flag is cleared and serveNext runs again for whatever is
 * buffered. A route has to be set before its request arrives, as the response is copied at that
 * moment.
 */
#include "support/loopback_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <limits>
#include <memory>

LoopbackHttpServer::Response& LoopbackHttpServer::Response::header(QByteArray name,
                                                                   QByteArray value) {
    headers.append({std::move(name), std::move(value)});
    return *this;
}

namespace {
LoopbackHttpServer::Response withBody(QByteArray body, int status, QByteArray contentType) {
    LoopbackHttpServer::Response r;
    r.status = status;
    r.body = std::move(body);
    r.header("Content-Type", std::move(contentType));
    return r;
}
}  // namespace

LoopbackHttpServer::Response LoopbackHttpServer::json(QByteArray body, int status) {
    return withBody(std::move(body), status, "application/json; charset=utf-8");
}

LoopbackHttpServer::Response LoopbackHttpServer::text(QByteArray body, int status) {
    return withBody(std::move(body), status, "text/plain");
}

LoopbackHttpServer::Response LoopbackHttpServer::redirect(QString location, int status) {
    Response r;
    r.status = status;
    r.header("Location", location.toUtf8());
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::noAnswer() {
    Response r;
    // serveNext takes a negative delay as the sign to park the socket instead of starting a timer.
    r.delayMs = -1;
    return r;
}

// The pattern is held once and the bytes are made while sending: "abc" with 7 bytes goes out as
// "abcabca".
LoopbackHttpServer::Response LoopbackHttpServer::repeated(QByteArray pattern, qint64 bytes,
                                                          int status, Framing framing) {
    Response r = text(std::move(pattern), status);
    r.repeatTo = bytes;
    r.framing = framing;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::endlessBody(QByteArray pattern, Framing framing) {
    Response r = text(std::move(pattern));
    r.endless = true;
    r.framing = framing;
    return r;
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)) {
    // Port 0 lets the system choose a free port; isListening() tells whether this worked.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

bool LoopbackHttpServer::isListening() const {
    return m_server->isListening();
}

quint16 LoopbackHttpServer::port() const {
    return m_server->serverPort();
}

QString LoopbackHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(port());
}

QUrl LoopbackHttpServer::url(const QString& path) const {
    return QUrl(baseUrl() + path);
}

void LoopbackHttpServer::on(const QString& path, Response response) {
    m_routes.insert(path, std::move(response));
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requestsFor(const QString& path) const {
    QList<Request> found;
    for (const Request& r : m_requests)
        if (r.path == path)
            found.append(r);
    return found;
}

quint16 LoopbackHttpServer::closedPort() {
    QTcpServer probe;
    // The system picks the port, and closing the probe again leaves nobody listening on it.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::onConnection() {
    // One signal may stand for several pending connections, so all of them are taken.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serveNext(socket); });
        // Both tables are keyed by the socket's address. The entries go before the socket does, or
        // a later socket at the same address would inherit a stale busy flag. deleteLater() is
        // needed because the socket is still emitting this signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            m_waiting.remove(socket);
            socket->deleteLater();
        });
    }
}

// Requests on one connection are answered one after another; a request that
// arrives while one is being answered waits in the buffer.
void LoopbackHttpServer::serveNext(QTcpSocket* socket) {
    Connection& connection = m_connections[socket];
    // Read even while busy, so that early requests are kept for the call that follows the current
    // answer.
    connection.buffer += socket->readAll();
    if (connection.busy)
        return;
    // Without the blank line the head is incomplete; the next readyRead tries again with more
    // bytes.
    const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Splitting at '\n' leaves a '\r' on each line, which the trimmed() calls below take off.
    const QList<QByteArray> lines = connection.buffer.left(end).split('\n');
    connection.buffer.remove(0, end + 4);

    Request request;
    // "GET /a%20b?x=1 HTTP/1.1" gives method "GET", path "/a b" and query "x=1". value() yields an
    // empty item where a malformed line has too few parts.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    const QByteArray target = first.value(1);
    const qsizetype q = target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
    if (q >= 0)
        request.query = target.mid(q + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                               lines[i].mid(colon + 1).trimmed());
    }
    // Request bodies are not looked at, only skipped.
    connection.buffer.remove(0, request.header("Content-Length").toLongLong());
    m_requests.append(request);

    // The route with the query is tried first: "/a?x=1" wins over "/a", which answers the other
    // queries.
    auto route = m_routes.constFind(request.path + u'?' + QString::fromLatin1(request.query));
    if (request.query.isEmpty() || route == m_routes.constEnd())
        route = m_routes.constFind(request.path);
    const Response response = route != m_routes.constEnd() ? *route : text("no route", 404);
    // Set before the delay starts, so that a request arriving meanwhile is only buffered.
    connection.busy = true;
    if (response.delayMs < 0) {
        // The connection stays busy for good; the entry goes when the client disconnects.
        m_waiting.insert(socket);
        return;
    }
    // The client may hang up during the delay, and the pointer is null once the socket is deleted.
    // Even a delay of 0 goes through the event loop, so serveNext never nests through its own
    // answers.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(response.delayMs, this, [this, guarded, response] {
        if (guarded)
            respond(guarded, response);
    });
}

namespace {
QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 307:
            return "Temporary Redirect";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Writes the body piece by piece.
struct BodyWriter {
    QPointer<QTcpSocket> socket;
    QByteArray body;
    LoopbackHttpServer::Framing framing;
    int pieceSize;
    int dropAfter;
    qint64 length;  // < 0: without end
    bool generated;
    qsizetype sent = 0;

    // endless takes precedence over repeatTo. Without a piece size a made body is cut at 64 KiB,
    // so 200000 bytes go out as three pieces of 65536 and one of 3392; a plain body gets piece
    // size 0, which means all at once.
    static BodyWriter of(QTcpSocket* socket, const LoopbackHttpServer::Response& r) {
        const bool generated = r.endless || r.repeatTo >= 0;
        const qint64 length = r.endless ? -1 : r.repeatTo >= 0 ? r.repeatTo : r.body.size();
        // Made bodies go out in pieces, as the client takes them.
        const int piece = r.pieceSize > 0 ? r.pieceSize : generated ? 64 * 1024 : 0;
        return {socket, r.body, r.framing, piece, r.dropAfterBytes, length, generated};
    }

    bool closesConnection() const {
        return dropAfter >= 0 || framing == LoopbackHttpServer::Framing::CloseDelimited;
    }

    // Made bytes depend only on the offset, so pieces join without a seam: for "abc", offset 4 and
    // n 4, the loop takes "bc" and then "ab". The pattern must not be empty, which step() checks
    // beforehand.
    QByteArray bytesAt(qint64 offset, qint64 n) const {
        if (!generated)
            return body.mid(offset, n);
        QByteArray out;
        out.reserve(n);
        while (out.size() < n) {
            const qsizetype at = (offset + out.size()) % body.size();
            out += QByteArrayView(body).sliced(at, qMin<qint64>(body.size() - at, n - out.size()));
        }
        return out;
    }

    void writePiece(const QByteArray& piece) {
        if (framing == LoopbackHttpServer::Framing::Chunked) {
            // The chunk size is in hex, so 26 bytes are announced as "1a". An empty piece would
            // read as the end of the body; step() passes none.
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        } else {
            socket->write(piece);
        }
    }

    // Sends the next piece; false once the response is complete.
    bool step() {
        if (!socket)
            return false;
        // The drop limit shortens what is sent, not what is announced: a length of 100 with
        // dropAfter 40 still says 100 and sends 40.
        qint64 limit = length < 0 ? std::numeric_limits<qint64>::max() : length;
        if (dropAfter >= 0)
            limit = qMin<qint64>(dropAfter, limit);
        // An empty pattern can make no bytes and would divide by zero in bytesAt(), so the body
        // ends at once.
        if (sent < limit && (!generated || !body.isEmpty())) {
            const qint64 n = pieceSize > 0 ? qMin<qint64>(pieceSize, limit - sent) : limit - sent;
            writePiece(bytesAt(sent, n));
            sent += n;
            if (sent < limit)
                return true;
        }
        // A dropped body gets no final chunk, so the client can tell that it was cut short.
        if (dropAfter < 0 && framing == LoopbackHttpServer::Framing::Chunked)
            socket->write("0\r\n\r\n");
        // disconnectFromHost() still sends what is queued before it closes.
        if (closesConnection())
            socket->disconnectFromHost();
        return false;
    }
};
}  // namespace

void LoopbackHttpServer::respond(QTcpSocket* socket, const Response& response) {
    // Used only for the length and the closing rule; sendBody makes its own writer, which starts
    // at byte 0.
    auto writer = std::make_shared<BodyWriter>(BodyWriter::of(socket, response));
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    if (response.framing == Framing::ContentLength) {
        // An endless body has length -1, so it needs one of the other framings.
        head += "Content-Length: " + QByteArray::number(writer->length) + "\r\n";
    } else if (response.framing == Framing::Chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    }
    if (writer->closesConnection())
        head += "Connection: close\r\n";
    head += "\r\n";
    if (response.headByteIntervalMs > 0) {
        // The head trickles out; the body follows it as usual.
        auto rest = std::make_shared<QByteArray>(head);
        // A child of the socket, so the timer cannot outlive it.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket, rest, timer, response] {
            socket->write(rest->left(1));
            rest->remove(0, 1);
            if (!rest->isEmpty())
                return;
            timer->stop();
            timer->deleteLater();
            Response bodyOnly = response;
            bodyOnly.headByteIntervalMs = 0;
            sendBody(socket, bodyOnly);
        });
        timer->start(response.headByteIntervalMs);
        return;
    }
    socket->write(head);
    sendBody(socket, response);
}

void LoopbackHttpServer::sendBody(QTcpSocket* socket, const Response& response) {
    auto writer = std::make_shared<BodyWriter>(BodyWriter::of(socket, response));

    // Hands the connection to the next buffered request, unless the response closes it or the
    // socket is gone.
    const auto finished = [this, guarded = QPointer<QTcpSocket>(socket),
                           closes = writer->closesConnection()] {
        if (!guarded || closes)
            return;
        m_connections[guarded].busy = false;
        serveNext(guarded);
    };
    // The first piece goes out at once; a body that fits in it needs no timer or signal.
    if (!writer->step()) {
        finished();
        return;
    }
    if (response.pieceIntervalMs <= 0 && writer->generated) {
        // The next piece once the socket has passed most of the last ones on.
        auto pump = std::make_shared<QMetaObject::Connection>();
        *pump = connect(socket, &QTcpSocket::bytesWritten, this, [writer, finished, pump] {
            // Tops the queue up to about 256 KiB and then waits for the client, so memory stays
            // bounded for a body of any size.
            while (writer->socket && writer->socket->bytesToWrite() < 256 * 1024) {
                if (!writer->step()) {
                    // Disconnected before finished(), or bytes of the next response would step
                    // this ended writer again.
                    disconnect(*pump);
                    finished();
                    return;
                }
            }
        });
        return;
    }
    // Serves plain bodies in pieces and all paced ones; with an interval of 0 a piece goes out on
    // each pass of the event loop.
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [writer, timer, finished] {
        if (writer->step())
            return;
        timer->deleteLater();
        timer->stop();
        finished();
    });
    timer->start(response.pieceIntervalMs);
}
