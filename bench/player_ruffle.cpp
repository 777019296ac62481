// The default skin's player in the web player (deps/ruffle, headless Chromium): a quiz of 1,000
// slides of every kind with 200 pictures, formatted questions and feedback, its start slide
// drawn from the page's start and the answer to each Next, beside the web player's own start on
// a movie that only traces one line, and on one that also holds the quiz's pictures (what the
// web player itself spends on a movie's pictures before its first frame runs).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bench_quiz.h"
#include "quiz_movie.h"
#include "testsupport/quiz_archive_builder.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::ScratchFolder;

constexpr std::size_t kSlides = 1000;
constexpr int kPictures = 200;
constexpr int kNexts = 30;

// The realistic quiz as the player gets it: every picture names one of the movie's exported
// pictures (the other media stay missing, which the player names on the slide).
std::string QuizXml()
{
  const std::string xml = bench::GenerateRealisticQuizXml(kSlides);
  const std::regex image(R"re(<image id="img(\d+)" src="[^"]*")re");
  std::string out;
  std::size_t from = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), image); it != std::sregex_iterator(); ++it) {
    const std::size_t number = std::stoul((*it)[1].str());
    out.append(xml, from, static_cast<std::size_t>(it->position()) - from);
    out += "<image id=\"img" + (*it)[1].str() + "\" src=\"pic_" + std::to_string((number - 1) % kPictures) + "\"";
    from = static_cast<std::size_t>(it->position() + it->length());
  }
  return out.append(xml, from);
}

// The pictures as the quiz's exports, 320 by 240, stored as a publish stores them by default:
// JPEG at quality 90.
std::string Pictures(const ScratchFolder& folder)
{
  std::string objects = "<objects>";
  for (int p = 0; p < kPictures; ++p) {
    const std::string id = std::to_string(p);
    folder.write("pic" + id + ".png", testsupport::MakePngPicture(320, 240, static_cast<std::uint32_t>(p)));
    objects += "<sprite id=\"pic_" + id + "\" lockroot=\"0\"><objects><image id=\"im" + id +
               "\" x=\"0tw\" y=\"0tw\" width=\"0\" height=\"0\" jpegQuality=\"90\" src=\"pic" + id +
               ".png\" smoothing=\"1\"/></objects><layers><layer><frame index=\"0\"><show id=\"show" + id + "\" objectId=\"im" +
               id + "\"/></frame></layer></layers></sprite>";
  }
  return objects + "</objects>";
}

Json Play(const fs::path& movie, const std::vector<std::string>& arguments)
{
  // Timed as a learner's browser compiles the player, not as the tests' browser does.
  std::vector<std::string> argv{"/usr/bin/python3", PLAYER_RUFFLE_RUN, PLAYER_RUFFLE, movie.string(), "--size", "720,540",
                                "--tiered"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  if (testsupport::RunProgram(argv, &output) != 0) throw std::runtime_error("the web player run failed: " + output);
  return Json::parse(output);
}

void PlayerFirstSlideAndNext(benchmark::State& state)
{
  ScratchFolder folder;
  const std::string xml = QuizXml();
  const std::string pictures = Pictures(folder);
  const fs::path movie =
      player_test::BuildQuizMovie(folder, xml, PLAYER_TEST_CORE, fs::path(PLAYER_MODULES) / "skin.swf", pictures);
  // The web player's own start: a movie whose first frame traces one line; then the same with
  // the quiz's pictures exported as the quiz movie exports them.
  folder.write("ready.as", "trace(\"ready\");\n");
  const auto oneFrame = [&folder](const std::string& name, const std::string& objects) {
    return folder.write(name + ".swf",
                        player_test::Text(player_test::Compile(
                            folder, name + ".xml",
                            std::string(player_test::kMovie) + objects + "<layers><layer><frame index=\"0\">" +
                                player_test::ExportsOf(objects) +
                                "<actions><actionScript id=\"ready\" src=\"ready.as\"/><actionStop/></actions></frame>"
                                "</layer></layers></movie>")));
  };
  const fs::path ready = oneFrame("ready", "");
  const fs::path pictured = oneFrame("pictured", pictures);
  std::vector<double> firstSlide, afterLoad, reference, withPictures, nexts;
  for (auto _ : state) {
    const Json quiz = Play(movie, {"--until", "slide start"});
    const Json plain = Play(ready, {"--until", "ready"});
    const Json heavy = Play(pictured, {"--until", "ready"});
    firstSlide.push_back(quiz["firstTrace"].get<double>());
    afterLoad.push_back(firstSlide.back() - quiz["timings"][0].get<double>());
    reference.push_back(plain["firstTrace"].get<double>());
    withPictures.push_back(heavy["firstTrace"].get<double>());
    std::vector<std::string> walk{"--until", "slide " + std::to_string(kNexts + 1) + " ", "--press", "start"};
    for (int i = 0; i < kNexts; ++i) walk.insert(walk.end(), {"--press", "next"});
    const Json walked = Play(movie, walk);
    if (walked["steps"] != kNexts + 1) throw std::runtime_error("the learner's run stopped early: " + walked.dump());
    // After the load, the first click (Start), then each Next.
    const Json& timings = walked["timings"];
    for (std::size_t i = 2; i < timings.size(); ++i) nexts.push_back(timings[i].get<double>());
    state.SetIterationTime(firstSlide.back());
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["first_slide_s"] = median(firstSlide);
  state.counters["first_slide_after_load_s"] = median(afterLoad);
  state.counters["web_player_start_s"] = median(reference);
  state.counters["ratio"] = median(firstSlide) / median(reference);
  state.counters["web_player_start_with_pictures_s"] = median(withPictures);
  state.counters["ratio_to_pictures"] = median(firstSlide) / median(withPictures);
  state.counters["next_median_ms"] = 1000 * median(nexts);
  state.counters["next_max_ms"] = nexts.empty() ? 0.0 : 1000 * *std::max_element(nexts.begin(), nexts.end());
  state.counters["nexts"] = static_cast<double>(nexts.size());
  std::printf("%zu slides, quiz XML %zu kB, movie %ju kB: start slide %.3f s (%.3f s after the load), web player's own "
              "start %.3f s, ratio %.2f; its start on a movie of the quiz's %d pictures %.3f s, ratio to that %.2f; "
              "Next median %.1f ms, max %.1f ms of %zu\n",
              kSlides, xml.size() / 1024, static_cast<std::uintmax_t>(fs::file_size(movie) / 1024), median(firstSlide),
              median(afterLoad), median(reference), median(firstSlide) / median(reference), kPictures,
              median(withPictures), median(firstSlide) / median(withPictures), 1000 * median(nexts),
              state.counters["next_max_ms"].value, nexts.size());
}

// Each iteration loads the quiz and the two one-frame movies one after the other, so that all
// meet the same load.
BENCHMARK(PlayerFirstSlideAndNext)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
