#pragma once
// A layer of a timeline: its tracks (CTimeLine) and the instances their show commands placed.

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

namespace libswfdom {

class CMovieObject;
class CSwfDomVisitor;
class CTimeLine;
class CShowCommand;
class IObjectInstance;

class CObjectInstanceCollection {
public:
  CObjectInstanceCollection() = default;
  CObjectInstanceCollection(const CObjectInstanceCollection&) = delete;
  CObjectInstanceCollection& operator=(const CObjectInstanceCollection&) = delete;
  virtual ~CObjectInstanceCollection();

  // Records the placement of `command`'s object at `frame`; the command stays owned by its track.
  void AddInstance(CShowCommand* command, int frame);
  // Records an instance of a kind the model does not make itself (object masks).
  void AddInstance(const boost::shared_ptr<IObjectInstance>& instance) { instances_.push_back(instance); }
  std::size_t GetInstanceCount() const { return instances_.size(); }
  // Throws std::out_of_range ("instance index is out of range") for an index not below the count.
  boost::shared_ptr<IObjectInstance> GetInstance(std::size_t index) const;

private:
  std::vector<boost::shared_ptr<IObjectInstance>> instances_;
};

class CTimeLineManager : private boost::noncopyable, public CObjectInstanceCollection {
public:
  explicit CTimeLineManager(CMovieObject* movie) : movie_(movie) {}
  ~CTimeLineManager() override;

  boost::shared_ptr<CTimeLine> AddTimeLine();
  std::size_t GetTimeLineCount() const { return tracks_.size(); }
  boost::shared_ptr<CTimeLine> GetTimeLine(std::size_t index) const { return tracks_.at(index); }

private:
  CMovieObject* movie_;
  std::vector<boost::shared_ptr<CTimeLine>> tracks_;
};

class CLayerObject : private boost::noncopyable {
public:
  explicit CLayerObject(CMovieObject* movie);
  virtual ~CLayerObject();

  // Adds a whole track to the layer (not a frame) and returns it.
  boost::shared_ptr<CTimeLine> AddFrame();
  std::size_t GetFrameCount() const;
  boost::shared_ptr<CTimeLine> GetFrame(std::size_t index) const;

  bool HasCommands() const;
  bool HasCommandsAt(int frame) const;
  // The first non-empty label of the frame among the tracks with commands there.
  std::wstring GetFrameLabel(int frame) const;
  // The track with the greatest last frame, the earliest on a tie; empty without tracks.
  boost::shared_ptr<CTimeLine> GetLongestTimeLine() const;
  const CObjectInstanceCollection& GetInstances() const { return *manager_; }
  CObjectInstanceCollection& GetInstances() { return *manager_; }

  void Accept(CSwfDomVisitor& visitor);

private:
  // Kept with the layer like every element's back reference; the tracks take it from the manager.
  [[maybe_unused]] CMovieObject* movie_;
  boost::shared_ptr<CTimeLineManager> manager_;
};

}  // namespace libswfdom
