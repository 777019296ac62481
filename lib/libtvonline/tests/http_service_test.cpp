/*
 * Drives the HTTP client from request to outcome: a request goes to a scripted server or to a fake
 * internet, and the client reports back through a listener that turns the calls into text.
 * Outcomes arrive on another thread, so a test sends a request, waits until the listener has
 * counted enough outcomes and only then compares. Several tests also look at what the server
 * recorded, with Python as an independent parser of form and multipart bodies.
 */
#include <gtest/gtest.h>

#include <internet/fake_internet.h>
#include <internet/transfer.h>
#include <kmtutils/tick_count.h>
#include <libpxonline/http.h>
#include <libtvonline/exception.h>
#include <libtvonline/http_service.h>
#include <testsupport/environment_guard.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scripted_server.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "answer_text.h"

namespace {

using libtvonline::IHttpService;
using testsupport::ScriptedAnswer;
using testsupport::ScriptedServer;
using tvonline_test::Answer;
using tvonline_test::kResource;
using tvonline_test::Narrow;

// Widens byte by byte, which is right for ASCII only; that is enough for the addresses of the test
// servers.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// One listener call. An outcome is described by its text, while a progress call has outcome false
// and carries its number in fraction. The thread is the one that made the call, so that a test can
// tell it from its own.
struct Event {
  std::string text;
  bool outcome = false;
  float fraction = 0;
  std::thread::id thread;
};

// Records every listener call as text; outcomes count for the latch.
class RecordingListener : public libtvonline::IHttpServiceProgress {
public:
  void OnLoginSuccessful(const std::wstring& loginKey) override
  {
    // Before the outcome counts, so that a test woken by it sees what the hook did.
    if (on_login) on_login(loginKey);
    Outcome("login(" + Narrow(loginKey) + ")");
  }
  void OnStorage(libtvonline::ResourceListPtr resources) override
  {
    // A null list gets a text of its own, so that it differs from an empty one, which gives
    // "storage[]".
    Outcome(resources ? "storage" + tvonline_test::Describe(*resources) : "storage(null)");
  }
  void OnPresentationRegistered(const std::wstring& location, std::uint32_t id, const std::wstring& url) override
  {
    Outcome("presentation(" + Narrow(location) + "|" + std::to_string(id) + "|" + Narrow(url) + ")");
  }
  void OnQuizRegistered(const std::wstring& location, std::uint32_t id, const std::wstring& url) override
  {
    Outcome("quiz(" + Narrow(location) + "|" + std::to_string(id) + "|" + Narrow(url) + ")");
  }
  void OnUploadComplete() override { Outcome("upload"); }
  void OnUpdateAccountSubscription(const std::wstring& url) override { Outcome("subscription(" + Narrow(url) + ")"); }
  void OnServiceError(std::uint32_t code, const std::wstring& message) override
  {
    Outcome("error(" + std::to_string(code) + "|" + Narrow(message) + ")");
  }
  void OnRequestFailed(int stage, const std::wstring& text) override
  {
    Outcome("failed(" + std::to_string(stage) + "|" + Narrow(text) + ")");
  }
  void OnUploadProgress(float fraction) override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Progress goes into the same list, which keeps its order relative to the outcomes. It is
    // neither counted nor announced, so it cannot satisfy WaitOutcomes.
    events_.push_back({"progress", false, fraction, std::this_thread::get_id()});
  }

