// tessaly-automation: opens quizzes, generates their movies and shows the editor through the
// program's automation objects on the session bus. The bus starts the program when needed.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "client.h"

namespace {

namespace fs = std::filesystem;
using namespace automation_client;

const char kUsage[] =
    "usage: tessaly-automation skins\n"
    "       tessaly-automation open QUIZ [--title T] [--save OUT]\n"
    "       tessaly-automation generate-as2 QUIZ OUT\n"
    "       tessaly-automation generate-as3 QUIZ OUT [--width N] [--height N] [--fps N] [--autosize]\n"
    "                          [--init-code-file FILE] [--core PATH] [--skin PATH] [--factory NAME]\n"
    "                          [--preloader] [--html-connector]\n"
    "       tessaly-automation edit QUIZ\n";

struct UsageError {
  std::string text;
};

// The server takes absolute paths only; the user's are relative to where they stand.
std::string Absolute(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

// Options after the positional arguments: names with a value, and switches.
struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::map<std::string, bool> switches;
};

Options ParseOptions(const std::vector<std::string>& args, const std::vector<std::string>& valueNames,
                     const std::vector<std::string>& switchNames)
{
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      options.positional.push_back(arg);
      continue;
    }
    const std::string name = arg.substr(2);
    if (std::find(valueNames.begin(), valueNames.end(), name) != valueNames.end()) {
      if (i + 1 >= args.size()) throw UsageError{"--" + name + " needs a value"};
      options.values[name] = args[++i];
    } else if (std::find(switchNames.begin(), switchNames.end(), name) != switchNames.end()) {
      options.switches[name] = true;
    } else {
      throw UsageError{"unknown option " + arg};
    }
  }
  return options;
}

std::uint32_t Number(const Options& options, const std::string& name)
{
  const std::string& text = options.values.at(name);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) throw UsageError{"--" + name + " needs a number"};
  return value;
}

// Everything the client creates is released when the command ends.
class Session {
public:
  Session() : connection_(sdbus::createSessionBusConnection()), server_(*connection_, automation_dbus::kRootPath)
  {
    connection_->setMethodCallTimeout(UINT64_MAX);
  }
  ~Session()
  {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      try {
        server_.Release(*it);
      } catch (const sdbus::Error&) {
      }
    }
  }
  sdbus::IConnection& Connection() { return *connection_; }
  std::string CreateCore() { return Keep(server_.CreateCore()); }
  std::string CreateEditorDialog() { return Keep(server_.CreateEditorDialog()); }
  std::string CreateAs3GenerationSettings() { return Keep(server_.CreateAs3GenerationSettings()); }
  std::string Keep(const sdbus::ObjectPath& path)
  {
    made_.push_back(path);
    return path;
  }

private:
  std::unique_ptr<sdbus::IConnection> connection_;
  ServerProxy server_;
  std::vector<std::string> made_;
};

int Skins(const std::vector<std::string>& args)
{
  if (!args.empty()) throw UsageError{"skins takes no arguments"};
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  SkinsProxy skins(session.Connection(), session.Keep(core.GetSkins()));
  for (const auto& path : skins.GetItems()) {
    SkinProxy skin(session.Connection(), session.Keep(path));
    std::cout << skin.GetId() << '\t' << skin.GetName() << '\t' << skin.GetFactoryName() << '\n';
  }
  return 0;
}

int Open(const std::vector<std::string>& args)
{
  const Options options = ParseOptions(args, {"title", "save"}, {});
  if (options.positional.size() != 1) throw UsageError{"open takes one quiz"};
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  core.OpenQuiz(Absolute(options.positional[0]));
  QuizProxy quiz(session.Connection(), session.Keep(core.GetCurrentQuiz()));
  if (options.values.count("title")) quiz.SetTitle(options.values.at("title"));
  std::cout << "Path: " << quiz.GetPath() << '\n'
            << "Title: " << quiz.GetTitle() << '\n'
            << "Type: " << (quiz.GetQuizType() == 1 ? "survey" : "graded") << '\n'
            << "All questions editable: " << (quiz.GetAllQuestionsSupported() ? "yes" : "no") << '\n';
  if (options.values.count("save")) {
    const std::string out = Absolute(options.values.at("save"));
    quiz.Save(out);
    std::cout << "Saved " << out << '\n';
  }
  return 0;
}

