/*
 * Tests the client made by CreatePyxtalOnline from the outside: operations go in, and callbacks on
 * an IPyxtalOnlineListener come out. The Listener turns each callback into a line of text and
 * counts those that are outcomes, so a test waits for a number of outcomes and then compares
 * lines. ScriptedServer instances play the service, the upload storage and the download host, and
 * keep the requests for checking. Python recomputes form fields and signatures independently,
 * which needs the random source pinned before the operation is called. Clients get a plain pointer
 * to the fixture's listener and have to be gone before it is.
 */
#include <gtest/gtest.h>

#include <internet/transfer.h>
#include <kmtutils/random.h>
#include <kmtutils/tick_count.h>
#include <libpxonline/post_data.h>
#include <libpxonline/pyxtal_online.h>
#include <libpxonline/text_encoding.h>
#include <testsupport/environment_guard.h>
#include <testsupport/multipart_check.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scripted_server.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace libpxonline;
using testsupport::ScriptedAnswer;
using testsupport::ScriptedServer;

const char kServicePath[] = "/api/server/px_api_rest_server.php";
// Value that the pinned random source returns. Python gets the same number and can rebuild the
// nonce from it.
constexpr std::uint32_t kRandom = 0x9e3779b9u;

std::wstring FromUtf8(const std::string& text)
{
  return Utf8ToWide(text);
}

std::string Narrow(const std::wstring& text)
{
  return WideToUtf8(text);
}

// Wraps the inner elements in the root element that the scripted service answers share.
std::string ServiceAnswer(const std::string& inner)
{
  return "<?xml version=\"1.0\"?><QuorlendService>" + inner + "</QuorlendService>";
}

ScriptedAnswer Respond(const std::string& body)
{
  return {ScriptedAnswer::Kind::kRespond, 200, body, {}, 0};
}

// Everything except the request start and the two progress calls is an outcome. The test
// rfind(prefix, 0) == 0 means "starts with", as the progress lines carry a number after the name.
bool IsOutcome(const std::string& line)
{
  return line != "OnRequestStarted" && line.rfind("OnReceiveProgress", 0) != 0 && line.rfind("OnSendProgress", 0) != 0;
}

// Records every listener call as a line, with the thread it came on.
class Listener : public IPyxtalOnlineListener {
public:
  void OnError(std::int32_t stage, const std::wstring& text) override
  {
    Add("OnError " + std::to_string(stage) + " " + Narrow(text));
  }
  void OnServiceError(const std::wstring& code, const std::wstring& message) override
  {
    Add("OnServiceError " + Narrow(code) + " " + Narrow(message));
  }
  void OnUploadFailed(const std::wstring& errorCode) override { Add("OnUploadFailed " + Narrow(errorCode)); }
  void OnLoginSuccessful(const std::wstring& loginKey) override { Add("OnLoginSuccessful " + Narrow(loginKey)); }
  void OnTopics(const std::vector<CTopic>& topics) override
  {
    std::string line = "OnTopics";
    // Each topic is added as id=name, so id 4 with the name Art gives "OnTopics 4=Art".
    for (const CTopic& topic : topics) line += " " + Narrow(topic.first) + "=" + Narrow(topic.second);
    Add(line);
  }
  void OnLogoutSuccessful() override { Add("OnLogoutSuccessful"); }
  void OnPresentationRegistered(const std::wstring& location, const std::wstring& accessKey,
                                const std::wstring& resourceId) override
  {
    Add("OnPresentationRegistered " + Narrow(location) + " " + Narrow(accessKey) + " " + Narrow(resourceId));
  }
  void OnUploadComplete() override { Add("OnUploadComplete"); }
  void OnPlayerInfo(const std::wstring& name, const std::wstring& version, const std::wstring& location) override
  {
    Add("OnPlayerInfo " + Narrow(name) + " " + Narrow(version) + " " + Narrow(location));
  }
  void OnDownloadComplete() override { Add("OnDownloadComplete"); }
  void OnRequestStarted() override { Add("OnRequestStarted"); }
  // std::to_string writes six decimals, which is why the tests compare with texts such as
  // "0.000000" and "1.000000".
  void OnReceiveProgress(float fraction) override { Add("OnReceiveProgress " + std::to_string(fraction)); }
  void OnSendProgress(float fraction) override { Add("OnSendProgress " + std::to_string(fraction)); }

