#include "kmtutils/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

#include "kmtutils/error.h"
#include "kmtutils/tick_count.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::EnvironmentGuard;
using testsupport::ScratchFolder;

std::wstring W(const fs::path& path) { return path.wstring(); }

TEST(PathText, TrailingSeparators)
{
  struct Case {
    std::wstring path, added, removed;
  };
  const Case cases[] = {
      {L"/x/", L"/x/", L"/x"},
      {L"/x\\", L"/x\\", L"/x"},
      {L"/x\\\\", L"/x\\\\", L"/x\\"},  // only one final separator goes
      {L"/x", L"/x/", L"/x"},
      {L"", L"/", L""},
      {L"a", L"a/", L"a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kmtutils::AddTrailingSlash(c.path), c.added) << c.path;
    EXPECT_EQ(kmtutils::RemoveTrailingSlash(c.path), c.removed) << c.path;
  }
}

TEST(PathText, FileNameAndFolderSplitAtEitherSeparator)
{
  struct Case {
    std::wstring path, name, folder;
  };
  const Case cases[] = {
      {L"/a/file", L"file", L"/a"},      {L"/a\\file", L"file", L"/a"},  {L"/a/b\\c/file", L"file", L"/a/b\\c"},
      {L"/a/", L"", L"/a"},              {L"/file", L"file", L""},       {L"file", L"file", L""},
      {L"", L"", L""},                   {L"a/../b", L"b", L"a/.."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kmtutils::GetFileName(c.path), c.name) << c.path;
    EXPECT_EQ(kmtutils::GetFolderPath(c.path), c.folder) << c.path;
  }
}

TEST(PathText, ExtensionComesFromTheLastComponentOnly)
{
  struct Case {
    std::wstring path, without, extension;
  };
  const Case cases[] = {
      {L"/q/quiz.xml", L"/q/quiz", L"xml"},
      {L"a.tar.gz", L"a.tar", L"gz"},
      {L"name.", L"name", L""},
      {L".hidden", L"", L"hidden"},
      {L"noext", L"noext", L""},
      // Dotted folders are common here (~/.local): their dots are no extension.
      {L"/home/u/.local/share/quiz", L"/home/u/.local/share/quiz", L""},
      {L"dir\\x.y\\file", L"dir\\x.y\\file", L""},
      {L"/a.b/file.swf", L"/a.b/file", L"swf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kmtutils::RemoveExtension(c.path), c.without) << c.path;
    EXPECT_EQ(kmtutils::GetExtension(c.path), c.extension) << c.path;
  }
}

TEST(PathText, MakeValidFileName)
{
  const std::map<std::wstring, std::wstring> cases = {
      {L" My: quiz? ", L"My quiz"},
      {L"a #", L"a "},  // trimming comes first, so the uncovered space stays
      {L"...", L""},
      {L"..", L""},
      {L"name...", L"name"},
      {L"\t x. ", L"x"},
      {L"../etc/passwd", L"..etcpasswd"},
      {L"a\\b/c|d<e>f\"g*h\ti#j:k?", L"abcdefghijk"},
      {L"caf\u00e9 \U0001F600", L"caf\u00e9 \U0001F600"},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(kmtutils::MakeValidFileName(text), name) << text;
}

TEST(PathText, MakeAbsolutePath)
{
  struct Case {
    std::wstring path, base, result;
  };
  const Case cases[] = {
      {L"a\\.\\b\\..\\c", L"/x", L"/x/a/c"},
      {L"/y", L"/x", L"/y"},
      {L"\\y\\..\\z", L"/x", L"/z"},
      {L"../x", L"/a/b", L"/a/x"},
      {L"..\\x", L"/a\\b", L"/a/x"},
      {L"", L"/a//b/", L"/a/b"},
      {L"../../..", L"/a", L"/"},
      {L"c", L"rel/dir", L"rel/dir/c"},
      {L"x", L"", L"/x"},
      {L"sub/", L"/a", L"/a/sub"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kmtutils::MakeAbsolutePath(c.path, c.base), c.result) << c.path << L" against " << c.base;
}

TEST(PathText, MakeRelativePath)
{
  struct Case {
    std::wstring target, base, result;
  };
  const Case cases[] = {
      {L"/a/b/c", L"/a", L"b/c"},
      {L"\\a\\b\\c", L"/a/", L"b/c"},
      {L"/a/x", L"/a/b", L"../x"},
      {L"/a/b", L"/a/b/", L""},
      {L"/a", L"/a/b/c", L"../../"},
      {L"/A/b", L"/a", L"../A/b"},  // names differing in case are different folders
      {L"/a/b", L"", L"/a/b"},
      {L"rel/x", L"/a", L"rel/x"},
      {L"/a/x", L"rel", L"/a/x"},
      // Two relative paths share no root: only the same path is related to itself.
      {L"rel/x/y", L"rel", L"rel/x/y"},
      {L"rel\\x", L"rel/x/", L""},
      {L"../x", L"rel", L"../x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kmtutils::MakeRelativePath(c.target, c.base), c.result) << c.target << L" against " << c.base;
}

TEST(PathText, NamesFromOutsideStayInsideTheirBase)
{
  const std::map<std::wstring, bool> components = {
      {L"file.png", true}, {L"..file", true}, {L"", false},       {L".", false},
      {L"..", false},      {L"a/b", false},   {L"a\\b", false},   {L"/etc", false},
      {L"\\etc", false},   {std::wstring(L"a\0b", 3), false},
  };
  for (const auto& [name, single] : components) EXPECT_EQ(kmtutils::IsSinglePathComponent(name), single) << name;

  struct Case {
    std::wstring path, base;
    bool inside;
  };
  const Case cases[] = {
      {L"/base/a/b", L"/base", true},   {L"/base", L"/base/", true},      {L"/base/a\\..\\b", L"/base", true},
      {L"/base/../etc", L"/base", false}, {L"/based", L"/base", false},   {L"/base/a/../../x", L"/base", false},
      {L"rel", L"/base", false},        {L"/base/x", L"rel", false},      {L"rel/a", L"rel", true},
      {L"rel/../../x", L"rel", false},
  };
  for (const auto& c : cases) EXPECT_EQ(kmtutils::IsPathInside(c.path, c.base), c.inside) << c.path;
}

TEST(PathText, RemoveEmptyStringsKeepsOrder)
{
  std::vector<std::wstring> parts = {L"", L"b", L"", L"", L"a", L"c", L""};
  kmtutils::RemoveEmptyStrings(parts);
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"b", L"a", L"c"}));
}

TEST(Folders, CreateFolderMakesParentsAndAcceptsExisting)
{
  ScratchFolder scratch;
  const std::wstring deep = scratch.wpath() + L"/a\\b/c";
  EXPECT_TRUE(kmtutils::CreateFolder(deep));
  EXPECT_TRUE(fs::is_directory(scratch.path() / "a" / "b" / "c"));
  EXPECT_TRUE(kmtutils::CreateFolder(deep + L"/"));
  EXPECT_TRUE(kmtutils::CreateFolder(L""));

  scratch.write("file", "x");
  EXPECT_FALSE(kmtutils::CreateFolder(scratch.wpath() + L"/file"));
  EXPECT_FALSE(kmtutils::CreateFolder(scratch.wpath() + L"/file/sub"));
  EXPECT_FALSE(kmtutils::CreateFolder(scratch.wpath() + std::wstring(L"/x\0y", 4)));
}

TEST(Folders, CreateFolderOfVeryManyPartsFailsWithoutExhaustingTheStack)
{
  ScratchFolder scratch;
  scratch.write("file", "x");
  std::wstring deep = scratch.wpath() + L"/file";
  for (int i = 0; i < 200000; ++i) deep += L"/a";
  EXPECT_FALSE(kmtutils::CreateFolder(deep));  // a file stands where the first folder goes
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "file"), "x");
}

TEST(Folders, PrepareFolderWantsAnAbsolutePath)
{
  ScratchFolder scratch;
  scratch.write("file", "x");
  const std::wstring out = scratch.wpath() + L"/out";
  EXPECT_EQ(kmtutils::PrepareFolder(L"  " + out + L"  "), out + L"/");
  EXPECT_TRUE(fs::is_directory(scratch.path() / "out"));
  EXPECT_EQ(kmtutils::PrepareFolder(out + L"\\"), out + L"\\");  // existing, separator kept

  for (const std::wstring refused : {L"folder/sub", L"", L"/", L"  ", L"./x"})
    EXPECT_EQ(kmtutils::PrepareFolder(refused), L"") << refused;
  EXPECT_EQ(kmtutils::PrepareFolder(scratch.wpath() + L"/file"), L"");
  EXPECT_FALSE(fs::exists(fs::current_path() / "folder"));
}

TEST(Folders, DeleteAndClearRemoveLinksWithoutFollowingThem)
{
  ScratchFolder scratch;
  const auto outside = scratch.write("outside/keep.txt", "keep");
  scratch.write("outside/sub/keep2.txt", "keep");
  const auto fill = [&](const std::string& root) {
    scratch.write(root + "/f.txt", "1");
    scratch.write(root + "/sub/deeper/g.txt", "2");
    fs::create_directory_symlink(scratch.path() / "outside", scratch.path() / root / "link");
    fs::create_directory_symlink(scratch.path() / "outside", scratch.path() / root / "sub" / "link");
  };

  fill("clear");
  kmtutils::ClearFolder(scratch.wpath() + L"/clear");
  EXPECT_TRUE(fs::is_directory(scratch.path() / "clear"));
  EXPECT_TRUE(fs::is_empty(scratch.path() / "clear"));

  fill("flat");
  kmtutils::DeleteFolder(scratch.wpath() + L"/flat", false);
  EXPECT_FALSE(fs::exists(scratch.path() / "flat" / "f.txt"));
  EXPECT_FALSE(fs::is_symlink(scratch.path() / "flat" / "link"));
  EXPECT_TRUE(fs::exists(scratch.path() / "flat" / "sub" / "deeper" / "g.txt"));  // sub-folders stay

  fill("deep");
  kmtutils::DeleteFolder(scratch.wpath() + L"/deep", true);
  EXPECT_FALSE(fs::exists(scratch.path() / "deep"));

  // A link given as the folder itself is not a way into the linked tree.
  fs::create_directory_symlink(scratch.path() / "outside", scratch.path() / "alias");
  kmtutils::DeleteFolder(scratch.wpath() + L"/alias", true);
  kmtutils::ClearFolder(scratch.wpath() + L"/alias");

  // Nor is it when the name ends in a separator or ".", which would make the system
  // follow the link before the last component is looked at.
  for (const wchar_t* name : {L"/alias/", L"/alias\\", L"/alias/.", L"/alias//"}) {
    kmtutils::DeleteFolder(scratch.wpath() + name, true);
    kmtutils::ClearFolder(scratch.wpath() + name);
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "alias")) << name;
  }

  EXPECT_EQ(ScratchFolder::read(outside), "keep");
  EXPECT_TRUE(fs::exists(scratch.path() / "outside" / "sub" / "keep2.txt"));
}

