#pragma once
// The movie root: stage settings, the id generator and the movie's objects, styles and layers.
// Everything created through a movie keeps a plain pointer back to it, so the movie must
// outlive it.

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <deque>
#include <string>
#include <vector>

namespace libswfdom {

class CMovieMaster;
class CObjectsCollection;
class CLayersCollection;
class CStylesCollection;

// An AS3 code library linked into the movie. Embed type 0, 1 or 2 is written as
// "requiredAtCompileTime", "all" or "none".
struct CSwcLibraryInfo {
  std::wstring path;
  int embedType = 0;
  int frameIndex = 0;
};

// A resource that the AS3 movie exports as a class.
struct CAs3ExportInfo {
  std::wstring sourceFile;
  std::wstring className;
  int kind = 0;
};

class CMovieObject : private boost::noncopyable {
public:
  static boost::shared_ptr<CMovieObject> Create(bool uniqueIds);
  virtual ~CMovieObject();

  int GetSwfVersion() const { return swfVersion_; }
  void SetSwfVersion(int version) { swfVersion_ = version; }
  float GetWidth() const { return width_; }
  void SetWidth(float width) { width_ = width; }
  float GetHeight() const { return height_; }
  void SetHeight(float height) { height_ = height; }
  float GetFrameRate() const { return frameRate_; }
  void SetFrameRate(float rate) { frameRate_ = rate; }
  bool IsCompressed() const { return compressed_; }
  bool GetSaveObjectsFirst() const { return saveObjectsFirst_; }
  void SetSaveObjectsFirst(bool value) { saveObjectsFirst_ = value; }
  // COLORREF layout: red in the lowest byte.
  int GetBackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(int color) { backgroundColor_ = color; }
  bool GetUseNetwork() const { return useNetwork_; }

  boost::shared_ptr<CObjectsCollection> GetObjects() const { return objects_; }
  boost::shared_ptr<CLayersCollection> GetLayers() const { return layers_; }
  boost::shared_ptr<CStylesCollection> GetStyles() const { return styles_; }
  boost::shared_ptr<CMovieMaster> GetMovieMaster() const { return master_; }

  void AddSwcLibrary(const CSwcLibraryInfo& library);
  std::size_t GetComponentCount() const { return swcLibraries_.size(); }
  // Throws std::out_of_range for an index not below the count.
  CSwcLibraryInfo GetComponent(std::size_t index) const;

  void AddAs3Export(const std::wstring& sourceFile, const std::wstring& className, int kind);
  std::size_t GetAs3ExportCount() const { return as3Exports_.size(); }
  CAs3ExportInfo GetAs3Export(std::size_t index) const { return as3Exports_.at(index); }

  std::wstring GetMainClassInterface() const { return mainClassInterface_; }
  void SetMainClassInterface(const std::wstring& name) { mainClassInterface_ = name; }

  std::wstring GetResourcesPackage() const;

private:
  explicit CMovieObject(bool uniqueIds);

  int swfVersion_ = 0;
  float width_ = 550.0f;
  float height_ = 400.0f;
  float frameRate_ = 10.0f;
  bool compressed_ = true;
  bool saveObjectsFirst_ = true;
  bool useNetwork_ = false;
  int backgroundColor_ = 0xFFFFFF;
  boost::shared_ptr<CMovieMaster> master_;
  boost::shared_ptr<CObjectsCollection> objects_;
  boost::shared_ptr<CLayersCollection> layers_;
  boost::shared_ptr<CStylesCollection> styles_;
  std::deque<CSwcLibraryInfo> swcLibraries_;
  std::wstring mainClassInterface_;
  std::vector<CAs3ExportInfo> as3Exports_;
};

}  // namespace libswfdom