  // Latch: true once `count` outcomes (anything but progress) have arrived.
  bool WaitOutcomes(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // True for count or more, so a test that expects an exact number has to check Outcomes as
    // well.
    return changed_.wait_for(lock, timeout, [&] { return outcomes_ >= count; });
  }
  std::vector<std::string> Lines()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  std::vector<std::string> Outcomes()
  {
    std::vector<std::string> result;
    // Lines takes the lock and returns a copy. Locking here too would deadlock, as std::mutex is
    // not recursive.
    for (const std::string& line : Lines())
      if (IsOutcome(line)) result.push_back(line);
    return result;
  }
  std::vector<std::thread::id> Threads()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Entry i is the thread of entry i in Lines; Add fills both lists under one lock.
    return threads_;
  }
  void Reset()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    threads_.clear();
    outcomes_ = 0;
  }
  // Runs on the thread that delivers the outcome and is read without a lock, so it has to be set
  // before the first operation.
  std::function<void()> on_outcome;

private:
  // Records the line, runs the hook, and only then counts the outcome. A test that has seen the
  // count can rely on the hook for that outcome being finished.
  void Add(const std::string& line)
  {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
      threads_.push_back(std::this_thread::get_id());
    }
    // Progress changes no count, so there is nobody to wake for it.
    if (!IsOutcome(line)) return;
    // Called with the mutex free, so the hook may read the records or destroy the client.
    if (on_outcome) on_outcome();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++outcomes_;
    }
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<std::thread::id> threads_;
  std::size_t outcomes_ = 0;
};

// The signature by the published formula, computed apart from our code by Python's hashlib
// for a random source pinned to one value.
const char kFormCheck[] = R"(
import hashlib, json, sys, urllib.parse
body, want, first, second, word = sys.argv[1:6]
sha = lambda text: hashlib.sha1(text.encode('utf-8')).hexdigest()
nonce = ('%08x' % int(word)) * 5
signature = sha(first) + ';' + nonce + ';' + sha(sha(second) + nonce)
want = [(name, signature if name == 'sec_sig' else value) for name, value in json.loads(want)]
got = urllib.parse.parse_qsl(open(body, 'rb').read().decode('utf-8'), keep_blank_values=True, strict_parsing=True)
sys.exit(0 if got == want else print('got ', got, '\nwant', want) or 1)
)";

// Supplies the listener, the scratch folder and a fixed environment. The clients are locals of the
// test bodies, so they are destroyed before these members.
class PyxtalOnline : public ::testing::Test {
protected:
  // The scripted TLS servers are accepted through this extra CA, so it has to be registered before
  // a client connects.
  void SetUp() override { internet::SetExtraCaFile(testsupport::TestCertificates::Get().ca_file().string()); }
  void TearDown() override { internet::SetExtraCaFile(""); }

  std::shared_ptr<IPyxtalOnline> Client(const ScriptedServer& server, const std::wstring& product = L"Tessaly 6")
  {
    // The server's host and port take the place of the service host, which sends the form requests
    // to the scripted server.
    return CreatePyxtalOnline(&listener_, L"id-one", L"id-two", product, FromUtf8(server.HostPort()));
  }

  // Checks a recorded form body with Python: the fields in this order with these values, and
  // "sec_sig" by the formula.
  void ExpectForm(const std::string& body, const std::string& want_json)
  {
    std::string output;
    // The body goes through a file, so its bytes reach the script untouched by argument handling.
    const std::string file = folder_.write("form.txt", body).string();
    // The script puts the signature it computed in place of the expected "sec_sig" value, so the
    // JSON lists that field with an empty text. With the source pinned to one value, the nonce is
    // the eight hex digits of kRandom five times over, 40 characters in all. The pairs are
    // compared as a list, so their order counts too.
    EXPECT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", kFormCheck, file, want_json, "id-one", "id-two",
                                       std::to_string(kRandom)},
                                      &output),
              0)
        << output;
  }

  // Keeps proxy settings of the machine away from the tests. Loopback hosts bypass a proxy, and
  // the proxy variables are removed for the lifetime of the fixture.
  testsupport::EnvironmentGuard no_proxy_{"no_proxy", "127.0.0.1,localhost"};
  testsupport::EnvironmentGuard http_proxy_{"http_proxy", nullptr};
  testsupport::EnvironmentGuard https_proxy_{"https_proxy", nullptr};
  testsupport::EnvironmentGuard upper_https_proxy_{"HTTPS_PROXY", nullptr};
  testsupport::ScratchFolder folder_;
  Listener listener_;
};

