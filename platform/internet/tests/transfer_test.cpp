#include <gtest/gtest.h>

#include <internet/transfer.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scripted_server.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace internet;
using testsupport::ScriptedAnswer;
using testsupport::ScriptedServer;
using testsupport::ServerIdentity;

class Transfer : public ::testing::Test {
protected:
  void SetUp() override { SetExtraCaFile(testsupport::TestCertificates::Get().ca_file().string()); }
  void TearDown() override { SetExtraCaFile(""); }

  std::shared_ptr<CConnection> Connect(long stall_seconds = 30)
  {
    CSessionSettings settings{"Tessaly-Test", 10, stall_seconds};
    return std::make_shared<CConnection>(std::make_shared<CSession>(settings));
  }

  // Runs a GET and reads the whole answer; false with `error` on failure.
  bool Get(const std::shared_ptr<CConnection>& connection, CTransferSetup setup, std::string& body, CError& error,
           long* status = nullptr)
  {
    CTransfer transfer(connection);
    if (!transfer.Begin(std::move(setup), error)) return false;
    char buffer[100];
    std::size_t received = 0;
    do {
      if (!transfer.Read(buffer, sizeof(buffer), received, error)) return false;
      body.append(buffer, received);
    } while (received > 0);
    if (status) *status = transfer.GetStatus();
    return true;
  }

  testsupport::LoopbackOnlyNetwork loopback_;
};

TEST_F(Transfer, StreamsAPostBothWaysAndReusesTheConnection)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  std::string answer(300000, 'x');
  for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<char>(i * 31);
  server.SetFallback({ScriptedAnswer::Kind::kRespond, 201, answer, {}, 0});
  auto connection = Connect();
  for (int round = 0; round < 2; ++round) {
    CTransfer transfer(connection);
    CError error;
    std::string body(5000, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i % 251);
    ASSERT_TRUE(transfer.Begin({server.Url("/up?x=1"), kHttps, true, {"X-Test: yes"}, body.size(), false}, error))
        << error.ToString();
    for (std::size_t offset = 0; offset < body.size(); offset += 1024) {
      std::size_t written = 0;
      const std::size_t size = std::min<std::size_t>(1024, body.size() - offset);
      ASSERT_TRUE(transfer.Write(body.data() + offset, size, written, error)) << error.ToString();
      EXPECT_EQ(written, size);
    }
    ASSERT_TRUE(transfer.End(error)) << error.ToString();
    EXPECT_EQ(transfer.GetStatus(), 201);
    EXPECT_EQ(transfer.GetContentLength(), answer.size());
    std::string received;
    char buffer[1024];
    std::size_t count = 0;
    do {
      ASSERT_TRUE(transfer.Read(buffer, sizeof(buffer), count, error)) << error.ToString();
      received.append(buffer, count);
    } while (count > 0);
    EXPECT_EQ(received, answer);
    ASSERT_TRUE(server.WaitForRequests(round + 1));
    const auto request = server.Requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/up?x=1");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.Header("X-Test"), "yes");
    EXPECT_EQ(request.Header("User-Agent"), "Tessaly-Test");
    EXPECT_EQ(request.Header("Expect"), "");
  }
  EXPECT_EQ(server.Connections(), 1);
}

TEST_F(Transfer, RefusesSchemesTheCallDoesNotAllow)
{
  ScriptedServer server;
  auto connection = Connect();
  std::string body;
  CError error;
  EXPECT_FALSE(Get(connection, {server.Url("/"), kHttps, false, {}, 0, false}, body, error));
  EXPECT_EQ(error.code, 1);
  EXPECT_EQ(error.ToString().rfind("1: Protocol \"http\"", 0), 0u) << error.ToString();
  EXPECT_FALSE(server.WaitForRequests(1, std::chrono::milliseconds(50)));
  EXPECT_EQ(server.Connections(), 0);
  // The same server is fine for a call that allows http.
  EXPECT_TRUE(Get(connection, {server.Url("/"), kHttp | kHttps, false, {}, 0, false}, body, error));
}

