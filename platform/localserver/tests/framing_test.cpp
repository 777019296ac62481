/*
 * Feeds sound and malformed frames to the frame reader, first from strings in memory, then through
 * sockets to a live CConnection and a spawned test server, and last to a client whose server sends
 * bad bytes. FromText sets the size of the pieces read, RawPeer wraps a socket with a writer
 * thread and timed reads, and RawServer puts a RawPeer in front of a child process. A broken frame
 * has to end the connection, while bad content in a sound frame gets an error answer and leaves it
 * open. Some tests also limit buffer capacity or peak memory, so a claimed length alone must not
 * cause a large allocation.
 */
#include "localserver/framing.h"

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "localserver/activation.h"
#include "localserver/connection.h"
#include "localserver/registration.h"
#include "server/test_server_ids.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"

// POSIX leaves this declaration to the program; RawServer passes it on so that the child inherits
// the test's environment.
extern char** environ;

namespace {

using namespace localserver;
using namespace std::chrono_literals;
using nlohmann::json;

// Reads from a string in pieces of at most `step` bytes.
CFrameReader::ReadFunction FromText(std::string text, std::size_t step)
{
  // Kept behind a pointer because the lambda's own captures are const, and so that copies of the
  // function go on from one shared position.
  auto position = std::make_shared<std::size_t>(0);
  return [text = std::move(text), step, position](char* buffer, std::size_t size) -> ssize_t {
    // With 10 bytes left, a step of 3 and a large buffer this gives 3. At the end of the text it
    // gives 0, which means end of stream, as with read().
    const std::size_t take = std::min({size, step, text.size() - *position});
    std::memcpy(buffer, text.data() + *position, take);
    *position += take;
    return static_cast<ssize_t>(take);
  };
}

TEST(FrameReaderTest, ReadsFramesWhateverPiecesTheyArriveIn)
{
  // The second frame mixes a lower-case name, extra spaces and a bare line feed, all of which are
  // accepted; the third has an empty body, which is still a frame.
  const std::string stream = MakeFrame("{\"a\":1}") + "content-length:  2\nContent-Type: x\r\n\r\n[]" + MakeFrame("");
  // A step of 1 splits even the line ends, while 65536 delivers all three frames in one read, so
  // the reader has to keep what is left over for the next call.
  for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
    CFrameReader reader(FromText(stream, step));
    std::string body, problem;
    ASSERT_EQ(reader.Next(body, problem), FrameStatus::Ok) << step;
    EXPECT_EQ(body, "{\"a\":1}");
    ASSERT_EQ(reader.Next(body, problem), FrameStatus::Ok) << step;
    EXPECT_EQ(body, "[]");
    ASSERT_EQ(reader.Next(body, problem), FrameStatus::Ok) << step;
    EXPECT_EQ(body, "");
    // An end between two frames is an orderly close, not a bad frame.
    EXPECT_EQ(reader.Next(body, problem), FrameStatus::Closed) << step;
  }
}

// A peer that writes a byte at a time costs a byte's work per byte, not a read buffer's.
TEST(FrameReaderTest, ReadsALargeFrameSentAByteAtATime)
{
  // 2^19 bytes mean more than half a million reads, enough for work proportional to a whole buffer
  // on each read to show as a very slow test.
  const std::string payload(std::size_t{1} << 19, 'x');
  CFrameReader reader(FromText(MakeFrame(payload), 1));
  std::string body, problem;
  ASSERT_EQ(reader.Next(body, problem), FrameStatus::Ok) << problem;
  EXPECT_EQ(body, payload);
  EXPECT_EQ(reader.Next(body, problem), FrameStatus::Closed);
}

