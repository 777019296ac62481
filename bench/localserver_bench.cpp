// Calls into a local server against the plain cost of moving the same bytes through a child.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include <localserver/activation.h>
#include <localserver/registration.h>

#include "echo_server_ids.h"
#include "ratio_reporter.h"

// Measures how long calls to an out-of-process echo object take, empty and with a 10 MB byte
// array, and sets them beside pushing the same bytes through cat and through base64 and back. Main
// first points the registry at a scratch folder and registers the echo server's class there,
// because CreateEcho can only start a server that is registered. Each benchmark checks that large
// payloads return unchanged. The reporter sees all results, and the ratios are printed from it
// after the run.
extern char** environ;

namespace {

constexpr std::size_t kTenMegabytes = 10 << 20;

localserver::Bytes Payload()
{
  localserver::Bytes bytes(kTenMegabytes);
  // The product is formed before the shift, and the cast keeps its low eight bits. For i = 1,
  // 2654435761 >> 13 is 324027, whose low byte is 187.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  return bytes;
}

localserver::ObjectPtr CreateEcho()
{
  localserver::ObjectPtr object;
  // Throwing here ends the run, as no call could be measured without a server.
  if (localserver::CoCreateInstance(kEchoClass, win32::CLSCTX_LOCAL_SERVER, kIEcho, object) != win32::S_OK)
    throw std::runtime_error("the echo server does not start");
  return object;
}

void EmptyCall(benchmark::State& state)
{
  const auto echo = CreateEcho();
  // With no arguments the server answers an empty value, so this is the bare cost of a call. The
  // object is created before the loop, which leaves the server's start out of the figure.
  for (auto _ : state) benchmark::DoNotOptimize(echo->Invoke("Echo", {}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EmptyCall)->UseRealTime();

void ByteArrayRoundTrip(benchmark::State& state)
{
  const auto echo = CreateEcho();
  const localserver::Value payload = Payload();
  for (auto _ : state) {
    const auto result = echo->Invoke("Echo", {payload});
    // The comparison is inside the timed loop, as it is in the child-process benchmarks, so both
    // sides carry that cost.
    if (!result.ok() || result.value != payload) state.SkipWithError("the bytes came back changed");
  }
  // The payload is counted once per iteration, although it travels there and back.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTenMegabytes));
}
BENCHMARK(ByteArrayRoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Writes `input` to a child's standard input while reading all of its standard output.
std::string ThroughChild(std::vector<std::string> argv, const std::string& input)
{
  int to_child[2], from_child[2];
  // Close-on-exec keeps the child from inheriting the spare pipe ends. If it held the write end of
  // its own input, it would never see end of file. The dup2 copies on 0 and 1 do not carry the
  // flag.
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) throw std::runtime_error("spawn");
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends; while it still held from_child[1], the read loop below
  // could not reach end of file.
  close(to_child[0]);
  close(from_child[1]);
  // Writing needs its own thread because a pipe holds far less than 10 MB: the child would block
  // on its full output while the parent was still blocked writing input.
  std::thread writer([&] {
    for (std::size_t done = 0; done < input.size();) {
      const ssize_t written = write(to_child[1], input.data() + done, input.size() - done);
      if (written <= 0) break;
      // A write may accept only part of the data, so the loop goes on from where it stopped.
      done += static_cast<std::size_t>(written);
    }
    // Closing the pipe is what tells the child that its input is complete.
    close(to_child[1]);
  });
  std::string output;
  char buffer[1 << 16];
  for (ssize_t got; (got = read(from_child[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(got));
  writer.join();
  close(from_child[0]);
  waitpid(pid, nullptr, 0);
  return output;
}

void BytesThroughCat(benchmark::State& state)
{
  const auto payload = Payload();
  const std::string input(payload.begin(), payload.end());
  for (auto _ : state)
    if (ThroughChild({"cat"}, input) != input) state.SkipWithError("cat changed the bytes");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTenMegabytes));
}
BENCHMARK(BytesThroughCat)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The inner call finishes encoding before the outer one starts decoding, so the two children never
// overlap. -w0 turns off line wrapping, and 10,485,760 bytes become 13,981,016 characters.
void BytesThroughBase64Tools(benchmark::State& state)
{
  const auto payload = Payload();
  const std::string input(payload.begin(), payload.end());
  for (auto _ : state)
    if (ThroughChild({"base64", "-d"}, ThroughChild({"base64", "-w0"}, input)) != input)
      state.SkipWithError("base64 changed the bytes");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTenMegabytes));
}
BENCHMARK(BytesThroughBase64Tools)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
  // A registry of its own, so that the benchmark never touches the user's.
  char folder[] = "/tmp/localserver-bench-XXXXXX";
  // mkdtemp replaces the X's in place, so the name must be a writable array.
  if (!mkdtemp(folder)) return 1;
  setenv("TESSALY_MACHINE_HIVE", (std::string(folder) + "/machine.db").c_str(), 1);
  setenv("TESSALY_USER_HIVE", (std::string(folder) + "/user.db").c_str(), 1);
  const std::string server = ECHO_SERVER;
  // The code stays 1 when registration fails, and then no benchmark runs.
  int code = 1;
  if (localserver::RegisterLocalServerClass({kEchoClass, L"Echo", L"Bench.Echo.1", L"Bench.Echo"},
                                            std::wstring(server.begin(), server.end())) == 0) {
    benchmark::Initialize(&argc, argv);
    bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("ByteArrayRoundTrip", "BytesThroughCat", "10 MB round trip / cat");
    reporter.PrintRatio("ByteArrayRoundTrip", "BytesThroughBase64Tools", "10 MB round trip / base64 | base64 -d");
    benchmark::Shutdown();
    code = 0;
  }
  std::filesystem::remove_all(folder);
  return code;
}
