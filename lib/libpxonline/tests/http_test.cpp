/*
 * Tests the HTTP client made by CreateHttp, both over sockets against a ScriptedServer and against
 * a CFakeInternet that takes the place of the transport. A test posts a CHttpRequestInfo, blocks
 * on the latch of a RecordingListener, then compares the recorded calls with what the server or
 * the fake received. The client calls the listener from a thread of its own, so the record and the
 * outcome count are guarded by one mutex. A loop that reuses the listener has to Reset it before
 * each post, because the latch stays open after an outcome. The blocking wrapper classes are
 * driven directly, without a listener.
 */
#include <gtest/gtest.h>

#include <internet/fake_internet.h>
#include <internet/transfer.h>
#include <kmtutils/random.h>
#include <libpxonline/http.h>
#include <libpxonline/online_exception.h>
#include <libpxonline/post_data.h>
#include <testsupport/environment_guard.h>
#include <testsupport/multipart_check.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scripted_server.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace libpxonline;
using testsupport::ScriptedAnswer;
using testsupport::ScriptedServer;
using testsupport::ServerIdentity;

// One listener call flattened into a record. Fields that the given kind does not use stay at zero
// or empty.
struct Call {
  enum Kind { kFailed, kResponse, kReceive, kSend } kind;
  std::int32_t stage = 0;
  std::wstring text;
  std::uint32_t status = 0;
  std::string body;
  float fraction = 0;
  std::thread::id thread;
};

// Keeps what the client reports and lets the test thread wait for it. Clients get a plain pointer
// to this object, so it has to outlive them: it is a fixture member, while the clients are locals
// of the test bodies.
class RecordingListener : public IHttpProgress {
public:
  void OnRequestFailed(std::int32_t stage, const std::wstring& text) override
  {
    // The values follow the field order of Call: kind, stage, text, status, body, fraction,
    // thread. The final true marks an outcome, which opens the latch.
    Add({Call::kFailed, stage, text, 0, {}, 0, std::this_thread::get_id()}, true);
  }
  void OnResponse(std::uint32_t status, const std::vector<char>& body) override
  {
    Add({Call::kResponse, 0, {}, status, std::string(body.begin(), body.end()), 0, std::this_thread::get_id()}, true);
  }
  void OnReceiveProgress(float fraction) override
  {
    // Progress passes false: it is recorded, but it does not open the latch.
    Add({Call::kReceive, 0, {}, 0, {}, fraction, std::this_thread::get_id()}, false);
  }
  void OnSendProgress(float fraction) override
  {
    Add({Call::kSend, 0, {}, 0, {}, fraction, std::this_thread::get_id()}, false);
  }

  // Latch on the outcome (a response or a failure) of the next request.
  bool WaitOutcome(std::chrono::milliseconds timeout = std::chrono::seconds(20))
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested before the first sleep, so an outcome that came before this call is
    // not missed. A timeout without an outcome returns false.
    return changed_.wait_for(lock, timeout, [&] { return outcomes_ > 0; });
  }
  std::vector<Call> Calls()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Hands out a copy made under the lock, so a test can walk it while the worker goes on
    // recording.
    return calls_;
  }
  Call Outcome()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Call& call : calls_)
      if (call.kind == Call::kFailed || call.kind == Call::kResponse) return call;
    // An empty Call has kind zero, which is kFailed, and stage 0. Without a successful WaitOutcome
    // before it, this result looks like a failure.
    return {};
  }
  void Reset()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clears the record and closes the latch; on_outcome stays in place.
    calls_.clear();
    outcomes_ = 0;
  }
  // Hook run on the thread that delivers the outcome. No lock protects it, so it has to be set
  // before the request is posted.
  std::function<void()> on_outcome;

private:
  // Works in three steps: record the call, run the hook, count the outcome. Because the count
  // comes last, WaitOutcome cannot return while the first hook is still running, and the test may
  // then read what the hook changed.
  void Add(Call call, bool outcome)
  {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(std::move(call));
    }
    // The mutex is free at this point, so a hook may call Calls or Outcome without a deadlock.
    if (outcome && on_outcome) on_outcome();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (outcome) ++outcomes_;
    }
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Call> calls_;
  int outcomes_ = 0;
};

// Repeatable test data: byte i is (131 * i + 7) mod 256, which starts 7, 138, 13. As 131 is odd,
// 256 bytes in a row hold each value once, zero and those above 127 included.
std::vector<char> Bytes(std::size_t size)
{
  std::vector<char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
  return bytes;
}