TEST(Folders, DeleteAndClearRefuseDotNames)
{
  ScratchFolder scratch;
  const auto kept = scratch.write("top/sub/kept.txt", "kept");
  for (const wchar_t* name : {L"/top/sub/.", L"/top/sub/./", L"/top/sub/..", L"/top/sub/../"}) {
    kmtutils::DeleteFolder(scratch.wpath() + name, true);
    kmtutils::ClearFolder(scratch.wpath() + name);
    EXPECT_EQ(ScratchFolder::read(kept), "kept") << name;
  }
  // The same folder by its own name, with a final separator, goes as asked.
  kmtutils::ClearFolder(scratch.wpath() + L"/top/sub/");
  EXPECT_TRUE(fs::is_directory(scratch.path() / "top" / "sub"));
  EXPECT_TRUE(fs::is_empty(scratch.path() / "top" / "sub"));
  kmtutils::DeleteFolder(scratch.wpath() + L"/top\\", true);
  EXPECT_FALSE(fs::exists(scratch.path() / "top"));
}

TEST(Folders, DeleteFolderHasNoLengthLimit)
{
  ScratchFolder scratch;
  fs::path deep = scratch.path() / "top";
  for (int i = 0; i < 12; ++i) deep /= std::string(40, static_cast<char>('a' + i));
  fs::create_directories(deep);
  scratch.write((fs::relative(deep, scratch.path()) / "f.txt").string(), "x");
  ASSERT_GT(deep.string().size(), 400u);
  kmtutils::DeleteFolder(W(scratch.path() / "top"), true);
  EXPECT_FALSE(fs::exists(scratch.path() / "top"));
}

