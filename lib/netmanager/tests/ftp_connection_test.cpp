/*
 * Runs OpenSession and ConnectFtp against FTP and proxy servers started inside the test process.
 * The fixture shields the environment from outside proxies and starts one FTP server with a single
 * account; Session and Failure wrap the two calls for the tests. Results are judged from both
 * ends: the returned connection or exception, and the events the server recorded. Those events
 * arrive from the server's side, so the tests wait for them, and where something must not happen
 * they wait a short time and expect nothing.
 */
#include <gtest/gtest.h>

#include <internet/transfer.h>

#include <netmanager/network_connection.h>
#include <netmanager/network_exception.h>
#include <testsupport/environment_guard.h>
#include <testsupport/ftp_server.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scripted_server.h>
#include <testsupport/test_certificates.h>
#include <win32/constants.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

using namespace netmanager;
using testsupport::FtpServer;

const std::wstring kAgent = L"TorvaneFtpTest";

// Members are built in order, so the proxy variables are settled before the server or a session
// exists, and home_ exists before server_ takes its path. Destruction runs backwards: the server
// goes before its folder, and the environment comes back last.
class FtpConnection : public ::testing::Test {
protected:
  // No test traffic may leave the machine through a proxy of whoever runs the tests.
  testsupport::EnvironmentGuard no_proxy_{"no_proxy", "127.0.0.1,localhost"};
  testsupport::EnvironmentGuard ftp_proxy_{"ftp_proxy", nullptr};
  // libcurl looks up proxy variables in lower and upper case, so both spellings need a guard.
  testsupport::EnvironmentGuard upper_ftp_proxy_{"FTP_PROXY", nullptr};
  testsupport::EnvironmentGuard all_proxy_{"all_proxy", nullptr};
  testsupport::EnvironmentGuard upper_all_proxy_{"ALL_PROXY", nullptr};
  testsupport::ScratchFolder home_;
  FtpServer server_{"author", "s3cret pass", home_.path()};

  std::shared_ptr<CNetworkSession> Session(std::uint32_t access = win32::INTERNET_OPEN_TYPE_PRECONFIG,
                                           const std::wstring& proxy = L"", const std::wstring& bypass = L"")
  {
    return OpenSession(kAgent, access, proxy, bypass, 0);
  }

  // The exception ConnectFtp throws, or nothing when it connected.
  std::optional<CNetworkException> Failure(const std::shared_ptr<CNetworkSession>& session, const std::wstring& host,
                                           const std::wstring& user, const std::wstring& password,
                                           std::uint16_t port)
  {
    try {
      auto connection = ConnectFtp(session, host, user, password, port, 0);
      EXPECT_NE(connection, nullptr);
      // A connection that did succeed is released on return, so callers of this helper never hold
      // one.
      return std::nullopt;
    } catch (const CNetworkException& error) {
      return error;
    }
  }
};

TEST_F(FtpConnection, RightPasswordLogsInAndReleasingClosesTheConnection)
{
  auto session = Session();
  auto connection = ConnectFtp(session, L"127.0.0.1", L"author", L"s3cret pass", server_.port(), 0);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->GetSession(), session);
  ASSERT_TRUE(server_.WaitForEvent("login author"));
  // Kept open while the caller holds it.
  EXPECT_FALSE(server_.WaitForEvent("disconnect", 1, std::chrono::milliseconds(300)));
  // This is the last owner, so the destructor runs here and closes the control connection.
  connection.reset();
  ASSERT_TRUE(server_.WaitForEvent("disconnect"));
  const auto events = server_.Events();
  EXPECT_EQ(events.front(), "connect");
  EXPECT_EQ(std::count(events.begin(), events.end(), "connect"), 1) << "only the control connection";
}

TEST_F(FtpConnection, ReleasingTheSessionFirstKeepsTheConnectionOpen)
{
  auto session = Session();
  auto connection = ConnectFtp(session, L"127.0.0.1", L"author", L"s3cret pass", server_.port(), 0);
  ASSERT_TRUE(server_.WaitForEvent("login author"));
  // The connection holds its own share of the session, so dropping the caller's share must neither
  // end the session nor disconnect from the server.
  session.reset();
  EXPECT_FALSE(server_.WaitForEvent("disconnect", 1, std::chrono::milliseconds(300)));
  ASSERT_NE(connection->GetSession(), nullptr);
  connection.reset();
  EXPECT_TRUE(server_.WaitForEvent("disconnect"));
}