TEST_F(PyxtalOnline, FormRequestsSendTheirFieldsSignedAndReportTheAnswer)
{
  // Installed before the operation is called, because the expected signature is computed from this
  // same value.
  kmtutils::ScopedRandomSource random([] { return kRandom; });
  // One operation with the fields it has to send, the scripted answer, and the listener line that
  // the answer has to turn into.
  struct Case {
    const char* name;
    std::function<void(IPyxtalOnline&)> operation;
    std::string want_json;
    std::string answer;
    std::string outcome;
  };
  // The fields are listed in the order of their names, as the body has to carry them. Empty
  // language and allowDownload texts drop their fields altogether, while an empty description or
  // tags is still sent as an empty field. The publish flag becomes "1" or "0". The second
  // registration gets an error answer, so it also covers OnServiceError.
  const Case cases[] = {
      {"login", [](IPyxtalOnline& c) { c.Login(L"author@example.test", L"p\u00e4ss & word"); },
       R"([["login","author@example.test"],["method","login"],["password","p\u00e4ss & word"],["sec_sig",""]])",
       ServiceAnswer("<LoginSuccessful><LoginKey>key-1</LoginKey></LoginSuccessful>"), "OnLoginSuccessful key-1"},
      {"topics", [](IPyxtalOnline& c) { c.GetTopics(); }, R"([["method","getTopics"],["sec_sig",""]])",
       ServiceAnswer("<Topics><Topic><Id>4</Id><Name>Art</Name></Topic></Topics>"), "OnTopics 4=Art"},
      {"logout", [](IPyxtalOnline& c) { c.Logout(L"key-1"); },
       R"([["loginKey","key-1"],["method","logout"],["sec_sig",""]])", ServiceAnswer("<LogoutSuccessful/>"),
       "OnLogoutSuccessful"},
      {"registration with both optional texts",
       [](IPyxtalOnline& c) { c.RegisterPresentation(L"key-1", L"Quiz", L"About it", L"4", L"a,b", true, L"en", L"yes"); },
       R"([["allowDownload","yes"],["description","About it"],["fileName","fileName.zip"],["isPublish","1"],)"
       R"(["language","en"],["loginKey","key-1"],["method","registerPresentation"],["product","Tessaly 6"],)"
       R"(["sec_sig",""],["tags","a,b"],["title","Quiz"],["topicId","4"]])",
       ServiceAnswer("<PresentationRegistered><Location>https://up.test/u</Location><AccessKey>ak</AccessKey>"
              "<ResourceId>77</ResourceId></PresentationRegistered>"),
       "OnPresentationRegistered https://up.test/u ak 77"},
      {"registration without them",
       [](IPyxtalOnline& c) { c.RegisterPresentation(L"key-1", L"Quiz", L"", L"4", L"", false, L"", L""); },
       R"([["description",""],["fileName","fileName.zip"],["isPublish","0"],["loginKey","key-1"],)"
       R"(["method","registerPresentation"],["product","Tessaly 6"],["sec_sig",""],["tags",""],["title","Quiz"],)"
       R"(["topicId","4"]])",
       ServiceAnswer("<Error><Code>21</Code><Message>Title taken</Message></Error>"), "OnServiceError 21 Title taken"},
      {"player", [](IPyxtalOnline& c) { c.GetPlayerInfo(L"quiz", L"6.0"); },
       R"([["method","getPlayerInfo"],["product_type","quiz"],["product_version","6.0"],["sec_sig",""]])",
       ServiceAnswer("<Player><Name>P</Name><Version>6.1</Version><Location>https://p.test/p</Location></Player>"),
       "OnPlayerInfo P 6.1 https://p.test/p"},
  };
  for (const Case& c : cases) {
    listener_.Reset();
    ScriptedServer server(ScriptedServer::Mode::kTls);
    server.SetFallback(Respond(c.answer));
    auto client = Client(server);
    c.operation(*client);
    ASSERT_TRUE(listener_.WaitOutcomes(1)) << c.name;
    // The whole list is compared, so a form request must give no OnSendProgress line, unlike an
    // upload.
    EXPECT_EQ(listener_.Lines(), (std::vector<std::string>{"OnRequestStarted", "OnReceiveProgress 0.000000", c.outcome}))
        << c.name;
    // None of the callbacks may come on the thread that called the operation.
    for (const std::thread::id thread : listener_.Threads()) EXPECT_NE(thread, std::this_thread::get_id()) << c.name;
    ASSERT_TRUE(server.WaitForRequests(1)) << c.name;
    const auto request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST") << c.name;
    EXPECT_EQ(request.target, kServicePath) << c.name;
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded") << c.name;
    EXPECT_EQ(request.Header("User-Agent"), "Tessaly 6") << c.name;
    ExpectForm(request.body, c.want_json);
  }
}