  // Returns true once at least count outcomes have come since the listener was made, and false
  // when the time runs out. The count is a running total, so a test that reuses a listener has to
  // ask for one more each time. The condition is checked before sleeping, so an outcome that came
  // before this call is not missed.
  bool WaitOutcomes(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
  {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return outcomes_ >= count; });
  }
  // Returns a copy made under the lock, so the caller can walk through it while the client's
  // thread goes on appending.
  std::vector<Event> Events()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  // Works on the copy from Events, which takes the lock itself; holding the mutex here as well
  // would lock it twice on one thread.
  std::vector<std::string> Outcomes()
  {
    std::vector<std::string> outcomes;
    for (const Event& event : Events())
      if (event.outcome) outcomes.push_back(event.text);
    return outcomes;
  }
  std::vector<float> Progress()
  {
    std::vector<float> fractions;
    for (const Event& event : Events())
      if (!event.outcome) fractions.push_back(event.fraction);
    return fractions;
  }

  // Has to be set before the request is sent, because the client's thread reads it without the
  // lock. It is called with the mutex free, so it may use the client, wait for it or drop it.
  std::function<void(const std::wstring&)> on_login;

private:
  // Text and count change under one lock, so a test woken by the count finds the text of each
  // outcome it waited for. The lock is released before the notification, so the woken thread can
  // take it at once.
  void Outcome(std::string text)
  {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back({std::move(text), true, 0, std::this_thread::get_id()});
      ++outcomes_;
    }
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  std::size_t outcomes_ = 0;
};

class HttpService : public ::testing::Test {
protected:
  // The scripted servers present test certificates, so the client has to be told of their
  // authority before it can connect to them over TLS.
  void SetUp() override { internet::SetExtraCaFile(testsupport::TestCertificates::Get().ca_file().string()); }
  void TearDown() override { internet::SetExtraCaFile(""); }

  static ScriptedAnswer Respond(int status, std::string body) { return {ScriptedAnswer::Kind::kRespond, status, std::move(body), {}, 0}; }

  // Reads each recorded form body back with Python and compares it with the expected pairs.
  void ExpectForms(const std::vector<testsupport::RecordedRequest>& requests, const std::vector<std::string>& wanted)
  {
    // The loop below indexes both lists by the number of requests, so different sizes must stop
    // here. The assertion leaves only this helper; the calling test goes on, marked as failed.
    ASSERT_EQ(requests.size(), wanted.size());
    // The script takes its arguments in pairs, a file with a body and then the JSON for it. It
    // compares lists, so the order of the fields and repeated names count. keep_blank_values lets
    // "tags=" appear as an empty value, and strict_parsing turns a malformed field into an error
    // instead of dropping it.
    std::vector<std::string> argv = {"/usr/bin/python3", "-c",
                                     "import json, sys, urllib.parse\n"
                                     "bad = 0\n"
                                     "for body, want in zip(sys.argv[1::2], sys.argv[2::2]):\n"
                                     "    got = urllib.parse.parse_qsl(open(body, 'rb').read().decode('utf-8'),"
                                     " keep_blank_values=True, strict_parsing=True)\n"
                                     "    want = [tuple(pair) for pair in json.loads(want)]\n"
                                     "    if got != want: print(body, got); bad = 1\n"
                                     "sys.exit(bad)\n"};
    for (std::size_t i = 0; i < requests.size(); ++i) {
      // Each body needs a file name of its own, because the script reads them all in one run after
      // this loop.
      argv.push_back(folder_.write("form" + std::to_string(i) + ".txt", requests[i].body).string());
      argv.push_back(wanted[i]);
    }
    std::string output;
    EXPECT_EQ(testsupport::RunProgram(argv, &output), 0) << output;
  }

  testsupport::LoopbackOnlyNetwork loopback_;
  testsupport::ScratchFolder folder_;
  RecordingListener listener_;
};