TEST_F(FtpConnection, RefusedLoginThrowsTheTransportTextAndTheServersReply)
{
  struct Case {
    std::wstring user;
    std::wstring password;
  };
  // A wrong password, an empty one and an unknown user are all turned down by the server itself,
  // so each must bring back its reply.
  const Case cases[] = {{L"author", L"wrong"}, {L"author", L""}, {L"nobody", L"s3cret pass"}};
  std::size_t attempts = 0;
  for (const Case& c : cases) {
    const auto failure = Failure(Session(), L"127.0.0.1", c.user, c.password, server_.port());
    ++attempts;
    ASSERT_TRUE(failure.has_value()) << "logged in as " << std::string(c.user.begin(), c.user.end());
    // 530 is FTP's reply code for "not logged in".
    EXPECT_EQ(failure->GetResponse().substr(0, 4), L"530 ");
    EXPECT_FALSE(failure->GetMessage().empty());
    // The message carries the transport's text only. If the reply were in it too, a caller that
    // shows both fields would print it twice.
    EXPECT_EQ(failure->GetMessage().find(L"530 "), std::wstring::npos) << "the reply travels apart";
    // Nothing is kept: the server sees the connection go.
    EXPECT_TRUE(server_.WaitForEvent("disconnect", attempts));
  }
  // Two of the three cases use the name author.
  EXPECT_TRUE(server_.WaitForEvent("login-failed author", 2));
}

TEST_F(FtpConnection, UnreachableServerThrowsWithAMessageAndNoReply)
{
  // The port comes from a server that is gone by the end of the inner block, so it is a number
  // that was just in use and now has no listener.
  unsigned short closed_port = 0;
  {
    testsupport::ScriptedServer gone;
    closed_port = gone.port();
  }
  const auto failure = Failure(Session(), L"127.0.0.1", L"author", L"s3cret pass", closed_port);
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->GetMessage().empty());
  EXPECT_EQ(failure->GetMessage().substr(0, 3), L"7: ") << "libcurl's code for a refused connection";
  EXPECT_TRUE(failure->GetResponse().empty());
}

// Host, user and password end up in a URL or in FTP command lines. A line break in the user name
// would end the USER command and make the rest, such as DELE x, a command of its own; an @ or a
// slash in the host would change how the address is split.
TEST_F(FtpConnection, InputThatWouldChangeTheRequestIsRefusedBeforeConnecting)
{
  struct Case {
    const char* name;
    std::wstring host;
    std::wstring user;
    std::wstring password;
  };
  const Case cases[] = {
      {"empty host", L"", L"author", L"s3cret pass"},
      {"host with a path", L"127.0.0.1/x", L"author", L"s3cret pass"},
      {"host with credentials", L"evil@127.0.0.1", L"author", L"s3cret pass"},
      {"host with a space", L"127.0.0.1 x", L"author", L"s3cret pass"},
      {"user with a line break", L"127.0.0.1", L"author\r\nDELE x", L"s3cret pass"},
      {"password with a line break", L"127.0.0.1", L"author", L"s3cret pass\nRMD /"},
  };
  for (const Case& c : cases) {
    const auto failure = Failure(Session(), c.host, c.user, c.password, server_.port());
    ASSERT_TRUE(failure.has_value()) << c.name;
    EXPECT_FALSE(failure->GetMessage().empty()) << c.name;
  }
  // Checked once after the loop, so it covers all the cases: none of them may have opened even a
  // control connection.
  EXPECT_FALSE(server_.WaitForEvent("connect", 1, std::chrono::milliseconds(200)));
}

TEST_F(FtpConnection, TheCallersProxyChoiceIsFollowed)
{
  // A proxy that refuses every tunnel: a login that gets through did not use it.
  testsupport::ScriptedServer proxy;
  proxy.SetFallback({testsupport::ScriptedAnswer::Kind::kRespond, 403, "", {}, 0});
  const std::string narrow_proxy_url = proxy.Url("");
  // Widening character by character is enough because a URL is plain ASCII.
  const std::wstring proxy_url(narrow_proxy_url.begin(), narrow_proxy_url.end());
  struct Case {
    const char* name;
    std::uint32_t access;
    bool environment_proxy;
    std::wstring named_proxy;
    std::wstring bypass;
    bool connects;
  };
  const Case cases[] = {
      {"environment, no proxy set", win32::INTERNET_OPEN_TYPE_PRECONFIG, false, L"", L"", true},
      {"environment proxy", win32::INTERNET_OPEN_TYPE_PRECONFIG, true, L"", L"", false},
      {"direct despite the environment", win32::INTERNET_OPEN_TYPE_DIRECT, true, L"", L"", true},
      {"named proxy", win32::INTERNET_OPEN_TYPE_PROXY, false, proxy_url, L"", false},
      {"named proxy, server bypassed", win32::INTERNET_OPEN_TYPE_PROXY, false, proxy_url, L"localhost;127.0.0.1", true},
  };
  // The proxy's request list is not cleared between cases, so this counts the tunnels expected so
  // far: one after the environment proxy case, two after the named proxy case.
  std::size_t tunnels = 0;
  for (const Case& c : cases) {
    // Being optional, the guards are set only in cases that want an environment proxy. They end
    // with the iteration, so the next case starts from the fixture's settings again.
    std::optional<testsupport::EnvironmentGuard> via;
    std::optional<testsupport::EnvironmentGuard> none;
    if (c.environment_proxy) {
      via.emplace("ftp_proxy", proxy.Url("").c_str());
      none.emplace("no_proxy", nullptr);
    }
    const auto failure = Failure(Session(c.access, c.named_proxy, c.bypass), L"127.0.0.1", L"author",
                                 L"s3cret pass", server_.port());
    EXPECT_EQ(!failure.has_value(), c.connects) << c.name;
    if (!c.connects) {
      ++tunnels;
      ASSERT_TRUE(proxy.WaitForRequests(tunnels)) << c.name;
      const auto request = proxy.Requests().back();
      EXPECT_EQ(request.method, "CONNECT") << c.name << ": the login is tunnelled, never spoken to the proxy";
      EXPECT_EQ(request.target, "127.0.0.1:" + std::to_string(server_.port())) << c.name;
    }
  }
  // Equality shows that the cases meant to connect sent nothing to the proxy, which a successful
  // login alone would not prove.
  EXPECT_EQ(proxy.Requests().size(), tunnels);
}

