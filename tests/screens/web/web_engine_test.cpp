// The web-page screen with the real browser engine (offscreen) on the sandbox's pages.

#include "tests/screens/web/web_support.h"

#include "app/core/EncryptedPhoneNumber.h"
#include "app/core/PublicFunction.h"
#include "app/core/tavrixConfig.h"
#include "platform/foundation/NetworkActivity.h"
#include "platform/ui/Button.h"
#include "sandbox/DemoData.h"
#include "screens/entry/LoginViewController.h"
#include "screens/shell/SkatingRinkViewController.h"
#include "tests/support/SandboxFixture.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/WindowInput.h"
#include "widgets/OverlayHUD.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <mutex>

namespace {

// Under AddressSanitizer the engine's own library (not this code) frees objects with a
// size other than the one allocated, which aborts the process unless that check is off.
bool sanitizerStopsTheEngine() {
    bool sanitized = false;
#if defined(__SANITIZE_ADDRESS__)
    sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    sanitized = true;
#endif
#endif
    return sanitized && !qgetenv("ASAN_OPTIONS").contains("new_delete_type_mismatch=0");
}

// A self-signed certificate for 127.0.0.1 that nobody vouches for.
const char kUntrustedKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgO0WHWYRi+gFvtXC2
oSXdiOPR6qEHf4Qa80wLiL7+1wShRANCAASq7nVuScN2tfCrB5Nlw0z8aGOwQE8Q
HcFmNbXVkLGVe6/63Waw74w0Bd4CA91uemQ0uwO+ky9TMlIOmwDcX0PS
-----END PRIVATE KEY-----
)";
const char kUntrustedCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBfjCCASWgAwIBAgIULXr845fKCst4nkoL3ASTbH46rHcwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIwNzAwMzQ0NFoYDzIxMjYxMTEz
MDAzNDQ0WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAASq7nVuScN2tfCrB5Nlw0z8aGOwQE8QHcFmNbXVkLGVe6/63Waw74w0
Bd4CA91uemQ0uwO+ky9TMlIOmwDcX0PSo1MwUTAdBgNVHQ4EFgQUciceuATm/nVw
YwBauZlQvzZAZgQwHwYDVR0jBBgwFoAUciceuATm/nVwYwBauZlQvzZAZgQwDwYD
VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNHADBEAiBezk1o14iMEa7T/6vIkxW/
J1HqVBCM5OXuDsM/i+eRBQIgQ49utv6whHQfvNvVQMExe5kup4YntPyBwGuybbGa
low=
-----END CERTIFICATE-----
)";

// An HTTPS server on loopback with that certificate, answering every request with a page.
class UntrustedServer {
public:
    UntrustedServer() {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(QByteArray(kUntrustedCertificate)));
        config.setPrivateKey(QSslKey(QByteArray(kUntrustedKey), QSsl::Ec));
        server.setSslConfiguration(config);
        QObject::connect(&server, &QSslServer::pendingConnectionAvailable, [this] {
            while (auto* socket = qobject_cast<QSslSocket*>(server.nextPendingConnection())) {
                QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    ++served;
                    const QByteArray page = "<p id=\"secret\">secret</p>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: "
                                  "close\r\nContent-Length: " +
                                  QByteArray::number(page.size()) + "\r\n\r\n" + page);
                    socket->disconnectFromHost();
                });
            }
        });
        server.listen(QHostAddress::LocalHost);
    }
    QString url() const {
        return QStringLiteral("https://127.0.0.1:%1/UnifiedPay/index.html")
            .arg(server.serverPort());
    }
    QSslServer server;
    int served = 0;
};

class WebEngineTest : public web::PageFixture {
protected:
    void SetUp() override {
        if (sanitizerStopsTheEngine())
            GTEST_SKIP() << "the browser engine's library trips AddressSanitizer's new/delete "
                            "size check; run with ASAN_OPTIONS=new_delete_type_mismatch=0";
        PageFixture::SetUp();
        // The sandbox is the operator's server: its pages are the operator's own.
        tavrixConfig::setServerBaseAddress(server.baseAddress());
        apps = std::make_unique<web::InstalledShareApps>();
    }
    // Waits for the page to finish a load; true when it loaded.
    bool waitForLoad(WebViewController* page) {
        QSignalSpy spy(page->myWebView(), &ui::WebView::loadFinished);
        return spy.wait(30000) && spy.first().first().toBool();
    }
    // The value of a script in the page, waiting for it to hold `until` when given.
    QString evaluate(WebViewController* page, const QString& script,
                     const std::function<bool(const QString&)>& until = {}) {
        QString value;
        for (int attempt = 0; attempt < 300; ++attempt) {
            bool done = false;
            page->myWebView()->evaluateJavaScript(script, [&](const QVariant& v) {
                value = v.toString();
                done = true;
            });
            web::waitUntil([&] { return done; }, 10000);
            if (!until || until(value)) break;
            web::waitUntil([] { return false; }, 20);
        }
        return value;
    }
    QString text(WebViewController* page, const char* id) {
        return evaluate(page, QStringLiteral("document.getElementById('%1').textContent").arg(id));
    }
    void click(WebViewController* page, const char* id) {
        page->myWebView()->evaluateJavaScript(
            QStringLiteral("document.getElementById('%1').click()").arg(id));
    }
    bool presented(WebViewController* page, bool shown) {
        return web::waitUntil(
            [&] { return (page->presentedViewController() != nullptr) == shown; });
    }