TEST_F(PyxtalOnline, EmptyProductTextSendsTorvaneAsAgentAndField)
{
  kmtutils::ScopedRandomSource random([] { return kRandom; });
  ScriptedServer server(ScriptedServer::Mode::kTls);
  // The answer does not belong to a registration. That is enough here: the test waits for any
  // outcome and then looks only at the request.
  server.SetFallback(Respond(ServiceAnswer("<LogoutSuccessful/>")));
  auto client = Client(server, L"");
  client->RegisterPresentation(L"k", L"t", L"d", L"1", L"", false, L"", L"");
  ASSERT_TRUE(listener_.WaitOutcomes(1));
  ASSERT_TRUE(server.WaitForRequests(1));
  const auto request = server.Requests()[0];
  // The same replacement text has to appear in two places, the User-Agent header here and the
  // "product" field below.
  EXPECT_EQ(request.Header("User-Agent"), "Torvane");
  ExpectForm(request.body, R"([["description","d"],["fileName","fileName.zip"],["isPublish","0"],["loginKey","k"],)"
                           R"(["method","registerPresentation"],["product","Torvane"],["sec_sig",""],["tags",""],)"
                           R"(["title","t"],["topicId","1"]])");
}

TEST_F(PyxtalOnline, SignatureMatchesTheFormulaComputedByPython)
{
  // A random source that moves on with every reading, so that each fresh reading counts.
  std::uint32_t next = kRandom;
  std::mutex mutex;
  kmtutils::ScopedRandomSource random([&] {
    std::lock_guard<std::mutex> lock(mutex);
    const std::uint32_t value = next;
    next += 7919;
    return value;
  });
  const std::string nonce = MakeNonce();
  EXPECT_EQ(nonce.size(), 40u);
  EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Winds the source back after MakeNonce has moved it on, so the signature begins with the
  // reading that the script is given as its first value.
  next = kRandom;
  const std::string signature = Narrow(MakeSecuritySignature(L"id-one", L"id-two"));
  // Three parts of 40 hex digits and two semicolons: 40 + 1 + 40 + 1 + 40 = 122.
  ASSERT_EQ(signature.size(), 122u);
  EXPECT_EQ(signature.substr(0, 40), Sha1Hex("id-one"));
  // Rebuilds the nonce from five readings of eight hex digits each. The modulus 2**32 repeats the
  // wrap of the 32-bit counter above, as Python's integers do not overflow.
  const char* check = R"(
import hashlib, sys
got, first, step = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
sha = lambda text: hashlib.sha1(text.encode('utf-8')).hexdigest()
nonce = ''.join('%08x' % ((first + i * step) % 2**32) for i in range(5))
want = sha('id-one') + ';' + nonce[:40] + ';' + sha(sha('id-two') + nonce[:40])
sys.exit(0 if got == want else print(got, '\n', want) or 1)
)";
  std::string output;
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", check, signature, std::to_string(kRandom), "7919"}, &output),
            0)
      << output;
  // Every signature of a client starts with the same digest; the rest changes with the nonce.
  const std::string later = Narrow(MakeSecuritySignature(L"id-one", L"id-two"));
  // 41 characters are the first digest and its semicolon. After them comes the nonce, which
  // differs because the source has moved on.
  EXPECT_EQ(later.substr(0, 41), signature.substr(0, 41));
  EXPECT_NE(later.substr(41), signature.substr(41));
}