TEST(Folders, CopyFolder)
{
  ScratchFolder scratch;
  scratch.write("src/a.txt", "alpha");
  scratch.write("src/sub/b.txt", "beta");
  const auto tool = scratch.write("src/tool", "#!/bin/sh\n");
  fs::permissions(tool, fs::perms::owner_exec, fs::perm_options::add);
  const std::wstring source = scratch.wpath() + L"/src";

  kmtutils::CopyFolder(source, scratch.wpath() + L"/all", true);
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "all" / "a.txt"), "alpha");
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "all" / "sub" / "b.txt"), "beta");
  EXPECT_NE(fs::status(scratch.path() / "all" / "tool").permissions() & fs::perms::owner_exec, fs::perms::none);

  scratch.write("flat/a.txt", "old");
  kmtutils::CopyFolder(source, scratch.wpath() + L"/flat", false);
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "flat" / "a.txt"), "alpha");  // overwritten
  EXPECT_FALSE(fs::exists(scratch.path() / "flat" / "sub"));

  // A target inside the source is not copied into itself over and over.
  kmtutils::CopyFolder(source, source + L"/copy", true);
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "src" / "copy" / "sub" / "b.txt"), "beta");
  EXPECT_FALSE(fs::exists(scratch.path() / "src" / "copy" / "copy"));
}

