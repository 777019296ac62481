/*
 * Drives one equation at a time through a backend and passes on the news when the user closes its
 * window. CreateNew and Load take the same path: close what is open, open in the backend, Attach,
 * then show. A close by the user comes back through the handler set in Attach, the sink and
 * OnClose, which runs the listeners and ends in Close.
 */
#include "libequation/equation_editor.h"

namespace libequation {

namespace {

// No equation server exists on this platform: the component reports it as not installed.
class CUninstalledBackend : public IEquationBackend {
public:
  bool IsInstalled() const override { return false; }
  bool CreateNew() override { return false; }
  bool Load(const std::wstring&) override { return false; }
  bool Show() override { return false; }
  bool Save(const std::wstring&) override { return false; }
  std::pair<int, int> GetPictureSize() override { return {0, 0}; }
  image::Bitmap DrawPicture(int, int) override { return {}; }
  void Close() override {}
  void SetCloseHandler(std::function<void()>) override {}
};

// Empty until a guard fills it; as a local static it is built on first use.
BackendFactory& Factory()
{
  static BackendFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<IEquationBackend> CreateSystemBackend()
{
  if (Factory()) return Factory()();
  return std::make_unique<CUninstalledBackend>();
}

// Each guard puts back the factory it found, so nested guards must end in reverse order.
CScopedBackendFactory::CScopedBackendFactory(BackendFactory factory) : previous_(std::move(Factory()))
{
  Factory() = std::move(factory);
}

CScopedBackendFactory::~CScopedBackendFactory()
{
  Factory() = std::move(previous_);
}

CEquationEditor::CEquationEditor() : CEquationEditor(CreateSystemBackend()) {}

CEquationEditor::CEquationEditor(std::unique_ptr<IEquationBackend> backend) : backend_(std::move(backend))
{
  if (!backend_ || !backend_->IsInstalled()) throw CEquationEditorException(L"CLSID cannot be retrieved", 1);
  sink_ = std::make_unique<CEquationSink>(this);
}

CEquationEditor::~CEquationEditor()
{
  // Disconnects the handler, which holds a bare pointer to the sink, before the sink is destroyed.
  Close();
  listeners_.clear();
}

unsigned CEquationEditor::AddListener(Listener listener)
{
  listeners_[counter_] = std::move(listener);
  return counter_++;
}

void CEquationEditor::Attach()
{
  // Set before the window is shown, so an equation whose window fails to appear still counts as
  // open and the next Close() releases it.
  open_ = true;
  CEquationSink* sink = sink_.get();
  backend_->SetCloseHandler([sink] { sink->OnClose(); });
}

void CEquationEditor::CreateNew()
{
  Close();
  if (!backend_->CreateNew()) throw CEquationEditorException(L"Creating instance error");
  Attach();
  if (!backend_->Show()) throw CEquationEditorException(L"Showing editor error");
}

void CEquationEditor::Load(const std::wstring& file)
{
  Close();
  if (!backend_->Load(file)) throw std::runtime_error("Loading error");
  Attach();
  if (!backend_->Show()) throw CEquationEditorException(L"Showing editor error");
}

void CEquationEditor::RequireOpen() const
{
  if (!open_) throw CEquationEditorException(L"Equation is not opened");
}

void CEquationEditor::Save(const std::wstring& file)
{
  RequireOpen();
  if (!backend_->Save(file)) throw CEquationEditorException(L"Saving error");
}

std::pair<int, int> CEquationEditor::GetPictureSize()
{
  RequireOpen();
  const auto size = backend_->GetPictureSize();
  if (size.first <= 0 || size.second <= 0) throw CEquationEditorException(L"Bits retrieving from metafile failed");
  return size;
}

image::Bitmap CEquationEditor::GetPicture(int width, int height)
{
  RequireOpen();
  image::Bitmap picture;
  // A failed draw leaves the bitmap empty, so the check below reports it like a wrong size, say
  // 100 by 40 when 200 by 80 was asked for.
  try {
    picture = backend_->DrawPicture(width, height);
  } catch (const image::image_error&) {
  }
  if (picture.empty() || picture.width() != width || picture.height() != height)
    throw CEquationEditorException(L"Converting bits to enhanced metafile failed");
  return picture;
}

void CEquationEditor::Close()
{
  if (!open_) return;
  // Cleared first and then disconnected, so that a notification during the backend's Close()
  // cannot start a second round.
  open_ = false;
  backend_->SetCloseHandler({});
  backend_->Close();
}

void CEquationEditor::OnClose()
{
  // A copy: a listener may add another while they run.
  const auto listeners = listeners_;
  // Runs by ascending number, the order of adding. If a listener calls Close() itself, the one
  // below returns at once.
  for (const auto& entry : listeners)
    if (entry.second) entry.second();
  Close();
}

}  // namespace libequation
