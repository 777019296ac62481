#pragma once
// Edits one equation at a time with the equation server and tells its listeners when the
// user closes the server's window.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <image/bitmap.h>

#include "libequation/equation_backend.h"

namespace libequation {

// Every failure of the component but a failed load. Code 1: no equation server is installed.
class CEquationEditorException : public std::runtime_error {
public:
  CEquationEditorException(std::wstring message, int code = 0)
      : std::runtime_error("use GetMessage() method"), message_(std::move(message)), code_(code)
  {
  }
  const std::wstring& GetMessage() const { return message_; }
  int GetCode() const { return code_; }

private:
  std::wstring message_;
  int code_;
};

class IEquationSinkListener {
public:
  virtual void OnClose() = 0;

protected:
  ~IEquationSinkListener() = default;
};

// Relays the server's close notification to its listener.
class CEquationSink {
public:
  explicit CEquationSink(IEquationSinkListener* listener) : listener_(listener) {}
  void OnClose()
  {
    if (listener_) listener_->OnClose();
  }

private:
  IEquationSinkListener* listener_;
};

class CEquationEditor final : public IEquationSinkListener {
public:
  using Listener = std::function<void()>;

  // Over the platform's backend (or the one a test put in place). Throws
  // CEquationEditorException "CLSID cannot be retrieved", code 1, when no server is installed.
  CEquationEditor();
  explicit CEquationEditor(std::unique_ptr<IEquationBackend> backend);
  ~CEquationEditor();
  CEquationEditor(const CEquationEditor&) = delete;
  CEquationEditor& operator=(const CEquationEditor&) = delete;

  // The number the callback is kept under: 0 for the first, then 1, 2 and so on.
  unsigned AddListener(Listener listener);
  // A new, empty equation, shown. Closes an open one first without saving.
  void CreateNew();
  // The equation stored in the file, shown. A failed load throws std::runtime_error
  // "Loading error".
  void Load(const std::wstring& file);
  // Writes the open equation into the file.
  void Save(const std::wstring& file);
  // The open equation's natural size in pixels, and its picture at any size.
  std::pair<int, int> GetPictureSize();
  image::Bitmap GetPicture(int width, int height);
  // Closes the open equation without saving; nothing happens when none is open.
  void Close();
  bool IsOpen() const { return open_; }

  // The server closed its window: the listeners run in order while the equation is still
  // open, then it is closed.
  void OnClose() override;

private:
  void RequireOpen() const;
  void Attach();

  std::unique_ptr<IEquationBackend> backend_;
  std::unique_ptr<CEquationSink> sink_;
  std::map<unsigned, Listener> listeners_;
  unsigned counter_ = 0;
  bool open_ = false;
};

}  // namespace libequation
