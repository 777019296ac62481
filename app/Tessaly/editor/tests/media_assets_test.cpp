// The media the movie puts on slides: the file choice, the copies into the work folder, the
// duplicates and deletes, the check for lost files and the question screenshot.

#include "editor_window_fixture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <image/codecs.h>
#include <kmtutils/base64.h>
#include <testsupport/quiz_archive_builder.h>
#include <win32/constants.h>

namespace {

using namespace editor_test;

// The fixture for the media tests. A test sends requests through view_.movie as the movie would,
// moves timers_ by hand where the work is deferred, and then checks the calls recorded for the
// movie and the files in the work folder.
class MediaTest : public SaveQuizTest {
protected:
  // Starts from Ready() and switches runActions on. The tests of deferred work, such as BrowseFile
  // and the video copy, use it; copies answered inside the request itself get by with Ready()
  // alone.
  std::unique_ptr<TestWindow> Acting()
  {
    auto window = Ready();
    window->runActions = true;
    return window;
  }

  // The integer answers "FileCopyComplete" got, in order.
  std::vector<int> Completions() const
  {
    // The record is read from its beginning each time and is not cleared here, so the list grows
    // over a test. Loops look at back() for the latest request, which needs at least one answer to
    // be there; comparing the whole list also proves that nothing extra was answered.
    std::vector<int> out;
    for (const auto& record : view_.movie->Record().calls)
      if (record.call && record.call->GetFunctionName() == L"FileCopyComplete")
        out.push_back(record.call->GetArgument(0).ToInt());
    return out;
  }

  // Sends raw request text, for arguments too nested for the Request() helper. An empty optional
  // means that the host gave no answer, which differs from an answer holding an empty array.
  std::optional<std::wstring> Ask(const std::wstring& xml) { return view_.movie->Request(xml); }

  // The strings of an array the host returned.
  static std::vector<std::wstring> Strings(const std::wstring& returned)
  {
    // The parsed value owns the array, so it has to stay alive while the pointer from the cast is
    // in use.
    const auto value = libflashplayer::CFlashRequestParser::ParseReturnValue(returned);
    const auto* array = dynamic_cast<const libflashplayer::IArrayType*>(value.get());
    // EXPECT lets the function go on after a mismatch, which is why the loop below tests the
    // pointer again: a returned value of another type reports a failure and gives an empty list
    // instead of a crash.
    EXPECT_NE(array, nullptr) << kmtutils::WStringToUtf8(returned);
    std::vector<std::wstring> out;
    for (std::size_t i = 0; array && i < array->GetCount(); ++i) out.push_back(array->GetAt(i)->ToString());
    return out;
  }

  // An advance of 0 ms is enough for work that was posted without a delay; tests call Run() with
  // no argument to let such work happen.
  void Run(int ms = 0) { timers_.Advance(milliseconds(ms)); }