// A frame's binary parts are the end of its body; a frame without them has none, whatever
// the frame before it had.
TEST(FrameReaderTest, ReadsTheLengthsOfBinaryParts)
{
  // The length is given explicitly because the text starts with a zero byte, which would otherwise
  // end it at once.
  const std::string parts = std::string("\0\1\2", 3) + "abcd";
  // The first header announces 5 + 3 + 0 + 4 = 12 bytes, and the empty part keeps its place in the
  // list. In the last frame the single part fills the whole body, leaving nothing before it.
  const std::string stream = FrameHeader(5, {3, 0, 4}) + "[1,2]" + parts + MakeFrame("{}") +
                             "Content-Length: 3\r\ncontent-parts:  3 \r\n\r\nxyz";
  for (const std::size_t step : {std::size_t{1}, std::size_t{4096}}) {
    CFrameReader reader(FromText(stream, step));
    std::string body, problem;
    ASSERT_EQ(reader.Next(body, problem), FrameStatus::Ok) << problem;
    EXPECT_EQ(body, "[1,2]" + parts);
    EXPECT_EQ(reader.Parts(), (std::vector<std::size_t>{3, 0, 4}));
    ASSERT_EQ(reader.Next(body, problem), FrameStatus::Ok) << problem;
    EXPECT_EQ(body, "{}");
    EXPECT_TRUE(reader.Parts().empty());
    ASSERT_EQ(reader.Next(body, problem), FrameStatus::Ok) << problem;
    EXPECT_EQ(body, "xyz");
    EXPECT_EQ(reader.Parts(), (std::vector<std::size_t>{3}));
    EXPECT_EQ(reader.Next(body, problem), FrameStatus::Closed);
  }
  EXPECT_EQ(FrameHeader(2, {}), "Content-Length: 2\r\n\r\n");
  // The content length covers text and parts together: 2 + 5 + 1 = 8.
  EXPECT_EQ(FrameHeader(2, {5, 1}), "Content-Length: 8\r\nContent-Parts: 5,1\r\n\r\n");
}

TEST(FrameReaderTest, RefusesBadFramesBeforeTheirBufferExists)
{
  // Each row breaks one rule, and all must end as Bad with a stated problem. A repeated length is
  // refused even when both agree, and a stream that ends inside a frame is Bad, not Closed. In the
  // row whose sum wraps, 2^64 - 1 plus 3 comes to 2 in 64 bits, exactly the content length, so a
  // plain sum would let it through.
  const std::pair<const char*, std::string> rows[] = {
      {"length 2^40", "Content-Length: 1099511627776\r\n\r\n"},
      {"length above the limit by one", "Content-Length: " + std::to_string(kMaxFrameBytes + 1) + "\r\n\r\n"},
      {"negative length", "Content-Length: -5\r\n\r\n"},
      {"length with sign", "Content-Length: +5\r\n\r\nhello"},
      {"not a number", "Content-Length: five\r\n\r\n"},
      {"digits beyond 64 bits", "Content-Length: 99999999999999999999999\r\n\r\n"},
      {"empty length", "Content-Length:\r\n\r\n"},
      {"length given twice", "Content-Length: 2\r\nContent-Length: 2\r\n\r\n[]"},
      {"missing length", "Content-Type: application/json\r\n\r\n{}"},
      {"header without colon", "Content-Length 2\r\n\r\n[]"},
      {"header line of 1 MiB", "X-Padding: " + std::string(1 << 20, 'a') + "\r\n"},
      {"too many header lines", std::string(100, '\n')},
      {"short body", "Content-Length: 100\r\n\r\n{}"},
      {"end inside the header", "Content-Len"},
      {"parts longer than the body", "Content-Length: 2\r\nContent-Parts: 1,2\r\n\r\n[]"},
      {"parts given twice", "Content-Length: 2\r\nContent-Parts: 1\r\nContent-Parts: 1\r\n\r\n[]"},
      {"part not a number", "Content-Length: 2\r\nContent-Parts: x\r\n\r\n[]"},
      {"empty part length", "Content-Length: 2\r\nContent-Parts: 1,,1\r\n\r\n[]"},
      {"empty parts", "Content-Length: 2\r\nContent-Parts:\r\n\r\n[]"},
      {"part with sign", "Content-Length: 2\r\nContent-Parts: +1\r\n\r\n[]"},
      {"part of 2^64", "Content-Length: 2\r\nContent-Parts: 18446744073709551616\r\n\r\n[]"},
      {"parts whose sum wraps", "Content-Length: 2\r\nContent-Parts: 18446744073709551615,3\r\n\r\n[]"},
      {"too many parts", "Content-Length: 2\r\nContent-Parts: 0" + [] {
         // One "0" stands before these, so the list has kMaxFrameParts + 1 entries; all are zero,
         // so only their number is wrong.
         std::string more;
         for (std::size_t i = 0; i < kMaxFrameParts; ++i) more += ",0";
         return more;
       }() + "\r\n\r\n[]"},
  };
  for (const auto& [name, stream] : rows) {
    CFrameReader reader(FromText(stream, 4096));
    std::string body, problem;
    EXPECT_EQ(reader.Next(body, problem), FrameStatus::Bad) << name;
    EXPECT_FALSE(problem.empty()) << name;
    // The body's capacity stays under 1 MiB, so no buffer was sized from the claimed length.
    EXPECT_LT(body.capacity(), std::size_t{1} << 20) << name;
  }
}