TEST_F(HttpService, EachAnswerGivesExactlyOneOutcome)
{
  struct Case {
    int status;
    std::string body;
    const char* outcome;
  };
  const std::string login = "<loginSuccessful><loginKey>key-1</loginKey></loginSuccessful>";
  // The status is judged before the body: the 404 row carries a valid answer and still fails. Two
  // known elements give one outcome, here the error over the login before it and the storage over
  // the quiz before it. One bad resource refuses the whole list: resource 7 can be read, but the
  // half second in the time of resource 8 makes the parsing fail.
  const Case cases[] = {
      {404, Answer("<uploadComplete/>"), "failed(5|invalid http status code: 404)"},
      {500, "not even XML", "failed(5|invalid http status code: 500)"},
      {200, "", "failed(5|xml parsing failed)"},
      {200, "<TorvaneOnlineService xmlns='urn:elsewhere'><uploadComplete/></TorvaneOnlineService>",
       "failed(5|xml parsing failed)"},
      {200, "<TorvaneOnlineService", "failed(5|xml parsing failed)"},
      {200, "<!DOCTYPE TorvaneOnlineService>" + Answer("<uploadComplete/>"), "failed(5|xml parsing failed)"},
      {200, Answer("<news/><o:weather>fine</o:weather>"), "failed(5|unknown root node)"},
      {200, Answer(login + "<error><code>17</code><message>Quota reached</message></error>"),
       "error(17|Quota reached)"},
      {200, Answer("<storage/>"), "storage[]"},
      {200,
       Answer("<storage>" + std::string(kResource) +
              "<resource id='8' title='t' type='q' url='u' creationTime='2001-09-09T01:46:40.5Z'/></storage>"),
       "failed(5|xml parsing failed)"},
      {200, Answer("<storage><resource id='8' title='t' type='q' creationTime='2001-09-09T01:46:40Z'/></storage>"),
       "failed(5|xml parsing failed)"},
      {200, Answer(login), "login(key-1)"},
      {200,
       Answer("<quizRegistered><location>https://up/q</location><resourceId>3</resourceId><url>https://h/q</url>"
              "</quizRegistered><storage>" + std::string(kResource) +
              "<resource id='9' title='Second' type='presentation' url='https://h/p/9' "
              "creationTime='2001-09-09T03:46:40+02:00'><permissions read='true'/></resource></storage>"),
       "storage[Quiz|7|quiz|https://h/q/7|1000000000|-|-; Second|9|presentation|https://h/p/9|1000000000|1|-]"},
      {200,
       Answer("<presentationRegistered><url>https://h/p</url><presentationId>12</presentationId>"
              "<location>https://up/p</location></presentationRegistered>"),
       "presentation(https://up/p|12|https://h/p)"},
      {200, Answer("<quizRegistered><location>https://up/q</location><resourceId>3</resourceId><url>https://h/q</url>"
                   "</quizRegistered>"),
       "quiz(https://up/q|3|https://h/q)"},
      {200, Answer("<uploadComplete/>"), "upload"},
      {200, Answer("<updateAccountSubscription><url>https://h/s</url></updateAccountSubscription>"),
       "subscription(https://h/s)"},
  };
  ScriptedServer server(ScriptedServer::Mode::kTls);
  // The answers are handed out in the order they are queued, one for each request, so the requests
  // below have to follow the table.
  for (const Case& c : cases) server.Queue(Respond(c.status, c.body));
  const auto client = libtvonline::CreateHttpService(&listener_, Wide(server.Url("/rest")), L"FE;6.0");
  std::vector<std::string> expected;
  // One request after another, each once the previous outcome is in: every failure leaves
  // the client ready for the next.
  for (const Case& c : cases) {
    // The same request in each round, since the answer alone selects the outcome: a storage query
    // may end in "upload" or "login(key-1)".
    client->GetStorage(L"key");
    expected.push_back(c.outcome);
    ASSERT_TRUE(listener_.WaitOutcomes(expected.size())) << c.outcome;
  }
  // Comparing the whole list also catches a second outcome of one request, which the waits alone
  // would take for the next one's.
  EXPECT_EQ(listener_.Outcomes(), expected);
  // No outcome may arrive on the thread that made the requests, so a listener has to guard
  // whatever it shares with that thread.
  for (const Event& event : listener_.Events()) EXPECT_NE(event.thread, std::this_thread::get_id()) << event.text;
  // As many requests as cases: a failed one is not silently sent again.
  EXPECT_EQ(server.Requests().size(), std::size(cases));
}