TEST_F(Transfer, ChecksCertificatesAndReportsCurlCodes)
{
  struct Case {
    const char* name;
    ServerIdentity identity;
    bool trust_test_ca;
    int code;
  };
  const Case cases[] = {
      {"trusted", ServerIdentity::kTrusted, true, 0},
      {"test CA not configured", ServerIdentity::kTrusted, false, 60},
      {"foreign CA", ServerIdentity::kForeignCa, true, 60},
      {"wrong name", ServerIdentity::kWrongName, true, 60},
  };
  for (const Case& c : cases) {
    SetExtraCaFile(c.trust_test_ca ? testsupport::TestCertificates::Get().ca_file().string() : "");
    ScriptedServer server(ScriptedServer::Mode::kTls, c.identity);
    server.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "hello", {}, 0});
    std::string body;
    CError error;
    const bool ok = Get(Connect(), {server.Url("/"), kHttps, false, {}, 0, false}, body, error);
    EXPECT_EQ(ok, c.code == 0) << c.name;
    EXPECT_EQ(error.code, c.code) << c.name << ": " << error.ToString();
    if (ok) EXPECT_EQ(body, "hello");
    else EXPECT_EQ(server.Requests().size(), 0u) << c.name;
  }
}

TEST_F(Transfer, ClosedPortFailsToConnect)
{
  unsigned short port = 0;
  {
    ScriptedServer server;
    port = server.port();
  }
  std::string body;
  CError error;
  EXPECT_FALSE(Get(Connect(), {"https://127.0.0.1:" + std::to_string(port) + "/", kHttps, false, {}, 0, false}, body,
                   error));
  EXPECT_EQ(error.code, 7) << error.ToString();
  EXPECT_FALSE(error.text.empty());
}

TEST_F(Transfer, RedirectsOnlyToHttpsAndNotWithCredentialsToAnotherHost)
{
  ScriptedServer target(ScriptedServer::Mode::kTls);
  target.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "landed", {}, 0});
  ScriptedServer plain;
  ScriptedServer origin(ScriptedServer::Mode::kTls);
  const std::string other_host = "https://localhost:" + std::to_string(target.port()) + "/there";
  origin.Queue({ScriptedAnswer::Kind::kRespond, 302, "", {"Location: " + other_host}, 0});
  origin.Queue({ScriptedAnswer::Kind::kRespond, 302, "", {"Location: " + plain.Url("/plain")}, 0});

  std::string body;
  CError error;
  ASSERT_TRUE(Get(Connect(), {origin.Url("/a"), kHttps, false, {"Authorization: Basic c2VjcmV0"}, 0, true}, body, error))
      << error.ToString();
  EXPECT_EQ(body, "landed");
  ASSERT_TRUE(target.WaitForRequests(1));
  EXPECT_EQ(target.Requests()[0].target, "/there");
  EXPECT_EQ(target.Requests()[0].Header("Authorization"), "");
  EXPECT_EQ(origin.Requests()[0].Header("Authorization"), "Basic c2VjcmV0");

  body.clear();
  EXPECT_FALSE(Get(Connect(), {origin.Url("/b"), kHttps, false, {}, 0, true}, body, error));
  EXPECT_EQ(error.code, 1) << error.ToString();
  EXPECT_EQ(plain.Connections(), 0);
}

TEST_F(Transfer, AbortEndsAStalledTransferPromptly)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback({ScriptedAnswer::Kind::kStall, 200, "", {}, 0});
  auto connection = Connect();
  CTransfer transfer(connection);
  std::atomic<std::chrono::steady_clock::time_point> aborted_at{};
  std::thread aborter([&] {
    ASSERT_TRUE(server.WaitForRequests(1));
    aborted_at = std::chrono::steady_clock::now();
    transfer.Abort();
  });
  CError error;
  EXPECT_FALSE(transfer.Begin({server.Url("/"), kHttps, false, {}, 0, false}, error));
  EXPECT_LT(std::chrono::steady_clock::now() - aborted_at.load(), std::chrono::seconds(3));
  EXPECT_EQ(error.code, 42) << error.ToString();
  aborter.join();
}

TEST_F(Transfer, StalledServerTimesOut)
{
  ScriptedServer server;
  server.SetFallback({ScriptedAnswer::Kind::kStall, 200, "", {}, 0});
  std::string body;
  CError error;
  EXPECT_FALSE(Get(Connect(1), {server.Url("/"), kHttp, false, {}, 0, false}, body, error));
  EXPECT_EQ(error.code, 28) << error.ToString();
}

TEST_F(Transfer, AnswerCutShortIsAReceiveError)
{
  ScriptedServer server;
  server.SetFallback({ScriptedAnswer::Kind::kCloseMidBody, 200, std::string(5000, 'b'), {}, 100});
  std::string body;
  CError error;
  EXPECT_FALSE(Get(Connect(), {server.Url("/"), kHttp, false, {}, 0, false}, body, error));
  EXPECT_EQ(error.code, 18) << error.ToString();
  EXPECT_EQ(body, std::string(100, 'b'));
}