// With the system's own random source: the tick count standing still changes nothing.
TEST(Nonces, DifferWithinOneMillisecondAndBoundariesNeverRepeat)
{
  // Holds the clock still, so a difference between two nonces cannot come from the time.
  kmtutils::ScopedTickSource tick([] { return 64u * 1000u; });
  const std::string first = MakeNonce();
  const std::string second = MakeNonce();
  EXPECT_NE(first, second);
  // A set drops duplicates, so a final size of 10000 means that no boundary came up twice.
  std::set<std::string> boundaries;
  for (int i = 0; i < 10000; ++i) {
    const std::string boundary = MakeBoundary();
    ASSERT_EQ(boundary.size(), 40u);
    ASSERT_EQ(boundary.find_first_not_of("0123456789abcdef"), std::string::npos) << boundary;
    boundaries.insert(boundary);
  }
  EXPECT_EQ(boundaries.size(), 10000u);
  for (const std::string& nonce : {first, second}) {
    EXPECT_EQ(nonce.size(), 40u);
    EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos) << nonce;
    EXPECT_NE(nonce, std::string(40, '0'));
  }
}

TEST_F(PyxtalOnline, UploadSendsThePackageIntactToItsLocation)
{
  // Two servers, so that the host named in the upload location can be told apart from the service
  // host given to the client.
  ScriptedServer service(ScriptedServer::Mode::kTls);
  ScriptedServer storage(ScriptedServer::Mode::kTls);
  // Error code 0 is reported as OnUploadComplete; another code such as 13 becomes OnUploadFailed
  // with that code.
  storage.Queue(Respond(ServiceAnswer("<UploadResponse><ErrorCode>0</ErrorCode></UploadResponse>")));
  storage.Queue(Respond(ServiceAnswer("<UploadResponse><ErrorCode>13</ErrorCode></UploadResponse>")));
  std::string content(70000, '\0');
  // The pattern runs through all 256 byte values, zero included, so a text conversion or an early
  // end at a zero byte would show up.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131 + 7) % 256);
  const auto file = folder_.write("package.zip", content);
  auto client = Client(service);
  client->Upload(FromUtf8(storage.Url("/store/up%20load.php?id=7&k=a%2Fb")), file.wstring());
  ASSERT_TRUE(listener_.WaitOutcomes(1));
  const auto lines = listener_.Lines();
  // Keeps the unsigned size() - 3 below from wrapping. The number of progress lines in the middle
  // is left open, only the first two and the last three are fixed.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "OnRequestStarted");
  EXPECT_EQ(lines[1], "OnSendProgress 0.000000");
  EXPECT_EQ(lines[lines.size() - 3], "OnSendProgress 1.000000");
  EXPECT_EQ(lines[lines.size() - 2], "OnReceiveProgress 0.000000");
  EXPECT_EQ(lines.back(), "OnUploadComplete");
  ASSERT_TRUE(storage.WaitForRequests(1));
  const auto request = storage.Requests()[0];
  EXPECT_EQ(request.method, "POST");
  // The escapes %20 and %2F and the query arrive just as they were given: the location is neither
  // decoded nor encoded again.
  EXPECT_EQ(request.target, "/store/up%20load.php?id=7&k=a%2Fb");
  EXPECT_EQ(request.Header("User-Agent"), "Tessaly 6");
  std::string output;
  EXPECT_TRUE(testsupport::MultipartHoldsFile(request.Header("Content-Type"), request.body, file, "fileName.zip", &output))
      << output;

  // The second upload goes through the same client, so a finished job must leave it ready for the
  // next one.
  listener_.Reset();
  client->Upload(FromUtf8(storage.Url("/store")), file.wstring());
  ASSERT_TRUE(listener_.WaitOutcomes(1));
  EXPECT_EQ(listener_.Outcomes(), std::vector<std::string>{"OnUploadFailed 13"});
  EXPECT_EQ(service.Connections(), 0) << "nothing goes to the service host";
}

