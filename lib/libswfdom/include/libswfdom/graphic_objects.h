#pragma once
// Object definitions of a movie: sprites, bitmaps and images, sounds, fonts, rectangles, ovals
// and the points of polygons. Each draws its id from the owning movie's generator and accepts a
// visitor, which does all the formatting. Sizes and positions are pixels.

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

namespace libswfdom {

class CMovieObject;
class CSwfDomVisitor;
class CObjectsCollection;
class CLayersCollection;
class CStylesCollection;

// Which engine writer may emit an element: 0 both, 1 only AS2, 2 only AS3.
class CASExportType {
public:
  virtual ~CASExportType() = default;
  int GetExportType() const { return exportType_; }
  void SetExportType(int type) { exportType_ = type; }

private:
  int exportType_ = 0;
};

class CGraphicObject : public CASExportType, private boost::noncopyable {
public:
  CGraphicObject(CMovieObject* movie, const std::wstring& id) : id_(id), movie_(movie) {}
  ~CGraphicObject() override = default;
  virtual void Accept(CSwfDomVisitor& visitor) = 0;

  const std::wstring& GetId() const { return id_; }
  // Ids must stay unique within a movie: placements and exports refer to objects by id.
  void SetId(const std::wstring& id) { id_ = id; }
  CMovieObject* GetMovie() const { return movie_; }

private:
  std::wstring id_;
  CMovieObject* movie_;
};

class CStyledPrimitive : public CGraphicObject {
public:
  using CGraphicObject::CGraphicObject;
  const std::wstring& GetFillStyle() const { return fillStyle_; }
  void SetFillStyle(const std::wstring& styleId) { fillStyle_ = styleId; }
  const std::wstring& GetLineStyle() const { return lineStyle_; }
  void SetLineStyle(const std::wstring& styleId) { lineStyle_ = styleId; }

private:
  std::wstring fillStyle_;
  std::wstring lineStyle_;
};

// Where a definition would be imported from at run time. The system always embeds, so its
// builders leave the reference empty; the writers still handle one.
struct CRuntimeImport {
  std::wstring swfUrl;
  std::wstring className;
};

class CRuntimeExportablePrimitive {
public:
  virtual ~CRuntimeExportablePrimitive() = default;
  boost::shared_ptr<CRuntimeImport> GetRuntimeImport() const { return runtimeImport_; }
  void SetRuntimeImport(const boost::shared_ptr<CRuntimeImport>& reference) { runtimeImport_ = reference; }

private:
  boost::shared_ptr<CRuntimeImport> runtimeImport_;
};

class CSpritePrimitive : public CGraphicObject {
public:
  static boost::shared_ptr<CSpritePrimitive> Create(CMovieObject* movie);
  ~CSpritePrimitive() override;
  void Accept(CSwfDomVisitor& visitor) override;

  boost::shared_ptr<CObjectsCollection> GetObjects() const { return objects_; }
  boost::shared_ptr<CLayersCollection> GetLayers() const { return layers_; }
  boost::shared_ptr<CStylesCollection> GetStyles() const { return styles_; }

  // A sprite with a source file takes its content from that movie file.
  const std::wstring& GetSourceFile() const { return sourceFile_; }
  void SetSourceFile(const std::wstring& file) { sourceFile_ = file; }
  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }

  // Negative sizes throw std::logic_error and leave the sprite unchanged.
  void SetWidth(float width);
  void SetHeight(float height);
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }
  bool HasWidth() const { return hasWidth_; }
  bool HasHeight() const { return hasHeight_; }
  bool GetLockRoot() const { return lockRoot_; }
  void SetLockRoot(bool lockRoot) { lockRoot_ = lockRoot; }

private:
  explicit CSpritePrimitive(CMovieObject* movie);

  boost::shared_ptr<CObjectsCollection> objects_;
  boost::shared_ptr<CLayersCollection> layers_;
  boost::shared_ptr<CStylesCollection> styles_;
  std::wstring sourceFile_;
  std::wstring name_;
  float width_ = 0.0f;
  float height_ = 0.0f;
  bool hasWidth_ = false;
  bool hasHeight_ = false;
  bool lockRoot_ = true;
};

class CBitmapPrimitive : public CGraphicObject {
public:
  // Draws the "img" id first, then throws std::logic_error for a negative width, then for a
  // negative height.
  CBitmapPrimitive(CMovieObject* movie, float width, float height, const std::wstring& sourceFile);
  void Accept(CSwfDomVisitor& visitor) override;

  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }
  const std::wstring& GetSourceFile() const { return sourceFile_; }
  // 0 asks for lossless output, anything else for JPEG at that quality.
  int GetJpegQuality() const { return jpegQuality_; }
  void SetJpegQuality(int quality) { jpegQuality_ = quality; }

private:
  float width_;
  float height_;
  int jpegQuality_ = 0;
  std::wstring sourceFile_;
};