TEST_F(HttpService, TransportFailuresAndUnreadStatusesReachTheListener)
{
  using Step = internet::FakeAnswer::Step;
  struct Case {
    internet::FakeAnswer answer;
    const char* outcome;
  };
  // The first number in the text is the stage at which the request failed: kBegin is reported as 4
  // and kRead as 6, each with the code and text given to the fake. A status of 0 counts as a bad
  // status, 5, although the body is a valid answer.
  const Case cases[] = {
      {{0, Answer("<uploadComplete/>"), Step::kNone, 0, ""}, "failed(5|invalid http status code: 0)"},
      {{200, "", Step::kRead, 56, "connection reset"}, "failed(6|56: connection reset)"},
      {{200, "", Step::kBegin, 35, "handshake went wrong"}, "failed(4|35: handshake went wrong)"},
  };
  // The fake is not passed to the client; it takes effect by being alive. Declared first, it also
  // outlives the client.
  internet::CFakeInternet fake;
  for (const Case& c : cases) fake.Queue(c.answer);
  const auto client = libtvonline::CreateHttpService(&listener_, L"https://service.example.test/rest", L"FE;6.0");
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    client->Login(L"a@b.test", L"pw", L"https://acc.example.test");
    expected.push_back(c.outcome);
    ASSERT_TRUE(listener_.WaitOutcomes(expected.size()));
  }
  EXPECT_EQ(listener_.Outcomes(), expected);
}

TEST_F(HttpService, RequestsSendTheirFormFields)
{
  struct Case {
    std::function<void(IHttpService&)> request;
    const char* fields;  // JSON pairs in the order they must arrive
  };
  // The fields arrive sorted by name, and an empty value is still sent. The last flag of the
  // register calls decides about resource_id: 0 with true sends "0", while 9 with false sends no
  // such field. 4294967295 is the largest unsigned 32-bit number and would come out as -1 if it
  // were treated as signed.
  const Case cases[] = {
      {[](IHttpService& s) { s.Login(L"ann@example.test", L"p&ss w=rd+%", L"https://ann.example.test"); },
       R"([["account_url","https://ann.example.test"],["email","ann@example.test"],["method","login"],)"
       R"(["password","p&ss w=rd+%"]])"},
      {[](IHttpService& s) { s.GetStorage(L"key-1"); }, R"([["login_key","key-1"],["method","getStorage"]])"},
      {[](IHttpService& s) { s.RegisterQuiz(L"key-1", L"Title", L"a,b", L"About", 5, false); },
       R"([["description","About"],["login_key","key-1"],["method","registerQuiz"],["product","FE;6.0"],)"
       R"(["tags","a,b"],["title","Title"]])"},
      {[](IHttpService& s) { s.RegisterQuiz(L"key-1", L"Title", L"", L"", 0, true); },
       R"([["description",""],["login_key","key-1"],["method","registerQuiz"],["product","FE;6.0"],)"
       R"(["resource_id","0"],["tags",""],["title","Title"]])"},
      {[](IHttpService& s) { s.RegisterPresentation(L"key-1", L"Deck", L"t", L"d", false, 4294967295u, true); },
       R"([["description","d"],["has_quiz","0"],["login_key","key-1"],["method","registerPresentation"],)"
       R"(["product","FE;6.0"],["resource_id","4294967295"],["tags","t"],["title","Deck"]])"},
      {[](IHttpService& s) { s.RegisterPresentation(L"key-1", L"Deck", L"t", L"d", true, 9, false); },
       R"([["description","d"],["has_quiz","1"],["login_key","key-1"],["method","registerPresentation"],)"
       R"(["product","FE;6.0"],["tags","t"],["title","Deck"]])"},
      {[](IHttpService& s) { s.RegisterQuiz(L"k", L"Caf\u00e9 \u4e2d \U0001D11E", L"", L"", 0, false); },
       R"([["description",""],["login_key","k"],["method","registerQuiz"],["product","FE;6.0"],["tags",""],)"
       R"(["title","Caf\u00e9 \u4e2d \ud834\udd1e"]])"},
      {[](IHttpService& s) { s.GetUpdateAccountSubscriptionUrl(L"ann@example.test", L"", L"https://ann.example.test"); },
       R"([["account_url","https://ann.example.test"],["email","ann@example.test"],)"
       R"(["method","getUpdateAccountSubscriptionUrl"],["password",""]])"},
  };
  ScriptedServer server(ScriptedServer::Mode::kTls);
  // The answer is the same for all requests and serves only to give the wait an outcome; what is
  // checked is the request.
  server.SetFallback(Respond(200, Answer("<uploadComplete/>")));
  // The query is part of the address to show that it survives: the target has to arrive unchanged,
  // with the fields in the body.
  const auto client = libtvonline::CreateHttpService(&listener_, Wide(server.Url("/api/rest?v=2")), L"FE;6.0");
  std::vector<std::string> wanted;
  for (const Case& c : cases) {
    c.request(*client);
    wanted.push_back(c.fields);
    ASSERT_TRUE(listener_.WaitOutcomes(wanted.size()));
  }
  // An outcome speaks for the client's side only, so the server's record is waited for separately.
  ASSERT_TRUE(server.WaitForRequests(wanted.size()));
  const auto requests = server.Requests();
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/rest?v=2");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The product identifier is the agent of every request.
    EXPECT_EQ(request.Header("User-Agent"), "FE;6.0");
  }
  // A title outside ASCII travels as percent-encoded UTF-8.
  EXPECT_NE(requests[6].body.find("title=Caf%c3%a9%20%e4%b8%ad%20%f0%9d%84%9e"), std::string::npos)
      << requests[6].body;
  ExpectForms(requests, wanted);
}

