#pragma once
// An equation server for tests: it keeps its equation as a line of text, writes it to the
// file it saves to, and draws a picture that is dark where the text has characters.

#include <fstream>
#include <sstream>
#include <vector>

#include "libequation/equation_backend.h"

namespace libequation {

struct FakeEquationServer {
  bool installed = true;
  bool failCreate = false;
  bool failLoad = false;
  bool failShow = false;
  bool failSave = false;
  // The open equation's text and its natural size.
  std::wstring text;
  std::pair<int, int> size{100, 40};
  bool open = false;
  bool shown = false;
  std::vector<std::string> log;
  std::vector<std::pair<int, int>> drawSizes;
  std::function<void()> closeHandler;

  // The user closes the server's window.
  void UserCloses()
  {
    if (closeHandler) closeHandler();
  }
};

class CFakeEquationBackend : public IEquationBackend {
public:
  explicit CFakeEquationBackend(FakeEquationServer& server) : server_(server) {}

  bool IsInstalled() const override { return server_.installed; }
  bool CreateNew() override
  {
    server_.log.push_back("new");
    if (server_.failCreate) return false;
    server_.text.clear();
    server_.open = true;
    return true;
  }
  bool Load(const std::wstring& file) override
  {
    server_.log.push_back("load");
    std::ifstream in(std::string(file.begin(), file.end()), std::ios::binary);
    if (server_.failLoad || !in) return false;
    std::string line;
    std::getline(in, line);
    if (line.rfind("EQ:", 0) != 0) return false;
    server_.text = std::wstring(line.begin() + 3, line.end());
    server_.open = true;
    return true;
  }
  bool Show() override
  {
    server_.log.push_back("show");
    server_.shown = !server_.failShow;
    return server_.shown;
  }
  bool Save(const std::wstring& file) override
  {
    server_.log.push_back("save");
    if (server_.failSave) return false;
    std::ofstream out(std::string(file.begin(), file.end()), std::ios::binary | std::ios::trunc);
    out << "EQ:" << std::string(server_.text.begin(), server_.text.end());
    return static_cast<bool>(out);
  }
  std::pair<int, int> GetPictureSize() override { return server_.size; }
  image::Bitmap DrawPicture(int width, int height) override
  {
    server_.drawSizes.emplace_back(width, height);
    image::Bitmap picture(width, height);
    // One opaque black bar along the top half for each character.
    const int count = static_cast<int>(server_.text.size());
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width && count > 0; ++x)
        if (x * count / width < count) picture.SetPixel(x, y, 0xff000000u);
    return picture;
  }
  void Close() override
  {
    server_.log.push_back("close");
    server_.open = false;
    server_.shown = false;
  }
  void SetCloseHandler(std::function<void()> handler) override { server_.closeHandler = std::move(handler); }

private:
  FakeEquationServer& server_;
};

}  // namespace libequation
