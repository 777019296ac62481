#pragma once
// The typed values that cross between a host and a Flash movie in ExternalInterface calls:
// undefined, boolean, number, null, string, array and object, and CFlashType, the holder in
// which a handler of a movie's call returns its result.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <kmtutils/unicode.h>

namespace libflashplayer {

// The type names; wherever the system asks what a value is, it compares these exactly.
extern const std::wstring kUndefinedTypeName;  // "undefined"
extern const std::wstring kBooleanTypeName;    // "bool"
extern const std::wstring kNumberTypeName;     // "number"
extern const std::wstring kNullTypeName;       // "null"
extern const std::wstring kStringTypeName;     // "string"
extern const std::wstring kArrayTypeName;      // "array"
extern const std::wstring kObjectTypeName;     // "object"

// A conversion the value does not offer. No message; thrown by value.
class CTypeCastError {
public:
  virtual ~CTypeCastError() = default;
};

class IFlashType {
public:
  virtual ~IFlashType() = default;
  virtual std::wstring GetTypeName() const = 0;
  virtual std::wstring ToString() const = 0;
  // The conversions below raise CTypeCastError unless a type offers them.
  virtual double ToDouble() const;
  virtual std::int32_t ToInt() const;
  virtual std::uint32_t ToUInt() const;
  // No value type offers this one; it always raises CTypeCastError.
  virtual std::int64_t ToInt64() const;
  virtual bool ToBool() const;
  virtual std::wstring AsString() const;
};

class IBooleanType : public IFlashType {
public:
  virtual bool GetValue() const = 0;
};

class INumericType : public IFlashType {
public:
  virtual double GetValue() const = 0;
};

class IStringType : public IFlashType {
public:
  virtual const std::wstring& GetValue() const = 0;
};

class INullValue : public IFlashType {};

class IUndefinedValue : public IFlashType {};

class IArrayType : public IFlashType {
public:
  virtual void Add(const boost::shared_ptr<IFlashType>& value) = 0;
  // Both raise std::out_of_range at or past the count.
  virtual boost::shared_ptr<IFlashType> GetAt(std::size_t index) const = 0;
  virtual boost::shared_ptr<IFlashType> GetAt(std::size_t index) = 0;
  virtual std::size_t GetCount() const = 0;
  virtual void Clear() = 0;
};

class IObjectType : public IFlashType {
public:
  // Inserts the pair, or replaces the value of an existing key.
  virtual void Set(const std::wstring& key, const boost::shared_ptr<IFlashType>& value) = 0;
  virtual std::size_t GetCount() const = 0;
  // The key of the index-th entry in ascending key order; std::out_of_range at or past the count.
  virtual std::wstring GetAt(std::size_t index) const = 0;
  // Raises std::logic_error "no value with the same key" for a missing key.
  virtual const boost::shared_ptr<IFlashType>& Get(const std::wstring& key) const = 0;
};

class CBooleanType : public IBooleanType {
public:
  explicit CBooleanType(bool value) : value_(value) {}
  std::wstring GetTypeName() const override;
  std::wstring ToString() const override;
  bool ToBool() const override;
  bool GetValue() const override;

private:
  bool value_;
};

class CNumericType : public INumericType {
public:
  // The integer flag records how the number was made; it changes only the text form.
  explicit CNumericType(std::int32_t value) : value_(value), integer_(true) {}
  explicit CNumericType(double value) : value_(value), integer_(false) {}
  std::wstring GetTypeName() const override;
  // Integers in decimal; other numbers fixed-point with seven digits ("2.5000000"), with "."
  // whatever the locale.
  std::wstring ToString() const override;
  double ToDouble() const override;
  // Both take the low 32 bits of the value truncated to 64 bits.
  std::int32_t ToInt() const override;
  std::uint32_t ToUInt() const override;
  bool ToBool() const override;  // true unless equal to 0.0, so NaN is true
  double GetValue() const override;
  bool IsInteger() const { return integer_; }

private:
  double value_;
  bool integer_;
};

class CStringType : public IStringType {
public:
  explicit CStringType(const std::wstring& value) : value_(value) {}
  std::wstring GetTypeName() const override;
  std::wstring ToString() const override;
  const std::wstring& GetValue() const override;

private:
  std::wstring value_;
};

class CNullValue : public INullValue {
public:
  std::wstring GetTypeName() const override;
  std::wstring ToString() const override;  // empty
};

class CUndefinedValue : public IUndefinedValue {
public:
  std::wstring GetTypeName() const override;
  std::wstring ToString() const override;  // "undefined"
};

class CArrayType : public IArrayType {
public:
  std::wstring GetTypeName() const override;
  std::wstring ToString() const override;  // raises std::logic_error "not implemented"
  void Add(const boost::shared_ptr<IFlashType>& value) override;
  boost::shared_ptr<IFlashType> GetAt(std::size_t index) const override;
  boost::shared_ptr<IFlashType> GetAt(std::size_t index) override;
  std::size_t GetCount() const override;
  void Clear() override;

private:
  std::vector<boost::shared_ptr<IFlashType>> values_;
};

class CObjectType : public IObjectType {
public:
  std::wstring GetTypeName() const override;
  std::wstring ToString() const override;  // raises std::logic_error "not implemented"
  void Set(const std::wstring& key, const boost::shared_ptr<IFlashType>& value) override;
  std::size_t GetCount() const override;
  std::wstring GetAt(std::size_t index) const override;
  const boost::shared_ptr<IFlashType>& Get(const std::wstring& key) const override;

private:
  // Keys order by UTF-16 code units, as the movies' own sorting does: "B" before "a", and a
  // character beyond U+FFFF (a surrogate pair) before U+E000..U+FFFF.
  using CEntries = std::map<std::wstring, boost::shared_ptr<IFlashType>, kmtutils::Utf16Less>;
  CEntries entries_;
  // Readers walk the keys by index, one after the other; the last position found saves each
  // step from walking again from the first entry. Any new key forgets it.
  mutable std::size_t cursorIndex_ = 0;
  mutable CEntries::const_iterator cursor_;
  mutable bool cursorValid_ = false;
};

// The result of a handler of a movie's call: one shared value, copied by reference.
class CFlashType {
public:
  CFlashType();  // null
  explicit CFlashType(bool value);
  // A null pointer holds null.
  CFlashType(const boost::shared_ptr<IFlashType>& value);  // NOLINT: handlers return values directly
  // A text literal would otherwise turn into the boolean true.
  CFlashType(const wchar_t*) = delete;
  CFlashType(const char*) = delete;
  CFlashType(const CFlashType&) = default;
  CFlashType& operator=(const CFlashType&) = default;

  virtual const IFlashType& GetValue() const;
  virtual std::wstring ToString() const;
  virtual ~CFlashType() = default;

private:
  boost::shared_ptr<IFlashType> value_;
};

}  // namespace libflashplayer