TEST_F(HttpService, ARequestMadeFromInsideAnOutcomeGetsItsAnswer)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.Queue(Respond(200, Answer("<loginSuccessful><loginKey>key-9</loginKey></loginSuccessful>")));
  server.Queue(Respond(200, Answer("<storage>" + std::string(kResource) + "</storage>")));
  const auto client = libtvonline::CreateHttpService(&listener_, Wide(server.Url("/rest")), L"FE;6.0");
  // Runs while the client is still inside its login callback, so the client has to accept a new
  // request during a delivery. The pointer is captured by reference and was set before Login, so
  // it is valid when the hook runs.
  listener_.on_login = [&client](const std::wstring& key) { client->GetStorage(key); };
  client->Login(L"ann@example.test", L"pw", L"https://ann.example.test");
  ASSERT_TRUE(listener_.WaitOutcomes(2));
  // The hook sends the second request before the login is recorded, so this order holds only if
  // the storage answer is delivered after the login callback has returned.
  EXPECT_EQ(listener_.Outcomes(),
            (std::vector<std::string>{"login(key-9)", "storage[Quiz|7|quiz|https://h/q/7|1000000000|-|-]"}));
  ASSERT_TRUE(server.WaitForRequests(2));
  ExpectForms(server.Requests(), {R"([["account_url","https://ann.example.test"],["email","ann@example.test"],)"
                                  R"(["method","login"],["password","pw"]])",
                                  R"([["login_key","key-9"],["method","getStorage"]])"});
}