TEST(Folders, CopyFolderFailuresAreReported)
{
  ScratchFolder scratch;
  scratch.write("file", "x");
  scratch.write("src/a.txt", "alpha");
  struct Case {
    std::wstring source, target, message;
  };
  const std::wstring root = scratch.wpath();
  const Case cases[] = {
      {root + L"/missing", root + L"/t1", L"Can not read folder - " + root + L"/missing"},
      {root + L"/file", root + L"/t2", L"Can not read folder - " + root + L"/file"},
      {root + L"/src", root + L"/file/t", L"Can not create folder - " + root + L"/file/t"},
      {root + L"/src", L"relative/t", L"Can not create folder - relative/t"},
  };
  for (const auto& c : cases) {
    try {
      kmtutils::CopyFolder(c.source, c.target, true);
      ADD_FAILURE() << "no error for " << c.source;
    } catch (const kmtutils::error& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  EXPECT_FALSE(fs::exists(scratch.path() / "t1"));
}

// Named pipes fail at once, as the source and as an entry of it (also behind a link), where
// opening one would wait for a writer that never comes.
TEST(Folders, CopyFolderFailsAtOnceOnNamedPipes)
{
  ScratchFolder scratch;
  const std::wstring root = scratch.wpath();
  ASSERT_EQ(::mkfifo((scratch.path() / "pipe").c_str(), 0600), 0);
  scratch.write("with-pipe/a.txt", "alpha");
  ASSERT_EQ(::mkfifo((scratch.path() / "with-pipe" / "b-pipe").c_str(), 0600), 0);
  scratch.write("with-link/a.txt", "alpha");
  fs::create_symlink(scratch.path() / "pipe", scratch.path() / "with-link" / "b-link");
  struct Case {
    std::wstring source, message;
  };
  const Case cases[] = {
      {root + L"/pipe", L"Can not read folder - " + root + L"/pipe"},
      {root + L"/with-pipe", L"Can not copy file - b-pipe"},
      {root + L"/with-link", L"Can not copy file - b-link"},
  };
  for (const auto& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    try {
      kmtutils::CopyFolder(c.source, root + L"/copy", true);
      ADD_FAILURE() << "no error for " << c.source;
    } catch (const kmtutils::error& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  }
  // The regular file before the pipe was copied.
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "copy" / "a.txt"), "alpha");
}

TEST(Folders, HasNoFiles)
{
  ScratchFolder scratch;
  fs::create_directories(scratch.path() / "folders" / "a" / "b");
  fs::create_directories(scratch.path() / "empty");
  scratch.write("files/sub/x", "1");
  scratch.write("files/y", "2");
  fs::create_directories(scratch.path() / "linked");
  fs::create_symlink(scratch.path() / "nowhere", scratch.path() / "linked" / "dangling");
  const std::map<std::string, bool> cases = {
      {"folders", true}, {"empty", true}, {"missing", true}, {"files", false}, {"linked", false},
  };
  for (const auto& [name, result] : cases) EXPECT_EQ(kmtutils::HasNoFiles(W(scratch.path() / name)), result) << name;
}

TEST(UniqueNames, CreateUniqueFolderTriesTheBareNameFirstAndNeverTakesAnExistingOne)
{
  ScratchFolder scratch;
  const kmtutils::ScopedTickSource ticks([] { return 0x80000029u; });  // masked: 41
  const std::wstring base = scratch.wpath();
  scratch.write("a41/mine.txt", "planted");

  EXPECT_EQ(kmtutils::CreateUniqueFolder(base, L"a", L""), base + L"/a");
  EXPECT_EQ(kmtutils::CreateUniqueFolder(base + L"/", L"a", L".d"), base + L"/a.d");
  EXPECT_EQ(kmtutils::CreateUniqueFolder(base, L"a", L""), base + L"/a42");  // a41 is taken
  EXPECT_EQ(kmtutils::CreateUniqueFolder(base, L"", L""), base + L"/41");
  EXPECT_EQ(kmtutils::CreateUniqueFolder(base, L"Torvane\\Scorm", L""), base + L"/Torvane\\Scorm");
  EXPECT_TRUE(fs::is_directory(scratch.path() / "Torvane" / "Scorm"));
  EXPECT_EQ(kmtutils::CreateUniqueFolder(base, L"slash", L"/"), base + L"/slash");  // the separator names no parent
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "a41" / "mine.txt"), "planted");
  EXPECT_TRUE(fs::is_empty(scratch.path() / "a42"));

  EXPECT_EQ(kmtutils::CreateUniqueFolder(base + L"/sub", L"../../x", L""), L"");
  // A prefix that folds back onto the base names no new folder, and makes none on the way.
  EXPECT_EQ(kmtutils::CreateUniqueFolder(base + L"/sub", L"made/..", L""), L"");
  EXPECT_FALSE(fs::exists(scratch.path() / "sub" / "made"));
  scratch.write("file", "x");
  EXPECT_EQ(kmtutils::CreateUniqueFolder(base + L"/file/below", L"a", L""), L"");

  const EnvironmentGuard tmpdir("TMPDIR", scratch.path().c_str());
  EXPECT_EQ(kmtutils::CreateUniqueFolder(L"", L"tvo", L""), kmtutils::GetTempFolder() + L"tvo");
}

