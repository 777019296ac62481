/*
 * Checks the file map against real files and links in a scratch folder. Each fixture test starts
 * with a new map whose only root is the host folder, adds roots through SetMovie, GrantFolder or
 * GrantFile, and then asks Resolve which URLs are served, with which type and policy. The refusals
 * matter as much as the hits: they cover dot segments, escapes, links that leave a root, siblings
 * and foreign origins. The last test needs no files and checks the escaping alone.
 */
#include "moviehost/movie_file_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <testsupport/scratch_folder.h>

namespace moviehost {
namespace {
namespace fs = std::filesystem;

// host/, movies/m/ (the movie's folder), grant/ and its sibling grant2/, and a file outside.
class MovieFileMapTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    scratch_.write("host/bridge.js", "bridge");
    scratch_.write("host/swf.html", "wrapper");
    scratch_.write("host/ruffle/core.wasm", "wasm");
    scratch_.write("movies/m/my movie.html", "<html></html>");
    scratch_.write("movies/m/clip.swf", "FWS");
    // The upper-case extension shows that the MIME lookup ignores case.
    scratch_.write("movies/m/img/a.PNG", "png");
    fs::create_directories(scratch_.path() / "movies/m/folder");
    scratch_.write("grant/g.txt", "granted");
    scratch_.write("grant2/s.txt", "sibling");
    scratch_.write("outside.txt", "secret");
    // Two links lead out of their root, one to a plain outside file and one into a sibling folder;
    // the third stays inside the movie's folder. Only the last may be served.
    fs::create_symlink(scratch_.path() / "outside.txt", scratch_.path() / "movies/m/link_out.txt");
    fs::create_symlink(scratch_.path() / "grant2/s.txt", scratch_.path() / "grant/to_sibling.txt");
    fs::create_symlink(scratch_.path() / "movies/m/img/a.PNG", scratch_.path() / "movies/m/link_in.png");
    // A new map for each test, so grant and file numbers start at 1 again and the tests can spell
    // out whole URLs.
    map_ = std::make_unique<CMovieFileMap>(scratch_.path() / "host");
  }

  testsupport::ScratchFolder scratch_;
  std::unique_ptr<CMovieFileMap> map_;
};