std::wstring Wide(const std::string& text)
{
  // Widens each char by itself, without decoding, so the result is right for ASCII text only.
  return std::wstring(text.begin(), text.end());
}

class Http : public ::testing::Test {
protected:
  // Registers the test CA before a client of the test connects. The setting is kept outside the
  // fixture object, so TearDown has to set it again.
  void SetUp() override { internet::SetExtraCaFile(testsupport::TestCertificates::Get().ca_file().string()); }
  void TearDown() override { internet::SetExtraCaFile(""); }

  CHttpRequestInfo Request(const std::string& url, std::vector<std::shared_ptr<IDataItem>> items = {},
                           const std::wstring& header = L"Content-Type: application/octet-stream")
  {
    // The items arrive by value and are moved on, so a list held by the caller stays as it was.
    // Without items the request has an empty body.
    return CHttpRequestInfo{Wide(url), header, std::move(items), true};
  }

  testsupport::LoopbackOnlyNetwork loopback_;
  testsupport::ScratchFolder folder_;
  RecordingListener listener_;
};

TEST_F(Http, ProgressAndAnswerArriveOnTheWorkerInOrder)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "answer", {}, 0});
  // One byte more than the 1024-byte chunk, so the body goes out in two chunks and there is one
  // fraction strictly between 0 and 1.
  const std::vector<char> body = Bytes(1025);
  auto http = CreateHttp(&listener_, L"Tessaly/6.0");
  http->Post(Request(server.Url("/upload?k=v"), {std::make_shared<CVectorDataItem>(body)}));
  ASSERT_TRUE(listener_.WaitOutcome());
  const auto calls = listener_.Calls();
  // Three send calls, one receive call and the response. The ASSERT also protects the fixed
  // indices below.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, Call::kSend);
  EXPECT_EQ(calls[0].fraction, 0.0f);
  EXPECT_EQ(calls[1].kind, Call::kSend);
  // Exact comparison works here: 1024 and 1025 are both exact as floats, so the quotient is simply
  // the float nearest to 1024/1025.
  EXPECT_EQ(calls[1].fraction, 1024.0f / 1025.0f);
  EXPECT_EQ(calls[2].kind, Call::kSend);
  EXPECT_EQ(calls[2].fraction, 1.0f);
  EXPECT_EQ(calls[3].kind, Call::kReceive);
  EXPECT_EQ(calls[3].fraction, 0.0f);
  EXPECT_EQ(calls[4].kind, Call::kResponse);
  EXPECT_EQ(calls[4].status, 200u);
  EXPECT_EQ(calls[4].body, "answer");
  for (const Call& call : calls) {
    EXPECT_NE(call.thread, std::this_thread::get_id());
    // All calls have to come from one thread, and that thread is not the one that posted.
    EXPECT_EQ(call.thread, calls[0].thread);
  }
  ASSERT_TRUE(server.WaitForRequests(1));
  const auto request = server.Requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/upload?k=v");
  EXPECT_EQ(request.body, std::string(body.begin(), body.end()));
  EXPECT_EQ(request.Header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(request.Header("User-Agent"), "Tessaly/6.0");
}