  // A missing file gives nullopt and leaves format untouched. The format is detected from the
  // bytes and not from the extension, so a JPEG stored under a .png name would be noticed.
  static std::optional<image::Bitmap> Picture(const fs::path& file, image::Format* format = nullptr)
  {
    if (!fs::exists(file)) return std::nullopt;
    const std::string bytes = testsupport::ScratchFolder::read(file);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (format) *format = image::DetectFormat(data, bytes.size());
    return image::Decode(data, bytes.size());
  }
};

// ---- the file choice ----

TEST_F(MediaTest, FiltersFollowTheKindExactly)
{
  // A filter is a run of label and pattern pairs, each part closed by a bar, so "image" with its
  // two pairs has four bars. Kinds are compared with case: "Image" gets the empty filter just as
  // an unknown kind does.
  const struct {
    const wchar_t* kind;
    const wchar_t* filter;
  } cases[] = {
      {L"image", L"Bilder|*.png;*.jpg|Alle|*.*|"},
      {L"quizArchive", L"Quizze|*.quiz|"},
      {L"quizZip", L"Zip|*.zip|"},
      {L"lang", L"Beschriftungen|*.xml|"},
      {L"Image", L""},
      {L"equation", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kmtutils::WStringToUtf8(c.kind));
    EXPECT_EQ(CEditQuizWnd::BuildFileFilter(c.kind), c.filter);
  }
}

// The request only schedules the dialog. The first Run() opens it, passes the outcome to the movie
// and leaves the view disabled; the view is enabled again 500 ms after that.
TEST_F(MediaTest, BrowseFileAnswersTheChoiceAndGivesTheMovieBackHalfASecondLater)
{
  const fs::path chosen = scratch_.write("pictures/cat.png", "png");
  const struct {
    const char* name;
    // The first argument is the open flag and the second the kind. The first case leaves the kind
    // out and expects a dialog without filters.
    std::vector<CFlashArgument> arguments;
    // nullopt stands for a dialog the user cancels; it leads to FileSelectCanceled, which is why
    // the path argument is checked only when there is an answer.
    std::optional<std::vector<std::wstring>> answer;
    bool open;
    std::vector<ui::FileFilter> filters;
    const wchar_t* sent;
    bool granted;  // the movie may read the chosen file
  } cases[] = {
      {"no kind: no filter", {I(1)}, std::nullopt, true, {}, L"FileSelectCanceled", false},
      {"image", {I(1), S(L"image")}, std::vector<std::wstring>{chosen.wstring()}, true,
       {{L"Bilder", L"*.png;*.jpg"}, {L"Alle", L"*.*"}}, L"FileSelected", true},
      {"open flag 0: a save dialog", {I(0), S(L"image")}, std::vector<std::wstring>{chosen.wstring()}, false,
       {{L"Bilder", L"*.png;*.jpg"}, {L"Alle", L"*.*"}}, L"FileSelected", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = Acting();
    // A fake of its own for each case starts with an empty request list, so the count of 1 and
    // index 0 below mean this case alone. Being declared after the window, the fake and its
    // installation go away before the window does.
    ui::CFakeFileDialogs dialogs;
    ui::CScopedInstall<ui::IFileDialogs> install{dialogs};
    dialogs.QueueFiles(c.answer);
    CExternalInterfaceCall call(L"BrowseFile");
    for (const CFlashArgument& argument : c.arguments) call.AddArgument(argument.ToFlashType());
    // view_ outlives the loop's windows, so a grant left from an earlier case would spoil the
    // count below.
    view_.grantedFiles.clear();
    view_.movie->Request(call);
    EXPECT_TRUE(dialogs.FileRequests().empty()) << "not inside the movie's call";
    Run();
    ASSERT_EQ(dialogs.FileRequests().size(), 1u);
    const ui::FileDialogRequest& request = dialogs.FileRequests()[0];
    EXPECT_EQ(request.open, c.open);
    EXPECT_EQ(request.title, L"Open");
    EXPECT_EQ(request.filters, c.filters);
    EXPECT_EQ(CallNames().back(), c.sent);
    if (c.answer) {
      EXPECT_EQ(LastCall().GetArgument(0).ToString(), chosen.wstring());
    }
    // Only a file chosen for opening is granted. The save dialog also ends in FileSelected, yet
    // its path is not opened up to the movie.
    EXPECT_EQ(view_.grantedFiles.size(), c.granted ? 1u : 0u);
    if (c.granted) {
      EXPECT_EQ(view_.grantedFiles[0].first, chosen.wstring());
    }
    EXPECT_FALSE(view_.enabled);
    // 499 ms and then 1 ms pin the delay from both sides: a shorter one fails the check after this
    // line, a longer one the check after the next advance.
    Run(499);
    EXPECT_FALSE(view_.enabled);
    Run(1);
    EXPECT_TRUE(view_.enabled);
  }
}

TEST_F(MediaTest, QuizFileDialogsOfferQuizFiles)
{
  auto window = Opened();
  window->runActions = true;
  const struct {
    const wchar_t* request;
    bool open;
    std::vector<ui::FileFilter> filters;
  } cases[] = {
      {L"OpenQuiz", true, {{L"Quizze", L"*.quiz"}}},
      {L"OnImportQuiz", true, {{L"Quizze", L"*.quiz"}}},
      {L"SaveQuizAs", false, {{L"Quizze", L"*.quiz"}}},
      {L"Export", false, {{L"Zip", L"*.zip"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kmtutils::WStringToUtf8(c.request));
    // dialogs_ belongs to the fixture and keeps the requests of earlier cases, so each case is
    // measured by the growth of the list and by its last entry.
    const std::size_t before = dialogs_.FileRequests().size();
    view_.movie->Request(Request(c.request));
    Run();
    // A second advance of 0 ms gives anything posted during the first one its own turn before the
    // requests are counted.
    Run();
    ASSERT_EQ(dialogs_.FileRequests().size(), before + 1);
    EXPECT_EQ(dialogs_.FileRequests().back().open, c.open);
    EXPECT_EQ(dialogs_.FileRequests().back().filters, c.filters);
  }
}

// ---- copies ----

TEST_F(MediaTest, ImageSizesFitTheSlide)
{
  // The limits are 1640 by 1024, the proportions are kept and fractions are cut off. 2000x1640 is
  // bound by its height: 2000 * 1024 / 1640 = 1248.78, so 1248. 1641x10 is bound by its width: 10
  // * 1640 / 1641 = 9.99, so 9. A picture that already fits, such as 30x20, is not enlarged.
  const struct {
    int w, h, tw, th;
  } cases[] = {
      {1640, 1024, 1640, 1024}, {3280, 2000, 1640, 1000}, {2000, 1640, 1248, 1024},
      {1641, 10, 1640, 9},      {30, 20, 30, 20},         {1000, 5000, 204, 1024},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CEditQuizWnd::FitImageSize(c.w, c.h), std::make_pair(c.tw, c.th)) << c.w << "x" << c.h;
}

TEST_F(MediaTest, ImagesAreReencodedToTheSlidesSizeByTheAssetsExtension)
{
  auto window = Ready();
  const struct {
    const char* source;
    std::string bytes;
    const wchar_t* asset;
    int width, height;
    image::Format format;
  } cases[] = {
      {"exact.png", testsupport::MakePngPicture(1640, 1024, 1), L"exact.png", 1640, 1024, image::Format::Png},
      {"wide.jpg", testsupport::MakeJpegPicture(3280, 2000, 2), L"wide.jpg", 1640, 1000, image::Format::Jpeg},
      {"tall.png", testsupport::MakePngPicture(2000, 1640, 3), L"tall.JPG", 1248, 1024, image::Format::Jpeg},
      {"thin.jpg", testsupport::MakeJpegPicture(1641, 10, 4), L"thin.png", 1640, 9, image::Format::Png},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const fs::path source = scratch_.write(std::string("pictures/") + c.source, c.bytes);
    view_.movie->Request(Request(L"CopyImageToTempFolder", {CFlashArgument(source.wstring()), S(c.asset)}));
    // There is no Run() before this check: image copies are answered while the request is still
    // being handled.
    EXPECT_EQ(Completions().back(), 1);
    image::Format format = image::Format::Unknown;
    const auto written = Picture(Work(*window) / kmtutils::WStringToUtf8(c.asset), &format);
    // ASSERT rather than EXPECT, because the lines below dereference the picture.
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width(), c.width);
    EXPECT_EQ(written->height(), c.height);
    EXPECT_EQ(format, c.format);
  }
}

// A refusal is still answered, with 0, and must leave no file under the asked name. The last three
// cases use a good picture, so only the asset's name can be the reason for the refusal.
TEST_F(MediaTest, RefusedImagesWriteNothing)
{
  auto window = Ready();
  const fs::path picture = scratch_.write("pictures/ok.png", testsupport::MakePngPicture(8, 8, 5));
  const fs::path text = scratch_.write("pictures/notes.png", "just some notes");
  const struct {
    const char* name;
    fs::path source;
    const wchar_t* asset;
  } cases[] = {
      {"not a picture", text, L"notes.png"},
      {"missing source", scratch_.path() / "pictures" / "gone.png", L"gone.png"},
      {"no encoder for the name", picture, L"ok.gif"},
      {"a name outside the work folder", picture, L"../ok.png"},
      {"a name with a folder", picture, L"sub/ok.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_.movie->Request(
        Request(L"CopyImageToTempFolder", {CFlashArgument(c.source.wstring()), S(c.asset)}));
    EXPECT_EQ(Completions().back(), 0);
    EXPECT_FALSE(fs::exists(Work(*window) / kmtutils::WStringToUtf8(c.asset)));
  }
  EXPECT_FALSE(fs::exists(Work(*window).parent_path() / "ok.png"));
}

TEST_F(MediaTest, AnUnwritableWorkFolderRefusesEveryCopy)
{
  auto window = Ready();
  const fs::path picture = scratch_.write("pictures/ok.png", testsupport::MakePngPicture(8, 8, 6));
  const fs::path movie = scratch_.write("movies/m.swf", "FWS");
  const fs::path work = Work(*window);
  // The work folder gone and a file in its place: no write can succeed, even for root.
  fs::remove_all(work);
  // The last character of the path is the closing separator of the folder; it is cut off so that
  // the path can name a plain file.
  scratch_.write(fs::relative(fs::path(work.string().substr(0, work.string().size() - 1)), scratch_.path()).string(),
                 "in the way");
  view_.movie->Request(Request(L"CopyImageToTempFolder", {CFlashArgument(picture.wstring()), S(L"a.png")}));
  view_.movie->Request(Request(L"CopyFlashToTempFolder", {CFlashArgument(movie.wstring()), S(L"m.swf")}));
  // Both copies answer inside their requests, so the image's 0 and then the movie's 0 are there
  // without any timer being moved.
  EXPECT_EQ(Completions(), (std::vector<int>{0, 0}));
}

// The search covers start positions 0 to 1999. A tag beginning at 1999 counts although its last
// two letters lie beyond that, while a frame beginning at 2000 is too late. The two bits that tell
// the layer separate 0xFB, layer III, from 0xFD, layer II.
TEST_F(MediaTest, SoundsMustLookLikeMp3)
{
  auto window = Ready();
  const std::string zeros1500(1500, '\0');
  const std::string zeros2000(2000, '\0');
  // "IXYID3" checks that a first letter without the rest of the tag does not end the search: the
  // real tag begins at position 3. The lone 0xFF has no second byte to complete a frame header and
  // must be refused without one.
  const struct {
    const char* name;
    std::string bytes;
    bool taken;
  } cases[] = {
      {"id3 tag at the start", "ID3\x03\x00" + std::string(100, 'x'), true},
      {"layer III frame after 1500 bytes", zeros1500 + "\xFF\xFB\x90\x00", true},
      {"layer III frame after 2000 bytes", zeros2000 + "\xFF\xFB\x90\x00", false},
      {"id3 tag starting at 1999", std::string(1999, '\0') + "ID3", true},
      {"layer II frame", zeros1500 + "\xFF\xFD\x90\x00", false},
      {"an I that starts no tag, then a tag", "IXY" + std::string("ID3"), true},
      {"wav", testsupport::MakeWavSound(0.1), false},
      {"empty", "", false},
      {"short", "\xFF", false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new name for each case keeps the check for the copied file from being met, or broken, by a
    // file of an earlier case.
    const std::string asset = "s" + std::to_string(index++) + ".mp3";
    const fs::path source = scratch_.write("sounds/" + asset, c.bytes);
    // The same expectation is put to the check itself and then to the copy request, so the two
    // cannot drift apart.
    EXPECT_EQ(CEditQuizWnd::IsMp3File(source.wstring()), c.taken);
    view_.movie->Request(
        Request(L"CopySoundToTempFolder", {CFlashArgument(source.wstring()), CFlashArgument(kmtutils::Utf8ToWString(asset))}));
    EXPECT_EQ(Completions().back(), c.taken ? 1 : 0);
    EXPECT_EQ(fs::exists(Work(*window) / asset), c.taken);
  }
  // A file that cannot be found counts as no MP3.
  EXPECT_FALSE(CEditQuizWnd::IsMp3File((scratch_.path() / "sounds" / "none.mp3").wstring()));
}

TEST_F(MediaTest, AnEncodedMp3IsTakenAndAFailedCopyKeepsTheOldAsset)
{
  auto window = Acting();
  // The folder is made first, since the generator is given it as the place for its media.
  fs::create_directories(scratch_.path() / "media");
  const auto media = testsupport::MakeGeneratedMedia(scratch_.path() / "media");
  const fs::path mp3 = scratch_.path() / "media" / "tone.mp3";
  // Makes sure that the file on disk is the generated sound before it is used as the source;
  // otherwise the comparison after the copy would prove little.
  ASSERT_EQ(testsupport::ScratchFolder::read(mp3), media.mp3);
  view_.movie->Request(Request(L"CopySoundToTempFolder", {CFlashArgument(mp3.wstring()), S(L"tone.mp3")}));
  EXPECT_EQ(Completions().back(), 1);
  EXPECT_EQ(testsupport::ScratchFolder::read(Work(*window) / "tone.mp3"), testsupport::ScratchFolder::read(mp3));
  // A folder as the source cannot be read: the asset already there stays whole.
  scratch_.write(fs::relative(Work(*window) / "clip.flv", scratch_.path()).string(), "old clip");
  // Unlike the sound before it, a video copy is deferred, so its answer appears only after the
  // Run() that follows.
  view_.movie->Request(Request(L"CopyVideoToTempFolder", {CFlashArgument((scratch_.path() / "media").wstring()), S(L"clip.flv")}));
  Run();
  // The order is that of the requests: 1 for the sound, 0 for the clip.
  EXPECT_EQ(Completions(), (std::vector<int>{1, 0}));
  EXPECT_EQ(testsupport::ScratchFolder::read(Work(*window) / "clip.flv"), "old clip");
}

// The same kind of request differs in time: for a video neither the answer nor the file may be
// there until the timers move, while a Flash movie is copied and answered inside its call.
TEST_F(MediaTest, VideosAreCopiedLaterAndMoviesAtOnce)
{
  auto window = Acting();
  const fs::path clip = scratch_.write("media/clip.flv", "FLV clip");
  const fs::path movie = scratch_.write("media/anim.swf", "FWS movie");
  view_.movie->Request(Request(L"CopyVideoToTempFolder", {CFlashArgument(clip.wstring()), S(L"v1.flv")}));
  EXPECT_TRUE(Completions().empty());
  EXPECT_FALSE(fs::exists(Work(*window) / "v1.flv"));
  Run();
  EXPECT_EQ(Completions(), (std::vector<int>{1}));
  EXPECT_EQ(testsupport::ScratchFolder::read(Work(*window) / "v1.flv"), "FLV clip");
  view_.movie->Request(Request(L"CopyFlashToTempFolder", {CFlashArgument(movie.wstring()), S(L"f1.swf")}));
  EXPECT_EQ(Completions(), (std::vector<int>{1, 1}));
  EXPECT_EQ(testsupport::ScratchFolder::read(Work(*window) / "f1.swf"), "FWS movie");
  view_.movie->Request(Request(L"CopyVideoToTempFolder", {CFlashArgument(clip.wstring()), S(L"../v2.flv")}));
  // A refused video name gets its 0 checked after the timers have moved, as with a successful
  // copy.
  Run();
  EXPECT_EQ(Completions().back(), 0);
  EXPECT_FALSE(fs::exists(Work(*window).parent_path() / "v2.flv"));
}

// ---- duplicates, deletes, lost files ----

TEST_F(MediaTest, DuplicatesStayInTheWorkFolderAndAnswerTheEmptyText)
{
  auto window = Ready();
  const fs::path work = Work(*window);
  scratch_.write(fs::relative(work / "a.png", scratch_.path()).string(), "picture a");
  scratch_.write(fs::relative(work.parent_path() / "secret.txt", scratch_.path()).string(), "outside");
  // The returned text is empty whether the copy worked or not, so it tells nothing about success.
  // That is why each row names a file that must exist or one that must not.
  const struct {
    const wchar_t* from;
    const wchar_t* to;
    const char* made;  // the file that must exist afterwards, or nothing
    const char* notMade;
  } cases[] = {
      {L"a.png", L"b.png", "b.png", nullptr},
      {L"missing.png", L"c.png", nullptr, "c.png"},
      {L"../secret.txt", L"d.txt", nullptr, "d.txt"},
      {L"a.png", L"../e.png", nullptr, "../e.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kmtutils::WStringToUtf8(c.to));
    const auto returned = view_.movie->Request(Request(L"CopyAssetToTempFolder", {S(c.from), S(c.to)}));
    // The answer is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_TRUE(returned);
    EXPECT_EQ(libflashplayer::CFlashRequestParser::ParseReturnValue(*returned)->ToString(), L"");
    if (c.made) {
      EXPECT_EQ(testsupport::ScratchFolder::read(work / c.made), "picture a");
    }
    if (c.notMade) {
      EXPECT_FALSE(fs::exists(work / c.notMade));
    }
  }
}

TEST_F(MediaTest, RemoveResourceDeletesReadOnlyFilesInsideOnly)
{
  auto window = Ready();
  const fs::path work = Work(*window);
  const fs::path locked = scratch_.write(fs::relative(work / "locked.png", scratch_.path()).string(), "x");
  // Leaves only the owner's read permission. Windows refuses to delete a read-only file until that
  // mark is cleared, so a plain delete would leave locked.png behind there.
  fs::permissions(locked, fs::perms::owner_read, fs::perm_options::replace);
  const fs::path outside = scratch_.write(fs::relative(work.parent_path() / "x", scratch_.path()).string(), "keep");
  view_.movie->Request(Request(L"RemoveResource", {S(L"locked.png")}));
  view_.movie->Request(Request(L"RemoveResource", {S(L"../x")}));
  // Removing a file that does not exist must pass quietly; the checks below still have to hold
  // after it.
  view_.movie->Request(Request(L"RemoveResource", {S(L"never-there.png")}));
  EXPECT_FALSE(fs::exists(locked));
  EXPECT_EQ(testsupport::ScratchFolder::read(outside), "keep");
}

// Builds one asset as the movie would serialize it. The id and path go in as they are, without
// escaping, so they must not contain characters that XML reserves.
std::wstring Asset(const std::wstring& id, const std::wstring& path)
{
  return L"<object><property id=\"path\"><string>" + path + L"</string></property><property id=\"id\"><string>" + id +
         L"</string></property></object>";
}

// The array's members are keyed by position: two objects become the properties "0" and "1". An
// empty list still writes an array element, which is a different request from the one without
// arguments at the end of the next test.
std::wstring InvalidAssets(const std::vector<std::wstring>& objects)
{
  std::wstring xml = L"<invoke name=\"GetInvalidAssets\" returntype=\"xml\"><arguments><array>";
  for (std::size_t i = 0; i < objects.size(); ++i)
    xml += L"<property id=\"" + std::to_wstring(i) + L"\">" + objects[i] + L"</property>";
  return xml + L"</array></arguments></invoke>";
}

// The answer lists the ids, not the paths, of the assets that are not found. An absolute path that
// leads into the work folder is accepted, and an existing folder counts as present because only
// existence is asked for.
TEST_F(MediaTest, GetInvalidAssetsNamesTheIdsWhoseFilesAreGone)
{
  auto window = Ready();
  const fs::path work = Work(*window);
  scratch_.write(fs::relative(work / "here.png", scratch_.path()).string(), "x");
  scratch_.write(fs::relative(work.parent_path() / "x", scratch_.path()).string(), "outside");
  fs::create_directories(work / "folder");
  const struct {
    const char* name;
    std::vector<std::wstring> objects;
    // In the last case a6 has an array where its path should be. It is skipped rather than
    // reported, and the search goes on to a7, whose file is missing.
    std::vector<std::wstring> missing;
  } cases[] = {
      {"empty", {}, {}},
      {"one of two missing", {Asset(L"a1", L"here.png"), Asset(L"a2", L"gone.png")}, {L"a2"}},
      {"outside the work folder", {Asset(L"a3", L"../x")}, {L"a3"}},
      {"a folder exists", {Asset(L"a4", L"folder")}, {}},
      {"absolute path", {Asset(L"a5", (work / "here.png").wstring())}, {}},
      {"a member that is no text is left out",
       {L"<object><property id=\"id\"><string>a6</string></property><property id=\"path\"><array></array></property></object>",
        Asset(L"a7", L"gone.png")},
       {L"a7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto returned = Ask(InvalidAssets(c.objects));
    ASSERT_TRUE(returned);
    EXPECT_EQ(Strings(*returned), c.missing);
  }
  // Without the array there is nothing to check, and the request gets no answer at all instead of
  // an empty list.
  EXPECT_FALSE(Ask(L"<invoke name=\"GetInvalidAssets\" returntype=\"xml\"><arguments></arguments></invoke>"));
}

// ---- the question screenshot ----

std::string Packed(const std::string& bytes)
{
  // compressBound gives the largest size the packed data can take. compress reads size as the room
  // available and overwrites it with the length it used, so the string has to be cut to that
  // length afterwards or it would end in zero bytes.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
           static_cast<uLong>(bytes.size()));
  out.resize(size);
  return out;
}

// Joins name, width, height and the pixels, packed and then Base64-encoded, with semicolons. The
// sizes are not compared with the pixel data, which lets the tests below write texts whose parts
// contradict each other.
std::wstring ScreenshotText(const std::string& name, int width, int height, const std::string& argb)
{
  return kmtutils::Utf8ToWString(name + ";" + std::to_string(width) + ";" + std::to_string(height) + ";" +
                                 kmtutils::Base64EncodeA(Packed(argb)));
}

// Three by two pixels, alpha first: red, green, blue / half-transparent white, clear, black.
const std::string kArgb(
    "\xFF\xFF\x00\x00"
    "\xFF\x00\xFF\x00"
    "\xFF\x00\x00\xFF"
    "\x80\xFF\xFF\xFF"
    "\x00\x00\x00\x00"
    "\xFF\x00\x00\x00",
    24);

TEST_F(MediaTest, TheScreenshotBecomesThePreviewPicture)
{
  auto window = Opened();
  const fs::path work = Work(*window);
  const std::string old = quiz_.previewSource;
  // Confirms that the old preview is there to begin with; without this its absence further down
  // would not show that the new screenshot removed it.
  ASSERT_TRUE(fs::exists(work / old));
  view_.movie->Request(Request(L"OnQuestionScreenshotReady", {CFlashArgument(ScreenshotText("shot", 3, 2, kArgb))}));
  const auto picture = Picture(work / "shot.png");
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), 3);
  ASSERT_EQ(picture->height(), 2);
  // Each pixel's four bytes read as one number with alpha on top: 80 FF FF FF becomes 0x80FFFFFF.
  const std::uint32_t expected[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF, 0x00000000, 0xFF000000};
  // The pixels run row by row over a width of 3, so i = 4 is column 1 of row 1, the fully clear
  // pixel. The match must be exact, transparency included.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(picture->GetPixel(i % 3, i / 3), expected[i]) << i;
  EXPECT_FALSE(fs::exists(work / old));
  // The movie sends the bare name "shot"; the extension is added by the host, and both the window
  // and the quiz then carry the full file name.
  EXPECT_EQ(window->GetScreenshotName(), L"shot.png");
  EXPECT_EQ(core_.GetCurrentQuiz().GetPreviewSrc(), L"shot.png");
}

TEST_F(MediaTest, BadScreenshotsWriteNothingAndTheSaveStillGoesOn)
{
  // A 3 by 2 picture needs 3 * 2 * 4 = 24 bytes. The short case has 20 and the long one 28, and a
  // width of 100000 would need 800000. The "not zlib" case is valid Base64 around unpacked pixels,
  // so it gets past the first decoding and must fail at the second.
  const struct {
    const char* name;
    std::wstring text;
  } cases[] = {
      {"three fields", L"bad;3;2"},
      {"width 0", ScreenshotText("bad", 0, 2, kArgb)},
      {"width 100000", ScreenshotText("bad", 100000, 2, kArgb)},
      {"negative height", ScreenshotText("bad", 3, -2, kArgb)},
      {"short data", ScreenshotText("bad", 3, 2, kArgb.substr(0, 20))},
      {"long data", ScreenshotText("bad", 3, 2, kArgb + "more")},
      {"not base64", L"bad;3;2;***"},
      {"not zlib", L"bad;3;2;" + kmtutils::Utf8ToWString(kmtutils::Base64EncodeA(kArgb))},
      {"a name with a folder", ScreenshotText("../bad", 3, 2, kArgb)},
      {"no name", ScreenshotText("", 3, 2, kArgb)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = Opened();
    window->runActions = true;
    const fs::path work = Work(*window);
    // These answers and the stub file are put in place before SaveQuiz is requested, because the
    // Run() after it has to bring the save as far as waiting for the screenshot.
    view_.movie->Answer(L"GetSkinId", Text(L"default"));
    view_.movie->Answer(L"GetSkinModuleId", Text(L"blue"));
    scratch_.write(fs::relative(fs::path(window->GetTempFolder()) / "moduleres.swf", scratch_.path()).string(), "FWS");
    view_.movie->Request(Request(L"SaveQuiz"));
    Run();
    // The rest of the case only means something while a save is waiting, so a save that stopped
    // earlier ends the test here.
    ASSERT_TRUE(window->IsWaitingForScreenshot());
    view_.movie->Request(Request(L"OnQuestionScreenshotReady", {CFlashArgument(c.text)}));
    EXPECT_FALSE(fs::exists(work / "bad.png"));
    EXPECT_FALSE(fs::exists(work.parent_path() / "bad.png"));
    // This is the file that an empty name would produce once the extension is added.
    EXPECT_FALSE(fs::exists(work / ".png"));
    // A bad text ends the wait just as a good one does; if it did not, the save would hang on a
    // screenshot that is not coming.
    EXPECT_FALSE(window->IsWaitingForScreenshot());
    Run();
    // The save is taken up again from a timer, so it shows among the fired ones only after another
    // Run().
    EXPECT_NE(std::find(window->fired.begin(), window->fired.end(), kTimerRunSaveQuiz), window->fired.end());
    // With the new picture refused, the quiz's former preview name stays in force.
    EXPECT_EQ(window->GetScreenshotName(), kmtutils::Utf8ToWString(quiz_.previewSource));
  }
}

}  // namespace