// The login goes over TLS whenever the server offers it, with the certificate checked as for
// HTTPS; a plain server still works unless TLS is required, and the connection says which.
TEST_F(FtpConnection, TheLoginGoesOverTlsWhenOfferedAndSaysWhenItDidNot)
{
  // Lets the test authority's certificates pass the check. Without it the trusted cases would be
  // refused just like the one from an unknown CA.
  internet::SetExtraCaFile(testsupport::TestCertificates::Get().ca_file().string());
  using testsupport::ServerIdentity;
  // The last two cases do not require TLS and must fail all the same: a bad certificate ends the
  // attempt, and the login does not fall back to clear text.
  const struct {
    const char* name;
    std::optional<ServerIdentity> tls;
    bool require;
    bool logs_in;
    bool encrypted;
    const char* server_login;  // the server's event for the login; empty: it never saw one
  } cases[] = {
      {"plain server", std::nullopt, false, true, false, "login author"},
      {"trusted TLS server", ServerIdentity::kTrusted, false, true, true, "login-tls author"},
      {"trusted TLS server, TLS required", ServerIdentity::kTrusted, true, true, true, "login-tls author"},
      {"plain server, TLS required", std::nullopt, true, false, false, ""},
      {"certificate of an unknown CA", ServerIdentity::kForeignCa, false, false, false, ""},
      {"certificate for another name", ServerIdentity::kWrongName, false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own server, so its event list begins empty and the counts below are
    // exact.
    FtpServer server("author", "s3cret pass", home_.path(), c.tls);
    std::shared_ptr<CFtpConnection> connection;
    std::optional<CNetworkException> failure;
    try {
      connection = ConnectFtp(Session(), L"127.0.0.1", L"author", L"s3cret pass", server.port(), 0, c.require);
    } catch (const CNetworkException& error) {
      failure = error;
    }
    EXPECT_EQ(connection != nullptr, c.logs_in);
    EXPECT_EQ(failure.has_value(), !c.logs_in);
    if (connection) {
      EXPECT_EQ(connection->IsEncrypted(), c.encrypted);
    }
    if (failure) {
      EXPECT_FALSE(failure->GetMessage().empty());
    }
    // Does nothing when the login failed. The server must see a disconnect in either case, and
    // waiting for it ensures the event list is complete before it is read.
    connection.reset();
    ASSERT_TRUE(server.WaitForEvent("disconnect"));
    const auto events = server.Events();
    // Matching the prefix counts login, login-tls and login-failed alike, so a total of 1 also
    // rules out a second try in another form.
    const auto logins = std::count_if(events.begin(), events.end(),
                                      [](const std::string& event) { return event.rfind("login", 0) == 0; });
    if (*c.server_login) {
      EXPECT_EQ(std::count(events.begin(), events.end(), c.server_login), 1);
      EXPECT_EQ(logins, 1);
    } else {
      EXPECT_EQ(logins, 0) << "the password never reached the server";
    }
  }
  internet::SetExtraCaFile("");
}

TEST(FtpSession, UnknownAccessTypeOrMissingProxyThrows)
{
  // 2 matches none of the access types that OpenSession handles, so it reaches the default branch.
  EXPECT_THROW(OpenSession(kAgent, 2, L"", L"", 0), CNetworkException);
  EXPECT_THROW(OpenSession(kAgent, win32::INTERNET_OPEN_TYPE_PROXY, L"", L"", 0), CNetworkException);
  // A session can be made before any server is named; connecting is left to ConnectFtp.
  EXPECT_NE(OpenSession(kAgent, win32::INTERNET_OPEN_TYPE_DIRECT, L"", L"", 0), nullptr);
}

}  // namespace
