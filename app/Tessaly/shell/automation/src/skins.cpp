#include "automation/skins.h"

namespace automation {

std::shared_ptr<CSkin> CSkin::Create() { return std::shared_ptr<CSkin>(new CSkin()); }

void CSkin::Attach(const libLumbrel::ISkin* skin)
{
  skin_ = skin;
  attached_ = true;
}

void CSkin::Detach()
{
  skin_ = nullptr;
  attached_ = false;
}

Status CSkin::GetId(std::wstring& id) const
{
  return CallAttached(attached_, skin_, [&](const libLumbrel::ISkin& s) {
    id = s.GetId();
    return Status::Ok;
  });
}

Status CSkin::GetName(std::wstring& name) const
{
  return CallAttached(attached_, skin_, [&](const libLumbrel::ISkin& s) {
    name = s.GetName();
    return Status::Ok;
  });
}

Status CSkin::GetFactoryName(std::wstring& name) const
{
  return CallAttached(attached_, skin_, [&](const libLumbrel::ISkin& s) {
    name = s.GetFactoryName();
    return Status::Ok;
  });
}

Status CSkin::SaveSkinModule(const std::wstring& destinationPath, std::uint32_t swfVersion,
                             const std::wstring& moduleId) const
{
  return CallAttached(attached_, skin_, [&](const libLumbrel::ISkin& s) {
    s.SaveSkinModule(destinationPath, swfVersion, moduleId);
    return Status::Ok;
  });
}

Status CSkin::SaveCoreModule(const std::wstring& destinationPath, std::uint32_t swfVersion) const
{
  return CallAttached(attached_, skin_, [&](const libLumbrel::ISkin& s) {
    s.SaveCoreModule(destinationPath, swfVersion);
    return Status::Ok;
  });
}

std::shared_ptr<CSkins> CSkins::Create() { return std::shared_ptr<CSkins>(new CSkins()); }

void CSkins::Attach(const libLumbrel::ISkins* skins)
{
  skins_ = skins;
  attached_ = true;
  for (unsigned i = 0; i < skins->Count(); ++i) {
    std::shared_ptr<CSkin> skin = CSkin::Create();
    skin->Attach(skins->Item(i));
    items_.push_back(std::move(skin));
  }
}

void CSkins::Detach()
{
  attached_ = false;
  skins_ = nullptr;
  for (const auto& skin : items_) skin->Detach();
  items_.clear();
}

Status CSkins::GetCount(long& count) const
{
  count = static_cast<long>(items_.size());
  return Status::Ok;
}

Status CSkins::GetItem(long index, std::shared_ptr<CSkin>& skin) const
{
  if (index < 1) return Status::InvalidArg;
  if (static_cast<unsigned long>(index) > items_.size()) return Status::Fail;
  skin = items_[static_cast<std::size_t>(index - 1)];
  return Status::Ok;
}

}  // namespace automation