TEST_F(Http, BodiesGoOutInChunksOfAtMost1024BytesPerItem)
{
  struct Case {
    std::vector<std::size_t> items;
    // Running totals of bytes sent, one entry for each expected chunk, without the initial zero.
    std::vector<std::size_t> sent_after_each_chunk;
  };
  // A chunk never spans two items: {3, 1024} reports 3 and then 1027, although the first 1024
  // bytes would fit in one chunk. {2048, 1} gives 1024, 2048 and 2049. No items, or one empty
  // item, give no chunk at all.
  const Case cases[] = {
      {{1024}, {1024}},
      {{1025}, {1024, 1025}},
      {{}, {}},
      {{0}, {}},
      {{3, 1024}, {3, 1027}},
      {{2048, 1}, {1024, 2048, 2049}},
  };
  for (const Case& c : cases) {
    listener_.Reset();
    // Has to exist before the client posts. It is declared ahead of the client, so the client is
    // destroyed first at the end of each pass.
    internet::CFakeInternet fake;
    fake.SetFallback({200, "", internet::FakeAnswer::Step::kNone, 0, ""});
    std::vector<std::shared_ptr<IDataItem>> items;
    std::string whole;
    std::size_t total = 0;
    for (std::size_t size : c.items) {
      // Takes the tail of a longer pattern so that the data runs on from item to item. For {3,
      // 1024} the second item is bytes 3 to 1026 of the pattern, and an item sent twice or out of
      // order would change the whole.
      const std::vector<char> bytes = Bytes(size + whole.size());
      const std::vector<char> part(bytes.end() - static_cast<std::ptrdiff_t>(size), bytes.end());
      items.push_back(std::make_shared<CVectorDataItem>(part));
      whole.append(part.begin(), part.end());
      total += size;
    }
    auto http = CreateHttp(&listener_, L"agent");
    http->Post(Request("https://service.example.test/", items));
    ASSERT_TRUE(listener_.WaitOutcome());
    std::vector<float> fractions;
    for (const Call& call : listener_.Calls())
      if (call.kind == Call::kSend) fractions.push_back(call.fraction);
    // The zero report is expected even for an empty body. The division below runs only for listed
    // chunks, so a total of 0 is never a divisor.
    std::vector<float> expected = {0.0f};
    for (std::size_t sent : c.sent_after_each_chunk)
      expected.push_back(static_cast<float>(static_cast<double>(sent) / static_cast<double>(total)));
    EXPECT_EQ(fractions, expected) << c.items.size() << " items, " << total << " bytes";
    ASSERT_EQ(fake.Exchanges().size(), 1u);
    EXPECT_EQ(fake.Exchanges()[0].body, whole);
    // The size announced when the request is set up has to equal the sum of the items, not just
    // the bytes that were later written.
    EXPECT_EQ(fake.Exchanges()[0].setup.body_size, total);
    EXPECT_EQ(listener_.Outcome().kind, Call::kResponse);
  }
}

TEST_F(Http, StatusAndAnswerPassThroughAndTheConnectionIsReused)
{
  struct Case {
    int status;
    std::string body;
  };
  // Error statuses such as 404 and 500 count as responses, not as failures. The empty body and the
  // one of 250000 bytes cover both ends of the answer size.
  const Case cases[] = {{404, "missing"}, {200, ""}, {500, std::string(250000, 'z')}, {200, "ok"}};
  ScriptedServer server(ScriptedServer::Mode::kTls);
  for (const Case& c : cases) server.Queue({ScriptedAnswer::Kind::kRespond, c.status, c.body, {}, 0});
  auto http = CreateHttp(&listener_, L"agent");
  for (const Case& c : cases) {
    listener_.Reset();
    http->Post(Request(server.Url("/s"), {std::make_shared<CStringDataItem>("x")}));
    ASSERT_TRUE(listener_.WaitOutcome());
    const Call outcome = listener_.Outcome();
    EXPECT_EQ(outcome.kind, Call::kResponse);
    EXPECT_EQ(outcome.status, static_cast<std::uint32_t>(c.status));
    EXPECT_EQ(outcome.body, c.body);
  }
  // Four posts through one client share a single connection, also after the error statuses and the
  // large answer.
  EXPECT_EQ(server.Connections(), 1);
}

