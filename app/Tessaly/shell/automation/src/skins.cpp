/*
 * Hands skins to automation clients as shared objects that a client may hold longer than the skins
 * themselves exist. CSkins::Attach wraps each libLumbrel skin in a CSkin, and CSkins::Detach cuts
 * those wrappers off again. Calls on a single skin go through CallAttached with the attached flag
 * and the pointer; results travel in out parameters beside the returned Status.
 */
#include "automation/skins.h"

#include <cstring>
#include <stdexcept>

namespace automation {
namespace {

// The skin's copy failures: a piece it does not have is not found, a copy that fails fails.
template <typename Copy>
Status CopyPiece(Copy&& copy)
{
  // Only std::runtime_error and types derived from it become a status here; other exceptions pass
  // through to the caller.
  try {
    copy();
    return Status::Ok;
  } catch (const std::runtime_error& error) {
    // The whole message decides the kind, so rewording it where it is thrown would turn Fail into
    // NotFound.
    const bool failedCopy = std::strcmp(error.what(), "cannot copy file") == 0;
    return Failure(failedCopy ? ErrorKind::Fail : ErrorKind::NotFound, DescribeException(error));
  }
}

}  // namespace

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
    return CopyPiece([&] { s.SaveSkinModule(destinationPath, swfVersion, moduleId); });
  });
}

Status CSkin::SaveCoreModule(const std::wstring& destinationPath, std::uint32_t swfVersion) const
{
  return CallAttached(attached_, skin_, [&](const libLumbrel::ISkin& s) {
    return CopyPiece([&] { s.SaveCoreModule(destinationPath, swfVersion); });
  });
}

std::shared_ptr<CSkins> CSkins::Create() { return std::shared_ptr<CSkins>(new CSkins()); }

void CSkins::Attach(const libLumbrel::ISkins* skins)
{
  skins_ = skins;
  attached_ = true;
  // Wrappers are appended, so Detach has to come between two calls of Attach.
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
  // A client may share ownership of a wrapper, so clearing the list alone would leave it pointing
  // at a skin that went.
  for (const auto& skin : items_) skin->Detach();
  items_.clear();
}

Status CSkins::GetCount(long& count) const
{
  // A detached list is empty and counts 0 with Ok.
  count = static_cast<long>(items_.size());
  return Status::Ok;
}

Status CSkins::GetItem(long index, std::shared_ptr<CSkin>& skin) const
{
  // With three skins, 3 reads items_[2], 4 is NotFound and 0 is InvalidArg. Without this check 0
  // would pass the next one.
  if (index < 1) return Failure(ErrorKind::InvalidArg, L"skins count from 1, not " + std::to_wstring(index), Status::InvalidArg);
  if (static_cast<unsigned long>(index) > items_.size())
    return Failure(ErrorKind::NotFound, L"no skin " + std::to_wstring(index) + L" of " + std::to_wstring(items_.size()));
  skin = items_[static_cast<std::size_t>(index - 1)];
  return Status::Ok;
}

}  // namespace automation