TEST_F(HttpService, AnUploadPostsThePackageToTheLocation)
{
  // The tick count stands still during the test, so nothing derived from it can vary between runs.
  kmtutils::ScopedTickSource tick([] { return 7u; });
  std::string content(3000, '\0');
  // The values run 11, 48, 85 and so on. 37 and 256 have no common factor, so 256 bytes in a row
  // contain each byte value once, including zero and the line breaks that text handling would
  // damage.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 37 + 11) % 256);
  const std::filesystem::path package = folder_.write("package.zip", content);
  const std::function<void(IHttpService&, const std::wstring&, const std::wstring&)> uploads[] = {
      [](IHttpService& s, const std::wstring& location, const std::wstring& path) { s.UploadQuiz(location, path); },
      [](IHttpService& s, const std::wstring& location, const std::wstring& path) {
        s.UploadPresentation(location, path);
      },
  };
  // Both kinds of upload have to pass the same checks. Listener and servers are new in each round,
  // because their records and counts are totals.
  for (const auto& upload : uploads) {
    RecordingListener listener;
    ScriptedServer service(ScriptedServer::Mode::kTls);
    ScriptedServer store(ScriptedServer::Mode::kTls);
    // A package sent to the service instead of the given location would show up as "error(1|wrong
    // place)".
    service.SetFallback(Respond(200, Answer("<error><code>1</code><message>wrong place</message></error>")));
    store.SetFallback(Respond(200, Answer("<uploadComplete/>")));
    // Declared after the listener and so destroyed before it; the client holds a plain pointer to
    // the listener.
    const auto client = libtvonline::CreateHttpService(&listener, Wide(service.Url("/rest")), L"FE;6.0");
    upload(*client, Wide(store.Url("/store/12?ticket=a")), package.wstring());
    ASSERT_TRUE(listener.WaitOutcomes(1));
    EXPECT_EQ(listener.Outcomes(), std::vector<std::string>{"upload"});
    EXPECT_TRUE(service.Requests().empty());
    ASSERT_TRUE(store.WaitForRequests(1));
    const auto request = store.Requests()[0];
    EXPECT_EQ(request.target, "/store/12?ticket=a");

    // The body is the opening text, the file's bytes and the closing text; Python's e-mail
    // parser finds the one file part with the file intact.
    const std::string contentType = request.Header("Content-Type");
    // A search that starts at position 0 can match only there, so this tests the beginning and
    // leaves the boundary itself open.
    ASSERT_EQ(contentType.rfind("multipart/form-data; boundary=", 0), 0u) << contentType;
    const std::string recorded = folder_.write("body.bin", request.body).string();
    // The recorded header is put in front of the body, because the parser learns the boundary from
    // it. The arguments are the content type, the original package and the recorded body, in this
    // order.
    const char* check =
        "import email, email.policy, sys\n"
        "head = b'Content-Type: ' + sys.argv[1].encode() + b'\\r\\n\\r\\n'\n"
        "message = email.message_from_bytes(head + open(sys.argv[3], 'rb').read(), policy=email.policy.default)\n"
        "parts = list(message.iter_parts())\n"
        "ok = len(parts) == 1 and parts[0].get_filename() == 'fileName.zip'\n"
        "ok = ok and parts[0].get_content_type() == 'application/x-zip-compressed'\n"
        "ok = ok and parts[0].get_content() == open(sys.argv[2], 'rb').read()\n"
        "sys.exit(0 if ok else 1)\n";
    std::string output;
    EXPECT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", check, contentType, package.string(), recorded},
                                      &output),
              0)
        << output;

    // Progress: 0, then after each chunk of at most 1024 bytes of each part, then 0 as the
    // answer starts to arrive.
    const std::size_t preamble = request.body.find(content);
    ASSERT_NE(preamble, std::string::npos);
    // The place of the file inside the body gives the three lengths: what comes before it, the
    // file, and the rest. Each part is cut into chunks on its own, so no chunk spans two parts;
    // the 3000 bytes of the file go as 1024, 1024 and 952.
    const std::size_t parts[] = {preamble, content.size(), request.body.size() - preamble - content.size()};
    std::vector<float> expected = {0.0f};
    std::size_t sent = 0;
    for (std::size_t part : parts) {
      for (std::size_t done = 0; done < part;) {
        const std::size_t chunk = std::min<std::size_t>(1024, part - done);
        done += chunk;
        sent += chunk;
        // The lists are compared exactly, without a tolerance, so the client has to report this
        // very float quotient. The divisor is the whole body with its opening and closing text,
        // not the size of the file.
        expected.push_back(static_cast<float>(sent) / static_cast<float>(request.body.size()));
      }
    }
    expected.push_back(0.0f);
    EXPECT_EQ(listener.Progress(), expected);
    // The entry before the closing 0 is the one for the last chunk, where the bytes sent equal the
    // body size.
    EXPECT_EQ(expected[expected.size() - 2], 1.0f);
    // Progress comes before the outcome.
    EXPECT_TRUE(listener.Events().back().outcome);
  }
}