class CImagePrimitive : public CBitmapPrimitive, public CRuntimeExportablePrimitive {
public:
  static boost::shared_ptr<CImagePrimitive> Create(CMovieObject* movie, float x, float y, float width, float height,
                                                   const std::wstring& sourceFile);
  void Accept(CSwfDomVisitor& visitor) override;

  float GetX() const { return x_; }
  float GetY() const { return y_; }
  bool GetSmoothing() const { return smoothing_; }
  void SetSmoothing(bool smoothing) { smoothing_ = smoothing; }

private:
  CImagePrimitive(CMovieObject* movie, float x, float y, float width, float height, const std::wstring& sourceFile);

  float x_;
  float y_;
  bool smoothing_ = false;
};

class CSoundObject : public CGraphicObject {
public:
  CSoundObject(CMovieObject* movie, const std::wstring& sourceFile);
  void Accept(CSwfDomVisitor& visitor) override;

  const std::wstring& GetSourceFile() const { return sourceFile_; }
  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }
  // 0 keeps the quality of the source file.
  int GetMp3Bitrate() const { return mp3Bitrate_; }
  void SetMp3Bitrate(int bitrate) { mp3Bitrate_ = bitrate; }

private:
  std::wstring sourceFile_;
  std::wstring name_;
  int mp3Bitrate_ = 0;
};

class CFontObject : public CGraphicObject, public CRuntimeExportablePrimitive {
public:
  explicit CFontObject(CMovieObject* movie);
  void Accept(CSwfDomVisitor& visitor) override;

  const std::wstring& GetSourceFile() const { return sourceFile_; }
  void SetSourceFile(const std::wstring& file) { sourceFile_ = file; }
  // The characters to embed; empty embeds the entire font.
  const std::wstring& GetChars() const { return chars_; }
  void SetChars(const std::wstring& chars) { chars_ = chars; }
  const std::wstring& GetAlternateName() const { return alternateName_; }
  void SetAlternateName(const std::wstring& name) { alternateName_ = name; }
  int GetFaceIndex() const { return faceIndex_; }
  void SetFaceIndex(int index) { faceIndex_ = index; }
  bool IsAutoFillChars() const { return autoFillChars_; }
  void SetAutoFillChars(bool value) { autoFillChars_ = value; }
  bool GetKerning() const { return kerning_; }
  void SetKerning(bool value) { kerning_ = value; }

  void SetStyle(bool bold, bool italic);
  bool HasStyle() const { return hasStyle_; }
  bool IsBold() const { return bold_; }
  bool IsItalic() const { return italic_; }

  // What the engine does about characters the font lacks: 1 embeds nothing.
  int GetMissingCharactersMode() const { return missingCharactersMode_; }
  void SetMissingCharactersMode(int mode) { missingCharactersMode_ = mode; }
  void AddSubstituteFont(const std::wstring& fontFile) { substituteFonts_.push_back(fontFile); }
  const std::vector<std::wstring>& GetSubstituteFonts() const { return substituteFonts_; }

private:
  std::wstring sourceFile_;
  std::wstring chars_;
  std::wstring alternateName_;
  int faceIndex_ = 0;
  bool autoFillChars_ = false;
  bool kerning_ = false;
  bool bold_ = false;
  bool italic_ = false;
  bool hasStyle_ = false;
  int missingCharactersMode_ = 0;
  std::vector<std::wstring> substituteFonts_;
};

// The position and size that rectangles and ovals share.
class CBoxPrimitive : public CStyledPrimitive {
public:
  float GetX() const { return x_; }
  float GetY() const { return y_; }
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }

protected:
  CBoxPrimitive(CMovieObject* movie, const std::wstring& id, float x, float y, float width, float height)
      : CStyledPrimitive(movie, id), x_(x), y_(y), width_(width), height_(height)
  {
  }

private:
  float x_, y_, width_, height_;
};

class CRectanglePrimitive : public CBoxPrimitive {
public:
  static boost::shared_ptr<CRectanglePrimitive> Create(CMovieObject* movie, float x, float y, float width, float height);
  void Accept(CSwfDomVisitor& visitor) override;

private:
  using CBoxPrimitive::CBoxPrimitive;
};

class COvalPrimitive : public CBoxPrimitive {
public:
  static boost::shared_ptr<COvalPrimitive> Create(CMovieObject* movie, float x, float y, float width, float height);
  void Accept(CSwfDomVisitor& visitor) override;

private:
  using CBoxPrimitive::CBoxPrimitive;
};

// A corner of a polygon; a control point is a quadratic Bezier control point.
class CPointPrimitive : private boost::noncopyable {
public:
  static boost::shared_ptr<CPointPrimitive> Create(float x, float y, bool controlPoint);
  virtual void Accept(CSwfDomVisitor& visitor);
  virtual ~CPointPrimitive() = default;

  float GetX() const { return x_; }
  float GetY() const { return y_; }
  bool IsControlPoint() const { return controlPoint_; }

private:
  CPointPrimitive(float x, float y, bool controlPoint) : x_(x), y_(y), controlPoint_(controlPoint) {}
  float x_, y_;
  bool controlPoint_;
};

}  // namespace libswfdom
