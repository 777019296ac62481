// The destinations that hand a publish on, as the author meets them: the uploader's command
// line and the files it is given for FTP and e-mail, and the online publish with the real
// service client against a scripted TLS server on 127.0.0.1, run through the progress
// dialog's timers.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <internet/transfer.h>
#include <kmtutils/text.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/core.h>
#include <libpxonline/online_exception.h>
#include <libtvonline/account_url.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>
#include <testsupport/environment_guard.h>
#include <testsupport/ftp_server.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <testsupport/scripted_server.h>
#include <testsupport/test_certificates.h>
#include <ui/fake_event_pump.h>
#include <ui/fake_message_box.h>
#include <ui/fake_timers.h>
#include <ui/message_box.h>
#include <ui/opener.h>
#include <win32/constants.h>

#include "publish/ftp_account_settings.h"
#include "publish/online_settings.h"
#include "publish/progress_dialog.h"
#include "publish/publish_dialog_views.h"
#include "publish/publish_progress_manager.h"
#include "publish/publisher.h"
#include "publish/settings_standalone.h"
#include "publish/swf_generator.h"
#include "publish/uploading_settings.h"
#include "publish_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ScratchFolder;
using testsupport::ScriptedAnswer;
using testsupport::ScriptedServer;

// Gives the form in which a text reaches the uploader: four hex digits for a UTF-16 unit, so "a"
// becomes "0061". The tests below build their expected arguments with it, while UploaderArguments
// checks MakeUploaderArguments against literal strings and so does not depend on this helper.
std::string Hex(const std::wstring& text) { return kmtutils::EncodeUtf8(kmtutils::ToUnicodeEscapes(text)); }