TEST_F(PyxtalOnline, UploadThatCannotStartSendsNothing)
{
  ScriptedServer storage(ScriptedServer::Mode::kTls);
  storage.SetFallback(Respond(ServiceAnswer("<UploadResponse><ErrorCode>0</ErrorCode></UploadResponse>")));
  const auto file = folder_.write("package.zip", "PK");
  struct Case {
    std::string location;
    std::wstring path;
    // The texts for an unreadable file are not fixed here, so those cases check the stage alone.
    std::string outcome;  // empty: anything at stage 4
  };
  // Host and port are those of the working location, so only the scheme can be the cause of the
  // refusal.
  const std::string plain = "http://" + storage.HostPort() + "/store";
  const std::string with_credentials = "https://user:secret@" + storage.HostPort() + "/store";
  // The first four cases fail on the location: plain http, a user name in the URL, no URL at all,
  // and empty text. The last two have a good location, but the path names a missing file or a
  // folder.
  const Case cases[] = {
      {plain, file.wstring(), "OnError 4 split url"},
      {with_credentials, file.wstring(), "OnError 4 split url"},
      {"no location at all", file.wstring(), "OnError 4 split url"},
      {"", file.wstring(), "OnError 4 split url"},
      {storage.Url("/store"), folder_.wpath() + L"/absent.zip", ""},
      {storage.Url("/store"), folder_.wpath(), ""},
  };
  auto client = Client(storage);
  for (const Case& c : cases) {
    listener_.Reset();
    client->Upload(FromUtf8(c.location), c.path);
    ASSERT_TRUE(listener_.WaitOutcomes(1)) << c.location;
    const auto outcomes = listener_.Outcomes();
    ASSERT_EQ(outcomes.size(), 1u) << c.location;
    if (c.outcome.empty())
      EXPECT_EQ(outcomes[0].substr(0, 10), "OnError 4 ") << c.location;
    else
      EXPECT_EQ(outcomes[0], c.outcome) << c.location;
  }
  // Checked once after the loop, because a connection made in any of the cases would still be
  // counted.
  EXPECT_EQ(storage.Connections(), 0);
}

TEST_F(PyxtalOnline, DownloadGivesTheExactBytes)
{
  std::string content(150000, '\0');
  // As 17 is odd, the pattern passes through all 256 byte values before it repeats.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 17 + 3) % 256);
  struct Case {
    const char* name;
    ScriptedAnswer answer;
    // False where no fraction can be worked out: the length is not announced, or it is zero. Only
    // the starting report of 0 is expected then.
    bool progress_past_zero;
  };
  const Case cases[] = {
      {"with Content-Length", Respond(content), true},
      {"without Content-Length", {ScriptedAnswer::Kind::kUntilClose, 200, content, {}, 0}, false},
      {"empty file", Respond(""), false},
  };
  for (const Case& c : cases) {
    listener_.Reset();
    ScriptedServer server(ScriptedServer::Mode::kTls);
    server.SetFallback(c.answer);
    auto client = Client(server);
    // The sink starts with content of its own, so the comparison fails if the download is appended
    // to it instead of replacing it.
    auto sink = std::make_shared<std::vector<char>>(std::vector<char>{'o', 'l', 'd'});
    client->DownloadFile(FromUtf8(server.Url("/files/player.zip")), sink);
    ASSERT_TRUE(listener_.WaitOutcomes(1)) << c.name;
    const auto lines = listener_.Lines();
    EXPECT_EQ(lines.back(), "OnDownloadComplete") << c.name;
    EXPECT_EQ(lines.front(), "OnReceiveProgress 0.000000") << c.name << ": no OnRequestStarted for a download";
    if (c.progress_past_zero) {
      // Only the last progress line is fixed, as the number of steps before it depends on how the
      // data arrives.
      EXPECT_EQ(lines[lines.size() - 2], "OnReceiveProgress 1.000000") << c.name;
    } else {
      EXPECT_EQ(lines, (std::vector<std::string>{"OnReceiveProgress 0.000000", "OnDownloadComplete"})) << c.name;
    }
    EXPECT_EQ(std::string(sink->begin(), sink->end()), c.answer.body) << c.name;
    ASSERT_TRUE(server.WaitForRequests(1)) << c.name;
    EXPECT_EQ(server.Requests()[0].method, "GET") << c.name;
    EXPECT_EQ(server.Requests()[0].target, "/files/player.zip") << c.name;
  }
}