// Linux reports this in kilobytes. It is a high-water mark that never falls, so a difference shows
// only growth beyond the earlier peak.
long PeakRssKilobytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The peer's side of a connection: raw bytes in, frames out.
class RawPeer {
public:
  // Takes over the descriptor, which the destructor closes. The reader calls back through `this`,
  // so the object must stay where it was built.
  explicit RawPeer(int fd) : fd_(fd), reader_([this](char* buffer, std::size_t size) { return Read(buffer, size); }) {}
  ~RawPeer()
  {
    // The writer still uses fd_, so it has to finish before the close. If it is blocked in send,
    // the other end must read on or close first, or this join waits forever.
    if (writer_.joinable()) writer_.join();
    close(fd_);
  }
  // Writes from a thread of its own, so that a peer that stops reading cannot block the test.
  void Write(std::string bytes, bool end_after = false)
  {
    // Waiting for the previous write keeps the bytes of two writes in order.
    if (writer_.joinable()) writer_.join();
    writer_ = std::thread([this, bytes = std::move(bytes), end_after] {
      for (std::size_t done = 0; done < bytes.size();) {
        // Without this flag, writing to a connection the other side has closed would raise SIGPIPE
        // and kill the test process.
        const ssize_t sent = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        // The other end may well hang up before all bytes are sent, as with the 1 MiB header line,
        // so this is no failure.
        if (sent <= 0) return;
        done += static_cast<std::size_t>(sent);
      }
      // Ends only the sending direction, so the other side sees the end of the stream while
      // answers can still be read.
      if (end_after) shutdown(fd_, SHUT_WR);
    });
  }
  // The next frame as JSON, waiting at most 5 s; null when none came.
  json NextMessage()
  {
    std::string body, problem;
    if (reader_.Next(body, problem) != FrameStatus::Ok) return nullptr;
    // Exceptions are switched off: text that is not JSON gives a discarded value, which fails the
    // caller's is_object() check.
    return json::parse(body, nullptr, false);
  }

private:
  ssize_t Read(char* buffer, std::size_t size)
  {
    pollfd entry{fd_, POLLIN, 0};
    // A timeout counts as a failed read, so Next does not return Ok and NextMessage gives null.
    if (poll(&entry, 1, 5000) <= 0) return -1;
    return read(fd_, buffer, size);
  }
  int fd_;
  CFrameReader reader_;
  std::thread writer_;
};

// One hostile input and its expected outcome; hresult matters only where error_code is not 0.
struct HostileRow {
  const char* name;
  std::string bytes;
  bool end_after;
  int error_code;  // 0: the connection must end
  HRESULT hresult;
};

std::string Frame(const std::string& body) { return MakeFrame(body); }