    SandboxFixture server;
};

TEST_F(WebEngineTest, subscriberPageProvesItsAddressAndBackGoesThroughHistory) {
    const QString number = SandboxFixture::demoNumber();
    const EncryptedPhoneNumber key = EncryptedPhoneNumber::forWebPage();
    const QString url = server.baseAddress() +
                        QStringLiteral("ulvek/chongdingxiang/index.html?pid=3&v=7&cf=1001&num=%1&"
                                       "session=%2&nonce=%3&encpn=%4")
                            .arg(number, server.signIn(), key.nonce(), key.encrypt(number));
    WebViewController* page = open(url);
    ASSERT_NE(OverlayHUD::HUDForView(page->view()), nullptr);
    ASSERT_TRUE(waitForLoad(page));
    EXPECT_TRUE(web::waitUntil([&] { return !OverlayHUD::HUDForView(page->view()); }));
    EXPECT_EQ(text(page, "number"), number);
    EXPECT_EQ(text(page, "proof"), "ok");

    // A link inside the page, then back through the page's history, then close.
    click(page, "more");
    ASSERT_TRUE(waitForLoad(page));
    EXPECT_EQ(text(page, "path"), "handle.html");
    web::tap(host.window.get(), page->navigationItem()->leftBarButtonItem()->customView());
    EXPECT_EQ(evaluate(page,
                       "String(document.getElementById('proof') && "
                       "document.getElementById('proof').textContent)",
                       [](const QString& v) { return v == "ok"; }),
              "ok");
    ASSERT_NE(page->closeButton(), nullptr);
    QPointer<WebViewController> guard(page);
    web::tap(host.window.get(), page->closeButton());
    EXPECT_EQ(host.nav->topViewController(), host.vc);
    EXPECT_TRUE(web::waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(ui::WebView::liveCount(), 0);
}

TEST_F(WebEngineTest, pageWithAnUntrustedCertificateIsNotShown) {
    UntrustedServer https;
    ASSERT_TRUE(https.server.isListening());
    WebViewController* page = open(https.url());
    QSignalSpy loaded(page->myWebView(), &ui::WebView::loadFinished);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_FALSE(loaded.first().first().toBool());
    EXPECT_EQ(https.served, 0);
    EXPECT_EQ(evaluate(page, "String(document.getElementById('secret'))"), "null");
}

TEST_F(WebEngineTest, expiredSessionPageLeadsToTheLogIn) {
    WebViewController* page = open(server.baseAddress() + "ulvek/chongdingxiang/index.html?num=" +
                                   SandboxFixture::demoNumber() + "&session=stale");
    ASSERT_TRUE(web::waitUntil([] { return ui::AlertCenter::topAlert() != nullptr; }, 30000));
    EXPECT_EQ(ui::AlertCenter::topAlert()->message(), "用户认证失败，请先登陆！");
    // The 9999 address itself was never shown.
    EXPECT_FALSE(page->myWebView()->url().toString().endsWith("9999"));
    ui::AlertCenter::press(0);
    EXPECT_EQ(logins, 1);
}

TEST_F(WebEngineTest, bridgePageCallsEveryNativeFunctionAndGetsItsAnswers) {
    ui::TabBarController* tabs = showTabs(0);
    ui::NavigationController* nav = tab(tabs, 0);
    WebViewController* page = open(server.baseAddress() + "ulvek/bridge.html", nav);
    ASSERT_TRUE(waitForLoad(page));
    // Each answer the page received, once it is the expected one.
    const auto answer = [&](const char* key, const QString& expected) {
        EXPECT_EQ(evaluate(page, QStringLiteral("String(window.answers['%1'])").arg(key),
                           [&](const QString& v) { return v == expected; }),
                  expected);
    };

    click(page, "call-version");
    answer("version", PublicFunction::versionNumberOfAPP());
    // A bridge call is no page load: no activity left showing, no overlay.
    EXPECT_FALSE(ns::NetworkActivity::isVisible());
    EXPECT_TRUE(web::waitUntil([&] { return !OverlayHUD::HUDForView(page->view()); }));

    click(page, "call-contacts");
    ASSERT_TRUE(web::waitUntil([] { return ui::AlertCenter::topAlert() != nullptr; }));
    ui::AlertCenter::press(1);
    answer("contacts",
           "[{numlist:[\"13800000001\",\"01088886666\"],name:\"张三\"},"
           "{numlist:[\"13900000002\"],name:\"LeeAnn\"},{numlist:[],name:\"只有邮箱\"}]");

    click(page, "call-picker");
    ASSERT_TRUE(presented(page, true));
    web::tapRow(host.window.get(), page->addressBookHelper()->pickerView()->tableView(), 1);
    answer("picked", "{numlist:[13900000002],name:\"LeeAnn\"}");
    ASSERT_TRUE(presented(page, false));

    click(page, "call-sms");
    ASSERT_TRUE(presented(page, true));
    auto* composer =
        qobject_cast<ui::MessageComposeViewController*>(page->presentedViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->body(), "推荐你使用网上营业厅");
    composer->cancel();
    ASSERT_TRUE(presented(page, false));

    for (const char* id : {"call-talvo", "call-talvo-circle", "call-mireb"}) {
        SCOPED_TRACE(id);
        apps->sent.clear();
        click(page, id);
        ASSERT_TRUE(web::waitUntil([&] { return apps->sent.size() == 1; }));
    }
    EXPECT_TRUE(apps->sent.first().value("message").toMap().contains("imageData"));

    click(page, "call-module");
    ASSERT_TRUE(web::waitUntil([&] { return nav->topViewController() != page; }));
    EXPECT_TRUE(nav->topViewController()->inherits("PasswordModificationViewController"));
    nav->popViewControllerAnimated(false);

    QPointer<WebViewController> guard(page);
    click(page, "call-tab");
    ASSERT_TRUE(web::waitUntil([&] { return tabs->selectedIndex() == 1; }));
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(web::waitUntil([&] { return guard.isNull(); }));
}

// What the engine logs, kept from any of its threads.
std::mutex g_logLock;
QStringList g_log;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    const std::lock_guard<std::mutex> lock(g_logLock);
    g_log << text;
}
bool logged(const QString& line, bool prefix = false) {
    const std::lock_guard<std::mutex> lock(g_logLock);
    if (!prefix) return g_log.contains(line);
    return std::any_of(g_log.cbegin(), g_log.cend(),
                       [&](const QString& l) { return l.startsWith(line); });
}
// The client's own lines about web pages.
QStringList pageLog() {
    const std::lock_guard<std::mutex> lock(g_logLock);
    return g_log.filter(QRegularExpression("^web page: "));
}
void clearLog() {
    const std::lock_guard<std::mutex> lock(g_logLock);
    g_log.clear();
}

