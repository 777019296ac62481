// A 64 MiB upload through CHttp to the TLS loopback server, beside `curl --data-binary` on
// the same file to the same server: wall time and peak memory of each, as separate processes.

#include <libpxonline/http.h>
#include <internet/transfer.h>
#include <testsupport/scripted_server.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

// Measures the same upload by two client programs, one of which is this executable started again
// with --upload. The parent writes the file, runs the TLS server and starts each client in turn,
// taking time and peak memory from the finished child. A round counts only if the client exits
// with 0 and the server saw exactly one new request with the full body. The child side blocks on
// Listener until the transfer reports its end, and turns the status into an exit code.
extern char** environ;

namespace {

constexpr std::size_t kUploadSize = 64u * 1024 * 1024;
constexpr int kRounds = 3;

class Listener : public libpxonline::IHttpProgress {
public:
  void OnRequestFailed(std::int32_t stage, const std::wstring& text) override
  {
    std::fprintf(stderr, "failed at stage %d: %ls\n", stage, text.c_str());
    // A failed request is recorded as status 0, which can never equal the 200 that counts as
    // success.
    Finish(0);
  }
  void OnResponse(std::uint32_t status, const std::vector<char>&) override { Finish(status); }
  void OnReceiveProgress(float) override {}
  void OnSendProgress(float) override {}
  std::uint32_t Wait()
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers a result that arrives before Wait is called as well as spurious
    // wakeups.
    done_.wait(lock, [&] { return finished_; });
    return status_;
  }

private:
  void Finish(std::uint32_t status)
  {
    // The status and the flag change together under the mutex, so a waiter that sees finished_
    // also sees the matching status.
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    finished_ = true;
    done_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::uint32_t status_ = 0;
};

// The child side: one upload through CHttp.
int UploadWithHttp(const std::string& url, const std::string& file, const std::string& ca_file)
{
  // The extra certificate file is set before the client is created, as the server's certificate
  // comes from the test authority.
  internet::SetExtraCaFile(ca_file);
  // Declared before http and so destroyed after it, which keeps the listener alive as long as the
  // client that holds its address.
  Listener listener;
  auto http = libpxonline::CreateHttp(&listener, L"bench");
  libpxonline::CHttpRequestInfo request;
  request.url = std::wstring(url.begin(), url.end());
  request.header = L"Content-Type: application/octet-stream";
  request.items.push_back(std::make_shared<libpxonline::CFileDataItem>(std::wstring(file.begin(), file.end())));
  request.post = true;
  http->Post(request);
  return listener.Wait() == 200 ? 0 : 1;
}

struct Run {
  double seconds = 0;
  long peak_kib = 0;
  bool ok = false;
};

Run Measure(const std::vector<std::string>& argv)
{
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The clock starts before the spawn, so process start and the TLS handshake are part of both
  // figures.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Run run;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return run;
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, and Linux gives ru_maxrss in KiB.
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_kib = usage.ru_maxrss;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Repeats the command and keeps the fastest round, with the peak memory of that same round. The
// first bad round ends the series and is returned with ok false.
Run Best(const std::vector<std::string>& argv, testsupport::ScriptedServer& server)
{
  Run best;
  for (int round = 0; round < kRounds; ++round) {
    const std::size_t before = server.Requests().size();
    Run run = Measure(argv);
    const auto requests = server.Requests();
    // Exactly one new request is required, so a client that sent the body twice, or cut it short,
    // does not count.
    run.ok = run.ok && requests.size() == before + 1 && requests.back().body_size == kUploadSize;
    if (!run.ok) return run;
    // Round 0 is taken unconditionally, because best starts at 0 seconds and no real time would be
    // below that.
    if (round == 0 || run.seconds < best.seconds) best = run;
  }
  return best;
}

void Print(const char* name, const Run& run)
{
  // The size over the time gives the rate: 64 MiB in 0.5 s prints 128.0 MiB/s.
  std::printf("%-28s %8.3f s %9.1f MiB/s %8.1f MiB peak\n", name, run.seconds,
              kUploadSize / (1024.0 * 1024.0) / run.seconds, run.peak_kib / 1024.0);
}

}  // namespace

int main(int argc, char** argv)
{
  // The child branch comes first, so the uploading process makes no scratch folder and starts no
  // server.
  if (argc == 5 && std::string(argv[1]) == "--upload") return UploadWithHttp(argv[2], argv[3], argv[4]);

  // Both clients inherit this environment, so neither sends the loopback traffic through a proxy.
  setenv("no_proxy", "127.0.0.1", 1);
  unsetenv("https_proxy");
  unsetenv("HTTPS_PROXY");
  // Written a mebibyte at a time: a spawned child's peak memory starts from the parent's
  // (the kernel carries the high-water mark across exec), so the parent stays small.
  std::string folder = (std::filesystem::temp_directory_path() / "tessaly-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "cannot make a scratch folder\n");
    return 1;
  }
  // Made after mkdtemp has filled in the name, so it holds the real path and removes the folder on
  // each later return.
  struct Cleanup {
    std::string folder;
    ~Cleanup() { std::filesystem::remove_all(folder); }
  } cleanup{folder};
  const std::string file = folder + "/upload.bin";
  {
    std::ofstream out(file, std::ios::binary);
    std::string chunk(1u << 20, '\0');
    for (std::size_t offset = 0; offset < kUploadSize; offset += chunk.size()) {
      // The byte depends on its offset in the whole file, not in the chunk, so the 64 chunks
      // differ from one another.
      for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(((offset + i) * 2654435761u) >> 13);
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    // The flush brings out errors still hidden in the stream's buffer, before a short file could
    // be uploaded.
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return 1;
    }
  }

  testsupport::ScriptedServer server(testsupport::ScriptedServer::Mode::kTls);
  // Bodies are not kept, which holds the parent's memory down; the check in Best needs only their
  // size.
  server.KeepBodies(false);
  server.SetFallback({testsupport::ScriptedAnswer::Kind::kRespond, 200, "ok", {}, 0});
  const std::string url = server.Url("/upload");
  const std::string ca = testsupport::TestCertificates::Get().ca_file().string();

  const Run ours = Best({"/proc/self/exe", "--upload", url, file, ca}, server);
  // --fail turns an HTTP error status into a non-zero exit code, which Measure needs to notice it.
  // --data-binary sends the file unaltered, as a POST.
  const Run curl = Best({"/usr/bin/curl", "-sS", "-o", "/dev/null", "--fail", "--cacert", ca, "-H",
                         "Content-Type: application/octet-stream", "--data-binary", "@" + file, url},
                        server);
  // Leaving here on failure also protects the ratios below from dividing by the zeros of a run
  // that never started.
  if (!ours.ok || !curl.ok) {
    std::fprintf(stderr, "an upload failed (CHttp %s, curl %s)\n", ours.ok ? "ok" : "failed",
                 curl.ok ? "ok" : "failed");
    return 1;
  }
  std::printf("64 MiB upload over TLS to 127.0.0.1, best of %d\n", kRounds);
  Print("CHttp (1024-byte chunks)", ours);
  Print("curl --data-binary", curl);
  std::printf("time ratio CHttp/curl: %.2f, peak memory ratio: %.2f\n", ours.seconds / curl.seconds,
              static_cast<double>(ours.peak_kib) / static_cast<double>(curl.peak_kib));
  return 0;
}