TEST_F(HttpService, OnlyHttpsIsContactedAndAMissingPackageSendsNothing)
{
  ScriptedServer plain(ScriptedServer::Mode::kPlain);
  ScriptedServer tls(ScriptedServer::Mode::kTls);
  plain.SetFallback(Respond(200, Answer("<uploadComplete/>")));
  tls.SetFallback(Respond(200, Answer("<uploadComplete/>")));
  // Only the path is formed; no file of this name is written.
  const std::wstring missing = (folder_.path() / "missing.zip").wstring();
  struct Case {
    std::wstring serviceUrl;
    std::function<void(IHttpService&)> request;
    int stage;
  };
  const std::wstring plainUrl = Wide(plain.Url("/rest"));
  const std::wstring tlsUrl = Wide(tls.Url("/rest"));
  const std::wstring package = folder_.write("package.zip", "PK").wstring();
  // An address other than https fails at stage 2, whether it is the service's own or the upload
  // location. A missing package fails at stage 7. The upload rows have one thing wrong each: the
  // first two use an existing package, and the last a valid https address.
  const Case cases[] = {
      {plainUrl, [](IHttpService& s) { s.Login(L"a", L"b", L"c"); }, 2},
      {tlsUrl, [&](IHttpService& s) { s.UploadQuiz(plainUrl, package); }, 2},
      {tlsUrl, [&](IHttpService& s) { s.UploadPresentation(L"ftp://127.0.0.1/x", package); }, 2},
      {tlsUrl, [&](IHttpService& s) { s.UploadQuiz(tlsUrl, missing); }, 7},
  };
  for (const Case& c : cases) {
    RecordingListener listener;
    const auto client = libtvonline::CreateHttpService(&listener, c.serviceUrl, L"FE;6.0");
    c.request(*client);
    ASSERT_TRUE(listener.WaitOutcomes(1));
    const auto outcomes = listener.Outcomes();
    ASSERT_EQ(outcomes.size(), 1u);
    // Only the stage is compared, not the message after it. The bar ends the number, so 2 does not
    // match a stage such as 20.
    EXPECT_EQ(outcomes[0].rfind("failed(" + std::to_string(c.stage) + "|", 0), 0u) << outcomes[0];
  }
  // Connections are counted, not requests, so even one that was opened and then given up would be
  // noticed. The refusal has to come before the network is touched.
  EXPECT_EQ(plain.Connections(), 0);
  EXPECT_EQ(tls.Connections(), 0);
}

TEST_F(HttpService, AListenerMayDestroyItsClientFromAnOutcome)
{
  ScriptedServer server(ScriptedServer::Mode::kTls);
  server.SetFallback(Respond(200, Answer("<loginSuccessful><loginKey>k</loginKey></loginSuccessful>")));
  boost::shared_ptr<IHttpService> client =
      libtvonline::CreateHttpService(&listener_, Wide(server.Url("/rest")), L"FE;6.0");
  // Drops the test's only pointer from inside the client's own callback. The client must therefore
  // neither wait for the thread that is making this call nor use destroyed members after it
  // returns.
  listener_.on_login = [&client](const std::wstring&) { client.reset(); };
  client->Login(L"a", L"b", L"c");
  ASSERT_TRUE(listener_.WaitOutcomes(1));
  // The pointer can be read here without a race: the hook resets it before the outcome is counted,
  // and WaitOutcomes takes the same mutex as the counting.
  EXPECT_FALSE(client);
  // The login is recorded after the reset, which works because the listener belongs to the fixture
  // and not to the client.
  EXPECT_EQ(listener_.Outcomes(), std::vector<std::string>{"login(k)"});
}

}  // namespace