// Another site (another loopback server, so another port) whose page asks for a tab as soon as
// it loads, or sends the whole page there: shown itself, or framed inside an operator page, it
// is not heard; the operator page itself still is.
TEST_F(WebEngineTest, anotherSitesPageOrFrameIsNotHeard) {
    ScriptedServer elsewhere;
    elsewhere.setHandler([](const ScriptedServer::Request& r) {
        // "/sends.html" sends the whole page to the bridge, any other page only itself; each
        // asks for a tab of its own.
        const bool sends = r.path.startsWith("/sends");
        const QByteArray tab = sends ? "3" : r.path.startsWith("/frame") ? "2" : "1";
        return ScriptedServer::html(
            "<!DOCTYPE html><script>var call = 'webkitpostnotification:' + encodeURIComponent("
            "JSON.stringify({'function': 'pushToTabbarViewController:', 'argument': '" +
                tab + "'}));" + (sends ? "top" : "window") +
                ".location.href = call;</script>elsewhere",
            200);
    });
    const QString origin = elsewhere.url("/").toString(QUrl::RemovePath);
    ui::TabBarController* tabs = showTabs(0);
    ui::NavigationController* nav = tab(tabs, 0);
    const struct Restore {
        QtMessageHandler previous;
        ~Restore() { qInstallMessageHandler(previous); }
    } restore{qInstallMessageHandler(keepLog)};
    const auto refusedFrom = [&](const QString& from) {
        return web::waitUntil(
            [&] { return logged("web page: ignored a bridge call from " + from); }, 30000);
    };

    open(elsewhere.url("/page.html").toString(), nav);
    EXPECT_TRUE(refusedFrom(origin));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    nav->popToRootViewControllerAnimated(false);

    WebViewController* page = open(server.baseAddress() + "ulvek/bridge.html", nav);
    ASSERT_TRUE(waitForLoad(page));
    clearLog();
    const auto frame = [&](const char* path, int top) {
        evaluate(page, QStringLiteral("var f = document.createElement('iframe'); f.src = '%1'; "
                                      "f.style = 'position:fixed;left:0;top:%2px;width:200px;"
                                      "height:150px;border:0'; document.body.prepend(f); 'ok'")
                           .arg(elsewhere.url(path).toString())
                           .arg(top));
    };
    frame("/frame.html", 200);
    EXPECT_TRUE(refusedFrom(origin + " in a frame on a page of " +
                            QUrl(server.baseAddress()).toString(QUrl::RemovePath)));
    // A frame allowed to navigate the whole page (as a click inside it would allow) sends it to
    // the bridge: the engine names the frame's document, not the operator page, as the sender.
    clearLog();
    evaluate(page, QStringLiteral("var f = document.createElement('iframe'); f.src = '%1'; "
                                  "f.sandbox = 'allow-scripts allow-top-navigation'; "
                                  "document.body.prepend(f); 'ok'")
                       .arg(elsewhere.url("/sends.html").toString()));
    EXPECT_TRUE(web::waitUntil(
        [&] { return logged("web page: ignored a bridge call from ", true); }, 30000))
        << g_log.filter("web page").join('\n').toStdString();
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(nav->topViewController(), page);

    click(page, "call-version");
    EXPECT_EQ(evaluate(page, "String(window.answers.version)",
                       [](const QString& v) { return v != "undefined"; }),
              PublicFunction::versionNumberOfAPP());
}

