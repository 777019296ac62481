#pragma once
// Skins: folders holding a descriptor "skin.xml" and the player pieces it names, the skin
// modules (several per SWF version) and the cores (one per SWF version). CSkins is the
// collection the core object keeps; publishing copies a skin's chosen core and module out.

#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace libLumbrel {

// One module element of a skin, fixed when the skin loads.
class CSkinModule {
public:
  CSkinModule(std::wstring id, std::wstring filePath, unsigned swfVersion);
  const std::wstring& GetId() const { return id_; }
  // The src resolved against the skin's folder; empty when src is absolute or leads out of
  // the folder, which makes the file count as missing.
  const std::wstring& GetFilePath() const { return filePath_; }
  unsigned GetSwfVersion() const { return swfVersion_; }

private:
  std::wstring id_;
  std::wstring filePath_;
  unsigned swfVersion_;
};

// One core element of a skin, fixed when the skin loads; its path as for CSkinModule.
class CCoreModule {
public:
  CCoreModule(std::wstring filePath, unsigned swfVersion);
  const std::wstring& GetFilePath() const { return filePath_; }
  unsigned GetSwfVersion() const { return swfVersion_; }

private:
  std::wstring filePath_;
  unsigned swfVersion_;
};

class ISkin {
public:
  virtual std::wstring GetId() const = 0;
  virtual std::wstring GetName() const = 0;
  virtual std::wstring GetFactoryName() const = 0;
  virtual void SaveCoreModule(const std::wstring& destinationPath, unsigned swfVersion) const = 0;
  virtual void SaveSkinModule(const std::wstring& destinationPath, unsigned swfVersion,
                              const std::wstring& moduleId) const = 0;
  virtual ~ISkin() = default;
};

// A skin, immutable once loaded. Its files are read only when a piece is saved.
class CSkin : public ISkin {
public:
  // Loads the descriptor, validated against the latest skin schema of
  // CSkinXMLSchemaFactoryImpl, and builds the module and core tables. Throws the factory's
  // std::invalid_argument when no skin schema is registered, and the binding's exceptions
  // (xml_schema::parsing with its diagnostics for a malformed or invalid file).
  explicit CSkin(const std::wstring& skinXmlPath);
  ~CSkin() override;
  CSkin(const CSkin&) = delete;
  CSkin& operator=(const CSkin&) = delete;

  std::wstring GetId() const override;
  std::wstring GetName() const override;
  std::wstring GetFactoryName() const override;

  // Copies the core of that SWF version to the destination, replacing an existing file only
  // with a complete copy. Throws std::runtime_error: FindCoreModule's messages, "skin core
  // file doesn't exist" (also for a file outside the skin's folder), "cannot copy file".
  void SaveCoreModule(const std::wstring& destinationPath, unsigned swfVersion) const override;
  // The same for a module: the first of the version when moduleId is empty. Messages of
  // FindSkinModule, "skin module file doesn't exist", "cannot copy file".
  void SaveSkinModule(const std::wstring& destinationPath, unsigned swfVersion,
                      const std::wstring& moduleId) const override;

  // std::runtime_error "skin modules for given swf version doesn't exists" or "skin module
  // with given id doesn't exists".
  const CSkinModule& FindSkinModule(unsigned swfVersion, const std::wstring& moduleId) const;
  // std::runtime_error "core for given swf version doesn't exists". Of several cores of one
  // version, the last in the descriptor.
  const CCoreModule& FindCoreModule(unsigned swfVersion) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class ISkins {
public:
  virtual ~ISkins() = default;
  virtual unsigned Count() const = 0;
  virtual ISkin* FindSkin(const std::wstring& id) const = 0;
  virtual ISkin* Item(unsigned index) const = 0;
  virtual int Load(const std::wstring& folder) = 0;
};

// The loaded skins in the order they were added. Skins handed out stay valid as long as
// the collection, which only grows.
class CSkins : public ISkins {
public:
  unsigned Count() const override;
  // std::invalid_argument "there is no skin with the specified skin id"; ids are compared
  // exactly.
  ISkin* FindSkin(const std::wstring& id) const override;
  // std::out_of_range for an index not below Count().
  ISkin* Item(unsigned index) const override;
  // Adds the skins of the sub-folders of folder, visited in name order ignoring case; a skin
  // whose id is already present (from this call or an earlier one) is left out. Returns the
  // number added. Any exception of a skin's load leaves the collection as it was.
  int Load(const std::wstring& folder) override;

  // Position of the first skin with that id, or static_cast<unsigned>(-1).
  unsigned IndexOf(const std::wstring& id) const;

  // The skin of one folder; empty when the folder holds no "skin.xml".
  static boost::shared_ptr<ISkin> AddSkinFolder(const std::wstring& folder);

private:
  std::vector<boost::shared_ptr<ISkin>> skins_;
};

}  // namespace libLumbrel
