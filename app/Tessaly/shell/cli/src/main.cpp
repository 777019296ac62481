// tessaly-automation: makes, opens, changes and publishes quizzes, copies skin pieces, keeps
// compression settings and shows the editor through the program's automation objects on the
// session bus. The bus starts the program when needed.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "arguments.h"
#include "client.h"
#include "json.h"

namespace {

using namespace automation_client;

constexpr char kProgram[] = "tessaly-automation";

// Everything the client creates is released when the command ends.
class Session {
public:
  // The server proxy is built on the connection, so connection_ has to stay declared before
  // server_. The same order makes the proxy go first when the session ends.
  Session() : connection_(sdbus::createSessionBusConnection()), server_(*connection_, automation_dbus::kRootPath)
  {
    // Lifts the library's default limit on waiting for a reply, so a slow call such as opening a
    // quiz is not cut off. A server that hangs therefore keeps the command waiting.
    connection_->setMethodCallTimeout(UINT64_MAX);
  }
  // Releases the objects newest first, so one obtained from another, such as a Core's quiz, goes
  // before its source. It also runs when a command throws, because main catches the exception.
  ~Session()
  {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      // Each release has its own try, so one that fails does not stop the others. An exception
      // must not leave a destructor, least of all while another is on its way to main.
      try {
        server_.Release(*it);
      } catch (const sdbus::Error&) {
      }
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Proxies built on this reference must end before the session does, so the commands declare
  // their Session ahead of their proxies.
  sdbus::IConnection& Connection() { return *connection_; }
  std::string CreateCore() { return Keep(server_.CreateCore()); }
  std::string CreateEditorDialog() { return Keep(server_.CreateEditorDialog()); }
  std::string CreateAs3GenerationSettings() { return Keep(server_.CreateAs3GenerationSettings()); }
  // Records a path for release and passes it on, so it can wrap the call that returned the path.
  // Duplicates are not filtered: a path kept twice is released twice.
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

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// The bus error of a member, or nothing when it answers.
template <typename Call>
std::optional<std::string> AnswerUnlessNotFound(Call&& call)
{
  // Only the not-found error becomes an empty result. Other bus errors are thrown again, so a lost
  // connection is not mistaken for a missing skin.
  try {
    return call();
  } catch (const sdbus::Error& error) {
    if (error.getName() != automation_dbus::kErrorNotFound) throw;
    return std::nullopt;
  }
}

// ---- compression settings ----

const std::vector<OptionSpec> kSettingsOptions = {
    {"load-from-file", true, {"settings-file"}},
    {"load-from-registry", true, {}},
    {"audio-bitrate", true, {}},
    {"jpeg-compression-quality", true, {}},
    {"image-compression-type", true, {}},
    {"video-compression-quality", true, {}},
    {"video-frame-rate", true, {}},
};

// Written by hand beside kSettingsOptions and shared by three commands. Nothing compares the two,
// so a new option has to be added to both.
const char kSettingsHelp[] =
    "Compression settings (each Core starts with the program's defaults):\n"
    "  --load-from-file FILE          read the settings file FILE first (--settings-file is the same)\n"
    "  --load-from-registry KEY       read them from KEY, \"HKEY_CURRENT_USER\\...\" or\n"
    "                                 \"HKEY_LOCAL_MACHINE\\...\" (below its \"Compression\" key)\n"
    "  --audio-bitrate N              MP3 bit rate in kbit/s: 32, 48, 64, 80, 96, 112, 128, 160,\n"
    "                                 192, 224, 256 or 320\n"
    "  --jpeg-compression-quality N   JPEG quality from 0 to 100\n"
    "  --image-compression-type TYPE  png, jpeg or smart\n"
    "  --video-compression-quality N  video bit rate in kbit/s\n"
    "  --video-frame-rate N           video frames per second\n";

// The position of a name is the number sent over the bus: png is 0, jpeg 1, smart 2. Reordering
// would change what is sent, and the two functions below count to 3 on their own, so a new name
// needs both changed.
const char* const kImageCompressionNames[] = {"png", "jpeg", "smart"};

// The match is exact, so "PNG" is refused, while "smart" is found at i = 2 and returns 2.
std::int32_t ImageCompressionType(const std::string& text)
{
  for (std::int32_t i = 0; i < 3; ++i)
    if (text == kImageCompressionNames[i]) return i;
  throw UsageError{"--image-compression-type is png, jpeg or smart, not \"" + text + "\""};
}

// A number outside the table is shown as itself: 2 gives "smart" and 7 gives "7". The range test
// also keeps an unknown value from indexing past the array.
std::string ImageCompressionName(std::int32_t type)
{
  return type >= 0 && type < 3 ? kImageCompressionNames[type] : std::to_string(type);
}

// What the settings options say, read before anything reaches the server.
struct SettingsChanges {
  // A wrong value is found here, before a Session exists and the bus has to start the program. An
  // option not given leaves its field empty and Apply skips it, so a given 0 still counts as a
  // value.
  explicit SettingsChanges(const Arguments& args)
  {
    // The server is another process with its own current folder, so a relative path has to be made
    // absolute on this side.
    if (const auto file = args.Optional("load-from-file")) loadFromFile = Absolute(*file);
    loadFromRegistry = args.Optional("load-from-registry");
    if (args.Has("audio-bitrate")) audioBitrate = args.Number("audio-bitrate");
    if (args.Has("jpeg-compression-quality")) jpegQuality = args.Number("jpeg-compression-quality");
    if (const auto type = args.Optional("image-compression-type")) imageType = ImageCompressionType(*type);
    if (args.Has("video-compression-quality")) videoQuality = args.Number("video-compression-quality");
    if (args.Has("video-frame-rate")) videoFrameRate = args.Number("video-frame-rate");
  }

  // Loads, then sets, in the order of the options' list.
  void Apply(Session& session, SettingsProxy& settings) const
  {
    // Loading comes before the setters so that single options win over loaded values, such as
    // --audio-bitrate 128 beside --load-from-file. With both sources given, the registry is read
    // second.
    if (loadFromFile) settings.LoadFromFile(*loadFromFile);
    if (loadFromRegistry) settings.LoadFromRegistry(*loadFromRegistry);
    CompressionProxy compression(session.Connection(), session.Keep(settings.GetCompression()));
    if (audioBitrate) compression.SetAudioBitrate(*audioBitrate);
    if (jpegQuality) compression.SetJpegCompressionQuality(*jpegQuality);
    if (imageType) compression.SetImageCompressionType(*imageType);
    if (videoQuality) compression.SetVideoCompressionQuality(*videoQuality);
    if (videoFrameRate) compression.SetVideoFrameRate(*videoFrameRate);
  }

  std::optional<std::string> loadFromFile;
  std::optional<std::string> loadFromRegistry;
  std::optional<std::uint32_t> audioBitrate;
  std::optional<std::uint32_t> jpegQuality;
  std::optional<std::int32_t> imageType;
  std::optional<std::uint32_t> videoQuality;
  std::optional<std::uint32_t> videoFrameRate;
};

// Shows what the server holds, not what the options said. The values are all fetched before the
// first one is printed, so a failing call leaves no partial output.
void PrintSettings(Session& session, SettingsProxy& settings, bool json)
{
  CompressionProxy compression(session.Connection(), session.Keep(settings.GetCompression()));
  const std::uint32_t audio = compression.GetAudioBitrate();
  const std::uint32_t jpeg = compression.GetJpegCompressionQuality();
  const std::string image = ImageCompressionName(compression.GetImageCompressionType());
  const std::uint32_t video = compression.GetVideoCompressionQuality();
  const std::uint32_t frameRate = compression.GetVideoFrameRate();
  if (json) {
    std::cout << JsonObject()
                     .Number("audioBitrate", audio)
                     .Number("jpegCompressionQuality", jpeg)
                     .String("imageCompressionType", image)
                     .Number("videoCompressionQuality", video)
                     .Number("videoFrameRate", frameRate)
                     .Text()
              << '\n';
    return;
  }
  std::cout << "Audio bitrate: " << audio << '\n'
            << "JPEG compression quality: " << jpeg << '\n'
            << "Image compression type: " << image << '\n'
            << "Video compression quality: " << video << '\n'
            << "Video frame rate: " << frameRate << '\n';
}

// ---- AS3 generation settings ----

const std::vector<OptionSpec> kAs3Options = {
    {"width", true, {}},
    {"height", true, {}},
    {"frame-rate", true, {"fps"}},
    {"auto-size", false, {"autosize"}},
    {"initialization-code-file", true, {"init-code-file"}},
    {"core-module-path", true, {"core"}},
    {"skin-module-path", true, {"skin"}},
    {"skin-factory-name", true, {"factory"}},
    {"show-preloader", false, {"preloader"}},
    {"use-html-connector", false, {"html-connector"}},
};

// The defaults named in the first line are the server's: As3Changes sends only what was given, so
// this text has to follow the server if they change.
const char kAs3Help[] =
    "AS3 generation settings (720 x 540 at 24 frames per second, no plug-ins unless told):\n"
    "  --width N, --height N          the movie's size in pixels\n"
    "  --frame-rate N                 frames per second (--fps)\n"
    "  --auto-size                    the movie sizes itself (--autosize)\n"
    "  --initialization-code-file F   ActionScript code for the main class, read from F\n"
    "                                 (--init-code-file)\n"
    "  --core-module-path PATH        the skin's core module (--core)\n"
    "  --skin-module-path PATH        the skin module (--skin)\n"
    "  --skin-factory-name NAME       the skin's factory class (--factory)\n"
    "  --show-preloader               use the preloader plug-in (--preloader)\n"
    "  --use-html-connector           use the HTML connector plug-in (--html-connector)\n";

// Returns the file byte for byte, since binary mode leaves line ends alone. The error names the
// path as the user typed it, not the absolute one.
std::string ReadTextFile(const std::string& path)
{
  std::ifstream file(Absolute(path), std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  // The test looks at file, not at text: inserting an empty file sets the fail bit of text, yet an
  // empty file is accepted and gives an empty string.
  if (!file || file.bad()) throw CallFailure{"cannot read " + path};
  return text.str();
}

// What the AS3 options say, read before anything reaches the server.
struct As3Changes {
  // Numbers and the code file are read at once, so an unreadable file fails before the server is
  // touched. Flags and the factory name need no conversion and stay in args_ for Make.
  explicit As3Changes(const Arguments& args) : args_(args)
  {
    // Only options that were given get an entry, so the count calls in Make tell given from
    // absent.
    for (const char* name : {"width", "height", "frame-rate"})
      if (args.Has(name)) numbers_[name] = args.Number(name);
    if (const auto file = args.Optional("initialization-code-file")) code_ = ReadTextFile(*file);
    if (const auto core = args.Optional("core-module-path")) corePath_ = Absolute(*core);
    if (const auto skin = args.Optional("skin-module-path")) skinPath_ = Absolute(*skin);
  }

  // A new AS3 settings object of the server with these values.
  std::string Make(Session& session) const
  {
    // CreateAs3GenerationSettings has already kept this path, so callers must not Keep the
    // returned one again.
    const std::string path = session.CreateAs3GenerationSettings();
    As3SettingsProxy settings(session.Connection(), path);
    if (numbers_.count("width")) settings.SetWidth(numbers_.at("width"));
    if (numbers_.count("height")) settings.SetHeight(numbers_.at("height"));
    if (numbers_.count("frame-rate")) settings.SetFrameRate(numbers_.at("frame-rate"));
    // A flag can only switch its setting on; without it the server's own value stays.
    if (args_.Has("auto-size")) settings.SetAutoSize(true);
    if (code_) settings.SetInitializationCode(*code_);
    if (corePath_) settings.SetCoreModulePath(*corePath_);
    if (skinPath_) settings.SetSkinModulePath(*skinPath_);
    if (const auto factory = args_.Optional("skin-factory-name")) settings.SetSkinFactoryName(*factory);
    // The plug-ins object is fetched only when a flag needs it, which saves a call and an object
    // to release.
    if (args_.Has("show-preloader") || args_.Has("use-html-connector")) {
      PluginsProxy plugins(session.Connection(), session.Keep(settings.GetPlugins()));
      if (args_.Has("show-preloader")) plugins.SetShowPreloader(true);
      if (args_.Has("use-html-connector")) plugins.SetUseHtmlConnector(true);
    }
    return path;
  }

private:
  // A reference, so the Arguments must outlive this object. They belong to Run and last until the
  // command returns.
  const Arguments& args_;
  std::map<std::string, std::uint32_t> numbers_;
  std::optional<std::string> code_;
  std::optional<std::string> corePath_;
  std::optional<std::string> skinPath_;
};

// ---- quizzes ----

void PrintQuiz(QuizProxy& quiz, bool json, const std::optional<std::string>& saved)
{
  const std::string path = quiz.GetPath();
  const std::string title = quiz.GetTitle();
  // Mirrors the 1 for survey and 0 for graded that New sends; a number other than 1 shows as
  // graded.
  const std::string type = quiz.GetQuizType() == 1 ? "survey" : "graded";
  const bool editable = quiz.GetAllQuestionsSupported();
  const bool interruption = quiz.GetAllowInterruption();
  const bool screenshot = quiz.GetHasScreenshot();
  // A quiz may name a skin that is not installed.
  const std::optional<std::string> skin = AnswerUnlessNotFound([&] { return quiz.GetCurrentSkinId(); });
  const std::string module = quiz.GetDefaultSkinModuleId();
  if (json) {
    JsonObject object;
    object.String("path", path)
        .String("title", title)
        .String("quizType", type)
        .Truth("allQuestionsSupported", editable)
        .Truth("allowInterruption", interruption)
        .Truth("hasScreenshot", screenshot);
    // The member stays in the object as null, so scripts can rely on finding it.
    if (skin)
      object.String("currentSkinId", *skin);
    else
      object.Null("currentSkinId");
    object.String("defaultSkinModuleId", module);
    if (saved) object.String("saved", *saved);
    std::cout << object.Text() << '\n';
    return;
  }
  std::cout << "Path: " << path << '\n'
            << "Title: " << title << '\n'
            << "Type: " << type << '\n'
            << "All questions editable: " << YesNo(editable) << '\n'
            << "Interruption allowed: " << YesNo(interruption) << '\n'
            << "Screenshot: " << YesNo(screenshot) << '\n'
            << "Skin: " << (skin ? *skin : std::string("(not installed)")) << '\n'
            << "Skin module: " << module << '\n';
  if (saved) std::cout << "Saved " << *saved << '\n';
}

// A Core with the quiz of that absolute path open, and its Quiz object.
struct OpenedQuiz {
  // The quiz proxy can only be built after OpenQuiz, once its object path is known, so quiz is an
  // optional filled in here. After the constructor it holds a value, and the commands dereference
  // it unchecked.
  OpenedQuiz(Session& session, const std::string& file) : core(session.Connection(), session.CreateCore(), std::cout)
  {
    core.OpenQuiz(file);
    quiz.emplace(session.Connection(), session.Keep(core.GetCurrentQuiz()));
  }
  // The generating commands reach the Core's settings through it, and it prints their events, so
  // it must live until the generation ends.
  CoreProxy core;
  std::optional<QuizProxy> quiz;
};

// ---- the commands ----

int Skins(const Arguments& args)
{
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  SkinsProxy skins(session.Connection(), session.Keep(core.GetSkins()));
  std::vector<std::string> items;
  for (const auto& path : skins.GetItems()) {
    SkinProxy skin(session.Connection(), session.Keep(path));
    const std::string id = skin.GetId();
    const std::string name = skin.GetName();
    const std::string factory = skin.GetFactoryName();
    if (args.Has("json"))
      items.push_back(JsonObject().String("id", id).String("name", name).String("factoryName", factory).Text());
    else
      std::cout << id << '\t' << name << '\t' << factory << '\n';
  }
  if (args.Has("json")) std::cout << JsonArray(items) << '\n';
  return 0;
}

// The skin of that identifier among the Core's.
std::string FindSkin(Session& session, CoreProxy& core, const std::string& id)
{
  SkinsProxy skins(session.Connection(), session.Keep(core.GetSkins()));
  for (const auto& path : skins.GetItems()) {
    SkinProxy skin(session.Connection(), session.Keep(path));
    if (skin.GetId() == id) return path;
  }
  // Leads to exit status 1, not 2, since only the server's list can show that the id is unknown.
  throw CallFailure{"no installed skin has the id \"" + id + "\" (tessaly-automation skins lists them)"};
}

int SaveSkinModule(const Arguments& args)
{
  // The option table does not mark an option as required, so the command itself has to insist on
  // it, before the server is involved.
  if (!args.Has("swf-version")) throw UsageError{"save-skin-module needs --swf-version"};
  const std::uint32_t version = args.Number("swf-version");
  // Index 1 exists because Run has already checked the number of arguments against the table,
  // which asks for exactly two here.
  const std::string out = Absolute(args.Positional()[1]);
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  SkinProxy skin(session.Connection(), FindSkin(session, core, args.Positional()[0]));
  skin.SaveSkinModule(out, version, args.Optional("module-id").value_or(""));
  // Reached only when the call did not throw, so a failed copy does not report a written file.
  std::cout << "Wrote " << out << '\n';
  return 0;
}

// Takes the same steps as SaveSkinModule without a module id, so a change to the checks or the
// lookup there may be needed here too.
int SaveCoreModule(const Arguments& args)
{
  if (!args.Has("swf-version")) throw UsageError{"save-core-module needs --swf-version"};
  const std::uint32_t version = args.Number("swf-version");
  const std::string out = Absolute(args.Positional()[1]);
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  SkinProxy skin(session.Connection(), FindSkin(session, core, args.Positional()[0]));
  skin.SaveCoreModule(out, version);
  std::cout << "Wrote " << out << '\n';
  return 0;
}

int New(const Arguments& args)
{
  const std::string type = args.Optional("quiz-type").value_or("graded");
  // Checked by name because the conversion below would silently turn another word into graded.
  if (type != "graded" && type != "survey") throw UsageError{"--quiz-type is graded or survey, not \"" + type + "\""};
  const std::string file = Absolute(args.Positional()[0]);
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  // "survey" goes out as 1 and "graded" as 0, matching how PrintQuiz reads the type back.
  core.CreateNewQuizOfType(file, type == "survey" ? 1 : 0);
  QuizProxy quiz(session.Connection(), session.Keep(core.GetCurrentQuiz()));
  if (const auto title = args.Optional("title")) {
    // The creating call takes no title, so the title is set afterwards and needs a save of its own
    // to reach the file.
    quiz.SetTitle(*title);
    quiz.Save("");
  }
  PrintQuiz(quiz, args.Has("json"), std::nullopt);
  return 0;
}

int Open(const Arguments& args)
{
  // Paths first: a command line that cannot be met does not start the server.
  const std::string file = Absolute(args.Positional()[0]);
  // The path to save to; empty means the quiz is only shown. --save alone gives its own path,
  // --title alone the quiz's path, and both together the --save path.
  std::optional<std::string> out;
  if (const auto save = args.Optional("save")) out = Absolute(*save);
  Session session;
  OpenedQuiz opened(session, file);
  QuizProxy& quiz = *opened.quiz;
  if (const auto title = args.Optional("title")) {
    quiz.SetTitle(*title);
    // A new title lasts only in a file: the quiz's own unless told otherwise.
    if (!out) out = quiz.GetPath();
  }
  // Saving follows the title change so that the file gets the new title, and the printout comes
  // after both.
  if (out) quiz.Save(*out);
  PrintQuiz(quiz, args.Has("json"), out);
  return 0;
}

int Screenshot(const Arguments& args)
{
  const std::string file = Absolute(args.Positional()[0]);
  std::optional<std::string> out;
  if (args.Positional().size() > 1) out = Absolute(args.Positional()[1]);
  Session session;
  OpenedQuiz opened(session, file);
  const bool has = opened.quiz->GetHasScreenshot();
  // Asked for even when has is false: the outcome is then the server's to decide, and an error
  // ends the command before anything is printed.
  if (out) opened.quiz->ExtractScreenshot(*out);
  if (args.Has("json")) {
    JsonObject object;
    object.Truth("hasScreenshot", has);
    if (out) object.String("written", *out);
    std::cout << object.Text() << '\n';
  } else {
    std::cout << "Screenshot: " << YesNo(has) << '\n';
    if (out) std::cout << "Wrote " << *out << '\n';
  }
  return 0;
}

int Settings(const Arguments& args)
{
  const SettingsChanges changes(args);
  std::optional<std::string> file;
  if (const auto save = args.Optional("save-to-file")) file = Absolute(*save);
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  SettingsProxy settings(session.Connection(), session.Keep(core.GetSettings()));
  // Changes come first, then the saves, so that what is stored includes them. The printout is last
  // and shows what the server holds in the end.
  changes.Apply(session, settings);
  if (file) settings.SaveToFile(*file);
  if (const auto key = args.Optional("save-to-registry")) settings.SaveToRegistry(*key);
  PrintSettings(session, settings, args.Has("json"));
  return 0;
}

int GenerateAs2(const Arguments& args)
{
  const std::string file = Absolute(args.Positional()[0]);
  const std::string out = Absolute(args.Positional()[1]);
  const SettingsChanges changes(args);
  Session session;
  OpenedQuiz opened(session, file);
  // These are the settings of the Core that opened the quiz, and they must be applied before the
  // generation starts.
  SettingsProxy settings(session.Connection(), session.Keep(opened.core.GetSettings()));
  changes.Apply(session, settings);
  // Called by name through CallAndWait, not through the proxy's own method, so that the Core's
  // events are printed during the run and before "Wrote". The lambda adds the single argument, the
  // output path.
  CallAndWait(session.Connection(), opened.quiz->getProxy(), bus::IQuiz_proxy::INTERFACE_NAME,
              "GenerateFlashQuizResources", [&](sdbus::MethodCall& call) { call << out; });
  std::cout << "Wrote " << out << '\n';
  return 0;
}

int GenerateAs3(const Arguments& args)
{
  const std::string file = Absolute(args.Positional()[0]);
  const std::string out = Absolute(args.Positional()[1]);
  const SettingsChanges changes(args);
  const As3Changes as3(args);
  Session session;
  OpenedQuiz opened(session, file);
  SettingsProxy settings(session.Connection(), session.Keep(opened.core.GetSettings()));
  changes.Apply(session, settings);
  // Wrapped as an ObjectPath so it is sent with the D-Bus type for object paths; a plain
  // std::string would go out as a string and change the call's signature.
  const sdbus::ObjectPath settingsObject(as3.Make(session));
  CallAndWait(session.Connection(), opened.quiz->getProxy(), bus::IQuiz_proxy::INTERFACE_NAME, "GenerateAs3Swf",
              [&](sdbus::MethodCall& call) { call << out << settingsObject; });
  std::cout << "Wrote " << out << '\n';
  return 0;
}

int As3Settings(const Arguments& args)
{
  const As3Changes as3(args);
  Session session;
  // Make is also what generate-as3 uses, so the same options give the same values there. No Core
  // or quiz is needed to read them back.
  As3SettingsProxy settings(session.Connection(), as3.Make(session));
  PluginsProxy plugins(session.Connection(), session.Keep(settings.GetPlugins()));
  const std::uint32_t width = settings.GetWidth();
  const std::uint32_t height = settings.GetHeight();
  const std::uint32_t frameRate = settings.GetFrameRate();
  const bool autoSize = settings.GetAutoSize();
  const std::string code = settings.GetInitializationCode();
  const std::string core = settings.GetCoreModulePath();
  const std::string skin = settings.GetSkinModulePath();
  const std::string factory = settings.GetSkinFactoryName();
  const bool preloader = plugins.GetShowPreloader();
  const bool connector = plugins.GetUseHtmlConnector();
  if (args.Has("json")) {
    // The plug-ins go in through Raw because they are finished JSON; String would quote and escape
    // them into a text.
    std::cout << JsonObject()
                     .Number("width", width)
                     .Number("height", height)
                     .Number("frameRate", frameRate)
                     .Truth("autoSize", autoSize)
                     .String("initializationCode", code)
                     .String("coreModulePath", core)
                     .String("skinModulePath", skin)
                     .String("skinFactoryName", factory)
                     .Raw("plugins", JsonObject()
                                         .Truth("showPreloader", preloader)
                                         .Truth("useHtmlConnector", connector)
                                         .Text())
                     .Text()
              << '\n';
    return 0;
  }
  // The text form gives only the size of the initialization code, which may span many lines; the
  // JSON form carries all of it.
  std::cout << "Width: " << width << '\n'
            << "Height: " << height << '\n'
            << "Frame rate: " << frameRate << '\n'
            << "Auto size: " << YesNo(autoSize) << '\n'
            << "Initialization code: " << code.size() << " bytes\n"
            << "Core module path: " << core << '\n'
            << "Skin module path: " << skin << '\n'
            << "Skin factory name: " << factory << '\n'
            << "Show preloader: " << YesNo(preloader) << '\n'
            << "Use HTML connector: " << YesNo(connector) << '\n';
  return 0;
}

int EnginePaths(const Arguments& args)
{
  std::optional<std::string> vellocPath;
  std::optional<std::string> tarnPath;
  if (const auto path = args.Optional("velloc-dll-path")) vellocPath = Absolute(*path);
  if (const auto path = args.Optional("tarn-dll-path")) tarnPath = Absolute(*path);
  Session session;
  CoreProxy core(session.Connection(), session.CreateCore(), std::cout);
  // The setters run before the getters, so the output shows what the server holds after the
  // change, including an engine not named on the command line.
  if (vellocPath) core.SetVellocDllPath(*vellocPath);
  if (tarnPath) core.SetTarnDllPath(*tarnPath);
  const std::string velloc = core.GetVellocDllPath();
  const std::string tarn = core.GetTarnDllPath();
  if (args.Has("json"))
    std::cout << JsonObject().String("vellocDllPath", velloc).String("tarnDllPath", tarn).Text() << '\n';
  else
    std::cout << "SWF engine: " << velloc << '\n' << "AS3 engine: " << tarn << '\n';
  return 0;
}

int Edit(const Arguments& args)
{
  const std::string file = Absolute(args.Positional()[0]);
  std::optional<std::string> skinsFolder;
  if (const auto folder = args.Optional("skins-directory")) skinsFolder = Absolute(*folder);
  Session session;
  // The proxy exists before the window is shown, so it is already there to receive the close
  // signal.
  DialogProxy dialog(session.Connection(), session.CreateEditorDialog());
  // A server that ends (or crashes) with the window open would leave us waiting forever.
  bool serverGone = false;
  // The bus daemon sends this signal itself, so it arrives even when the server has crashed. The
  // rule picks the service's name (arg0) losing its owner (arg2 is the new one). The slot must
  // stay in scope, since destroying it removes the match, and it goes before serverGone, which the
  // handler refers to.
  const sdbus::Slot watch = session.Connection().addMatch(
      std::string("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
          automation_dbus::kServiceName + "',arg2=''",
      [&](sdbus::Message&) { serverGone = true; });
  if (const auto title = args.Optional("title")) dialog.SetTitle(*title);
  if (const auto title = args.Optional("preview-title")) dialog.SetPreviewTitle(*title);
  if (skinsFolder) dialog.SetSkinsDirectory(*skinsFolder);
  dialog.SetFile(file);
  dialog.ShowDialog(0);
  // Goes to standard error so that standard output carries only the result.
  std::cerr << "The editor is open; waiting for it to close." << std::endl;
  WaitUntil(session.Connection(), [&] { return dialog.closed.has_value() || serverGone; });
  // The dialog's result counts first: if the editor closed and the server ended right after,
  // closed has a value and nothing is thrown.
  if (!dialog.closed) throw CallFailure{"the program ended before the editor closed"};
  // The editor's result: 1 when the quiz was saved, 2 when it was not; 100 and above say
  // that the window could not start.
  switch (*dialog.closed) {
    // Closing without saving is a normal outcome too and also gives status 0, so scripts have to
    // read the word.
    case 1: std::cout << "saved\n"; return 0;
    case 2: std::cout << "not saved\n"; return 0;
    default: throw CallFailure{"the editor window could not start (code " + std::to_string(*dialog.closed) + ")"};
  }
}

// ---- the table of commands ----

struct Command {
  const char* name;
  const char* synopsis;
  const char* summary;
  // A std::string, unlike the texts above it, because several entries join shared option help into
  // it at run time.
  std::string help;
  std::vector<OptionSpec> options;
  // Both bounds are inclusive and checked by Run, so a command can index Positional() up to
  // minArguments - 1 without a test.
  std::size_t minArguments;
  std::size_t maxArguments;
  // Returns the exit status; failures are thrown, and main turns them into a status.
  std::function<int(const Arguments&)> run;
};

// Takes the first list by value and appends to that copy, so the shared option tables stay as they
// are. Duplicate names are not filtered out.
std::vector<OptionSpec> Join(std::vector<OptionSpec> options, const std::vector<OptionSpec>& more)
{
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

const OptionSpec kJson{"json", false, {}};

const std::vector<Command>& Commands()
{
  // Built on first use and kept until the program ends, so pointers to entries, such as main's
  // running, stay valid. The first use comes from main, when the option lists above are already
  // initialised.
  static const std::vector<Command> commands = {
      {"skins", "skins [--json]", "list the installed skins: id, name and factory",
       "Lists the skins the program publishes with, one line each: the id, the name and the\n"
       "factory name, separated by tabs.\n\n"
       "  --json   an array of objects with \"id\", \"name\" and \"factoryName\"\n",
       {kJson}, 0, 0, Skins},
      {"save-skin-module", "save-skin-module SKIN OUT --swf-version N [--module-id ID]",
       "copy a skin module of an installed skin",
       "Copies the skin module of the skin whose id is SKIN for SWF version N to OUT: the module\n"
       "ID, or the skin's first one for that version.\n",
       {{"swf-version", true, {}}, {"module-id", true, {}}}, 2, 2, SaveSkinModule},
      {"save-core-module", "save-core-module SKIN OUT --swf-version N", "copy the core module of an installed skin",
       "Copies the core module of the skin whose id is SKIN for SWF version N to OUT.\n",
       {{"swf-version", true, {}}}, 2, 2, SaveCoreModule},
      {"new", "new QUIZ [--quiz-type graded|survey] [--title TITLE] [--json]", "make a new, empty quiz file",
       "Makes QUIZ a new quiz file without questions, replacing a file of that name, and prints\n"
       "it as \"open\" does.\n\n"
       "  --quiz-type TYPE   graded (the default) or survey\n"
       "  --title TITLE      its title\n"
       "  --json             the quiz as a JSON object (see \"open\")\n",
       {{"quiz-type", true, {}}, {"title", true, {}}, kJson}, 1, 1, New},
      {"open", "open QUIZ [--title TITLE] [--save OUT] [--json]", "show a quiz; change its title",
       "Opens QUIZ and prints its path, title, type, whether this edition's editor makes all of\n"
       "its questions, whether it may be interrupted, whether it has a screenshot, its skin and\n"
       "its skin module.\n\n"
       "  --title TITLE   give it this title and save it: into its own file, or OUT\n"
       "  --save OUT      save it as OUT (the quiz file itself stays as it was)\n"
       "  --json          an object with \"path\", \"title\", \"quizType\", \"allQuestionsSupported\",\n"
       "                  \"allowInterruption\", \"hasScreenshot\", \"currentSkinId\" (null when the\n"
       "                  quiz's skin is not installed), \"defaultSkinModuleId\" and \"saved\"\n",
       {{"title", true, {}}, {"save", true, {}}, kJson}, 1, 1, Open},
      {"screenshot", "screenshot QUIZ [OUT] [--json]", "say whether a quiz has a screenshot; extract it",
       "Says whether QUIZ carries a screenshot, and with OUT writes it there.\n\n"
       "  --json   an object with \"hasScreenshot\" and \"written\"\n",
       {kJson}, 1, 2, Screenshot},
      {"settings", "settings [SETTINGS] [--save-to-file FILE] [--save-to-registry KEY] [--json]",
       "read, change and keep compression settings",
       std::string("Prints the compression settings after the options below: the program's defaults\n"
                   "when none is given.\n\n") +
           kSettingsHelp +
           "  --save-to-file FILE            write them to the settings file FILE\n"
           "  --save-to-registry KEY         write them below KEY (HKEY_CURRENT_USER only)\n"
           "  --json                         an object with \"audioBitrate\", \"jpegCompressionQuality\",\n"
           "                                 \"imageCompressionType\", \"videoCompressionQuality\" and\n"
           "                                 \"videoFrameRate\"\n",
       Join({{"save-to-file", true, {}}, {"save-to-registry", true, {}}, kJson}, kSettingsOptions), 0, 0, Settings},
      {"generate-as2", "generate-as2 QUIZ OUT [SETTINGS]", "publish the AS2 resource movie of a quiz",
       std::string("Generates the AS2 resource movie of QUIZ into OUT with the compression settings the\n"
                   "options give, printing the program's events as they come.\n\n") +
           kSettingsHelp,
       kSettingsOptions, 2, 2, GenerateAs2},
      {"generate-as3", "generate-as3 QUIZ OUT [AS3 SETTINGS] [SETTINGS]", "publish a quiz as an AS3 movie",
       std::string("Generates QUIZ as an AS3 movie into OUT, printing the program's events as they come.\n\n") +
           kAs3Help + "\n" + kSettingsHelp,
       Join(kAs3Options, kSettingsOptions), 2, 2, GenerateAs3},
      {"as3-settings", "as3-settings [AS3 SETTINGS] [--json]", "show the AS3 generation settings",
       std::string("Prints the AS3 generation settings that generate-as3 would use with the same options.\n\n") +
           kAs3Help +
           "  --json   an object with \"width\", \"height\", \"frameRate\", \"autoSize\",\n"
           "           \"initializationCode\", \"coreModulePath\", \"skinModulePath\", \"skinFactoryName\"\n"
           "           and \"plugins\" (\"showPreloader\", \"useHtmlConnector\")\n",
       Join(kAs3Options, {kJson}), 0, 0, As3Settings},
      {"engine-paths", "engine-paths [--velloc-dll-path PATH] [--tarn-dll-path PATH] [--json]",
       "show or set the engines the server publishes with",
       "Prints the SWF engine and the AS3 engine that the server's process publishes with, after\n"
       "setting them: only files of the installation folder are taken. They last as long as the\n"
       "server runs.\n\n"
       "  --json   an object with \"vellocDllPath\" and \"tarnDllPath\"\n",
       {{"velloc-dll-path", true, {}}, {"tarn-dll-path", true, {}}, kJson}, 0, 0, EnginePaths},
      {"edit", "edit QUIZ [--title TITLE] [--preview-title TITLE] [--skins-directory DIR]",
       "open the editor window and wait until it closes",
       "Opens QUIZ in the editor window (the server needs a display) and waits until the user\n"
       "closes it; then prints \"saved\" or \"not saved\".\n\n"
       "  --title TITLE            the window's title\n"
       "  --preview-title TITLE    the title of its previews\n"
       "  --skins-directory DIR    kept with the window for its client\n",
       {{"title", true, {}}, {"preview-title", true, {}}, {"skins-directory", true, {}}}, 1, 1, Edit},
  };
  return commands;
}

const Command* FindCommand(const std::string& name)
{
  for (const Command& command : Commands())
    if (name == command.name) return &command;
  return nullptr;
}

void PrintUsage(std::ostream& out)
{
  out << "usage: " << kProgram << " COMMAND [ARGUMENTS]\n"
      << "       " << kProgram << " help [COMMAND]\n\n"
      << "Drives the program's automation objects on the session bus, which starts the program\n"
         "when needed. Paths may be relative to the current folder.\n\n"
         "Commands:\n";
  for (const Command& command : Commands()) {
    std::string name = command.name;
    // Pads to a column of 18: "open" gets 14 spaces, and the 16 characters of "save-skin-module"
    // leave two. A name longer than 18 would be cut.
    name.resize(18, ' ');
    out << "  " << name << command.summary << '\n';
  }
  out << "\nExit status: 0 when the command did what it says, 1 when a call failed (the reason is\n"
         "on standard error, one line), 2 for a wrong command line.\n";
}

void PrintCommandHelp(const Command& command, std::ostream& out)
{
  out << "usage: " << kProgram << ' ' << command.synopsis << "\n\n" << command.help;
}

// Settles the general help forms first, then finds the command, parses its words and checks their
// number. running is set as soon as the lookup is done, so main can name the command when
// something later throws.
int Run(const std::vector<std::string>& argv, const Command*& running)
{
  // A bare call counts as a wrong command line, with usage on standard error and status 2; help
  // that was asked for goes to standard output with 0.
  if (argv.empty()) {
    PrintUsage(std::cerr);
    return 2;
  }
  const std::string& first = argv[0];
  if (first == "--help" || first == "-h") {
    PrintUsage(std::cout);
    return 0;
  }
  if (first == "help") {
    if (argv.size() == 1) {
      PrintUsage(std::cout);
      return 0;
    }
    const Command* command = FindCommand(argv[1]);
    // running is still null here, so main's hint points to the general help.
    if (command == nullptr || argv.size() > 2) throw UsageError{"help takes one command of those it lists"};
    PrintCommandHelp(*command, std::cout);
    return 0;
  }
  running = FindCommand(first);
  if (running == nullptr) throw UsageError{"unknown command " + first};
  const Arguments args(std::vector<std::string>(argv.begin() + 1, argv.end()), running->options);
  // Tested before the argument count, so "open --help" works without naming a quiz.
  if (args.Help()) {
    PrintCommandHelp(*running, std::cout);
    return 0;
  }
  const std::size_t count = args.Positional().size();
  // For screenshot the bounds are 1 and 2, so none or three arguments are refused with its
  // synopsis.
  if (count < running->minArguments || count > running->maxArguments)
    throw UsageError{std::string("usage: ") + kProgram + " " + running->synopsis};
  return running->run(args);
}

}  // namespace

int main(int argc, char** argv)
{
  // Declared outside the try so that the handlers can read it; null until a command is recognised.
  const Command* running = nullptr;
  const auto fail = [](const std::string& text) {
    std::cerr << kProgram << ": " << OneLine(text) << std::endl;
    return 1;
  };
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc), running);
  } catch (const UsageError& error) {
    // Points to the help of the command in use, for instance 'tessaly-automation help open', or to
    // the general help when none was recognised.
    std::cerr << kProgram << ": " << error.text << '\n'
              << "Try '" << kProgram << " help" << (running != nullptr ? std::string(" ") + running->name : "")
              << "'." << std::endl;
    return 2;
  } catch (const CallFailure& failure) {
    return fail(failure.text);
  } catch (const sdbus::Error& error) {
    // This handler has to stand before the one for std::exception, from which sdbus::Error
    // derives; otherwise the error's D-Bus name would be lost.
    return fail(error.getName() + ": " + error.getMessage());
  } catch (const std::exception& error) {
    return fail(error.what());
  } catch (...) {
    // Gives anything else that is thrown the same ending, a message and status 1, instead of
    // letting it terminate the program.
    return fail("unknown failure");
  }
}
