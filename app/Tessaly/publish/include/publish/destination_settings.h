#pragma once
// Where a quiz is published: the destination kind, the web type and the output folder.

#include <string>

#include "publish/publish_defaults.h"

namespace publish {

class IDestinationSettings {
public:
  virtual ~IDestinationSettings() = default;
  // 0 web, 1 online service, 2 LMS, 3 Word document.
  virtual int GetDestinationType() const = 0;
  virtual void SetDestinationType(int type) = 0;
  // For the web destination: 0 a folder on this computer, 1 FTP, 2 e-mail.
  virtual int GetWebType() const = 0;
  virtual void SetWebType(int type) = 0;
  virtual const std::wstring& GetOutputFolder() const = 0;
  virtual void SetOutputFolder(const std::wstring& folder) = 0;
};

// The setters store what they are given; the registry loader checks the ranges.
class CDestinationSettings : public IDestinationSettings {
public:
  CDestinationSettings();

  int GetDestinationType() const override { return destinationType_; }
  void SetDestinationType(int type) override { destinationType_ = type; }
  int GetWebType() const override { return webType_; }
  void SetWebType(int type) override { webType_ = type; }
  const std::wstring& GetOutputFolder() const override { return outputFolder_; }
  void SetOutputFolder(const std::wstring& folder) override { outputFolder_ = folder; }

private:
  int destinationType_ = kDefaultDestinationType;
  int webType_ = kDefaultWebType;
  std::wstring outputFolder_;
};

// The user's documents folder + "/Quizzes", the documents folder not made when missing;
// empty text when there is no documents folder.
std::wstring GetDefaultOutputFolder();

// The user's quiz folder, where open and save dialogs start before the user chose a folder:
// the output folder above when it exists (quizzes and their outputs side by side), else the
// documents folder when that exists, else the home folder; nothing is made.
std::wstring GetDefaultQuizFolder();

}  // namespace publish