TEST_F(Http, FailuresReportTheirStage)
{
  unsigned short closed_port = 0;
  {
    // The server lives only long enough to obtain a port number. Once it is gone nothing listens
    // there, and the connection attempt is refused.
    ScriptedServer gone;
    closed_port = gone.port();
  }
  const std::filesystem::path file = folder_.write("package.zip", std::string(5000, 'p'));
  // One failing setup with the stage it has to report. A curl_code of -1 means that the text is
  // not checked for a leading code.
  struct Case {
    const char* name;
    ScriptedServer::Mode mode;
    ServerIdentity identity;
    ScriptedAnswer answer;
    std::string url;  // empty: the server's own
    bool missing_file;
    int stage;
    int curl_code;
  };
  const ScriptedAnswer ok{ScriptedAnswer::Kind::kRespond, 200, "ok", {}, 0};
  // The stages split by phase: 2 for a URL that is not https, 4 for connecting and the
  // certificate, 7 for reading the upload data, 6 for reading the answer. The curl codes are 1
  // unsupported protocol, 7 could not connect, 18 partial transfer and 60 certificate not
  // verified. The last answer is a single byte over kMaxAnswerSize.
  const Case cases[] = {
      {"plain http", ScriptedServer::Mode::kPlain, ServerIdentity::kTrusted, ok, "", false, 2, 1},
      {"foreign CA", ScriptedServer::Mode::kTls, ServerIdentity::kForeignCa, ok, "", false, 4, 60},
      {"wrong name", ScriptedServer::Mode::kTls, ServerIdentity::kWrongName, ok, "", false, 4, 60},
      {"closed port", ScriptedServer::Mode::kTls, ServerIdentity::kTrusted, ok,
       "https://127.0.0.1:" + std::to_string(closed_port) + "/", false, 4, 7},
      {"missing upload file", ScriptedServer::Mode::kTls, ServerIdentity::kTrusted, ok, "", true, 7, -1},
      {"answer cut short", ScriptedServer::Mode::kTls, ServerIdentity::kTrusted,
       {ScriptedAnswer::Kind::kCloseMidBody, 200, std::string(4000, 'a'), {}, 1000}, "", false, 6, 18},
      {"answer above 16 MiB", ScriptedServer::Mode::kTls, ServerIdentity::kTrusted,
       {ScriptedAnswer::Kind::kRespond, 200, std::string(kMaxAnswerSize + 1, 'b'), {}, 0}, "", false, 6, -1},
  };
  for (const Case& c : cases) {
    listener_.Reset();
    ScriptedServer server(c.mode, c.identity);
    server.SetFallback(c.answer);
    auto http = CreateHttp(&listener_, L"agent");
    const std::wstring upload = c.missing_file ? folder_.wpath() + L"/absent.zip" : file.wstring();
    // A text item goes ahead of the file. In the missing file case the connection count of zero
    // therefore means that the file is checked before even "head" is sent.
    http->Post(Request(c.url.empty() ? server.Url("/") : c.url,
                       {std::make_shared<CStringDataItem>("head"), std::make_shared<CFileDataItem>(upload)}));
    ASSERT_TRUE(listener_.WaitOutcome()) << c.name;
    const Call outcome = listener_.Outcome();
    EXPECT_EQ(outcome.kind, Call::kFailed) << c.name;
    EXPECT_EQ(outcome.stage, c.stage) << c.name;
    EXPECT_FALSE(outcome.text.empty()) << c.name;
    if (c.curl_code >= 0) {
      // For code 60 the text has to begin with "60: "; the words after it are left open.
      const std::wstring prefix = std::to_wstring(c.curl_code) + L": ";
      EXPECT_EQ(outcome.text.substr(0, prefix.size()), prefix) << c.name;
    }
    if (c.missing_file || c.stage == 2) {
      EXPECT_EQ(server.Connections(), 0) << c.name << ": nothing may be sent";
    }
  }
}

TEST_F(Http, FileShorterThanItsSizeSendsNothingOfItsOwn)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "ok", {}, 0});
  const std::filesystem::path file = folder_.write("package.zip", std::string(5000, 'p'));
  // The item takes its size of 5000 here. Only 1500 bytes are left when it is read, which is more
  // than one 1024-byte chunk, so the shortage shows up while the body is already on its way.
  auto item = std::make_shared<CFileDataItem>(file.wstring());
  std::filesystem::resize_file(file, 1500);  // the file shrinks after its size was taken
  auto http = CreateHttp(&listener_, L"agent");
  http->Post(Request(server.Url("/"), {item}));
  ASSERT_TRUE(listener_.WaitOutcome());
  EXPECT_EQ(listener_.Outcome().kind, Call::kFailed);
  EXPECT_EQ(listener_.Outcome().stage, 7);
  // The request was cut off: the server never received a whole one.
  EXPECT_FALSE(server.WaitForRequests(1, std::chrono::milliseconds(200)));
}

TEST_F(Http, FormPostReadsBackWithPython)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  CPostData form;
  // The fields are set as b, A, a but encoded as A, a, b: names are ordered by character code,
  // with capitals first.
  form.SetField(L"b", L"two words");
  form.SetField(L"A", L" \t&=\u00e9\r\n");
  form.SetField(L"a", L"\u4e2d+%");
  auto http = CreateHttp(&listener_, L"agent");
  const std::string encoded = form.Encode();
  EXPECT_EQ(encoded, "A=%20%09%26%3d%c3%a9\r\n&a=%e4%b8%ad%2b%25&b=two%20words");
  http->Post(Request(server.Url("/rest"), {std::make_shared<CVectorDataItem>(form.GetBody())}, GetFormContentType()));
  ASSERT_TRUE(listener_.WaitOutcome());
  ASSERT_TRUE(server.WaitForRequests(1));
  const auto request = server.Requests()[0];
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  // Exits with 0 when the decoded pairs match in order as well as in value. Otherwise print
  // returns None and the "or 1" turns that into exit code 1, with the pairs left in the output.
  const char* check =
      "import json, sys, urllib.parse\n"
      "got = urllib.parse.parse_qsl(open(sys.argv[2], 'rb').read().decode('utf-8'), keep_blank_values=True)\n"
      "want = [tuple(pair) for pair in json.loads(sys.argv[1])]\n"
      "sys.exit(0 if got == want else print(got) or 1)\n";
  const std::string want = R"([["A", " \t&=\u00e9\r\n"], ["a", "\u4e2d+%"], ["b", "two words"]])";
  std::string output;
  const std::string recorded = folder_.write("form.txt", request.body).string();
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", check, want, recorded}, &output), 0) << output;
}

