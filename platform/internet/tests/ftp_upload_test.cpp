// Files stored on Debian's pyftpdlib on 127.0.0.1: what arrives in the account's folder, and
// the remote paths and logins that are refused before anything is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <internet/ftp_upload.h>
#include <testsupport/environment_guard.h>
#include <testsupport/ftp_server.h>
#include <testsupport/scratch_folder.h>

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;

class FtpUpload : public ::testing::Test {
protected:
  // No test traffic may leave the machine through a proxy of whoever runs the tests.
  testsupport::EnvironmentGuard noProxy{"no_proxy", "127.0.0.1,localhost"};
  testsupport::EnvironmentGuard ftpProxy{"ftp_proxy", nullptr};
  testsupport::EnvironmentGuard allProxy{"all_proxy", nullptr};
  ScratchFolder local;
  ScratchFolder home;
  testsupport::FtpServer server{"author", "s3cret pass", home.path(), std::nullopt, true};
  std::shared_ptr<internet::CSession> session = std::make_shared<internet::CSession>(internet::CSessionSettings{});

  internet::CFtpServerAccount Account(const std::string& password = "s3cret pass") const
  {
    return {"127.0.0.1", server.port(), "author", password, false};
  }
};

TEST_F(FtpUpload, FilesArriveWholeWithTheirFoldersMadeOverOneLogin)
{
  std::string binary;
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>(i * 7 % 256);
  const fs::path movie = local.write("unit3.swf", binary);
  const fs::path image = local.write("img 1.png", std::string("png\r\n\0bytes", 11));
  internet::CFtpUpload upload(session, Account());
  internet::CError error;
  ASSERT_TRUE(upload.Upload(movie.string(), "quizzes/unit3/unit3.swf", error)) << error.ToString();
  ASSERT_TRUE(upload.Upload(image.string(), "/quizzes/unit3/data/img 1.png", error)) << error.ToString();
  EXPECT_EQ(ScratchFolder::read(home.path() / "quizzes/unit3/unit3.swf"), binary);
  EXPECT_EQ(ScratchFolder::read(home.path() / "quizzes/unit3/data/img 1.png"), ScratchFolder::read(image));
  EXPECT_EQ(upload.last_reply().substr(0, 4), "226 ");
  EXPECT_TRUE(server.WaitForEvent("login author"));
  const auto events = server.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "login author"), 1);
}

TEST_F(FtpUpload, PathsThatLeaveTheFolderOrAddCommandsAreRefused)
{
  const fs::path file = local.write("a.txt", "a");
  internet::CFtpUpload upload(session, Account());
  for (const char* remote : {"../a.txt", "q/../../a.txt", "q/./a.txt", "q//a.txt", "", "/", "a.txt\r\nDELE x",
                             "q/a.txt/"}) {
    internet::CError error;
    EXPECT_FALSE(upload.Upload(file.string(), remote, error)) << remote;
    EXPECT_NE(error.code, 0) << remote;
  }
  EXPECT_TRUE(fs::is_empty(home.path()));
  EXPECT_TRUE(server.Events().empty());
}

TEST_F(FtpUpload, WrongPasswordFailsWithTheServersReply)
{
  const fs::path file = local.write("a.txt", "a");
  internet::CFtpUpload upload(session, Account("wrong"));
  internet::CError error;
  EXPECT_FALSE(upload.Upload(file.string(), "a.txt", error));
  EXPECT_EQ(error.ftp_reply.substr(0, 3), "530") << error.ToString();
  EXPECT_FALSE(fs::exists(home.path() / "a.txt"));
}

TEST_F(FtpUpload, MissingLocalFileIsAnError)
{
  internet::CFtpUpload upload(session, Account());
  internet::CError error;
  EXPECT_FALSE(upload.Upload((local.path() / "none").string(), "none", error));
  EXPECT_NE(error.text.find("none"), std::string::npos);
}

}  // namespace
