/*
 * Tests how an update query builds its request path and downloads the answer over TLS from a
 * scripted server on the loopback interface. SetParameters fills the query, BuildPath encodes it,
 * and Download takes server, user and password from the registry, sends a GET and returns the body
 * or throws COnlineException. The start of the exception's text tells the stage: "connect" for a
 * server URL that is refused, "send request (" for a failed connection, certificate or redirect,
 * "read response (" for a body that breaks off. Configure has to run before Download, while the
 * hives meant for the case are in place.
 */
#include <gtest/gtest.h>

#include <internet/connected_state.h>
#include <internet/transfer.h>
#include <kmtutils/reg_key.h>
#include <libupdate/exceptions.h>
#include <libupdate/update_query.h>
#include <libupdate/update_server.h>
#include <secrets/protected_value.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_hives.h>
#include <testsupport/scripted_server.h>

#include <atomic>
#include <string>

namespace {

using libupdate::COnlineException;
using libupdate::CUpdateQuery;
using testsupport::ScriptedAnswer;
using testsupport::ScriptedServer;
using testsupport::ServerIdentity;

TEST(UpdateQueryPath, EncodesEachValue)
{
  struct Case {
    const wchar_t* product;
    const wchar_t* version;
    bool is64Bit;
    const wchar_t* language;
    const char* path;
  };
  const Case cases[] = {
      {L"abc", L"6.2.1.110", false, L"en", "/product/abc/updates/1?version=6.2.1.110&platform=32&lang=en"},
      {L"a b&\u00e9~;", L"6.2", false, L"en", "/product/a%20b%26%C3%A9~;/updates/1?version=6.2&platform=32&lang=en"},
      {L"abc", L"", false, L"en", "/product/abc/updates/1?version=&platform=32&lang=en"},
      {L"abc", L"6.2.1.110", true, L"en", "/product/abc/updates/1?version=6.2.1.110&platform=64&lang=en"},
      // Nothing a value holds can end the path segment or start another parameter.
      {L"x/../y?z#", L"1&lang=de", false, L"pt-BR=", "/product/x%2F..%2Fy%3Fz%23/updates/1?version=1%26lang%3Dde&platform=32&lang=pt-BR%3D"},
  };
  for (const Case& c : cases) {
    CUpdateQuery query;
    query.SetParameters(c.product, c.version, c.is64Bit, c.language);
    EXPECT_EQ(query.BuildPath(), c.path);
  }
  // A query without SetParameters still gives a well-formed path, with empty values and platform
  // 32.
  EXPECT_EQ(CUpdateQuery().BuildPath(), "/product//updates/1?version=&platform=32&lang=");
}

// Download against the loopback TLS server, configured the way an installation is: the
// server and the user in the machine hive, the password protected in the user's hive.
class UpdateDownload : public ::testing::Test {
protected:
  // The servers' certificates come from a test CA, which has to be known before a download can
  // succeed. The setting is not part of the fixture object, so TearDown has to take it back.
  void SetUp() override { internet::SetExtraCaFile(testsupport::TestCertificates::Get().ca_file().string()); }
  void TearDown() override { internet::SetExtraCaFile(""); }

  // Writes what Download reads. A failed ASSERT in here returns from this helper only, and the
  // calling test goes on.
  static void Configure(const std::string& server, const std::wstring& user = L"", const std::wstring& password = L"")
  {
    kmtutils::reg_key machine;
    ASSERT_EQ(machine.Create(kmtutils::HKEY_LOCAL_MACHINE, libupdate::GetUpdateServerKey(), kmtutils::KEY_ALL_ACCESS), 0);
    machine.SetStringValue(std::wstring(server.begin(), server.end()), L"Server");
    machine.SetStringValue(user, L"User");
    // An empty password leaves no Password value in the registry at all, rather than an empty one.
    if (password.empty()) return;
    kmtutils::reg_key own;
    ASSERT_EQ(own.Create(kmtutils::HKEY_CURRENT_USER, libupdate::GetUpdateServerKey(), kmtutils::KEY_ALL_ACCESS), 0);
    ASSERT_TRUE(secrets::WriteProtectedString(own.Handle(), L"Password", password));
  }

  static CUpdateQuery Query()
  {
    CUpdateQuery query;
    query.SetParameters(L"abc", L"6.2.1.110", false, L"en");
    return query;
  }

