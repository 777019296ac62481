#pragma once
// The seam to the equation server: whatever edits the equation outside the system.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <image/bitmap.h>

namespace libequation {

class IEquationBackend {
public:
  virtual ~IEquationBackend() = default;
  // False when no equation server is installed.
  virtual bool IsInstalled() const = 0;
  // Opens the server on a new, empty equation; false when it cannot be made.
  virtual bool CreateNew() = 0;
  // Opens the server on the equation stored in the file; false when it cannot be loaded.
  virtual bool Load(const std::wstring& file) = 0;
  // Shows the server's window on the open equation; false when it cannot be shown.
  virtual bool Show() = 0;
  // Writes the open equation into the file; false when it cannot be written.
  virtual bool Save(const std::wstring& file) = 0;
  // The open equation's natural size in pixels; {0, 0} when it has none to give.
  virtual std::pair<int, int> GetPictureSize() = 0;
  // The open equation drawn at that size; an empty bitmap when it cannot be drawn.
  virtual image::Bitmap DrawPicture(int width, int height) = 0;
  // Closes the open equation without saving.
  virtual void Close() = 0;
  // The server calls the handler when the user closes its window; an empty handler
  // disconnects.
  virtual void SetCloseHandler(std::function<void()> handler) = 0;
};

// The backend of this platform. Tests put their own in place for the scope of a guard.
using BackendFactory = std::function<std::unique_ptr<IEquationBackend>()>;
std::unique_ptr<IEquationBackend> CreateSystemBackend();

class CScopedBackendFactory {
public:
  explicit CScopedBackendFactory(BackendFactory factory);
  ~CScopedBackendFactory();
  CScopedBackendFactory(const CScopedBackendFactory&) = delete;
  CScopedBackendFactory& operator=(const CScopedBackendFactory&) = delete;

private:
  BackendFactory previous_;
};

}  // namespace libequation