// Pins the argument layout with literals. The digits of a unit run from high to low (U+00E9 gives
// 00E9), and a character beyond the 16-bit range becomes its surrogate pair (U+1D11E gives D834
// DD1E). An empty text still yields an empty argument, so the texts after it keep their positions.
TEST(UploaderArguments, ModeThenEachTextAsUtf16Hex)
{
  const struct {
    int mode;
    std::vector<std::wstring> texts;
    std::vector<std::string> arguments;
  } cases[] = {
      {0, {L"C:\\a"}, {"0", "0043003A005C0061"}},
      {1, {L"a", L"", L"b"}, {"1", "0061", "", "0062"}},
      {0, {L"\u00e9\U0001D11E"}, {"0", "00E9D834DD1E"}},
      {1, {}, {"1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(publish::MakeUploaderArguments(c.mode, c.texts), c.arguments);
}

// The box and label texts that the assertions below compare against. Names in braces are filled in
// at run time: code 7 with the message "Quota reached" must come out as "Server error 7: Quota
// reached". Changing a text here means changing the expected text in the cases as well.
const char kDestinationMessages[] =
    "<message id=\"IDS_QUIZ_ERROR_PUBLISHING\">Publishing error</message>"
    "<message id=\"IDS_QUIZ_CONVERT_ERROR\">The quiz could not be converted</message>"
    "<message id=\"IDS_SPECIFY_FTP\">Please add an FTP account.</message>"
    "<message id=\"IDS_EMAIL_TITLE_QUIZ\">A quiz for you</message>"
    "<message id=\"IDS_QUIZ_ERROR_STARTING_UPLOADER\">Cannot start the uploader {PROGRAM}.</message>"
    "<message id=\"IDC_ONLINE_BAD_LOGIN_PASSWORD_URL\">Wrong login</message>"
    "<message id=\"IDC_ONLINE_SERVER_ERROR\">Server error {CODE}: {MESSAGE}</message>"
    "<message id=\"IDC_ONLINE_NETWORK_ERROR\">Network error {CODE}</message>"
    "<message id=\"IDC_ONLINE_REGISTER_PRESENTATION\">Registering</message>"
    "<message id=\"IDC_ONLINE_UPLOAD_PRESENTATION\">Uploading</message>"
    "<message id=\"IDC_ONLINE_UPLOAD_PRESENTATION_PROGRESS\">Uploading...</message>";

// A generator that leaves a small movie and a resource file, as the real ones do.
class CFakeGenerator : public publish::ISwfGenerator {
public:
  // The movie takes whatever name the caller passes, and the image goes into a "data" folder
  // beside it. The upload lists and ZIP listings further down expect just these two files, so
  // another file written here would change them.
  bool Generate(const std::wstring& outputFile, libLumbrel::IQuizResourceConversionListener*,
                const libLumbrel::ICustomBuildStepListeners*) override
  {
    const fs::path out(outputFile);
    // The explicit length is needed because the literal contains zero bytes. Built from the
    // pointer alone, the string would end after five bytes instead of eight.
    publish_tests::WriteFile(out, std::string("FWS\x08\x20\x00\x00\x00", 8));
    publish_tests::WriteFile(out.parent_path() / "data" / "img1.png", "png");
    return true;
  }
  void GenerateMovie(std::vector<unsigned char>&, const std::wstring&, const std::wstring&,
                     const publish::ISwfGenerator::CQuizPlugins&, libLumbrel::IQuizResourceConversionListener*,
                     const libLumbrel::ICustomBuildStepListeners*) override
  {
  }
  unsigned GetSkinModuleVersion() const override { return 8; }
  unsigned GetCoreModuleVersion() const override { return 8; }
};

// Stands in for the progress window. It keeps the operation text, the position of the overall bar
// and the codes passed to EndDialog, and ignores the remaining calls, so a test can read
// afterwards how the dialog ended.
class CRecordingDestinationView : public publish::IProgressDlgView {
public:
  // The object's own address serves as the window handle. It is unique to this view, which lets
  // tests check that a message box or the after-upload dialog was given this window as its owner.
  ui::HWND GetWindow() override { return reinterpret_cast<ui::HWND>(this); }
  void CentreOnDesktop() override {}
  std::wstring GetControlText(int id) override { return id == publish::kProgressOperationLabel ? operation : L""; }
  void SetControlText(int id, const std::wstring& text) override
  {
    if (id == publish::kProgressOperationLabel) operation = text;
  }
  void SetBarRange(int, int) override {}
  void SetBarPosition(int id, int position) override
  {
    if (id == publish::kProgressOverallBar) overall = position;
  }
  void ShowControl(int, bool) override {}
  void EnableControl(int, bool) override {}
  void EndDialog(int code) override { ends.push_back(code); }
  std::wstring operation;
  int overall = 0;
  // A list and not a flag, so that closing the dialog twice shows up as a second entry. Tests
  // compare it with a single IDOK, and DriveToEnd takes the first entry as the end of the run.
  std::vector<int> ends;
};

// The dialog after an upload, answered as a test scripts it.
class CScriptedViews : public publish::IPublishDialogViews {
public:
  // 2 is the Win32 value of IDCANCEL, so the two FTP dialogs act as if the user had dismissed
  // them.
  int RunFtpSettingsDialog(ui::HWND, publish::CFtpSettingsDialog&) override { return 2; }
  int RunFtpAccountDlg(ui::HWND, publish::CFtpAccountDlg&) override { return 2; }
  // Counts the call, notes the owner and gives back the scripted answer. The tick is handed over
  // whatever the answer is, so a test can combine Cancel with a ticked box and check that the tick
  // is then not acted on.
  int RunTorvaneOnlineManageDlg(ui::HWND parent, bool& remember) override
  {
    ++runs;
    owner = parent;
    remember = tick;
    return answer;
  }
  int answer = win32::IDCANCEL;
  bool tick = false;
  int runs = 0;
  ui::HWND owner = nullptr;
};

using publish_tests::kSmallQuizXml;

// Joins the publish run with the fake generator, the recording view and the messages. A test first
// changes the settings, then calls Start, then waits: with DriveUntil or DriveToEnd for the online
// service, or for the files of a separate uploader process.
class Destination : public ::testing::Test, public publish_tests::CPublishRun {
public:
  // Settings have to be complete before this call, because it starts the run. The step reached by
  // the time StartRun returns becomes the first entry of steps, and DriveUntil adds the later
  // ones.
  void Start()
  {
    StartRun([](int, publish::ISettingsStandalone*, libLumbrel::ICore*, const std::wstring&) {
      return std::make_unique<CFakeGenerator>();
    }, view);
    steps.push_back(manager->GetPublisher().GetOnlineStep());
  }

  // Lets the timers and the service's posted answers run until the condition holds; each
  // step number seen on the way is recorded once. False after 20 s.
  bool DriveUntil(const std::function<bool()>& condition)
  {
    // The limit is real time, although the dialog's timers are fake and move by 10 ms a turn. The
    // client and the test server work in real time, so counting turns would not bound the wait.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The condition is tested before anything is run, so one that already holds returns true
    // without moving the timers.
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      timers.RunPosted();
      timers.Advance(10ms);
      const int step = manager->GetPublisher().GetOnlineStep();
      // Compares with the last entry alone: equal readings in a row give one entry, while a return
      // to an earlier step would be added again. A step entered and left within a single turn is
      // not seen.
      if (steps.empty() || steps.back() != step) steps.push_back(step);
      // The short real pause gives the client and the server time to work; without it the loop
      // would race through fake time while waiting for the network.
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  bool DriveToEnd()
  {
    return DriveUntil([this] { return !view.ends.empty(); });
  }

  publish_tests::ScopedTranslator translator{kDestinationMessages};
  CRecordingDestinationView view;
  std::vector<int> steps;
};

// --- The uploader ---

// An uploader that records what it was given: its arguments, its own command line as every
// local user can read it, and the password file's mode and text.
const char kRecordingUploader[] =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")\n"
    "tr '\\0' '\\n' < /proc/$$/cmdline > \"$d/cmdline.part\"\n"
    "printf '%s\\n' \"$@\" > \"$d/args.part\"\n"
    "p=\"$d/temp/Ftp/ftpUploaderPassword\"\n"
    "if [ -f \"$p\" ]; then stat -c %a \"$p\" > \"$d/mode.part\"; cat \"$p\" > \"$d/password.part\"; fi\n"
    "pwd > \"$d/cwd.part\"\n"
    "for f in cmdline args mode password cwd; do [ -f \"$d/$f.part\" ] && mv \"$d/$f.part\" \"$d/$f\"; done\n"
    "touch \"$d/done\"\n";

// Puts a recording shell script in the place of the uploader. The script writes its records as
// ".part" files, renames them and creates "done" last, so once "done" exists the records are
// complete. The members are public because the failure cases change the settings and the installed
// program from lambdas outside the class.
class Uploader : public Destination {
public:
  Uploader()
  {
    const fs::path program = Install() / "torvaneuploader";
    publish_tests::WriteFile(program, kRecordingUploader);
    // Executable, but writable by the owner alone. Both halves matter: the failure cases show that
    // a program with mode 0777 or 0644 is refused.
    fs::permissions(program, fs::perms(0755));
  }
  // What the uploader recorded, once it has run.
  std::vector<std::string> Recorded(const char* name)
  {
    // One entry per line, so an empty argument appears as an empty string. A record that was not
    // written gives an empty list, which is how a missing file shows up in a comparison.
    std::vector<std::string> lines;
    std::ifstream in(Install() / name);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The uploader is a process of its own, so the end of the dialog says nothing about how far it
  // has got. Records may be read once this has returned true.
  bool WaitForUploader()
  {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(Install() / "done")) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  // Web type 1 selects FTP. Host, folder and port are fixed here and repeated in the expected
  // arguments, so the two places must change together.
  void UseFtp(const std::wstring& user, const std::wstring& password)
  {
    settings.GetDestinationSettings().SetWebType(1);
    settings.GetUploadingSettings().SetCurrentFtpAccount(
        publish::CFtpAccountSettings::Create(L"ftp.example.test", L"quizzes/unit3", user, password, 2121));
  }
};

// An account and what it should lead to: userArgument tells whether the user name is added to the
// arguments, passwordFile whether a password file is written.
struct FtpCase {
  const char* name;
  std::wstring user;
  std::wstring password;
  bool userArgument;
  bool passwordFile;
};

class UploaderFtp : public Uploader, public ::testing::WithParamInterface<FtpCase> {};

TEST_P(UploaderFtp, ArgumentsFilesAndNoPasswordOnTheCommandLine)
{
  const FtpCase& c = GetParam();
  UseFtp(c.user, c.password);
  Start();
  // A box here means the run reported a failure. Its text is printed before the wait below, which
  // would otherwise fail after 20 seconds without giving the cause.
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);
  ASSERT_TRUE(WaitForUploader());
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});

  const fs::path folder = Temp() / "Ftp";
  const std::wstring config = (folder / "ftpUploaderConfig.cfg").wstring();
  // Mode 0, then the path of the file list, the host, the folder and the port. The user name
  // follows when there is one; the password has no argument and travels in its own file.
  std::vector<std::string> wanted{"0", Hex(config), Hex(L"ftp.example.test"), Hex(L"quizzes/unit3"), Hex(L"2121")};
  if (c.userArgument) wanted.push_back(Hex(c.user));
  EXPECT_EQ(Recorded("args"), wanted);
  EXPECT_EQ(Recorded("cwd"), std::vector<std::string>{Install().string()});
  // The file must be readable and writable by its owner alone and hold the password as UTF-8.
  // Without a user no file is written even if a password is set, as the NoUser case checks with
  // "ignored".
  if (c.passwordFile) {
    EXPECT_EQ(Recorded("mode"), std::vector<std::string>{"600"});
    EXPECT_EQ(Recorded("password"), std::vector<std::string>{kmtutils::EncodeUtf8(c.password)});
  } else {
    // The script writes "mode" when it finds the password file, so its absence shows there was
    // none while the uploader ran. The next check looks at the folder itself.
    EXPECT_FALSE(fs::exists(Install() / "mode"));
    EXPECT_FALSE(fs::exists(folder / "ftpUploaderPassword"));
  }
  const std::string cmdline = ScratchFolder::read(Install() / "cmdline");
  // An empty password is left out because searching for an empty string succeeds at position 0,
  // which would fail the check for no reason. Otherwise both the plain UTF-8 form and the hex form
  // are looked for, since either would disclose the password.
  if (!c.password.empty()) {
    EXPECT_EQ(cmdline.find(kmtutils::EncodeUtf8(c.password)), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find(Hex(c.password)), std::string::npos) << cmdline;
  }

  // The list names the published files where they lie in the FTP folder.
  const std::string list = ScratchFolder::read(folder / "ftpUploaderConfig.cfg");
  std::vector<std::string> paths;
  // An entry is a four-byte count with the low byte first, that many two-byte units, and one more
  // unit that the count leaves out. A count of 3 therefore moves on by 4 + 2 * (3 + 1) = 12 bytes.
  // The loop ends when fewer than four bytes remain.
  for (std::size_t at = 0; at + 4 <= list.size();) {
    const std::uint32_t units = static_cast<unsigned char>(list[at]) | static_cast<unsigned char>(list[at + 1]) << 8;
    std::string path;
    // Takes the low byte of the unit, which is enough for the plain ASCII paths of the scratch
    // folder.
    for (std::uint32_t i = 0; i < units; ++i) path += list[at + 4 + 2 * i];
    paths.push_back(path);
    at += 4 + 2 * (units + 1);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{(folder / "data" / "img1.png").string(), (folder / "unit3.swf").string()}));
  for (const std::string& path : paths) EXPECT_TRUE(fs::is_regular_file(path)) << path;
  // The run's own work folder is gone; the FTP folder stays for the uploader, which has not
  // removed its files yet, even when the finished uploads are cleared.
  publish::RemoveUploadedFtpFolders();
  EXPECT_TRUE(fs::is_directory(folder));
  for (const std::string& path : paths) EXPECT_TRUE(fs::is_regular_file(path)) << path;
  EXPECT_FALSE(fs::exists(Temp() / "Convert"));
}

// The first password has a space and an accented letter, so one cut at the space or written in
// another encoding than UTF-8 would differ in the recorded file. The last case has a user but an
// empty password: the name is passed, yet no file is written.
INSTANTIATE_TEST_SUITE_P(Cases, UploaderFtp,
                         ::testing::Values(FtpCase{"UserAndPassword", L"teacher", L"s3cret \u00e9", true, true},
                                           FtpCase{"NoUser", L"", L"ignored", false, false},
                                           FtpCase{"UserWithEmptyPassword", L"teacher", L"", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Uploader, EmailPassesFiveTextsTheFourthEmpty)
{
  // Web type 2 selects e-mail, which the uploader is told as mode 1.
  settings.GetDestinationSettings().SetWebType(2);
  settings.GetUploadingSettings().SetMailRecipient(L"class@example.test");
  Start();
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);
  ASSERT_TRUE(WaitForUploader());
  const fs::path archive = Temp() / "Mail" / "unit3.zip";
  // After the mode come the archive's path, its file name, the subject from the message catalogue,
  // an empty text and the recipient. The empty text has to stay as an argument of its own, or the
  // recipient would move from fifth place to fourth.
  EXPECT_EQ(Recorded("args"), (std::vector<std::string>{"1", Hex(archive.wstring()), Hex(L"unit3.zip"),
                                                        Hex(L"A quiz for you"), "", Hex(L"class@example.test")}));
  // The mail program attaches the archive later: it stays.
  EXPECT_TRUE(fs::is_regular_file(archive));
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
}

// The archive stays while the program runs (the mail program attaches it later) and goes with
// the program: a program that publishes by e-mail and ends leaves no "Mail" folder behind.
TEST(MailFolder, GoesWhenTheProgramEnds)
{
  const ScratchFolder root;
  publish_tests::WriteFile(root.path() / "torvaneuploader", kRecordingUploader);
  fs::permissions(root.path() / "torvaneuploader", fs::perms(0755));
  std::string said;
  // A separate program is run because a clean-up at program end cannot be observed from inside the
  // test process. Its output is collected as proof that the archive existed; without that, the
  // final check would also pass if no mail folder had ever been made.
  ASSERT_EQ(testsupport::RunProgram({MAIL_PUBLISH_PROGRAM, root.path().string()}, &said), 0) << said;
  // While it ran, the mail program had the archive.
  EXPECT_NE(said.find("handed over " + (root.path() / "temp" / "Mail" / "unit3.zip").string()), std::string::npos)
      << said;
  EXPECT_FALSE(fs::exists(root.path() / "temp" / "Mail")) << "the mail folder outlived the program";
}

// Removing them during the run takes this run's mail folders only.
TEST_F(Uploader, RemovingTheMailFoldersLeavesOtherFolders)
{
  publish_tests::WriteFile(Temp() / "Ftp" / "ftpUploaderConfig.cfg", "list");
  // A name that begins like this run's folder: a removal that matched "Mail" as a prefix would
  // take this one too.
  publish_tests::WriteFile(Temp() / "Mail7" / "other.zip", "an earlier program's");
  settings.GetDestinationSettings().SetWebType(2);
  settings.GetUploadingSettings().SetMailRecipient(L"class@example.test");
  Start();
  ASSERT_TRUE(WaitForUploader());
  // Makes sure the archive is there first, so that its absence afterwards can be put down to the
  // call.
  ASSERT_TRUE(fs::is_regular_file(Temp() / "Mail" / "unit3.zip"));
  publish::RemoveHandedOverMailFolders();
  EXPECT_FALSE(fs::exists(Temp() / "Mail"));
  EXPECT_TRUE(fs::is_regular_file(Temp() / "Ftp" / "ftpUploaderConfig.cfg"));
  EXPECT_TRUE(fs::is_regular_file(Temp() / "Mail7" / "other.zip"));
}

// A way to spoil the set-up and the box it should lead to. The path of the installation is not
// known until the test runs, so text carries the marker <install>, which the test replaces with
// the full path of the uploader.
struct UploaderFailure {
  const char* name;
  std::function<void(Uploader&)> arrange;
  std::wstring text;
};

class UploaderFails : public Uploader, public ::testing::WithParamInterface<UploaderFailure> {};

TEST_P(UploaderFails, ErrorBoxAndNoFolderLeft)
{
  UseFtp(L"teacher", L"pw");
  // Runs after UseFtp, so that a case can undo part of a working set-up, and before Start, which
  // reads the result.
  GetParam().arrange(*this);
  Start();
  ASSERT_EQ(box.Calls().size(), 1u);
  EXPECT_EQ(box.Calls()[0].caption, L"Publishing error");
  EXPECT_EQ(box.Calls()[0].text, std::regex_replace(GetParam().text, std::wregex(L"<install>"),
                                                    (Install() / "torvaneuploader").wstring()));
  EXPECT_EQ(box.Calls()[0].type, win32::MB_ICONERROR | win32::MB_OK);
  // A failed start still closes the dialog once with IDOK; the failure is told by the box and not
  // by the code.
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_FALSE(fs::exists(Install() / "done"));
  EXPECT_FALSE(fs::exists(Temp() / "Ftp"));
}

// A missing account gets its own message. The other three cases share one: a program that is
// absent, that anyone may write to, or that lacks the execute bit is reported as one that cannot
// be started.
INSTANTIATE_TEST_SUITE_P(
    Cases, UploaderFails,
    ::testing::Values(
        UploaderFailure{"NoCurrentAccount",
                        [](Uploader& t) { t.settings.GetUploadingSettings().SetCurrentFtpAccount({}); },
                        L"Please add an FTP account."},
        UploaderFailure{"ProgramMissing", [](Uploader& t) { fs::remove(t.Install() / "torvaneuploader"); },
                        L"Cannot start the uploader <install>."},
        UploaderFailure{"ProgramWritableByOthers",
                        [](Uploader& t) { fs::permissions(t.Install() / "torvaneuploader", fs::perms(0777)); },
                        L"Cannot start the uploader <install>."},
        UploaderFailure{"ProgramNotExecutable",
                        [](Uploader& t) { fs::permissions(t.Install() / "torvaneuploader", fs::perms(0644)); },
                        L"Cannot start the uploader <install>."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The online service ---

constexpr char kServiceNs[] = "http://www.torvane.com/online/service";

// Wraps the children in the service's root element and namespace. They are inserted as they are,
// so a caller must pass well-formed XML with its special characters already escaped.
std::string ServiceAnswer(const std::string& children)
{
  return std::string("<?xml version='1.0' encoding='UTF-8'?>\n<TorvaneOnlineService xmlns='") + kServiceNs + "'>" +
         children + "</TorvaneOnlineService>";
}

ScriptedAnswer Respond(int status, std::string body) { return {ScriptedAnswer::Kind::kRespond, status, std::move(body), {}, 0}; }

// Runs the real client against a TLS server in the test process. Answers are queued before Start:
// the first meets the registration, the second the upload. The server is a member and so exists
// before the constructor body asks it for its URL.
class Online : public Destination {
protected:
  Online()
  {
    // Makes the client accept the server's certificate, which comes from the tests' own authority.
    // This is a process-wide setting, so the destructor clears it.
    internet::SetExtraCaFile(testsupport::TestCertificates::Get().ca_file().string());
    // The domain given here decides which page addresses may be opened after an upload; the cases
    // of OnlineAfterUpload are built around it.
    libtvonline::SetOnlineServiceSettings({L"example.test", L"https://example.test/about"});
    settings.GetDestinationSettings().SetDestinationType(1);
    settings.GetOnlineSettings().SetAccountUrl(kmtutils::DecodeUtf8(server.Url("")));
    settings.GetOnlineSettings().SetLoginKey(L"key-1");
    // 0 opens the quiz's page without asking, 1 leaves it closed and 2 asks through the dialog.
    settings.GetOnlineSettings().SetAfterUploadAction(0);
    previousViews = publish::SetPublishDialogViews(&views);
    // The program installs the translated catalogues of the service's boxes at start-up.
    static pyxtal_commons::CMessagesCommon common;
    // Static because the catalogues are installed by address and the destructor does not take them
    // out again. Objects that ended with the fixture would leave dangling pointers behind.
    static pyxtal_commons::CMessagesOnline online;
    pyxtal_commons::SetMessagesCommon(&common);
    pyxtal_commons::SetMessagesOnline(&online);
  }
  ~Online() override
  {
    // The run goes first, while the server, the views and the service settings it may still use
    // are in place. The earlier views are then put back before the member they replaced is
    // destroyed.
    manager.reset();
    publish::SetPublishDialogViews(previousViews);
    libtvonline::ResetOnlineServiceSettings();
    internet::SetExtraCaFile("");
  }
  // The answer to a registration. The upload location points back to this server, so the second
  // request arrives here too. The address is the page to open afterwards and goes into the XML
  // unescaped.
  ScriptedAnswer Registered(const std::string& address = "https://team.example.test/quiz/3")
  {
    return Respond(200, ServiceAnswer("<quizRegistered><location>" + server.Url("/upload") +
                                      "</location><resourceId>3</resourceId><url>" + address + "</url></quizRegistered>"));
  }
  // The ZIP file of the recorded upload, as the service would store it.
  fs::path UploadedPackage(const testsupport::RecordedRequest& upload)
  {
    const fs::path body = scratch.write("body.bin", upload.body);
    const fs::path out = scratch.path() / "uploaded.zip";
    // The body is multipart, but its boundary is named in the request's Content-Type header and
    // not in the body. The script therefore puts that header and a blank line in front, lets the
    // e-mail parser split the parts and saves the content of the first.
    const char* extract =
        "import email, email.policy, sys\n"
        "head = b'Content-Type: ' + sys.argv[1].encode() + b'\\r\\n\\r\\n'\n"
        "m = email.message_from_bytes(head + open(sys.argv[2], 'rb').read(), policy=email.policy.default)\n"
        "parts = list(m.iter_parts())\n"
        "open(sys.argv[3], 'wb').write(parts[0].get_content())\n";
    EXPECT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", extract, upload.Header("Content-Type"), body.string(),
                                       out.string()}),
              0);
    return out;
  }

  // A whole publish that the service answers with success; the package it uploaded, or
  // empty after a failure (reported).
  fs::path PublishAndFetchPackage()
  {
    server.Queue(Registered());
    server.Queue(Respond(200, ServiceAnswer("<uploadComplete/>")));
    Start();
    if (!DriveToEnd()) {
      ADD_FAILURE() << "the run did not end";
      return {};
    }
    const auto requests = server.Requests();
    // Reports and returns an empty path, because a fatal assertion cannot be used in a function
    // that returns a value. Callers check for the empty path before they unpack anything.
    if (requests.size() != 2) {
      ADD_FAILURE() << requests.size() << " requests";
      return {};
    }
    return UploadedPackage(requests[1]);
  }

  ScriptedServer server{ScriptedServer::Mode::kTls};
  CScriptedViews views;
  publish::IPublishDialogViews* previousViews = nullptr;
};

TEST_F(Online, PackageIsRegisteredUploadedAndItsPageOpened)
{
  server.Queue(Registered());
  server.Queue(Respond(200, ServiceAnswer("<uploadComplete/>")));
  Start();
  ASSERT_TRUE(DriveToEnd());
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);
  EXPECT_EQ(steps, (std::vector<int>{4, 5, 7, 8, 9}));
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_EQ(opener.Opened(), std::vector<std::wstring>{L"https://team.example.test/quiz/3"});

  // One request registers and one uploads. The form fields are percent-encoded down to underscore
  // and hyphen, so login_key appears as login%5fkey, key-1 as key%2d1 and the ampersand of the
  // title as %26.
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/restapi.php");
  // The login key the publish dialog left, and the quiz's title.
  for (const char* field : {"method=registerQuiz", "login%5fkey=key%2d1", "title=Cells%20%26%20tissues"})
    EXPECT_NE(requests[0].body.find(field), std::string::npos) << requests[0].body;
  EXPECT_EQ(requests[1].target, "/upload");

  const fs::path package = UploadedPackage(requests[1]);
  std::string listing;
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-Z1", package.string()}, &listing), 0);
  // The listing has one name per line in archive order, so the order is pinned along with the
  // names. The movie's doubled ending is expected, and the description below must refer to it by
  // the same name.
  EXPECT_EQ(listing, "data/img1.png\nquiz.swf.swf\nquiz.zip\ndescription.xml\nquiz.xml\n");
  std::string description;
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-p", package.string(), "description.xml"}, &description), 0);
  // XML encoding names ignore case, so both spellings are accepted.
  EXPECT_TRUE(std::regex_search(description, std::regex("^<\\?xml version=\"1.0\" encoding=\"[uU][tT][fF]-8\"\\?>")))
      << description;
  EXPECT_NE(description.find("<TorvaneOnline version=\"1\" screen=\"\" swf=\"quiz.swf.swf\" as3=\"0\">"),
            std::string::npos)
      << description;
  // The same title as in the registration, escaped here for XML: the ampersand becomes &amp;
  // instead of %26.
  EXPECT_NE(description.find("<quiz title=\"Cells &amp; tissues\" width=\"720\" height=\"540\" archiveSrc=\"quiz.zip\"/>"),
            std::string::npos)
      << description;
  std::string quizXml;
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-p", package.string(), "quiz.xml"}, &quizXml), 0);
  EXPECT_EQ(quizXml, kSmallQuizXml);
  // The package folder goes with the run.
  EXPECT_FALSE(fs::exists(Temp() / "tvo"));
}

struct PackageCase {
  const char* name;
  int flashVersion;
  bool debug;
  const char* as3;
};

class OnlinePackage : public Online, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(OnlinePackage, DescriptionNamesTheActionScriptAndDebugModeKeepsTheFolder)
{
  // Versions 9 and 10 must give as3="1" and version 8 as3="0", since ActionScript 3 came with
  // Flash Player 9.
  settings.GetOutputSettings().SetFlashVersion(GetParam().flashVersion);
  settings.debug = GetParam().debug;
  const fs::path package = PublishAndFetchPackage();
  ASSERT_FALSE(package.empty());
  std::string description;
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-p", package.string(), "description.xml"}, &description), 0);
  EXPECT_NE(description.find(std::string("swf=\"quiz.swf.swf\" as3=\"") + GetParam().as3 + "\""), std::string::npos)
      << description;
  // Holds in both directions: with debug on the package is still in its folder after the run, and
  // with debug off it is gone.
  EXPECT_EQ(fs::exists(Temp() / "tvo" / "online.zip"), GetParam().debug);
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlinePackage,
                         ::testing::Values(PackageCase{"As2", 8, false, "0"}, PackageCase{"As3Flash9", 9, false, "1"},
                                           PackageCase{"As3Flash10Debug", 10, true, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Online, QuizArchiveWithoutItsXmlStillGivesAPackage)
{
  // The quiz file changed under the editor: its "quiz.xml" member is gone.
  testsupport::WriteQuizArchive(quizFile, {{"notes.txt", "x"}});
  const fs::path package = PublishAndFetchPackage();
  ASSERT_FALSE(package.empty());
  std::string listing;
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-Z1", package.string()}, &listing), 0);
  EXPECT_EQ(listing, "data/img1.png\nquiz.swf.swf\nquiz.zip\ndescription.xml\n");
}

struct FailureCase {
  const char* name;
  ScriptedAnswer answer;
  std::wstring text;
};

class OnlineFailure : public Online, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OnlineFailure, BoxThenOneClose)
{
  server.Queue(GetParam().answer);
  Start();
  ASSERT_TRUE(DriveToEnd());
  // One more round after the end, so that a second box or a second close still waiting in the
  // queue would be caught by the checks below.
  timers.RunPosted();
  ASSERT_EQ(box.Calls().size(), 1u);
  EXPECT_EQ(box.Calls()[0].text, GetParam().text);
  EXPECT_EQ(box.Calls()[0].owner, view.GetWindow());
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_TRUE(opener.Opened().empty());
  // The single request is the registration: once that has failed, no upload is attempted.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_FALSE(fs::exists(Temp() / "tvo"));
}

// Codes 16 and 22 both mean the login text, and the service's own message is dropped. Another
// code, such as 7, is shown with its message. An HTTP error counts as a network error, and its
// text names stage 5 and the status.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineFailure,
    ::testing::Values(
        FailureCase{"Code16",
                    Respond(200, ServiceAnswer("<error><code>16</code><message>no</message></error>")), L"Wrong login"},
        FailureCase{"Code22",
                    Respond(200, ServiceAnswer("<error><code>22</code><message>no</message></error>")), L"Wrong login"},
        FailureCase{"Code7", Respond(200, ServiceAnswer("<error><code>7</code><message>Quota reached</message></error>")),
                    L"Server error 7: Quota reached"},
        FailureCase{"Http500", Respond(500, "oops"),
                    L"Network error 5 (" + libpxonline::GetOnlineStageText(5) + L": invalid http status code: 500)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Online, ClosedPortShowsTheNetworkErrorWithItsStage)
{
  unsigned short port = 0;
  {
    // Started and ended within this block just to learn a port number on which nothing listens any
    // more.
    ScriptedServer gone(ScriptedServer::Mode::kTls);
    port = gone.port();
  }
  settings.GetOnlineSettings().SetAccountUrl(L"https://127.0.0.1:" + std::to_wstring(port));
  Start();
  ASSERT_TRUE(DriveToEnd());
  timers.RunPosted();
  ASSERT_EQ(box.Calls().size(), 1u);
  const std::wstring& text = box.Calls()[0].text;
  // Searching backwards from position 0 can match at the very start alone, so this tests the
  // prefix.
  EXPECT_EQ(text.rfind(L"Network error ", 0), 0u) << kmtutils::EncodeUtf8(text);
  bool namesAStage = false;
  // The stage at which a refused connection is reported is left open; the text has to name one of
  // the stages 0 to 7.
  for (int stage = 0; stage < 8; ++stage)
    namesAStage = namesAStage || text.find(L"(" + libpxonline::GetOnlineStageText(stage)) != std::wstring::npos;
  EXPECT_TRUE(namesAStage) << kmtutils::EncodeUtf8(text);
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
}

// Cancel while the upload waits for the service: the transfer is stopped (the service sees the
// connection go, so the cancelled quiz never completes its upload) before the package it
// reads is removed, and the dialog closes at once.
TEST_F(Online, CancelDuringTheUploadStopsItAndTheLateAnswerChangesNothing)
{
  server.Queue(Registered());
  // The upload is received but its answer is held back, which keeps the run waiting while Cancel
  // is pressed.
  server.Queue({ScriptedAnswer::Kind::kStall, 200, ServiceAnswer("<uploadComplete/>"), {}, 0});
  Start();
  // Two requests mean that the upload has reached the server; cancelling sooner would test the
  // registration instead.
  ASSERT_TRUE(DriveUntil([&] { return server.Requests().size() == 2; }));
  const auto pressed = std::chrono::steady_clock::now();
  dialog->OnCancel();
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 1s) << "Cancel took more than a second";
  // Checked before the stalls are released, so it is the client that must have dropped the
  // connection and not the server that finished the exchange.
  EXPECT_TRUE(server.WaitForAbandonedStalls(1, 2s)) << "the upload went on after Cancel";
  EXPECT_FALSE(fs::exists(Temp() / "tvo"));
  server.ReleaseStalls();
  // The late answer, and anything the client reports after it, is dropped.
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  // Runs for the full two seconds because there is no event to wait for: the point is that nothing
  // further happens.
  while (std::chrono::steady_clock::now() < deadline) {
    timers.RunPosted();
    timers.Advance(10ms);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_TRUE(box.Calls().empty());
  EXPECT_TRUE(opener.Opened().empty());
  EXPECT_EQ(views.runs, 0);
}

// The setting, the scripted answer and tick, and the page address, followed by what should come of
// them: opened tells whether the page is opened, stored is the setting expected after the run.
struct AfterUploadCase {
  const char* name;
  std::int32_t action;
  int answer;
  bool tick;
  std::string address;
  bool opened;
  std::int32_t stored;
};

class OnlineAfterUpload : public Online, public ::testing::WithParamInterface<AfterUploadCase> {};

TEST_P(OnlineAfterUpload, OpensOnlyWhatWasChosenOnTheService)
{
  const AfterUploadCase& c = GetParam();
  settings.GetOnlineSettings().SetAfterUploadAction(c.action);
  views.answer = c.answer;
  views.tick = c.tick;
  server.Queue(Registered(c.address));
  server.Queue(Respond(200, ServiceAnswer("<uploadComplete/>")));
  Start();
  ASSERT_TRUE(DriveToEnd());
  // The dialog belongs to action 2; with 0 or 1 the choice is already made and it must not appear.
  EXPECT_EQ(views.runs, c.action == 2 ? 1 : 0);
  if (views.runs > 0) {
    EXPECT_EQ(views.owner, view.GetWindow());
  }
  EXPECT_EQ(opener.Opened(), c.opened ? std::vector<std::wstring>{kmtutils::DecodeUtf8(c.address)}
                                      : std::vector<std::wstring>{});
  EXPECT_EQ(settings.GetOnlineSettings().GetAfterUploadAction(), c.stored);
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
}

// A tick is stored together with a real choice: IDOK turns 2 into 0, the answer 8 turns it into 1,
// and Cancel leaves 2. An address must be https and its host the service's domain or a name below
// it, so a host that merely begins with the domain, or ends in it without a dot before it, is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineAfterUpload,
    ::testing::Values(
        AfterUploadCase{"AskCancelledWithBoxTicked", 2, win32::IDCANCEL, true, "https://team.example.test/q/3", false, 2},
        AfterUploadCase{"AskOpenRemembered", 2, win32::IDOK, true, "https://team.example.test/q/3", true, 0},
        AfterUploadCase{"AskCloseRemembered", 2, 8, true, "https://team.example.test/q/3", false, 1},
        AfterUploadCase{"AskOpenOnce", 2, win32::IDOK, false, "https://example.test/q/3", true, 2},
        AfterUploadCase{"NeverOpen", 1, 0, false, "https://team.example.test/q/3", false, 1},
        AfterUploadCase{"PlainHttpNotOpened", 0, 0, false, "http://team.example.test/q/3", false, 0},
        AfterUploadCase{"OtherDomainNotOpened", 0, 0, false, "https://example.test.evil.test/q/3", false, 0},
        AfterUploadCase{"LookAlikeNotOpened", 0, 0, false, "https://badexample.test/q/3", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The whole road with the built uploader in the installation: the FTP output reaches
// Debian's pyftpdlib, the e-mail archive reaches the mail program.
class RealUploader : public Destination {
protected:
  RealUploader()
  {
    fs::copy_file(TESSALY_UPLOADER, Install() / "torvaneuploader");
    fs::permissions(Install() / "torvaneuploader", fs::perms(0755));
  }
  // Waits for the uploader to remove the files it was handed; the names of those left (the
  // folder and the publisher's own mark of it stay).
  static std::string HandedFilesLeft(const fs::path& folder)
  {
    // The uploader deletes files while this walk is under way, so the walk uses error codes and
    // stops at an error instead of throwing. A folder that does not exist gives an empty text as
    // well, which is why the FTP test checks the folder separately.
    const auto left = [&] {
      std::string names;
      std::error_code error;
      for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().filename() != ".tessaly-output")
          names += it->path().filename().string() + " ";
      return names;
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!left().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    // Read once more after the wait, so that a timeout returns the names still there and the
    // failed comparison prints them.
    return left();
  }
  // These variables are set before the uploader starts, so the machine's own display and proxy
  // settings do not decide how it runs, and the transfer goes straight to the server on 127.0.0.1.
  testsupport::EnvironmentGuard noDisplay{"DISPLAY", nullptr};
  testsupport::EnvironmentGuard noWayland{"WAYLAND_DISPLAY", nullptr};
  testsupport::EnvironmentGuard noProxy{"no_proxy", "127.0.0.1,localhost"};
  testsupport::EnvironmentGuard ftpProxy{"ftp_proxy", nullptr};
  testsupport::EnvironmentGuard allProxy{"all_proxy", nullptr};
};

TEST_F(RealUploader, FtpOutputArrivesByteForByteAndTheHandedFilesGo)
{
  ScratchFolder home;
  testsupport::FtpServer server{"teacher", "s3cret pass", home.path(), std::nullopt, true};
  settings.GetDestinationSettings().SetWebType(1);
  settings.GetUploadingSettings().SetCurrentFtpAccount(
      publish::CFtpAccountSettings::Create(L"127.0.0.1", L"/quizzes/unit3", L"teacher", L"s3cret pass", server.port()));
  // Adds the page and its script to the output, which the checks on the account's folder expect
  // beside the movie and the image.
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
  Start();
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);
  // The uploader removes the files it was handed, never the folder they lie in.
  ASSERT_EQ(HandedFilesLeft(Temp() / "Ftp"), "") << "the uploaded files stayed behind";
  // With its files gone, the folder is the publisher's to remove.
  ASSERT_TRUE(fs::is_directory(Temp() / "Ftp"));
  publish::RemoveUploadedFtpFolders();
  EXPECT_FALSE(fs::exists(Temp() / "Ftp")) << "the FTP folder outlived its upload";
  // The remote folder begins with a slash, yet it lies below the account's home, because the
  // server treats that home as its root.
  const fs::path account = home.path() / "quizzes" / "unit3";
  EXPECT_EQ(ScratchFolder::read(account / "unit3.swf"), std::string("FWS\x08\x20\x00\x00\x00", 8));
  EXPECT_EQ(ScratchFolder::read(account / "data" / "img1.png"), "png");
  EXPECT_TRUE(fs::is_regular_file(account / "index.html"));
  EXPECT_TRUE(fs::is_regular_file(account / "index_fixprompt.js"));
  EXPECT_TRUE(server.WaitForEvent("login teacher"));
}

TEST_F(RealUploader, EmailArchiveReachesTheMailProgram)
{
  const fs::path mailer = scratch.write("mailer", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.part\"\n"
                                                  "mv \"$0.args.part\" \"$0.args\"\n");
  fs::permissions(mailer, fs::perms(0755));
  // Has to be set before Start, so that the uploader finds it when it looks for the mail program.
  testsupport::EnvironmentGuard program{"TESSALY_MAIL_PROGRAM", mailer.c_str()};
  settings.GetDestinationSettings().SetWebType(2);
  settings.GetUploadingSettings().SetMailRecipient(L"class@example.test");
  Start();
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(mailer.string() + ".args") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  const fs::path archive = Temp() / "Mail" / "unit3.zip";
  // The subject and the archive come with options, the recipient stands alone at the end, and the
  // empty fourth text from the uploader's arguments is not passed on.
  EXPECT_EQ(ScratchFolder::read(mailer.string() + ".args"),
            "--subject\nA quiz for you\n--attach\n" + archive.string() + "\nclass@example.test\n");
  std::string listing;
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-Z1", archive.string()}, &listing), 0);
  EXPECT_EQ(listing, "data/img1.png\nunit3.swf\n");
}

}  // namespace