  // The text of the failure, or "no failure".
  static std::string Failure(const CUpdateQuery& query)
  {
    // Only COnlineException is turned into text; an exception of another type leaves the helper
    // and fails the test.
    try {
      query.Download();
    } catch (const COnlineException& e) {
      return e.what();
    }
    return "no failure";
  }

  testsupport::ScratchHives hives_;
  // Reports a connection whatever the state of the test machine; a test can put its own probe on
  // top for its scope.
  internet::ScopedConnectedStateProbe online_{[] { return true; }};
  testsupport::LoopbackOnlyNetwork loopback_;
};

TEST_F(UpdateDownload, ReturnsTheBodyOfOneGet)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.Queue({ScriptedAnswer::Kind::kRespond, 200, "<availableUpdates/>", {}, 0});
  // The scheme is read without regard to case.
  Configure("HTTPS://" + server.HostPort());
  EXPECT_EQ(Query().Download(), "<availableUpdates/>");
  // Stops the test if no request came, since Requests()[0] would then read past an empty list.
  ASSERT_TRUE(server.WaitForRequests(1));
  const auto request = server.Requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/product/abc/updates/1?version=6.2.1.110&platform=32&lang=en");
  EXPECT_EQ(request.Header("User-Agent"), "Torvane");
  // Without a user name no credentials go out, even when a password is stored.
  EXPECT_EQ(request.Header("Authorization"), "");
}

TEST_F(UpdateDownload, SendsBasicCredentialsOnlyWithAUserName)
{
  struct Case {
    const wchar_t* user;
    const wchar_t* password;
    const char* authorization;
  };
  const Case cases[] = {
      {L"", L"secret", ""},
      {L"updates", L"s3cr\u00e9t", "Basic dXBkYXRlczpzM2Nyw6l0"},  // updates:s3crét
      {L"updates", L"", "Basic dXBkYXRlczo="},                   // updates:
  };
  for (const Case& c : cases) {
    // Configure does not write an empty password, so in shared hives the last case would find the
    // password of the one before it.
    testsupport::ScratchHives hives;
    ScriptedServer server(ScriptedServer::Mode::kTls);
    server.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "x", {}, 0});
    // The prefix ends in a slash and the built path begins with one; the target checked below has
    // just one between them.
    Configure(server.Url("/base/"), c.user, c.password);
    EXPECT_EQ(Query().Download(), "x");
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto request = server.Requests()[0];
    EXPECT_EQ(request.Header("Authorization"), c.authorization) << c.authorization;
    // A path prefix of the configured server is kept; the password is never in the URL.
    EXPECT_EQ(request.target.rfind("/base/product/abc/", 0), 0u) << request.target;
  }
}

TEST_F(UpdateDownload, StatusAndSizeOfTheAnswer)
{
  struct Case {
    const char* name;
    int status;
    std::size_t size;
    const char* failure;
  };
  // Only 200 counts as success, so 201 fails like 404. The body may have up to 102400 bytes (100 *
  // 1024); one more is an error and not a cut-off body. A null failure means that the whole body
  // must come back.
  const Case cases[] = {
      {"not found", 404, 10, "status code 404"},
      {"created is not ok", 201, 10, "status code 201"},
      {"empty", 200, 0, nullptr},
      {"largest", 200, 102400, nullptr},
      {"one byte too many", 200, 102401, "big response from server"},
  };
  ScriptedServer server(ScriptedServer::Mode::kTls);
  Configure(server.Url(""));
  for (const Case& c : cases) {
    std::string body(c.size, 'm');
    server.Queue({ScriptedAnswer::Kind::kRespond, c.status, body, {}, 0});
    if (c.failure) {
      EXPECT_EQ(Failure(Query()), c.failure) << c.name;
    } else {
      EXPECT_EQ(Query().Download(), body) << c.name;
    }
  }
}

TEST_F(UpdateDownload, AnAnswerCutShortFailsInsteadOfGivingAShorterBody)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  Configure(server.Url(""));
  // Status 200 has already arrived when the connection closes, so the status check passes and the
  // error has to come from reading the 5000-byte body.
  server.Queue({ScriptedAnswer::Kind::kCloseMidBody, 200, std::string(5000, 'b'), {}, 100});
  const std::string failure = Failure(Query());
  // Finding the text at position 0 tests for a prefix; the detail in the parentheses is left open.
  EXPECT_EQ(failure.rfind("read response (", 0), 0u) << failure;
}

