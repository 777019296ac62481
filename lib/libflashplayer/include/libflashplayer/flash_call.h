/*
 * Collects the typed arguments of a call in order and reads them back by position. The same
 * classes serve both directions: a host fills a named call from which a request is built, and a
 * movie's parsed request reaches its handler as the IFlashCall interface. Readers take the count
 * first, then use a typed accessor where they know the type or the general one where they do not.
 */
#pragma once
// The argument list of an ExternalInterface call, and the named call that travels as XML.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "libflashplayer/flash_types.h"

namespace libflashplayer {

class IFlashCall {
public:
  // A shared_ptr to CArrayType or CObjectType converts equally well to two of these overloads, so
  // such a call is ambiguous. Convert it to the interface pointer first.
  virtual void AddArgument(const boost::shared_ptr<IFlashType>& value) = 0;
  virtual void AddArgument(const boost::shared_ptr<IObjectType>& value) = 0;
  virtual void AddArgument(const boost::shared_ptr<IArrayType>& value) = 0;
  virtual void AddString(const wchar_t* value) = 0;
  virtual void AddString(const std::wstring& value) = 0;
  // The flag shows in the text form: 2 added here reads "2.0000000", while AddInteger(2) reads
  // "2".
  virtual void AddNumber(double value) = 0;         // integer flag clear
  virtual void AddInteger(std::int32_t value) = 0;  // integer flag set
  virtual void AddBoolean(bool value) = 0;
  virtual void AddNull() = 0;
  virtual void AddUndefined() = 0;
  virtual void ClearArguments() = 0;
  virtual std::size_t GetArgumentCount() const = 0;
  // Raises std::out_of_range at or past the count; so do all accessors below.
  virtual const IFlashType& GetArgument(std::size_t index) const = 0;
  virtual bool IsNullArgument(std::size_t index) const = 0;
  // The typed accessors raise std::logic_error "argument is not ... type" on another type.
  virtual double GetDoubleArgument(std::size_t index) const = 0;
  virtual std::int32_t GetIntArgument(std::size_t index) const = 0;
  virtual std::uint32_t GetUIntArgument(std::size_t index) const = 0;
  virtual bool GetBooleanArgument(std::size_t index) const = 0;
  virtual std::wstring GetStringArgument(std::size_t index) const = 0;
  virtual const IObjectType& GetObjectArgument(std::size_t index) const = 0;
  virtual const IArrayType& GetArrayArgument(std::size_t index) const = 0;
  virtual const IFlashType& ArgumentAt(std::size_t index) const = 0;
  virtual ~IFlashCall() = default;
};

class CFlashCall : public IFlashCall {
public:
  void AddArgument(const boost::shared_ptr<IFlashType>& value) override;
  void AddArgument(const boost::shared_ptr<IObjectType>& value) override;
  void AddArgument(const boost::shared_ptr<IArrayType>& value) override;
  void AddString(const wchar_t* value) override;
  void AddString(const std::wstring& value) override;
  void AddNumber(double value) override;
  void AddInteger(std::int32_t value) override;
  void AddBoolean(bool value) override;
  void AddNull() override;
  void AddUndefined() override;
  void ClearArguments() override;
  std::size_t GetArgumentCount() const override;
  const IFlashType& GetArgument(std::size_t index) const override;
  bool IsNullArgument(std::size_t index) const override;
  double GetDoubleArgument(std::size_t index) const override;
  std::int32_t GetIntArgument(std::size_t index) const override;
  std::uint32_t GetUIntArgument(std::size_t index) const override;
  bool GetBooleanArgument(std::size_t index) const override;
  std::wstring GetStringArgument(std::size_t index) const override;
  const IObjectType& GetObjectArgument(std::size_t index) const override;
  const IArrayType& GetArrayArgument(std::size_t index) const override;
  const IFlashType& ArgumentAt(std::size_t index) const override;
  // Not part of IFlashCall, so code that holds only the interface has to use AddInteger.
  virtual void AddInt(std::int32_t value);  // the same as AddInteger

private:
  // Serves the typed accessors: the caller names the type it expects and the text of the error for
  // any other.
  const IFlashType& Typed(std::size_t index, const std::wstring& typeName, const char* message) const;

  // The position in the vector is the argument's index. The list shares ownership of its values,
  // so a reference from an accessor may dangle after ClearArguments or the end of the call unless
  // someone else holds the value.
  std::vector<boost::shared_ptr<IFlashType>> arguments_;
};

// A call by function name. The name is kept exactly as given; CFlashFunction validates one.
class CExternalInterfaceCall : public CFlashCall {
public:
  // Accepts an empty name or L"1st", for which CFlashFunction raises std::invalid_argument.
  explicit CExternalInterfaceCall(const std::wstring& functionName) : functionName_(functionName) {}
  // Returns a reference, so copy the name if it has to outlive the call.
  virtual const std::wstring& GetFunctionName() const;

private:
  std::wstring functionName_;
};

}  // namespace libflashplayer