TEST_F(Http, MultipartUploadReadsBackWithPython)
{
  // Has to be in place before BuildMultipartBody, so that its random readings are the same in
  // every run.
  kmtutils::ScopedRandomSource random([] { return 42u; });
  ScriptedServer server(ScriptedServer::Mode::kTls);
  const std::vector<char> content = Bytes(70000);
  const std::filesystem::path file = folder_.write("quiz.zip", std::string(content.begin(), content.end()));
  std::string header;
  std::string preamble;
  std::string epilogue;
  BuildMultipartBody(header, preamble, epilogue);
  auto http = CreateHttp(&listener_, L"agent");
  // The file is sent as an item of its own between the two text parts, so the 70000 bytes never
  // have to be joined with them in memory by the caller.
  http->Post(Request(server.Url("/store"),
                     {std::make_shared<CStringDataItem>(preamble), std::make_shared<CFileDataItem>(file.wstring()),
                      std::make_shared<CStringDataItem>(epilogue)},
                     Wide(header)));
  ASSERT_TRUE(listener_.WaitOutcome());
  ASSERT_TRUE(server.WaitForRequests(1));
  const auto request = server.Requests()[0];
  EXPECT_EQ(request.body, preamble + std::string(content.begin(), content.end()) + epilogue);
  std::string output;
  EXPECT_TRUE(testsupport::MultipartHoldsFile(request.Header("Content-Type"), request.body, file, "fileName.zip", &output))
      << output;
}

TEST_F(Http, DestroyingTheClientMidStallEndsPromptlyAndSilently)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback({ScriptedAnswer::Kind::kStall, 200, "", {}, 0});
  auto http = CreateHttp(&listener_, L"agent");
  http->Post(Request(server.Url("/"), {std::make_shared<CStringDataItem>("body")}));
  // Waits until the server holds the whole request, so the client is destroyed while it waits for
  // the answer and not while it is connecting.
  ASSERT_TRUE(server.WaitForRequests(1));
  const auto start = std::chrono::steady_clock::now();
  http.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  // The worker has been joined: whatever was recorded is all there will ever be.
  for (const Call& call : listener_.Calls()) EXPECT_TRUE(call.kind == Call::kSend || call.kind == Call::kReceive);
  // This wait is expected to run out: destruction must not be reported as a failure.
  EXPECT_FALSE(listener_.WaitOutcome(std::chrono::milliseconds(100)));
}

TEST_F(Http, ListenerMayDestroyItsClientFromTheOutcome)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback({ScriptedAnswer::Kind::kRespond, 200, "done", {}, 0});
  std::shared_ptr<IHttp> http = CreateHttp(&listener_, L"agent");
  // The hook drops the last reference on the worker thread, inside OnResponse, so the client's
  // destructor runs on the very thread it would otherwise have to join.
  listener_.on_outcome = [&] { http.reset(); };
  http->Post(Request(server.Url("/"), {}));
  ASSERT_TRUE(listener_.WaitOutcome());
  EXPECT_EQ(listener_.Outcome().status, 200u);
  // Reading http needs no lock: the outcome is counted after the hook returns, and WaitOutcome has
  // seen that count.
  EXPECT_EQ(http, nullptr);
}

TEST_F(Http, ProxyFromTheEnvironmentSeesOnlyAConnect)
{
  ScriptedServer proxy;
  proxy.SetFallback({ScriptedAnswer::Kind::kRespond, 403, "", {}, 0});
  // Both variables have to be set before the client makes its request. Removing no_proxy keeps a
  // setting of the machine from bypassing the proxy.
  testsupport::EnvironmentGuard via("https_proxy", proxy.Url("").c_str());
  testsupport::EnvironmentGuard none("no_proxy", nullptr);
  auto http = CreateHttp(&listener_, L"agent");
  http->Post(Request("https://example.test/", {std::make_shared<CStringDataItem>("secret")}));
  ASSERT_TRUE(listener_.WaitOutcome());
  // The proxy refuses the tunnel with 403, which counts as a failure to connect and is not passed
  // on as a response with that status.
  EXPECT_EQ(listener_.Outcome().stage, 4);
  ASSERT_TRUE(proxy.WaitForRequests(1));
  EXPECT_EQ(proxy.Requests()[0].method, "CONNECT");
  EXPECT_EQ(proxy.Requests()[0].target, "example.test:443");
  EXPECT_EQ(proxy.Requests()[0].body, "");
}