TEST_F(UpdateDownload, CertificatesAreVerified)
{
  struct Case {
    const char* name;
    ServerIdentity identity;
  };
  const Case cases[] = {{"foreign CA", ServerIdentity::kForeignCa}, {"wrong name", ServerIdentity::kWrongName}};
  for (const Case& c : cases) {
    ScriptedServer server(ScriptedServer::Mode::kTls, c.identity);
    server.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "x", {}, 0});
    // Credentials are configured on purpose: with no request received, they cannot have reached a
    // server whose certificate was refused.
    Configure(server.Url(""), L"updates", L"secret");
    const std::string failure = Failure(Query());
    EXPECT_EQ(failure.rfind("send request (", 0), 0u) << c.name << ": " << failure;
    // Longer than the bare frame, so there is a reason between the parentheses.
    EXPECT_GT(failure.size(), std::string("send request ()").size()) << c.name;
    EXPECT_EQ(failure.back(), ')') << c.name;
    EXPECT_EQ(server.Requests().size(), 0u) << c.name;
  }
}

TEST_F(UpdateDownload, OfflineMachineSendsNothing)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  Configure(server.Url(""));
  // Takes the place of the fixture's probe until the end of the test. The server is up and
  // configured, so being offline is the only cause left for the failure.
  internet::ScopedConnectedStateProbe offline([] { return false; });
  EXPECT_EQ(Failure(Query()), "internet offline");
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(UpdateDownload, ServerMustBeAnHttpsUrl)
{
  ScriptedServer plain;
  plain.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "x", {}, 0});
  ScriptedServer tls(ScriptedServer::Mode::kTls);
  const std::string host = tls.HostPort();
  // Most of these use the host of a running TLS server, so it is the form of the URL that fails
  // and not an unreachable host.
  const std::string cases[] = {
      "",                                  // none configured
      plain.Url(""),                       // http
      "ftp://" + host,                     //
      "https://",                          // no host
      "https://user:pw@" + host,           // credentials in the URL
      "https://" + host + "/?x=1",         // a query of its own
      "https://" + host + "/a b",          // not a URL
  };
  for (const std::string& url : cases) {
    testsupport::ScratchHives hives;
    Configure(url);
    EXPECT_EQ(Failure(Query()), "connect") << url;
  }
  // The URLs are refused before a connection is opened; the plain server would have answered with
  // 200.
  EXPECT_EQ(plain.Connections(), 0);
  EXPECT_EQ(tls.Connections(), 0);
}

TEST_F(UpdateDownload, RedirectsAreFollowedOnlyToHttpsAndCredentialsStayWithTheHost)
{
  ScriptedServer plain;
  plain.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "plain", {}, 0});
  ScriptedServer other(ScriptedServer::Mode::kTls);
  other.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "moved", {}, 0});
  ScriptedServer origin(ScriptedServer::Mode::kTls);
  // The answers are used in order: the first download is sent on to plain http, the second to
  // another TLS server.
  origin.Queue({ScriptedAnswer::Kind::kRespond, 302, "", {"Location: " + plain.Url("/manifest")}, 0});
  origin.Queue(
      {ScriptedAnswer::Kind::kRespond, 302, "", {"Location: https://localhost:" + std::to_string(other.port()) + "/m"}, 0});
  Configure(origin.Url(""), L"updates", L"secret");

  const std::string failure = Failure(Query());
  // The refused redirect counts as a failure of sending, and the body "plain" is never fetched.
  EXPECT_EQ(failure.rfind("send request (", 0), 0u) << failure;
  EXPECT_EQ(plain.Connections(), 0);

  EXPECT_EQ(Query().Download(), "moved");
  ASSERT_TRUE(other.WaitForRequests(1));
  EXPECT_EQ(other.Requests()[0].Header("Authorization"), "");
  // The origin did receive credentials on the second download, so their absence at the other
  // server comes from the redirect and not from the configuration.
  EXPECT_NE(origin.Requests()[1].Header("Authorization"), "");
}

TEST_F(UpdateDownload, ClosedPortIsASendFailure)
{
  // Keeps the port of a server that is gone by the end of the block, so that nothing should be
  // listening there.
  unsigned short port = 0;
  {
    ScriptedServer server(ScriptedServer::Mode::kTls);
    port = server.port();
  }
  // The URL itself is valid and passes the check that gives "connect"; the failure arises only
  // when the connection is tried.
  Configure("https://127.0.0.1:" + std::to_string(port));
  const std::string failure = Failure(Query());
  EXPECT_EQ(failure.rfind("send request (", 0), 0u) << failure;
}

}  // namespace