TEST_F(PyxtalOnline, FailuresReachTheListenerOnceWithTheirStage)
{
  unsigned short closed_port = 0;
  {
    // Lends its port number and is gone before the cases run, so a connection to that port is
    // refused.
    ScriptedServer gone;
    closed_port = gone.port();
  }
  const std::string closed = "127.0.0.1:" + std::to_string(closed_port);
  // The padding alone is as long as the limit, so the elements around it push the answer over. It
  // holds a LogoutSuccessful element, yet the size has to keep it from being reported as a
  // success.
  const ScriptedAnswer too_large =
      Respond(ServiceAnswer("<LogoutSuccessful/><Pad>" + std::string(kMaxServiceAnswerSize, 'p') + "</Pad>"));
  ScriptedAnswer huge_download{ScriptedAnswer::Kind::kCloseMidBody, 200, "abc", {}, 3};
  // Announces one byte more than the limit while the body has only three. The refusal therefore
  // comes from the announced length, without a transfer of that size.
  huge_download.announced_length = kMaxDownloadSize + 1;
  struct Case {
    const char* name;
    ScriptedServer::Mode mode;
    ScriptedAnswer answer;
    // Empty stands for the scripted server, and "-" for passing no host to the client.
    std::string host;  // empty: the server's own
    bool download;
    std::string outcome_prefix;
    // The default lets the other cases leave this field out; only the certificate case sets it.
    testsupport::ServerIdentity identity = testsupport::ServerIdentity::kTrusted;
  };
  // Service answers that cannot be parsed share stage 5, and the error page with status 500 is
  // among them: it is reported by its content, not by its status. An answer cut short is stage 6,
  // a refused connection or certificate stage 4, and a missing host or a plain http URL stage 2.
  const Case cases[] = {
      {"answer of 102401 bytes or more", ScriptedServer::Mode::kTls, too_large, "", false,
       "OnError 5 parser result unknown"},
      {"not an answer", ScriptedServer::Mode::kTls, Respond("<html>oops</html>"), "", false,
       "OnError 5 parser result unknown"},
      {"server error page", ScriptedServer::Mode::kTls, {ScriptedAnswer::Kind::kRespond, 500, "", {}, 0}, "", false,
       "OnError 5 parser result unknown"},
      {"answer cut short", ScriptedServer::Mode::kTls,
       {ScriptedAnswer::Kind::kCloseMidBody, 200, ServiceAnswer("<LogoutSuccessful/>"), {}, 10}, "", false, "OnError 6 "},
      {"service certificate from a foreign CA", ScriptedServer::Mode::kTls, Respond(ServiceAnswer("<LogoutSuccessful/>")), "",
       false, "OnError 4 60: ", testsupport::ServerIdentity::kForeignCa},
      {"closed port", ScriptedServer::Mode::kTls, Respond(""), closed, false, "OnError 4 7: "},
      {"no host at all", ScriptedServer::Mode::kTls, Respond(""), "-", false, "OnError 2 "},
      {"download above 256 MiB", ScriptedServer::Mode::kTls, huge_download, "", true, "OnError 6 the file is larger"},
      {"download over plain http", ScriptedServer::Mode::kPlain, Respond("x"), "", true, "OnError 2 1: "},
  };
  for (const Case& c : cases) {
    listener_.Reset();
    ScriptedServer server(c.mode, c.identity);
    server.SetFallback(c.answer);
    // Turns the two markers of the host field into the text that is really passed on.
    const std::string host = c.host.empty() ? server.HostPort() : c.host == "-" ? "" : c.host;
    auto client = CreatePyxtalOnline(&listener_, L"id-one", L"id-two", L"", FromUtf8(host));
    if (c.download) {
      const std::string scheme = c.mode == ScriptedServer::Mode::kTls ? "https://" : "http://";
      client->DownloadFile(FromUtf8(scheme + server.HostPort() + "/f"), std::make_shared<std::vector<char>>());
    } else {
      client->Logout(L"key");
    }
    ASSERT_TRUE(listener_.WaitOutcomes(1)) << c.name;
    const auto outcomes = listener_.Outcomes();
    // One failure must give exactly one callback, not an error followed by a second report.
    ASSERT_EQ(outcomes.size(), 1u) << c.name;
    EXPECT_EQ(outcomes[0].substr(0, c.outcome_prefix.size()), c.outcome_prefix) << c.name << ": " << outcomes[0];
    // "OnError 4 " is 10 characters long, so a longer line means that the text after the stage is
    // not empty.
    EXPECT_GT(outcomes[0].size(), 10u) << c.name << ": a failure carries its text";
  }
}

TEST_F(PyxtalOnline, EmptyHostMeansTheDefaultHostTheCallerGives)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback(Respond(ServiceAnswer("<LogoutSuccessful/>")));
  // The fifth argument, the host, is empty and the sixth names the scripted server. Without the
  // sixth, an empty host ends in an error at stage 2.
  auto client = CreatePyxtalOnline(&listener_, L"id-one", L"id-two", L"", L"", FromUtf8(server.HostPort()));
  client->Logout(L"key");
  ASSERT_TRUE(listener_.WaitOutcomes(1));
  EXPECT_EQ(listener_.Outcomes(), std::vector<std::string>{"OnLogoutSuccessful"});
  EXPECT_TRUE(server.WaitForRequests(1));
}

