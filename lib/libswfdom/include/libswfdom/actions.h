#pragma once
// Frame actions: AS2 scripts (text or file), AS3 frame code, and the get-URL and stop actions
// that only the writers know.

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

namespace libswfdom {

class CSwfDomVisitor;

class CAction : private boost::noncopyable {
public:
  virtual void Accept(CSwfDomVisitor& visitor) = 0;
  virtual ~CAction() = default;
};

class CActionScript2 : public CAction {
public:
  // The id is "script_" and a process-wide unique value in lower-case hexadecimal.
  CActionScript2(const std::wstring& sourceText, const std::wstring& sourceFile);
  void Accept(CSwfDomVisitor& visitor) override;

  const std::wstring& GetId() const { return id_; }
  const std::wstring& GetSourceText() const { return sourceText_; }
  const std::wstring& GetSourceFile() const { return sourceFile_; }

private:
  std::wstring sourceText_;
  std::wstring id_;
  std::wstring sourceFile_;
};

class CActionScript3 : public CAction {
public:
  static boost::shared_ptr<CActionScript3> Create(const std::wstring& frameCode);
  void Accept(CSwfDomVisitor& visitor) override;

  const std::wstring& GetFrameCode() const { return frameCode_; }
  const std::wstring& GetClassCode() const { return classCode_; }
  void AppendCode(const std::wstring& code) { classCode_ += code; }
  void AddImport(const std::wstring& import) { imports_.push_back(import); }
  std::size_t GetImportCount() const { return imports_.size(); }
  // Throws std::range_error for an index not below the count.
  const std::wstring& GetImport(std::size_t index) const;

private:
  explicit CActionScript3(const std::wstring& frameCode) : frameCode_(frameCode) {}
  std::wstring frameCode_;
  std::wstring classCode_;
  std::vector<std::wstring> imports_;
};

class CGetUrlAction : public CAction {
public:
  CGetUrlAction(const std::wstring& url, const std::wstring& target) : url(url), target(target) {}
  void Accept(CSwfDomVisitor& visitor) override;
  std::wstring url;
  std::wstring target;  // the window; may be empty
};

class CStopAction : public CAction {
public:
  void Accept(CSwfDomVisitor& visitor) override;
};

}  // namespace libswfdom
