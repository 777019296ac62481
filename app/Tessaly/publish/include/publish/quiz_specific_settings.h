#pragma once
// The publish settings that belong to one quiz: its title and type as the editor last saw
// them, the publish file name, the online service's tags and description, and the LMS record.
// They travel inside the quiz archive as "settings.xml".

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include <libscorm/lms_settings.h>

namespace xmldoc {
class CXmlNode;
}

namespace publish {

// The program's LMS record; the LMS page's controller shares the same object.
class CLmsSettingsEx : public libscorm::CLmsSettings {};

class IQuizSpecificSettings {
public:
  virtual ~IQuizSpecificSettings() = default;
  virtual void SetQuizTitle(const std::wstring& title) = 0;
  virtual const std::wstring& GetQuizTitle() const = 0;
  // "graded" or "survey", as the editor reports it.
  virtual void SetQuizType(const std::wstring& type) = 0;
  virtual const std::wstring& GetQuizType() const = 0;
  // Without extension: the publisher adds its own.
  virtual const std::wstring& GetFileName() const = 0;
  virtual void SetFileName(const std::wstring& name) = 0;
  virtual const std::wstring& GetTags() const = 0;
  virtual void SetTags(const std::wstring& tags) = 0;
  virtual const std::wstring& GetDescription() const = 0;
  virtual void SetDescription(const std::wstring& description) = 0;
  virtual std::shared_ptr<const CLmsSettingsEx> GetLmsSettings() const = 0;
  virtual std::shared_ptr<CLmsSettingsEx> GetLmsSettings() = 0;
  // False, the settings reset, for a file that is missing or not XML; false too, with what
  // was read until then kept, when reading stops halfway. Never throws.
  virtual bool LoadFromFile(const std::wstring& path) = 0;
  virtual bool ReadFromXml(const boost::shared_ptr<xmldoc::CXmlNode>& root) = 0;
  virtual void WriteToXml(const boost::shared_ptr<xmldoc::CXmlNode>& root) const = 0;
  // Makes the missing folders, then writes through a temporary file and a rename, so a
  // failure (answered false) leaves an earlier file whole.
  virtual bool SaveToFile(const std::wstring& path) const = 0;
  // The file's text; empty when it cannot be made.
  virtual std::wstring ToXml() const = 0;
  // Empties every field but the quiz type and puts a fresh LMS record in place.
  virtual void Reset() = 0;
  virtual bool IsLoadedFromFile() const = 0;
};

class CQuizSpecificSettings : public IQuizSpecificSettings {
public:
  CQuizSpecificSettings() { Reset(); }

  void SetQuizTitle(const std::wstring& title) override { quizTitle_ = title; }
  const std::wstring& GetQuizTitle() const override { return quizTitle_; }
  void SetQuizType(const std::wstring& type) override { quizType_ = type; }
  const std::wstring& GetQuizType() const override { return quizType_; }
  const std::wstring& GetFileName() const override { return fileName_; }
  void SetFileName(const std::wstring& name) override { fileName_ = name; }
  const std::wstring& GetTags() const override { return tags_; }
  void SetTags(const std::wstring& tags) override { tags_ = tags; }
  const std::wstring& GetDescription() const override { return description_; }
  void SetDescription(const std::wstring& description) override { description_ = description; }
  std::shared_ptr<const CLmsSettingsEx> GetLmsSettings() const override { return lms_; }
  std::shared_ptr<CLmsSettingsEx> GetLmsSettings() override { return lms_; }
  bool LoadFromFile(const std::wstring& path) override;
  bool ReadFromXml(const boost::shared_ptr<xmldoc::CXmlNode>& root) override;
  void WriteToXml(const boost::shared_ptr<xmldoc::CXmlNode>& root) const override;
  bool SaveToFile(const std::wstring& path) const override;
  std::wstring ToXml() const override;
  void Reset() override;
  bool IsLoadedFromFile() const override { return loadedFromFile_; }

private:
  std::shared_ptr<CLmsSettingsEx> lms_;
  bool loadedFromFile_ = false;
  std::wstring tags_;
  std::wstring description_;
  std::wstring quizTitle_;
  std::wstring quizType_;
  std::wstring fileName_;
};

}  // namespace publish