TEST_F(PyxtalOnline, OperationsPostedBackToBackAllRunInOrder)
{
  ScriptedServer service(ScriptedServer::Mode::kTls);
  ScriptedServer files(ScriptedServer::Mode::kTls);
  service.Queue(Respond(ServiceAnswer("<LoginSuccessful><LoginKey>first</LoginKey></LoginSuccessful>")));
  service.Queue(Respond(ServiceAnswer("<LoginSuccessful><LoginKey>second</LoginKey></LoginSuccessful>")));
  service.Queue(Respond(ServiceAnswer("<LogoutSuccessful/>")));
  // The download comes from a second server, so the order of the four outcomes has to hold across
  // hosts and not just on one connection.
  files.SetFallback(Respond("file bytes"));
  auto sink = std::make_shared<std::vector<char>>();
  auto client = Client(service);
  // All four operations are posted without waiting, so the later ones queue up behind the first.
  client->Login(L"ann", L"pw-a");
  client->Login(L"bob", L"pw-b");
  client->DownloadFile(FromUtf8(files.Url("/f")), sink);
  client->Logout(L"first");
  ASSERT_TRUE(listener_.WaitOutcomes(4));
  EXPECT_EQ(listener_.Outcomes(), (std::vector<std::string>{"OnLoginSuccessful first", "OnLoginSuccessful second",
                                                            "OnDownloadComplete", "OnLogoutSuccessful"}));
  // The sink may be read here: OnDownloadComplete was counted before the wait returned.
  EXPECT_EQ(std::string(sink->begin(), sink->end()), "file bytes");
  ASSERT_TRUE(service.WaitForRequests(3));
  const auto requests = service.Requests();
  const std::string bodies[] = {requests[0].body, requests[1].body, requests[2].body};
  // 23 is the length of the expected start. It holds the user name, so each body can be matched to
  // its call.
  EXPECT_EQ(bodies[0].substr(0, 23), "login=ann&method=login&");
  // The hyphen is escaped as %2d, so "pw-a" appears as "pw%2da".
  EXPECT_NE(bodies[0].find("password=pw%2da"), std::string::npos);
  EXPECT_EQ(bodies[1].substr(0, 23), "login=bob&method=login&");
  EXPECT_NE(bodies[1].find("password=pw%2db"), std::string::npos);
  // The last compared letter, s, begins the "sec_sig" field, which follows "method" in the name
  // order.
  EXPECT_EQ(bodies[2].substr(0, 30), "loginKey=first&method=logout&s");
  // Three service requests share one connection, although a download from another host ran before
  // the third.
  EXPECT_EQ(service.Connections(), 1) << "the service connection is kept for later requests";
}

TEST_F(PyxtalOnline, DestroyingTheClientMidRequestEndsPromptlyAndSilently)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback({ScriptedAnswer::Kind::kStall, 200, "", {}, 0});
  auto client = Client(server);
  client->GetTopics();
  // Waits in the queue, because the stalled request before it does not finish.
  client->Logout(L"queued behind it");
  // The first request has fully arrived, so the client is destroyed while it waits for an answer.
  ASSERT_TRUE(server.WaitForRequests(1));
  const auto start = std::chrono::steady_clock::now();
  client.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  // Neither the interrupted request nor the queued one may be reported, not even as an error.
  EXPECT_TRUE(listener_.Outcomes().empty());
  EXPECT_FALSE(server.WaitForRequests(2, std::chrono::milliseconds(200))) << "the queued job never runs";
}

TEST_F(PyxtalOnline, ListenerMayDestroyItsClientFromAnOutcome)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback(Respond(ServiceAnswer("<LogoutSuccessful/>")));
  std::shared_ptr<IPyxtalOnline> client = Client(server);
  // Runs on the client's own thread, inside the callback, and drops the last reference there.
  listener_.on_outcome = [&] { client.reset(); };
  client->Logout(L"a");
  client->Logout(L"b");
  ASSERT_TRUE(listener_.WaitOutcomes(1));
  EXPECT_EQ(client, nullptr);
  // No second outcome may follow once the client has been destroyed, so this wait is expected to
  // run out.
  EXPECT_FALSE(listener_.WaitOutcomes(2, std::chrono::milliseconds(300)));
}

}  // namespace