// The rows with code 0 break the framing itself. The others are sound frames with bad content and
// get the JSON-RPC codes: -32700 for unreadable text, -32600 for an invalid request, -32602 for
// bad parameters. The short body claims 200 MiB, sends 1000 bytes and needs end_after, since
// otherwise the reader would rightly wait for the rest.
const HostileRow kHostileRows[] = {
    {"length 2^40", "Content-Length: 1099511627776\r\n\r\n", false, 0, 0},
    {"length just above the limit", "Content-Length: " + std::to_string(kMaxFrameBytes + 1) + "\r\n\r\n", false, 0,
     0},
    {"negative length", "Content-Length: -1\r\n\r\n", false, 0, 0},
    {"missing length", "X-Other: 1\r\n\r\n{}", false, 0, 0},
    {"length not a number", "Content-Length: 0x10\r\n\r\n", false, 0, 0},
    {"header line of 1 MiB", "Content-Length: 1" + std::string(1 << 20, '0'), false, 0, 0},
    {"short body of a large claim", "Content-Length: 209715200\r\n\r\n" + std::string(1000, ' '), true, 0, 0},
    {"bad JSON", Frame("{\"jsonrpc\":"), false, -32700, win32::RPC_E_INVALID_DATA},
    {"invalid UTF-8", Frame("{\"jsonrpc\":\"2.0\",\"method\":\"\xff\"}"), false, -32700, win32::RPC_E_INVALID_DATA},
    {"not an object", Frame("[1,2,3]"), false, -32600, win32::RPC_E_INVALID_DATA},
    {"other version", Frame(R"({"jsonrpc":"1.0","id":1,"method":"Echo"})"), false, -32600, win32::RPC_E_INVALID_DATA},
    {"neither request nor answer", Frame(R"({"jsonrpc":"2.0","id":1})"), false, -32600, win32::RPC_E_INVALID_DATA},
    {"method not text", Frame(R"({"jsonrpc":"2.0","id":1,"method":5})"), false, -32600, win32::RPC_E_INVALID_DATA},
    {"deep nesting", Frame(std::string(100000, '[') + std::string(100000, ']')), false, -32600,
     win32::RPC_E_INVALID_DATA},
    {"many values", Frame("[" + std::string(200000, '0').replace(1, std::string::npos, std::string(199999, ',')) + "]"),
     false, -32600, win32::RPC_E_INVALID_DATA},
    {"unknown object", Frame(R"({"jsonrpc":"2.0","id":7,"method":"Echo","params":{"object":99,"args":[]}})"), false,
     -32000, RPC_E_INVALID_OBJECT},
    {"bad class id", Frame(R"({"jsonrpc":"2.0","id":8,"method":"CreateInstance","params":{"clsid":"x","iid":"y"}})"),
     false, -32602, win32::E_INVALIDARG},
};

TEST(HostileFrameTest, EachFrameEndsTheConnectionOrGetsAnErrorAnswerWithoutABigAllocation)
{
  const long peak_before = PeakRssKilobytes();
  for (const HostileRow& row : kHostileRows) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // The options set no create function, so no row can depend on an object being made.
    const auto connection = CConnection::Start(ends[0], ends[0], {});
    {
      // Declared in an inner scope so that it is destroyed after Close() below, when a writer
      // still stuck in send can come to an end.
      RawPeer peer(ends[1]);
      peer.Write(row.bytes, row.end_after);
      if (row.error_code == 0) {
        EXPECT_TRUE(connection->WaitForEnd(5s)) << row.name;
        EXPECT_FALSE(connection->Connected()) << row.name;
      } else {
        const json answer = peer.NextMessage();
        ASSERT_TRUE(answer.is_object()) << row.name;
        EXPECT_EQ(answer["error"]["code"], row.error_code) << row.name;
        EXPECT_EQ(answer["error"]["data"]["hresult"], row.hresult) << row.name;
        // The frame's borders were intact, so the stream is still in step and the connection may
        // go on.
        EXPECT_TRUE(connection->Connected()) << row.name;
      }
      connection->Close();
    }
  }
  // The limit is 64 MiB for all rows together, well under the 200 MiB that a single row claims.
  EXPECT_LT(PeakRssKilobytes() - peak_before, 64 * 1024);
}

