#pragma once
// The door through which open requests of the application (its recent-file entries) reach the
// editor window. No quiz is ever held here: it lives in the editor movie and the core.

#include <memory>
#include <string>

#include <mainframe/editor_window.h>

namespace shell_app {

// Holds no data.
class CQuizDoc {};

class CQuizDocTemplate {
public:
  static constexpr int kResourceId = 128;

  // The child view is not owned; null for a template that reaches no editor.
  explicit CQuizDocTemplate(mainframe::IChildView* childView) : childView_(childView) {}

  // Makes the editor take the file at its next open and asks the movie to open: the open
  // itself, with its messages, happens when the movie answers. Returns an empty document that
  // belongs to no one; no check is made on the path here.
  std::unique_ptr<CQuizDoc> OpenDocumentFile(const std::wstring& path);

private:
  mainframe::IChildView* childView_;
};

}  // namespace shell_app