TEST_F(Transfer, ProxyFromTheEnvironmentGetsAConnect)
{
  ScriptedServer proxy;
  proxy.SetFallback({ScriptedAnswer::Kind::kRespond, 403, "", {}, 0});
  testsupport::EnvironmentGuard via("https_proxy", proxy.Url("").c_str());
  testsupport::EnvironmentGuard none("no_proxy", nullptr);
  std::string body;
  CError error;
  EXPECT_FALSE(Get(Connect(), {"https://example.test/", kHttps, false, {}, 0, false}, body, error));
  ASSERT_TRUE(proxy.WaitForRequests(1));
  EXPECT_EQ(proxy.Requests()[0].method, "CONNECT");
  EXPECT_EQ(proxy.Requests()[0].target, "example.test:443");
  EXPECT_EQ(error.code, 56) << error.ToString();
}

TEST_F(Transfer, SessionProxyChoiceOverridesTheEnvironment)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "direct", {}, 0});
  ScriptedServer proxy;
  proxy.SetFallback({ScriptedAnswer::Kind::kRespond, 403, "", {}, 0});
  // Whoever does not choose otherwise goes through this proxy.
  testsupport::EnvironmentGuard via("https_proxy", proxy.Url("").c_str());
  testsupport::EnvironmentGuard none("no_proxy", nullptr);
  using Mode = CSessionSettings::ProxyMode;
  struct Case {
    const char* name;
    Mode mode;
    std::string proxy;
    std::string bypass;
    bool direct;
  };
  const Case cases[] = {
      {"environment", Mode::kEnvironment, "", "", false},
      {"direct", Mode::kDirect, "", "", true},
      {"named", Mode::kNamed, proxy.Url(""), "", false},
      {"named, bypassed", Mode::kNamed, proxy.Url(""), "localhost; 127.0.0.1", true},
  };
  std::size_t connects = 0;
  for (const Case& c : cases) {
    CSessionSettings settings{"Tessaly-Test", 10, 30, c.mode, c.proxy, c.bypass};
    auto connection = std::make_shared<CConnection>(std::make_shared<CSession>(settings));
    std::string body;
    CError error;
    EXPECT_EQ(Get(connection, {server.Url("/"), kHttps, false, {}, 0, false}, body, error), c.direct)
        << c.name << ": " << error.ToString();
    if (c.direct) {
      EXPECT_EQ(body, "direct") << c.name;
    } else {
      ++connects;
      ASSERT_TRUE(proxy.WaitForRequests(connects)) << c.name;
      EXPECT_EQ(proxy.Requests().back().method, "CONNECT") << c.name;
    }
  }
  EXPECT_EQ(proxy.Requests().size(), connects);
}

TEST(InternetText, ErrorTextsAndUrlParts)
{
  EXPECT_EQ(ErrorText(7), "7: Couldn't connect to server");
  EXPECT_EQ(ErrorText(12029), "12029");
  EXPECT_EQ((CError{60, "bad certificate", ""}.ToString()), "60: bad certificate");
  EXPECT_EQ((CError{9, "denied", "550 No such file"}.ToString()), "9: denied (550 No such file)");
  std::string host;
  std::string path;
  ASSERT_TRUE(SplitUrl("https://up.example.test:8443/a%20b/c?k=%41", kHttps, host, path));
  EXPECT_EQ(host, "up.example.test");
  EXPECT_EQ(path, "/a b/c?k=A");
  EXPECT_FALSE(SplitUrl("http://up.example.test/x", kHttps, host, path));
  EXPECT_FALSE(SplitUrl("https://", kHttps, host, path));
}

TEST(InternetText, RequestUrlKeepsThePortAndTheEscapes)
{
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    const char* path;
  };
  const Case cases[] = {
      {"https://up.example.test:8443/a%20b/c%2Fd?k=%41&x=1", true, "up.example.test:8443", "/a%20b/c%2Fd?k=%41&x=1"},
      {"https://up.example.test/store", true, "up.example.test", "/store"},
      {"https://up.example.test", true, "up.example.test", "/"},
      {"https://127.0.0.1:4433/up#part", true, "127.0.0.1:4433", "/up"},
      {"https://user:secret@up.example.test/store", false, "", ""},
      {"http://up.example.test/store", false, "", ""},
      {"no url at all", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string host;
    std::string path;
    EXPECT_EQ(SplitRequestUrl(c.url, kHttps, host, path), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(host, c.host) << c.url;
    EXPECT_EQ(path, c.path) << c.url;
  }
}

}  // namespace
