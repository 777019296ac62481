/*
 * Builds a short AVM1 action block by hand, gathering pushed values in a buffer first because a
 * push action states its length before them.
 */
#include "actions.h"

#include <string_view>

namespace velloc {

namespace {

constexpr std::uint8_t kActionEnd = 0x00;
constexpr std::uint8_t kActionGetVariable = 0x1C;
constexpr std::uint8_t kActionSetMember = 0x4F;
constexpr std::uint8_t kActionPush = 0x96;
constexpr std::uint8_t kPushTypeString = 0;
constexpr std::uint8_t kPushTypeBoolean = 5;

// A push of its values: each a type byte and the value.
class CPush {
public:
  CPush& String(std::string_view text)
  {
    values_.U8(kPushTypeString);
    values_.String(text);
    return *this;
  }
  CPush& Boolean(bool value)
  {
    values_.U8(kPushTypeBoolean);
    values_.U8(value ? 1 : 0);
    return *this;
  }
  void WriteTo(CBitWriter& out) const
  {
    out.U8(kActionPush);
    out.U16(static_cast<std::uint16_t>(values_.Size()));
    out.Append(values_.Data());
  }

private:
  CBitWriter values_;
};

}  // namespace

Bytes LockRootActions()
{
  CBitWriter out;
  CPush().String("this").WriteTo(out);
  out.U8(kActionGetVariable);
  // GetVariable has left the object on the stack; name and value go above it, since SetMember
  // takes value, name and object from the top down.
  CPush().String("_lockroot").Boolean(true).WriteTo(out);
  out.U8(kActionSetMember);
  out.U8(kActionEnd);
  return out.Take();
}

}  // namespace velloc