TEST(UniqueNames, FileNamesCountUpFromTheMaskedTickCount)
{
  ScratchFolder scratch;
  const EnvironmentGuard tmpdir("TMPDIR", scratch.path().c_str());
  const std::wstring folder = scratch.wpath() + L"/names";
  scratch.write("names/p7.tmp", "");
  fs::create_symlink(scratch.path() / "nowhere", scratch.path() / "names" / "p8.tmp");  // a dangling link counts

  {
    const kmtutils::ScopedTickSource ticks([] { return 7u; });
    EXPECT_EQ(kmtutils::GetUniqueFileName(folder, L"p", L"tmp"), folder + L"/p9.tmp");
    EXPECT_EQ(kmtutils::GetUniqueFileName(folder + L"/", L"p", L""), folder + L"/p7.");
    EXPECT_FALSE(fs::exists(scratch.path() / "names" / "p9.tmp"));  // only named, not made
    EXPECT_EQ(kmtutils::GetUniqueFileName(folder, L"../p", L"tmp"), L"");
    EXPECT_EQ(kmtutils::GetUniqueTempFileName(L"tvx", L"xsd"), kmtutils::GetTempFolder() + L"tvx7.xsd");
  }
  {
    const kmtutils::ScopedTickSource ticks([] { return 0xFFFFFFFFu; });
    EXPECT_EQ(kmtutils::GetUniqueFileName(folder, L"p", L"x"), folder + L"/p2147483647.x");
  }
  {
    const kmtutils::ScopedTickSource ticks([] { return 5u; });
    const std::wstring temp = kmtutils::GetTempFolder();
    scratch.write(fs::relative(fs::path(temp) / "img5.png", scratch.path()).string(), "taken");
    const std::wstring made = kmtutils::CreateTempFile(L"img", L".png");
    EXPECT_EQ(made, temp + L"img6.png");
    EXPECT_TRUE(fs::is_regular_file(made));
    EXPECT_EQ(fs::file_size(made), 0u);
    EXPECT_EQ(ScratchFolder::read(fs::path(temp) / "img5.png"), "taken");
    EXPECT_EQ(kmtutils::CreateTempFile(L"missing/img", L".png"), L"");
  }
}