TEST_F(MovieFileMapTest, ServesFilesInsideTheirRootsAndRefusesTheRest)
{
  map_->SetMovie(scratch_.path() / "movies/m/my movie.html");
  EXPECT_EQ(map_->GrantFolder(scratch_.path() / "grant"), "tessaly-movie://local/grant1/");
  // One URL with its expected outcome; a null file means that Resolve must return nothing.
  struct Case {
    const char* url;
    const char* file;  // below the scratch folder; null when refused
    const char* mimeType;
  };
  // Both roots set above are needed: "movie" and "grant1" are known, so the refusals below them
  // come from the path checks. The "grant2" and "etc" rows fail earlier, as unknown roots,
  // although a folder named grant2 exists on disk.
  const Case cases[] = {
      {"tessaly-movie://local/host/bridge.js", "host/bridge.js", "text/javascript"},
      {"tessaly-movie://local/host/ruffle/core.wasm", "host/ruffle/core.wasm", "application/wasm"},
      {"tessaly-movie://local/movie/my%20movie.html", "movies/m/my movie.html", "text/html"},
      {"tessaly-movie://local/movie/my%20movie.html?x=1#top", "movies/m/my movie.html", "text/html"},
      {"tessaly-movie://local/movie/img/a.PNG", "movies/m/img/a.PNG", "image/png"},
      {"tessaly-movie://local/movie/clip.swf", "movies/m/clip.swf", "application/x-shockwave-flash"},
      {"tessaly-movie://local/movie/link_in.png", "movies/m/img/a.PNG", "image/png"},
      {"tessaly-movie://local/grant1/g.txt", "grant/g.txt", "text/plain"},
      // Out of a root by "..", escaped or not, or by an escaped slash.
      {"tessaly-movie://local/movie/../host/bridge.js", nullptr, nullptr},
      {"tessaly-movie://local/movie/%2e%2e/%2E%2E/outside.txt", nullptr, nullptr},
      {"tessaly-movie://local/movie/img%2F..%2F..%2F..%2Foutside.txt", nullptr, nullptr},
      {"tessaly-movie://local/movie/./my%20movie.html", nullptr, nullptr},
      {"tessaly-movie://local/movie//my%20movie.html", nullptr, nullptr},
      // Out of a root by a link, and a granted root's sibling (which shares its name's start).
      {"tessaly-movie://local/movie/link_out.txt", nullptr, nullptr},
      {"tessaly-movie://local/grant1/to_sibling.txt", nullptr, nullptr},
      {"tessaly-movie://local/grant12/s.txt", nullptr, nullptr},
      {"tessaly-movie://local/grant1/../grant2/s.txt", nullptr, nullptr},
      // No listings, no root itself, nothing missing, no bad escape, no NUL.
      {"tessaly-movie://local/movie/folder", nullptr, nullptr},
      {"tessaly-movie://local/movie/folder/", nullptr, nullptr},
      {"tessaly-movie://local/movie", nullptr, nullptr},
      {"tessaly-movie://local/movie/", nullptr, nullptr},
      {"tessaly-movie://local/movie/none.html", nullptr, nullptr},
      {"tessaly-movie://local/movie/my%2movie.html", nullptr, nullptr},
      {"tessaly-movie://local/movie/my%20movie.html%00.png", nullptr, nullptr},
      // Unknown roots, other origins and schemes.
      {"tessaly-movie://local/etc/passwd", nullptr, nullptr},
      {"tessaly-movie://local/grant2/s.txt", nullptr, nullptr},
      {"tessaly-movie://other/host/bridge.js", nullptr, nullptr},
      {"tessaly-movie://local.evil/host/bridge.js", nullptr, nullptr},
      {"file:///etc/passwd", nullptr, nullptr},
      {"https://example.com/host/bridge.js", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto file = map_->Resolve(c.url);
    if (!c.file) {
      // The streamed path is evaluated only when the expectation fails, which is when a file is
      // present to read it from.
      EXPECT_FALSE(file) << file->path;
      continue;
    }
    // Stops the test here, since the checks below dereference the result.
    ASSERT_TRUE(file);
    // Resolve returns the path with links followed, so the expected path must be canonical too;
    // link_in.png is therefore expected as img/a.PNG.
    EXPECT_EQ(file->path, fs::canonical(scratch_.path() / c.file));
    EXPECT_EQ(file->mimeType, c.mimeType);
    EXPECT_EQ(file->contentSecurityPolicy, kPagePolicy);
  }
}

TEST_F(MovieFileMapTest, OnlyTheSwfWrapperMayEvaluateText)
{
  // The query is cut off before the name is compared, so the wrapper keeps its policy when it is
  // loaded with a movie.
  EXPECT_EQ(map_->Resolve("tessaly-movie://local/host/swf.html?movie=clip.swf")->contentSecurityPolicy,
            kSwfWrapperPolicy);
  EXPECT_EQ(map_->Resolve("tessaly-movie://local/host/bridge.js")->contentSecurityPolicy, kPagePolicy);
  // The opening quote in the searched text matters: 'wasm-unsafe-eval' is in both policies but
  // does not contain "'unsafe-eval'" with its quote.
  EXPECT_EQ(std::string(kPagePolicy).find("'unsafe-eval'"), std::string::npos);
  EXPECT_NE(std::string(kSwfWrapperPolicy).find("'unsafe-eval'"), std::string::npos);
  map_->SetMovie(scratch_.path() / "movies/m/clip.swf");
  // The file has the wrapper's name but lies below the "movie" root, so it must not gain the right
  // to evaluate text. Writing it after SetMovie works because Resolve looks at the disk on each
  // call.
  scratch_.write("movies/m/swf.html", "a movie's own page of that name");
  EXPECT_EQ(map_->Resolve("tessaly-movie://local/movie/swf.html")->contentSecurityPolicy, kPagePolicy);
}

TEST_F(MovieFileMapTest, AnHtmlMovieIsItsOwnPageAndASwfPlaysInTheWrapper)
{
  EXPECT_EQ(map_->SetMovie(scratch_.path() / "movies/m/my movie.html"), "tessaly-movie://local/movie/my%20movie.html");
  // Covers both a mixed-case name and one with a leading underscore and a digit, and fixes the
  // comma as the separator, with none before the first name.
  EXPECT_EQ(map_->SetMovie(scratch_.path() / "movies/m/clip.swf", {"onApplicationLoaded", "_save2"}),
            "tessaly-movie://local/host/swf.html?movie=clip.swf&calls=onApplicationLoaded,_save2");
  // A new movie replaces the root of the last one.
  scratch_.write("movies/other/b.html", "b");
  map_->SetMovie(scratch_.path() / "movies/other/b.html");
  EXPECT_TRUE(map_->Resolve("tessaly-movie://local/movie/b.html"));
  // clip.swf still exists in movies/m, but the "movie" root now points to movies/other.
  EXPECT_FALSE(map_->Resolve("tessaly-movie://local/movie/clip.swf"));
}

TEST_F(MovieFileMapTest, RefusesRequestNamesThatAreNoIdentifiersAndMissingMovies)
{
  const fs::path movie = scratch_.path() / "movies/m/clip.swf";
  // Each name breaks one rule: empty, a leading digit, or a character outside letters, digits and
  // "_". "a,b" would otherwise read as two entries in the comma-separated calls list.
  for (const char* name : {"", "1up", "a-b", "a,b", "alert(1)", "a b"}) {
    SCOPED_TRACE(name);
    // The valid "ok" comes first, so the test also shows that the check goes on past the first
    // name.
    EXPECT_THROW(map_->SetMovie(movie, {"ok", name}), std::invalid_argument);
  }
  EXPECT_THROW(map_->SetMovie(scratch_.path() / "movies/m/none.swf"), std::runtime_error);
  // The folder exists, so this refusal comes from it not being a regular file.
  EXPECT_THROW(map_->SetMovie(scratch_.path() / "movies/m/folder"), std::runtime_error);
  // A refused movie leaves no root behind.
  EXPECT_FALSE(map_->Resolve("tessaly-movie://local/movie/clip.swf"));
}

TEST_F(MovieFileMapTest, GrantsEachFolderOnceAndRefusesMissingOnes)
{
  const std::string url = map_->GrantFolder(scratch_.path() / "grant");
  // Another spelling of the same folder has the same canonical path, so the first URL comes back
  // and the counter stays at 1.
  EXPECT_EQ(map_->GrantFolder(scratch_.path() / "grant/../grant"), url);
  // The "2" here is the number of the grant and not the folder's name; the repeated grant above
  // used up no number.
  EXPECT_EQ(map_->GrantFolder(scratch_.path() / "grant2"), "tessaly-movie://local/grant2/");
  EXPECT_TRUE(map_->Resolve("tessaly-movie://local/grant2/s.txt"));
  EXPECT_THROW(map_->GrantFolder(scratch_.path() / "none"), std::runtime_error);
  // The path exists but is a file, which CanonicalFolder refuses just like a missing folder.
  EXPECT_THROW(map_->GrantFolder(scratch_.path() / "outside.txt"), std::runtime_error);
}

TEST_F(MovieFileMapTest, AGrantedFileIsReadableAloneNotItsFolderNorALinkPutInItsPlace)
{
  scratch_.write("home/labels one.xml", "<labels/>");
  // A neighbour and a file in a subfolder, both real, so the refusals below are not merely due to
  // missing files.
  scratch_.write("home/sibling.xml", "sibling");
  scratch_.write("home/sub/inner.xml", "inner");
  const std::string url = map_->GrantFile(scratch_.path() / "home/labels one.xml");
  // The root name comes from the count of granted files, here the first, and the space in the file
  // name is escaped.
  EXPECT_EQ(url, "tessaly-movie://local/file1/labels%20one.xml");
  EXPECT_EQ(map_->GrantFile(scratch_.path() / "home/sub/../labels one.xml"), url) << "the same file, the same address";
  const auto file = map_->Resolve(url);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path, fs::canonical(scratch_.path() / "home/labels one.xml"));
  EXPECT_EQ(file->mimeType, "application/xml");
  EXPECT_EQ(file->contentSecurityPolicy, kPagePolicy);

  // Exactly one segment may follow the root, and once decoded it must equal the granted name. The
  // "/x" and "../file1" rows have too many segments; ".." and the "%2F" rows have one, but with
  // the wrong name. No second file is granted yet, so "file2" is an unknown root.
  const char* const refused[] = {
      "tessaly-movie://local/file1/sibling.xml",
      "tessaly-movie://local/file1/",
      "tessaly-movie://local/file1/labels%20one.xml/x",
      "tessaly-movie://local/file1/..",
      "tessaly-movie://local/file1/../file1/labels%20one.xml",
      "tessaly-movie://local/file1/..%2Fhome%2Fsibling.xml",
      "tessaly-movie://local/file1/sub%2Finner.xml",
      "tessaly-movie://local/file2/labels%20one.xml",
  };
  for (const char* other : refused)
    EXPECT_FALSE(map_->Resolve(other)) << other;

  // A link the author chose is the file it names; a link put in the granted file's place later
  // does not carry the grant elsewhere.
  fs::create_symlink(scratch_.path() / "home/sibling.xml", scratch_.path() / "home/chosen link.xml");
  const std::string linked = map_->GrantFile(scratch_.path() / "home/chosen link.xml");
  // The link is followed when it is granted, so the URL carries the target's name, sibling.xml,
  // under the next number.
  EXPECT_EQ(linked, "tessaly-movie://local/file2/sibling.xml");
  ASSERT_TRUE(map_->Resolve(linked));
  // With the file gone its real path is empty and no longer equals the granted one.
  fs::remove(scratch_.path() / "home/labels one.xml");
  EXPECT_FALSE(map_->Resolve(url)) << "gone";
  fs::create_symlink(scratch_.path() / "outside.txt", scratch_.path() / "home/labels one.xml");
  // The name in the URL still matches, but the real path is now that of outside.txt, so the
  // comparison with the granted path fails.
  EXPECT_FALSE(map_->Resolve(url)) << "a link out in its place";

  EXPECT_THROW(map_->GrantFile(scratch_.path() / "home"), std::runtime_error);
  EXPECT_THROW(map_->GrantFile(scratch_.path() / "home/none.xml"), std::runtime_error);
  // Single files are kept apart from the folder roots, so granting them creates no "grant1".
  EXPECT_FALSE(map_->Resolve("tessaly-movie://local/grant1/sibling.xml")) << "no folder came with the file";
}

TEST(MovieFileMap, EscapesEverythingButUnreservedCharacters)
{
  // The "%" itself becomes "%25", so decoding gives back the original text, and "/" becomes "%2F",
  // so a name stays one segment.
  EXPECT_EQ(EscapeUrlSegment("a b&c=d?e#f/g%h"), "a%20b%26c%3Dd%3Fe%23f%2Fg%25h");
  EXPECT_EQ(EscapeUrlSegment("Quiz-1_v2.~swf"), "Quiz-1_v2.~swf");
  // The two UTF-8 bytes of one character are escaped separately; both are above 0x7F and would be
  // negative as signed chars.
  EXPECT_EQ(EscapeUrlSegment("\xC3\xA9"), "%C3%A9");
}

}  // namespace
}  // namespace moviehost
