#pragma once
// The storage listing as the client hands it to its listener: immutable resources that live
// apart from the answer document, so the list stays valid after the answer is gone.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace libtvonline {

class IPermissions {
public:
  virtual ~IPermissions() = default;
  // Absent when the service did not say.
  virtual std::optional<bool> GetRead() const = 0;
  virtual std::optional<bool> GetWrite() const = 0;
};

class CPermissions : public IPermissions {
public:
  std::optional<bool> GetRead() const override { return read_; }
  std::optional<bool> GetWrite() const override { return write_; }

  // Used once each while a resource is built.
  void SetRead(bool read) { read_ = read; }
  void SetWrite(bool write) { write_ = write; }

private:
  std::optional<bool> read_;
  std::optional<bool> write_;
};

class IStorageElement {
public:
  virtual ~IStorageElement() = default;
  virtual const std::wstring& GetTitle() const = 0;
  virtual std::uint32_t GetId() const = 0;
  // Owned by the element; never null.
  virtual const IPermissions* GetPermissions() const = 0;
};

class IResource : public IStorageElement {
public:
  virtual const std::wstring& GetUrl() const = 0;
  virtual const std::wstring& GetType() const = 0;
  // Seconds since 1970-01-01T00:00:00Z.
  virtual const std::int64_t& GetCreationTime() const = 0;
};

// The storage-element part of any interface derived from IStorageElement.
template <class Interface>
class CStorageElementImpl : public Interface {
public:
  const std::wstring& GetTitle() const override { return title_; }
  std::uint32_t GetId() const override { return id_; }
  const IPermissions* GetPermissions() const override { return permissions_.get(); }

protected:
  CStorageElementImpl(std::wstring title, std::uint32_t id, boost::shared_ptr<IPermissions> permissions)
      : title_(std::move(title)), id_(id), permissions_(permissions ? std::move(permissions) : Unknown())
  {
  }

private:
  static boost::shared_ptr<IPermissions> Unknown() { return boost::shared_ptr<IPermissions>(new CPermissions()); }

  std::wstring title_;
  std::uint32_t id_;
  boost::shared_ptr<IPermissions> permissions_;
};

class CResource : public CStorageElementImpl<IResource> {
public:
  CResource(std::wstring title, std::uint32_t id, boost::shared_ptr<IPermissions> permissions, std::wstring url,
            std::wstring type, std::int64_t creationTime)
      : CStorageElementImpl<IResource>(std::move(title), id, std::move(permissions)),
        url_(std::move(url)),
        type_(std::move(type)),
        creationTime_(creationTime)
  {
  }

  const std::wstring& GetUrl() const override { return url_; }
  const std::wstring& GetType() const override { return type_; }
  const std::int64_t& GetCreationTime() const override { return creationTime_; }

private:
  std::wstring url_;
  std::wstring type_;
  std::int64_t creationTime_;
};

// The resources of one listing in document order; shared, never copied.
using ResourceList = std::vector<boost::shared_ptr<IResource>>;
using ResourceListPtr = boost::shared_ptr<ResourceList>;

}  // namespace libtvonline