TEST_F(Http, EachTransportStepFailsAtItsOwnStage)
{
  using Step = internet::FakeAnswer::Step;
  struct Case {
    Step step;
    int stage;
    bool body_sent;
  };
  // A failed write is stage 7, like an unreadable upload file, while begin and end share stage 4.
  // The body counts as sent only in the two steps after writing.
  const Case cases[] = {{Step::kBegin, 4, false}, {Step::kWrite, 7, false}, {Step::kEnd, 4, true}, {Step::kRead, 6, true}};
  for (const Case& c : cases) {
    listener_.Reset();
    internet::CFakeInternet fake;
    fake.SetFallback({200, "fine", c.step, 35, "handshake went wrong"});
    auto http = CreateHttp(&listener_, L"agent");
    http->Post(Request("https://service.example.test/rest", {std::make_shared<CStringDataItem>("a=1")}));
    ASSERT_TRUE(listener_.WaitOutcome());
    const Call outcome = listener_.Outcome();
    EXPECT_EQ(outcome.kind, Call::kFailed);
    EXPECT_EQ(outcome.stage, c.stage);
    EXPECT_EQ(outcome.text, L"35: handshake went wrong");
    const auto exchanges = fake.Exchanges();
    // Even a failure in the first step leaves one exchange, so its URL can be checked in all four
    // cases.
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].setup.url, "https://service.example.test/rest");
    EXPECT_EQ(exchanges[0].body, c.body_sent ? "a=1" : "");
  }
}

TEST_F(Http, WrappersSendAWholeRequestAndDownloadAFile)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  // The answers are used up in this order: the form request, the file, the redirect.
  server.Queue({ScriptedAnswer::Kind::kRespond, 200, "signed", {}, 0});
  server.Queue({ScriptedAnswer::Kind::kRespond, 200, std::string(3000, 'd'), {}, 0});
  server.Queue({ScriptedAnswer::Kind::kRespond, 302, "", {"Location: http://127.0.0.1:1/x"}, 0});
  auto session = std::make_shared<CSession>(L"agent");
  auto connection = std::make_shared<CConnection>(session, Wide(server.HostPort()));
  CRequest request(connection, L"/old?x=1", true);
  std::wstring error;
  ASSERT_TRUE(request.Send(GetFormContentType(), {'k', '=', 'v'}, error)) << std::string(error.begin(), error.end());
  std::uint32_t status = 0;
  ASSERT_TRUE(request.GetStatusCode(status));
  EXPECT_EQ(status, 200u);
  char buffer[64];
  // Count goes in as the room in the buffer and comes out as the number of bytes read.
  std::uint32_t count = sizeof(buffer);
  ASSERT_TRUE(request.Read(buffer, count, error));
  EXPECT_EQ(std::string(buffer, count), "signed");
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_EQ(server.Requests()[0].body, "k=v");
  EXPECT_EQ(server.Requests()[0].target, "/old?x=1");

  CInternetFile file(session, Wide(server.Url("/file")));
  std::uint64_t length = 0;
  ASSERT_TRUE(file.GetContentLength(length));
  EXPECT_EQ(length, 3000u);
  std::string content;
  do {
    // Set anew on each pass, since the last Read overwrote it. With 64 bytes at a time, 3000 bytes
    // take at least 47 reads, and a read of zero bytes then ends the loop.
    count = sizeof(buffer);
    ASSERT_TRUE(file.Read(buffer, count, error));
    content.append(buffer, count);
  } while (count > 0);
  EXPECT_EQ(content, std::string(3000, 'd'));

  // A redirect to plain http is not followed: opening fails at stage 2.
  try {
    CInternetFile redirected(session, Wide(server.Url("/moved")));
    ADD_FAILURE() << "a redirect to http was followed";
  } catch (const COnlineException& failure) {
    EXPECT_EQ(failure.GetStage(), 2);
    EXPECT_EQ(failure.GetText().substr(0, 3), L"1: ");
  }
}

}  // namespace