// A test server started by hand, to talk to it without the client layer.
class RawServer {
public:
  RawServer()
  {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output both become the socket. The duplicates survive the exec, while the
    // originals are marked close-on-exec and vanish in the child.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    std::string program = TESSALY_TEST_SERVER, embedding = "-Embedding";
    char* argv[] = {program.data(), embedding.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the child's end, or the peer would never see the stream
    // end when the server exits.
    close(ends[1]);
    peer_ = std::make_unique<RawPeer>(ends[0]);
  }
  ~RawServer()
  {
    // Closing the socket first tells the server that its input has ended; only if it is still
    // running after 5 s is it killed and reaped.
    peer_.reset();
    if (!Ended(5s)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  RawPeer& peer() { return *peer_; }
  // True when the server ended by itself within the time; its exit code in `code`.
  bool Ended(std::chrono::milliseconds limit, int* code = nullptr)
  {
    // Once reaped, the process id may belong to another process, so it is not waited for again;
    // `code` is then left untouched.
    if (reaped_) return true;
    for (const auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        // A server killed by a signal has no exit code and reports -1, which no test can mistake
        // for a clean 0.
        if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

private:
  pid_t pid_ = 0;
  bool reaped_ = false;
  std::unique_ptr<RawPeer> peer_;
};

TEST(HostileFrameTest, AServerEndsOnABadFrameAndAnswersBadJsonWithAnError)
{
  {
    RawServer server;
    server.peer().Write("Content-Length: 1099511627776\r\n\r\n");
    // Starts at a value that the check below rejects, so a server that never ended cannot pass.
    int code = -1;
    EXPECT_TRUE(server.Ended(5s, &code));
    EXPECT_EQ(code, 0);
  }
  RawServer server;
  server.peer().Write(Frame("{oops"));
  // The same server must then serve a proper request, which shows that bad JSON did not end it.
  EXPECT_EQ(server.peer().NextMessage()["error"]["code"], -32700);
  server.peer().Write(Frame(json{{"jsonrpc", "2.0"},
                                 {"id", 1},
                                 {"method", "CreateInstance"},
                                 {"params",
                                  {{"clsid", win32::GuidToText(test_server::kTestObject)},
                                   {"iid", win32::GuidToText(test_server::kITest)}}}}
                                .dump()));
  const json answer = server.peer().NextMessage();
  EXPECT_EQ(answer["id"], 1);
  EXPECT_EQ(answer["result"]["owner"], "sender");
}

TEST(HostileFrameTest, AClientGivesUpOnAServerThatBreaksTheFramingOrAnswersNonsense)
{
  testsupport::ScratchHives hives;
  testsupport::ScratchFolder folder;
  const std::string server = TESSALY_TEST_SERVER;
  // CoCreateInstance finds the program to start through this registration, which lives in the
  // scratch hives only.
  ASSERT_EQ(RegisterLocalServerClass({test_server::kTestObject, L"Test Object", L"TestServer.Object.1",
                                      L"TestServer.Object"},
                                     std::wstring(server.begin(), server.end())),
            0);
  const auto log = folder.path() / "received.log";
  testsupport::EnvironmentGuard log_guard(test_server::kHostileLogVariable, log.c_str());
  struct Row {
    const char* name;
    std::string bytes;
    bool answered_with_error;  // else the connection ends before the start-up time
  };
  const Row rows[] = {
      {"length 2^40", "Content-Length: 1099511627776\r\n\r\n", false},
      {"header line of 1 MiB", "Content-Length: " + std::string(1 << 20, '1'), false},
      {"bad JSON", Frame("{\"jsonrpc\":\"2.0\",\"id\":1,"), true},
  };
  for (const Row& row : rows) {
    const auto bytes = folder.write("bytes", row.bytes);
    // Has to be set before the server is started below; the guard lasts for one row.
    testsupport::EnvironmentGuard guard(test_server::kHostileVariable, bytes.c_str());
    // A broken frame must end the connection long before the start-up time runs out; bad JSON
    // is answered, and the client then waits for the start-up time.
    SetStartupTimeout(row.answered_with_error ? 3s : 60s);
    ObjectPtr object;
    // Both kinds of row fail with the same code, so the time tells them apart: under 20 s with a
    // start-up limit of 60 s means that the broken frame ended the wait, not the limit.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CoCreateInstance(test_server::kTestObject, win32::CLSCTX_LOCAL_SERVER, test_server::kITest, object),
              win32::CO_E_SERVER_EXEC_FAILURE)
        << row.name;
    if (!row.answered_with_error) {
      EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << row.name;
    }
  }
  // The client's answer to the bad JSON must have reached the server, whose log shows its error
  // code.
  EXPECT_NE(testsupport::ScratchFolder::read(log).find("-32700"), std::string::npos);
  // The limit outlasts this test, so it is not left at the last row's 3 s.
  SetStartupTimeout(10s);
}

}  // namespace
