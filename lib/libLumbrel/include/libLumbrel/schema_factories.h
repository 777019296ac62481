#pragma once
// The schemas the quiz builder validates its documents against (quiz, skin, quiz
// properties), held in memory by three process-wide factories under version numbers. The
// application registers the embedded texts at start-up (RegisterEmbeddedSchemas); readers
// take the latest version and give its text to their grammar pool.

#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/make_shared.hpp>

namespace libLumbrel {

// A schema handed out by a factory: its own copies of the namespace and the text.
class IXMLSchema {
public:
  virtual ~IXMLSchema() = default;
  // Writes the text to the file (replaced through a temporary file). Throws
  // std::runtime_error "Cannot create schema file" or
  // "Schema file write error. Error code: " and the system's error number.
  virtual void WriteToFile(const std::wstring& path) const = 0;
  virtual std::wstring GetNamespace() const = 0;
  // The bytes exactly as registered (UTF-8 XML), for loading into a grammar pool.
  virtual const std::string& GetText() const = 0;
};

class IQuizXMLSchema : public IXMLSchema {};
class ISkinXMLSchema : public IXMLSchema {};
class IPropertiesXMLSchema : public IXMLSchema {};

template <class ISchema>
class IXMLSchemaFactory {
public:
  // Adds the schema, replacing one of the same version; the highest version is the latest.
  virtual void Register(std::int32_t version, const std::wstring& namespaceUri, const std::string& text) = 0;
  virtual std::int32_t GetLatestVersion() const = 0;
  // A new schema object; -1 means the latest version. Throws std::invalid_argument
  // "no schema found for the specified schema version" for a version never registered.
  virtual boost::shared_ptr<ISchema> GetSchema(std::int32_t version) const = 0;
  virtual ~IXMLSchemaFactory() = default;
};

class IQuizXMLSchemaFactory : public IXMLSchemaFactory<IQuizXMLSchema> {};
class ISkinXMLSchemaFactory : public IXMLSchemaFactory<ISkinXMLSchema> {};
class IPropertiesXMLSchemaFactory : public IXMLSchemaFactory<IPropertiesXMLSchema> {};

namespace schema_detail {

void WriteSchemaFile(const std::wstring& path, const std::string& text);

template <class ISchema>
class CXMLSchema : public ISchema {
public:
  CXMLSchema(std::wstring namespaceUri, std::string text) : namespace_(std::move(namespaceUri)), text_(std::move(text)) {}
  void WriteToFile(const std::wstring& path) const override { WriteSchemaFile(path, text_); }
  std::wstring GetNamespace() const override { return namespace_; }
  const std::string& GetText() const override { return text_; }

private:
  std::wstring namespace_;
  std::string text_;
};

// The one design behind the three factories. The registry is locked on every call: the
// automation server reads schemas from its callers' threads.
template <class IFactory, class ISchema>
class CXMLSchemaFactoryImpl : public IFactory {
public:
  struct SSchemaData {
    std::wstring namespaceUri;
    std::string text;
  };

  void Register(std::int32_t version, const std::wstring& namespaceUri, const std::string& text) override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    schemas_[version] = boost::make_shared<SSchemaData>(SSchemaData{namespaceUri, text});
    if (!registered_ || version > latest_) latest_ = version;
    registered_ = true;
  }

  std::int32_t GetLatestVersion() const override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
  }

  boost::shared_ptr<ISchema> GetSchema(std::int32_t version) const override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = schemas_.find(version == -1 ? latest_ : version);
    if (!registered_ || found == schemas_.end())
      throw std::invalid_argument("no schema found for the specified schema version");
    return boost::make_shared<CXMLSchema<ISchema>>(found->second->namespaceUri, found->second->text);
  }

protected:
  CXMLSchemaFactoryImpl() = default;

private:
  mutable std::mutex mutex_;
  std::map<std::int32_t, boost::shared_ptr<SSchemaData>> schemas_;
  // Before any registration the latest version reads as 1, the version every schema has.
  std::int32_t latest_ = 1;
  bool registered_ = false;
};

}  // namespace schema_detail

class CQuizXMLSchema : public schema_detail::CXMLSchema<IQuizXMLSchema> {
  using CXMLSchema::CXMLSchema;
};
class CSkinXMLSchema : public schema_detail::CXMLSchema<ISkinXMLSchema> {
  using CXMLSchema::CXMLSchema;
};
class CPropertiesXMLSchema : public schema_detail::CXMLSchema<IPropertiesXMLSchema> {
  using CXMLSchema::CXMLSchema;
};

// Each factory is one instance per process, made on first use (thread-safe) and destroyed
// at exit.
class CQuizXMLSchemaFactoryImpl : public schema_detail::CXMLSchemaFactoryImpl<IQuizXMLSchemaFactory, IQuizXMLSchema> {
public:
  static CQuizXMLSchemaFactoryImpl* Instance();
};

class CSkinXMLSchemaFactoryImpl : public schema_detail::CXMLSchemaFactoryImpl<ISkinXMLSchemaFactory, ISkinXMLSchema> {
public:
  static CSkinXMLSchemaFactoryImpl* Instance();
};

class CPropertiesXMLSchemaFactoryImpl
    : public schema_detail::CXMLSchemaFactoryImpl<IPropertiesXMLSchemaFactory, IPropertiesXMLSchema> {
public:
  static CPropertiesXMLSchemaFactoryImpl* Instance();
};

// Registers, as version 1, the embedded quiz, quiz-properties and skin schemas with their
// namespaces. Throws std::runtime_error "embedded schema is missing" when a resource is
// absent.
void RegisterEmbeddedSchemas();

}  // namespace libLumbrel