TEST(SystemFolders, TempFolderIsPrivateToTheUser)
{
  ScratchFolder scratch;
  std::optional<EnvironmentGuard> tmpdir;
  const std::string uid = std::to_string(getuid());

  tmpdir.emplace("TMPDIR", (scratch.path().string() + "/").c_str());
  const std::wstring temp = kmtutils::GetTempFolder();
  EXPECT_EQ(temp, W(scratch.path() / ("tessaly-" + uid)) + L"/");
  struct stat info {};
  ASSERT_EQ(lstat((scratch.path() / ("tessaly-" + uid)).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(kmtutils::GetTempFolder(), temp);  // an existing private folder is used again

  // Someone else's plant in a shared folder is refused.
  ScratchFolder shared;
  tmpdir.emplace("TMPDIR", shared.path().c_str());
  fs::create_directory(shared.path() / ("tessaly-" + uid));
  fs::permissions(shared.path() / ("tessaly-" + uid), fs::perms::all);
  EXPECT_EQ(kmtutils::GetTempFolder(), L"");

  ScratchFolder linked;
  tmpdir.emplace("TMPDIR", linked.path().c_str());
  fs::create_directory(linked.path() / "elsewhere");
  fs::permissions(linked.path() / "elsewhere", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directory_symlink(linked.path() / "elsewhere", linked.path() / ("tessaly-" + uid));
  EXPECT_EQ(kmtutils::GetTempFolder(), L"");
  EXPECT_EQ(kmtutils::GetUniqueTempFileName(L"p", L"x"), L"");
  EXPECT_EQ(kmtutils::CreateTempFile(L"p", L"x"), L"");
}

TEST(SystemFolders, SpecialFoldersFollowTheXdgLayout)
{
  ScratchFolder scratch;
  const EnvironmentGuard home("HOME", (scratch.path() / "home").c_str());
  std::optional<EnvironmentGuard> data_home(std::in_place, "XDG_DATA_HOME", nullptr);
  std::optional<EnvironmentGuard> config_home(std::in_place, "XDG_CONFIG_HOME", nullptr);

  EXPECT_EQ(kmtutils::GetSpecialFolder(kmtutils::CSIDL_PERSONAL, false), W(scratch.path() / "home" / "Documents"));
  EXPECT_FALSE(fs::exists(scratch.path() / "home" / "Documents"));
  EXPECT_EQ(kmtutils::GetAppDataFolder(), W(scratch.path() / "home" / ".local" / "share"));
  EXPECT_TRUE(fs::is_directory(scratch.path() / "home" / ".local" / "share"));

  data_home.emplace("XDG_DATA_HOME", ((scratch.path() / "data").string() + "/").c_str());
  EXPECT_EQ(kmtutils::GetAppDataFolder(), W(scratch.path() / "data"));
  data_home.emplace("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(kmtutils::GetAppDataFolder(), W(scratch.path() / "home" / ".local" / "share"));

  scratch.write("home/.config/user-dirs.dirs",
                "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n");
  EXPECT_EQ(kmtutils::GetSpecialFolder(kmtutils::CSIDL_PERSONAL), W(scratch.path() / "home" / "My Docs"));
  EXPECT_TRUE(fs::is_directory(scratch.path() / "home" / "My Docs"));

  config_home.emplace("XDG_CONFIG_HOME", (scratch.path() / "config").c_str());
  scratch.write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (scratch.path() / "abs").string() + "\"\n");
  EXPECT_EQ(kmtutils::GetSpecialFolder(kmtutils::CSIDL_PERSONAL, false), W(scratch.path() / "abs"));

  EXPECT_EQ(kmtutils::GetSpecialFolder(0x0026), L"");  // a folder this platform does not have
}

TEST(SystemFolders, RealPathFollowsLinks)
{
  ScratchFolder scratch;
  const auto file = scratch.write("real/file.txt", "x");
  fs::create_symlink("real", scratch.path() / "link");
  fs::create_symlink("real/gone.txt", scratch.path() / "dangling");
  const std::wstring real = fs::canonical(file).wstring();
  EXPECT_EQ(kmtutils::GetRealPath(file.wstring()), real);
  EXPECT_EQ(kmtutils::GetRealPath(scratch.wpath() + L"/link/./file.txt"), real);
  EXPECT_EQ(kmtutils::GetRealPath(scratch.wpath() + L"\\link\\..\\real\\file.txt"), real);
  EXPECT_EQ(kmtutils::GetRealPath(scratch.wpath() + L"/link/"), fs::canonical(file.parent_path()).wstring());
  EXPECT_EQ(kmtutils::GetRealPath(scratch.wpath() + L"/dangling"), L"");
  EXPECT_EQ(kmtutils::GetRealPath(scratch.wpath() + L"/missing"), L"");
  EXPECT_EQ(kmtutils::GetRealPath(L""), L"");
  EXPECT_EQ(kmtutils::GetRealPath(std::wstring(L"a\0b", 3)), L"");
}

TEST(SystemFolders, FullPathAndShortPath)
{
  ScratchFolder scratch;
  const std::wstring current = kmtutils::GetCurrentFolder();
  EXPECT_EQ(current, fs::current_path().wstring());
  EXPECT_EQ(kmtutils::GetFullPath(L"a/./b/../c"), current + L"/a/c");
  EXPECT_EQ(kmtutils::GetFullPath(L"/x/../y"), L"/y");
  const std::wstring bad(L"a\0b", 3);
  try {
    kmtutils::GetFullPath(bad);
    ADD_FAILURE() << "no error";
  } catch (const kmtutils::error& e) {
    EXPECT_EQ(e.message(), L"Invalid input path: " + bad);
  }

  const auto file = scratch.write("dir/f\u00e9.txt", "x");
  const std::wstring wide = scratch.wpath() + L"/dir\\f\u00e9.txt";
  std::wstring out = L"unchanged";
  std::string out_a = "unchanged";
  EXPECT_TRUE(kmtutils::GetShortPath(wide, out));
  EXPECT_EQ(out, wide);
  EXPECT_TRUE(kmtutils::GetShortPathA(wide, out_a));
  EXPECT_EQ(out_a, file.string());
  out = L"unchanged";
  out_a = "unchanged";
  EXPECT_FALSE(kmtutils::GetShortPath(scratch.wpath() + L"/missing", out));
  EXPECT_FALSE(kmtutils::GetShortPathA(scratch.wpath() + L"/missing", out_a));
  EXPECT_EQ(out, L"unchanged");
  EXPECT_EQ(out_a, "unchanged");

  EXPECT_TRUE(kmtutils::DirectoryExists(scratch.wpath() + L"\\dir"));
  EXPECT_FALSE(kmtutils::DirectoryExists(wide));
  EXPECT_FALSE(kmtutils::DirectoryExists(scratch.wpath() + L"/missing"));
}

}  // namespace
