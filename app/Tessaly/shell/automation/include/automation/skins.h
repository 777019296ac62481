#pragma once
// The skins a Core loaded, as a collection of skin objects in the order of the core's list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <libLumbrel/skins.h>

#include "automation/status.h"

namespace automation {

class CSkin {
public:
  static std::shared_ptr<CSkin> Create();
  void Attach(const libLumbrel::ISkin* skin);
  void Detach();

  Status GetId(std::wstring& id) const;
  Status GetName(std::wstring& name) const;
  Status GetFactoryName(std::wstring& name) const;
  Status SaveSkinModule(const std::wstring& destinationPath, std::uint32_t swfVersion,
                        const std::wstring& moduleId) const;
  Status SaveCoreModule(const std::wstring& destinationPath, std::uint32_t swfVersion) const;

private:
  CSkin() = default;

  CModuleLock lock_;
  const libLumbrel::ISkin* skin_ = nullptr;
  bool attached_ = false;
};

class CSkins {
public:
  static std::shared_ptr<CSkins> Create();
  // One skin object per skin of the list, in its order.
  void Attach(const libLumbrel::ISkins* skins);
  // Detaches every skin object and empties the collection.
  void Detach();

  Status GetCount(long& count) const;
  // 1-based: InvalidArg below 1, Fail above the count.
  Status GetItem(long index, std::shared_ptr<CSkin>& skin) const;
  // The items in order, for a for-each loop of a client.
  std::vector<std::shared_ptr<CSkin>> GetItems() const { return items_; }

private:
  CSkins() = default;

  CModuleLock lock_;
  std::vector<std::shared_ptr<CSkin>> items_;
  const libLumbrel::ISkins* skins_ = nullptr;
  bool attached_ = false;
};

}  // namespace automation