int GenerateAs2(const std::vector<std::string>& args)
{
  if (args.size() != 2) throw UsageError{"generate-as2 takes a quiz and an output file"};
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  core.OpenQuiz(Absolute(args[0]));
  QuizProxy quiz(session.Connection(), session.Keep(core.GetCurrentQuiz()));
  const std::string out = Absolute(args[1]);
  CallAndWait(session.Connection(), quiz.getProxy(), bus::IQuiz_proxy::INTERFACE_NAME, "GenerateFlashQuizResources",
              [&](sdbus::MethodCall& call) { call << out; });
  std::cout << "Wrote " << out << '\n';
  return 0;
}

int GenerateAs3(const std::vector<std::string>& args)
{
  const Options options = ParseOptions(args, {"width", "height", "fps", "init-code-file", "core", "skin", "factory"},
                                       {"autosize", "preloader", "html-connector"});
  if (options.positional.size() != 2) throw UsageError{"generate-as3 takes a quiz and an output file"};
  std::string code;
  if (options.values.count("init-code-file")) {
    std::ifstream file(options.values.at("init-code-file"), std::ios::binary);
    if (!file) throw UsageError{"cannot read " + options.values.at("init-code-file")};
    std::ostringstream text;
    text << file.rdbuf();
    code = text.str();
  }
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  core.OpenQuiz(Absolute(options.positional[0]));
  QuizProxy quiz(session.Connection(), session.Keep(core.GetCurrentQuiz()));
  const std::string settingsPath = session.CreateAs3GenerationSettings();
  As3SettingsProxy settings(session.Connection(), settingsPath);
  if (options.values.count("width")) settings.SetWidth(Number(options, "width"));
  if (options.values.count("height")) settings.SetHeight(Number(options, "height"));
  if (options.values.count("fps")) settings.SetFrameRate(Number(options, "fps"));
  if (options.switches.count("autosize")) settings.SetAutoSize(true);
  if (options.values.count("init-code-file")) settings.SetInitializationCode(code);
  if (options.values.count("core")) settings.SetCoreModulePath(Absolute(options.values.at("core")));
  if (options.values.count("skin")) settings.SetSkinModulePath(Absolute(options.values.at("skin")));
  if (options.values.count("factory")) settings.SetSkinFactoryName(options.values.at("factory"));
  if (options.switches.count("preloader") || options.switches.count("html-connector")) {
    PluginsProxy plugins(session.Connection(), session.Keep(settings.GetPlugins()));
    if (options.switches.count("preloader")) plugins.SetShowPreloader(true);
    if (options.switches.count("html-connector")) plugins.SetUseHtmlConnector(true);
  }
  const std::string out = Absolute(options.positional[1]);
  const sdbus::ObjectPath settingsObject(settingsPath);
  CallAndWait(session.Connection(), quiz.getProxy(), bus::IQuiz_proxy::INTERFACE_NAME, "GenerateAs3Swf",
              [&](sdbus::MethodCall& call) { call << out << settingsObject; });
  std::cout << "Wrote " << out << '\n';
  return 0;
}

int Edit(const std::vector<std::string>& args)
{
  if (args.size() != 1) throw UsageError{"edit takes one quiz"};
  Session session;
  DialogProxy dialog(session.Connection(), session.CreateEditorDialog());
  // A server that ends (or crashes) with the window open would leave us waiting forever.
  bool serverGone = false;
  const sdbus::Slot watch = session.Connection().addMatch(
      std::string("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
          automation_dbus::kServiceName + "',arg2=''",
      [&](sdbus::Message&) { serverGone = true; });
  dialog.SetFile(Absolute(args[0]));
  dialog.ShowDialog(0);
  std::cout << "The editor is open; waiting for it to close." << std::endl;
  WaitUntil(session.Connection(), [&] { return dialog.closed.has_value() || serverGone; });
  if (!dialog.closed) throw sdbus::Error("org.freedesktop.DBus.Error.NoReply", "the program ended before the editor closed");
  std::cout << "OnCloseDialog " << *dialog.closed << '\n';
  return *dialog.closed;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "skins") return Skins(args);
    if (command == "open") return Open(args);
    if (command == "generate-as2") return GenerateAs2(args);
    if (command == "generate-as3") return GenerateAs3(args);
    if (command == "edit") return Edit(args);
    throw UsageError{"unknown command " + command};
  } catch (const UsageError& e) {
    std::cerr << "tessaly-automation: " << e.text << '\n' << kUsage;
    return 2;
  } catch (const sdbus::Error& e) {
    std::cerr << e.getName();
    if (!e.getMessage().empty()) std::cerr << ": " << e.getMessage();
    std::cerr << '\n';
    return 1;
  }
}
