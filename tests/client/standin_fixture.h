#pragma once

// A real stand-in server on an ephemeral loopback port, and a private home directory and keychain
// service, for integration tests of the UI layer's logic.

#include "common/json.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

namespace wisp::testing {

inline QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "client-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *instance;
}

// Processes events until `done` holds or `timeout_ms` have passed; answers `done()`.
template <typename Done> bool wait_until(Done done, int timeout_ms = 20000) {
    QDeadlineTimer deadline(timeout_ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

inline void run(QCoro::Task<> task) {
    app();
    QCoro::waitFor(std::move(task));
}

// Runs the event loop until `task` has finished and answers its value (which need not be
// default-constructible).
template <typename T> T run(QCoro::Task<T> task) {
    std::optional<T> out;
    auto keep = [](QCoro::Task<T> inner, std::optional<T>& into) -> QCoro::Task<> {
        into.emplace(co_await std::move(inner));
    };
    run(keep(std::move(task), out));
    return std::move(*out);
}

class Standin {
public:
    Standin() {
        app();
        const QString program = QStringLiteral(WISP_BINARY_DIR "/tools/standin-server/standin-server");
        m_process.setProgram(program);
        m_process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--admin")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A test that aborts (a failed sanitizer check) must not leave the server holding the
        // test runner's output pipe open.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        m_base = QString::fromUtf8(m_process.readLine()).trimmed().toStdString();
    }

    ~Standin() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // It keeps nothing worth a clean stop (in-memory data), and a clean stop waits for the
        // client's idle keep-alive connections to time out.
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool ok() const { return !m_base.empty(); }
    const std::string& base() const { return m_base; }
    std::string address_of(const std::string& path) const { return m_base + path; }

    // One admin call; answers the parsed JSON answer (null when the answer is not JSON).
    Json admin(const QByteArray& method, const std::string& path, const Json& body = nullptr) {
        return Json::parse(admin_raw(method, path, body), nullptr, false);
    }

    // The stored bytes of an artifact.
    std::string artifact(const std::string& id) { return admin_raw("GET", "/_admin/artifacts/" + id); }

    // One admin call; answers the answer's body as it came.
    std::string admin_raw(const QByteArray& method, const std::string& path, const Json& body = nullptr) {
        QNetworkRequest request(QUrl(QString::fromStdString(m_base + path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, payload);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer.toStdString();
    }

    // A fresh API key for the seeded user: {apiKey, handle, apiUrl}.
    Json mint_key(const std::string& handle = "sam") {
        return admin("POST", "/_admin/keys", Json{{"handle", handle}});
    }
    Json requests() { return admin("GET", "/_admin/requests")["requests"]; }
    void clear_requests() { admin("DELETE", "/_admin/requests"); }
    void fault(const Json& rule) { admin("POST", "/_admin/faults", rule); }

private:
    bool m_app_ready = (app(), true); // Qt objects below need the application first
    QProcess m_process;
    QNetworkAccessManager m_network;
    std::string m_base;
};

// Every write command waits for the disk before it answers; these tests are about what the
// commands do, so their homes go on a memory file system where there is one.
inline QString home_parent() {
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// A temporary WISP_HOME_DIR and a keychain service name of its own, for one test.
class PrivateHome {
public:
    PrivateHome() {
        qputenv("WISP_HOME_DIR", m_dir.path().toUtf8());
        const QByteArray service =
            "wisp-client-test-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        qputenv("WISP_KEYCHAIN_SERVICE", service);
    }
    ~PrivateHome() {
        qunsetenv("WISP_HOME_DIR");
        qunsetenv("WISP_KEYCHAIN_SERVICE");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir{home_parent() + QStringLiteral("/wisp-home-XXXXXX")};
};

// The request log entries for one path (any method).
inline std::vector<Json> requests_to(const Json& log, const std::string& path) {
    std::vector<Json> out;
    for (const auto& entry : log)
        if (entry["path"] == path)
            out.push_back(entry);
    return out;
}

} // namespace wisp::testing