// Who may call the bridge, on pages of two loopback servers: the operator's (the server base
// address) and another site's. A call counts only when the document that sends it and the page
// shown (which receives the answer) are both the operator's, whichever frame it navigates.
TEST_F(WebEngineTest, aCallCountsOnlyFromAndIntoTheOperatorsOwnPages) {
    ScriptedServer own, elsewhere;
    tavrixConfig::setServerBaseAddress(own.baseAddress());
    const auto origin = [](const ScriptedServer& s) {
        return s.url("/").toString(QUrl::RemovePath);
    };
    const QByteArray call = "function call(m) { return 'webkitpostnotification:' + "
                            "encodeURIComponent(JSON.stringify(m)); }";
    const QByteArray answers = "window.answers = {}; function onVersion(v) { "
                               "window.answers.version = v; }";
    own.setHandler([&](const ScriptedServer::Request& r) {
        QByteArray script = call + answers;
        if (r.path.startsWith("/pelvo/hidden"))
            // A hidden frame carries the call; the answer comes back to this page.
            script += "window.onload = function () { var f = document.createElement('iframe'); "
                      "f.style.display = 'none'; f.src = call({'function': "
                      "'getVersionNumOfAPP:', 'callback': 'onVersion'}); "
                      "document.body.appendChild(f); };";
        else
            // Framed by whatever page: sends the whole page to the bridge.
            script += "top.location.href = call({'function': 'pushToTabbarViewController:', "
                      "'argument': '2'});";
        return ScriptedServer::html("<!DOCTYPE html><script>" + script + "</script>own", 200);
    });
    elsewhere.setHandler([&](const ScriptedServer::Request& r) {
        QByteArray body = "<!DOCTYPE html><script>" + answers + "</script>elsewhere";
        if (r.path.startsWith("/framing"))
            // Allowed to send the whole page (as a click inside the frame would allow), and kept
            // in its own origin.
            body += "<iframe sandbox='allow-scripts allow-same-origin allow-top-navigation' "
                    "src='" +
                    own.url("/pelvo/sends.html").toEncoded() + "'></iframe>";
        else
            body += "<script>location.href = '" +
                    own.url("/pelvo/session.html?result=9999").toEncoded() + "';</script>";
        return ScriptedServer::html(body, 200);
    });
    const struct {
        const char* name;
        QUrl page;
        QString refusal; // what the log says; empty: the call counts
    } rows[] = {
        {"the operator's page calling through a hidden frame", own.url("/pelvo/hidden.html"), ""},
        {"another site's page framing an operator page that sends it to the bridge",
         elsewhere.url("/framing.html"),
         "web page: ignored a bridge call from " + origin(own) + " on a page of " +
             origin(elsewhere)},
        {"another site's page sending itself to the operator's expired-session address",
         elsewhere.url("/expires.html"),
         "web page: ignored an expired-session sign from " + origin(elsewhere)},
    };
    const struct Restore {
        QtMessageHandler previous;
        ~Restore() { qInstallMessageHandler(previous); }
    } restore{qInstallMessageHandler(keepLog)};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clearLog();
        logins = 0;
        ui::TabBarController* tabs = showTabs(0);
        WebViewController* page = open(row.page.toString(), tab(tabs, 0));
        if (row.refusal.isEmpty()) {
            EXPECT_EQ(evaluate(page, "String(window.answers && window.answers.version)",
                               [](const QString& v) { return v != "undefined"; }),
                      PublicFunction::versionNumberOfAPP());
            continue;
        }
        EXPECT_TRUE(web::waitUntil([&] { return logged(row.refusal); }, 30000))
            << pageLog().join('\n').toStdString();
        EXPECT_EQ(tabs->selectedIndex(), 0);
        EXPECT_EQ(ui::AlertCenter::topAlert(), nullptr);
        EXPECT_EQ(logins, 0);
        // Nothing of the page's path or query reaches the log.
        EXPECT_TRUE(pageLog().filter("pelvo").isEmpty() && pageLog().filter("9999").isEmpty());
    }
}

