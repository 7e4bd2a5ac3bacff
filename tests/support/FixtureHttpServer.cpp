/*
 * Serves scripted replies over real sockets, driven by the event loop of the thread it lives in.
 * Each new connection collects bytes until the request header is complete, then its target is
 * recorded and looked up in the routes.
 */
#include "FixtureHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

FixtureHttpServer::FixtureHttpServer() : _server(new QTcpServer(this)) {
    // Port 0 lets the system pick a free port, which base() then reads back.
    _server->listen(QHostAddress::LocalHost, 0);
    connect(_server, &QTcpServer::newConnection, this, &FixtureHttpServer::onConnection);
}

FixtureHttpServer::~FixtureHttpServer() = default;

QUrl FixtureHttpServer::base() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server->serverPort()));
}

QUrl FixtureHttpServer::refusingBase() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

void FixtureHttpServer::onConnection() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Shared with the lambda, so the partial request survives between readyRead signals.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            // A header may arrive in several pieces; nothing is answered before its closing blank
            // line.
            if (!buffer->contains("\r\n\r\n")) return;
            const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
            buffer->clear();
            const QList<QByteArray> parts = line.split(' ');
            // From "GET /a?b=1 HTTP/1.1" this takes "/a?b=1".
            const QString target = parts.size() >= 2 ? QString::fromLatin1(parts[1]) : QString();
            requests << target;
            const Reply reply = _routes.value(target, Reply{404, "Not Found", "text/plain"});
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Fixture\r\n";
            out += "Content-Type: " + reply.contentType + "\r\n";
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n";
            if (reply.stall) {
                socket->write(out);
                return;
            }
            out += reply.body;
            socket->write(out);
            // Closes only after the pending bytes are written.
            socket->disconnectFromHost();
        });
    }
}
