#include "support/loopback_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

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

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)) {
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
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::onConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serveNext(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

// Requests on one connection are answered one after another; a request that
// arrives while one is being answered waits in the buffer.
void LoopbackHttpServer::serveNext(QTcpSocket* socket) {
    Connection& connection = m_connections[socket];
    connection.buffer += socket->readAll();
    if (connection.busy)
        return;
    const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = connection.buffer.left(end).split('\n');
    connection.buffer.remove(0, end + 4);

    Request request;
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

    const auto route = m_routes.constFind(request.path);
    const Response response = route != m_routes.constEnd() ? *route : text("no route", 404);
    connection.busy = true;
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
    qsizetype sent = 0;

    bool closesConnection() const {
        return dropAfter >= 0 || framing == LoopbackHttpServer::Framing::CloseDelimited;
    }

    void writePiece(const QByteArray& piece) {
        if (framing == LoopbackHttpServer::Framing::Chunked) {
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        } else {
            socket->write(piece);
        }
    }

    // Sends the next piece; false once the response is complete.
    bool step() {
        if (!socket)
            return false;
        const qsizetype limit =
            dropAfter >= 0 ? qMin<qsizetype>(dropAfter, body.size()) : body.size();
        if (sent < limit) {
            const qsizetype n =
                pieceSize > 0 ? qMin<qsizetype>(pieceSize, limit - sent) : limit - sent;
            writePiece(body.mid(sent, n));
            sent += n;
            if (sent < limit)
                return true;
        }
        if (dropAfter < 0 && framing == LoopbackHttpServer::Framing::Chunked)
            socket->write("0\r\n\r\n");
        if (closesConnection())
            socket->disconnectFromHost();
        return false;
    }
};
}  // namespace

void LoopbackHttpServer::respond(QTcpSocket* socket, const Response& response) {
    auto writer = std::make_shared<BodyWriter>(BodyWriter{
        socket, response.body, response.framing, response.pieceSize, response.dropAfterBytes});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    if (response.framing == Framing::ContentLength) {
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    } else if (response.framing == Framing::Chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    }
    if (writer->closesConnection())
        head += "Connection: close\r\n";
    socket->write(head + "\r\n");

    const auto finished = [this, guarded = QPointer<QTcpSocket>(socket),
                           closes = writer->closesConnection()] {
        if (!guarded || closes)
            return;
        m_connections[guarded].busy = false;
        serveNext(guarded);
    };
    if (!writer->step()) {
        finished();
        return;
    }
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