// Two subscribers on one desktop: the first one's page, covered by the log-in screen when the
// session ends, goes with its shell when the second logs in; the second one's first page
// starts without the first one's cookies.
TEST_F(WebEngineTest, theNextSubscribersFirstPageCarriesNoCookieOfThePrevious) {
    const sandbox::Subscriber& first = sandbox::DemoData::subscribers().at(0);
    const sandbox::Subscriber& second = sandbox::DemoData::subscribers().at(1);
    // The shell a log-in builds, stood in by one tab holding a navigation stack.
    const auto shell = [] {
        auto* tabs = new ui::TabBarController;
        tabs->setViewControllers({new ui::NavigationController(new ui::ViewController)});
        return tabs;
    };
    ui::Storyboard::registerScene("Main", "SkatingRinkViewController", shell);
    // The subscriber's own page, as the home page opens it.
    const auto pageOf = [&](ui::TabBarController* tabs, const QString& number,
                            const QString& session) {
        auto* nav = qobject_cast<ui::NavigationController*>(tabs->viewControllers().first());
        return open(server.baseAddress() + "ulvek/chongdingxiang/index.html?num=" + number +
                        "&session=" + session,
                    nav);
    };
    const QString cookies = "document.cookie";

    auto* firstShell = shell();
    host.nav->pushViewController(firstShell, false);
    QPointer<WebViewController> firstPage =
        pageOf(firstShell, first.number, server.signIn(first.number));
    ASSERT_TRUE(waitForLoad(firstPage));
    ASSERT_EQ(text(firstPage, "number"), first.number);
    evaluate(firstPage,
             "document.cookie = 'subscriber=" + first.number + "; path=/; max-age=3600'");
    ASSERT_EQ(evaluate(firstPage, cookies), "subscriber=" + first.number);

    // The session ends: the log-in screen covers the shell, the page still open below it.
    auto* login = qobject_cast<LoginViewController*>(
        ui::Storyboard::instantiateViewController("Main", "LoginViewController"));
    host.nav->pushViewController(login, false);
    windowinput::click(login->userName());
    login->userName()->setText("");
    windowinput::type(second.number);
    windowinput::click(login->passWord());
    windowinput::type(second.password);
    windowinput::click(login->loginButton());
    ASSERT_TRUE(web::waitUntil([&] { return host.nav->viewControllers().size() == 2; }, 30000));
    EXPECT_TRUE(web::waitUntil([&] { return firstPage.isNull(); }));

    auto* secondShell = qobject_cast<ui::TabBarController*>(host.nav->topViewController());
    ASSERT_NE(secondShell, nullptr);
    WebViewController* secondPage =
        pageOf(secondShell, second.number, PublicFunction::getConfigWithKey("session").toString());
    ASSERT_TRUE(waitForLoad(secondPage));
    ASSERT_EQ(text(secondPage, "number"), second.number);
    EXPECT_EQ(evaluate(secondPage, cookies), "");
    ui::Storyboard::registerScene("Main", "SkatingRinkViewController",
                                  [] { return new SkatingRinkViewController; });
}

} // namespace
