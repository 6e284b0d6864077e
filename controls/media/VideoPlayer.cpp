/*
 * Runs the video area of a screen by tying the screen's life cycle, the tags and touches to a
 * media pipeline, a native window and the shared menu. Entering a screen restores the stored file,
 * position and play state and then posts an activation; when that request comes back through
 * HandleRequest, Activate builds window, pipeline and menu and loads the file. Leaving stores the
 * state and tears all of it down again. m_savedPosition and m_playState carry the playback across
 * the times when the window is hidden or the pipeline is gone. m_deactivationCount pairs
 * activations with deactivations, and a file chosen while it is above 0 waits for the next
 * activation.
 */
#include "controls/media/VideoPlayer.h"

#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/Layer.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/media/MediaPlayer.h"
#include "controls/media/VideoControlWindow.h"
#include "controls/windows/NativeChildWindow.h"
#include "device/GuiRequestList.h"
#include "project/file/ByteFields.h"
#include "project/values/StringValue.h"
#include "project/values/Value.h"
#include "project/values/ValueText.h"
#include "render/DrawRenderer.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"

namespace KPN {
namespace Controls {

namespace {

typedef Utility::GuiRequestList Requests;

// The player activated last. The code that moves, repaints or touches the shared menu compares
// itself with this first, so that a player in the background leaves the menu alone.
VideoPlayer* g_current = nullptr;
// The menu exists once in the process, with the active player.
std::unique_ptr<VideoControlWindow> g_menu;

// Drops the 16 fraction bits of the fixed-point value: 0x00018000, which is 1.5, gives 1.
int Pixels(eC_Value v) { return v >> 16; }

// The directory with its separator.
std::string WithSlash(const std::string& directory) {
  // An empty directory stays empty: a separator alone would make the path start at the root.
  if (directory.empty() || directory.back() == '/' || directory.back() == '\\') return directory;
  return directory + "/";
}

}  // namespace

VideoPlayer::Record VideoPlayer::Record::Parse(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> b(bytes);
  // A short record is padded with zeros, so the fixed offsets below can be read and missing flags
  // count as off. A longer one keeps its length.
  b.resize(std::max<std::size_t>(b.size(), kRecordSize), 0);
  Record r;
  r.fileText = DeSer::U32At(b.data(), 0);
  r.background = DeSer::U32At(b.data(), 4);
  r.flags = b[8];
  return r;
}

// The player of a screen: it has its own file name tag and listens to it and to the volume tag.
// Init comes before the subscriptions because it fetches the volume tag and writes the current
// volume into it.
VideoPlayer::VideoPlayer(ScreenContainerAbs* owner, const uint8_t* header, const Record& record,
                         MediaEnvironmentAbs& environment, const TableColors& frameSettings, bool hasWindow)
    : ScreenControl(nullptr, owner, header, true, false, false),
      m_environment(environment),
      m_fileText(record.fileText),
      m_backgroundArgb(record.background),
      m_hasWindow(hasWindow),
      m_helpForm(false) {
  SetTypeId(kTypeId);
  SetIndex(static_cast<int32_t>(DeSer::U32At(header, kIndexOffset)));
  Init(record, frameSettings, header[kFrameKindOffset]);
  m_fileName.reset(MakeLocalStringValue(255, DataModel::StrEncoding::Utf8).release());
  SubscribeTag(m_fileName.get());
  if (m_volumeTag) SubscribeTag(m_volumeTag);
}

// The player of the help form: without an owner, a file name tag or subscriptions. The destructor
// and AttachFileDialog depend on these differences.
VideoPlayer::VideoPlayer(const CGUIRect& rect, const Record& record, MediaEnvironmentAbs& environment,
                         const TableColors& frameSettings, bool hasWindow)
    : ScreenControl(nullptr, nullptr),
      m_environment(environment),
      m_fileText(record.fileText),
      m_backgroundArgb(record.background),
      m_hasWindow(hasWindow),
      m_helpForm(true) {
  SetTypeId(kTypeId);
  SetRelXYPos(rect.GetX1(), rect.GetY1());
  SetWidth(rect.GetWidth());
  SetHeight(rect.GetHeight());
  SetHitTestable(true);
  Init(record, frameSettings, 2);
}

void VideoPlayer::Init(const Record& record, const TableColors& frameSettings, uint8_t frameKind) {
  m_playState = record.StartsPlaying() ? MediaPlayer::Running : MediaPlayer::Stopped;
  m_loop = record.Loops();
  m_menuEnabled = record.ShowsMenu();
  m_volumeTag = m_environment.GetVolumeTag();
  if (m_volumeTag) m_volumeTag->Set(static_cast<unsigned int>(m_environment.GetAudioVolume()));
  m_frame = CreateFrameLayer(this, frameSettings, frameKind, 1);
  SetFrameLayer(m_frame.get());
  m_filePath = DefaultPath();
}

VideoPlayer::~VideoPlayer() {
  // Skipped only when the pipeline is gone and the count is above 0, so a finished teardown is not
  // repeated.
  if (m_media || m_deactivationCount == 0) Deactivate();
  // Waiting requests hold this object's address and must not outlive it, or HandleRequest would
  // cast a pointer to a destroyed player.
  for (int kind : {Requests::kActivateMedia, Requests::kLoadVideo, Requests::kVideoResolutionError}) Unrequest(kind);
  if (m_fileName) UnsubscribeTag(m_fileName.get());
  if (m_volumeTag && !m_helpForm) UnsubscribeTag(m_volumeTag);
  if (g_current == this) g_current = nullptr;
}

VideoPlayer* VideoPlayer::Current() { return g_current; }

// Also sets m_directory, even when there is no name, because names arriving later through the tag
// are looked up there. A project directory /p and the text a.avi give /p/appl/vid/a.avi.
std::string VideoPlayer::DefaultPath() {
  const std::string name = m_fileText == 0xFFFFFFFFu ? std::string() : m_environment.GetProjectText(m_fileText);
  m_directory = WithSlash(m_environment.GetProjectDirectory()) + "appl/vid/";
  return name.empty() ? std::string() : m_directory + name;
}

uint32_t VideoPlayer::OwnerScreenId() const {
  // The screen the player belongs to, by its number; the help form has none.
  if (const auto* screen = dynamic_cast<const ScreenContainerBuildAbs*>(GetOwner())) return screen->GetScreenId();
  return 0xFFFFFFFFu;
}

intptr_t VideoPlayer::RequestArgument() const {
  // Requests carry the control part: the screen manager posts the same.
  return reinterpret_cast<intptr_t>(static_cast<const Control*>(this));
}

void VideoPlayer::Request(int kind) {
  if (Requests* requests = m_environment.GetRequests()) requests->Add(kind, 1, RequestArgument(), 0);
}

void VideoPlayer::Unrequest(int kind) {
  if (Requests* requests = m_environment.GetRequests()) requests->Remove(kind, RequestArgument(), 0);
}

void VideoPlayer::HandleRequest(int kind, intptr_t control) {
  // The number is turned back into exactly the type it was made from in RequestArgument; the
  // address of the player itself may differ from that of its control part. A control of another
  // kind yields null and is ignored.
  VideoPlayer* p = dynamic_cast<VideoPlayer*>(reinterpret_cast<Control*>(control));
  if (!p) return;
  if (kind == Requests::kActivateMedia)
    p->Activate();
  else if (kind == Requests::kLoadVideo)
    p->LoadFile(p->m_filePath);
  else if (kind == Requests::kVideoResolutionError)
    SystemMessage::Error(p->m_pendingError, SystemMessage::ActionContinue);
}

void VideoPlayer::Activate() {
  // Each deactivation has to be matched: after two of them the first call only lowers the count
  // from 2 to 1, and the second goes on. A count of 0 goes straight on.
  if (m_deactivationCount > 0) {
    --m_deactivationCount;
    if (m_deactivationCount > 0) return;
  }
  g_current = this;
  UpdateVideoRect();
  if (m_hasWindow && !m_window)
    m_window.reset(new NativeChildWindow(m_environment.GetMainWindow(), m_videoRect, "VideoWindow",
                                         "KdxVideoplayerClass", 0xFF000000u | m_backgroundArgb));
  if (!m_media) m_media.reset(new MediaPlayer);
  if (m_hasWindow && m_menuEnabled && m_window && !g_menu) {
    // The menu keeps references to this window and this pipeline, so Deactivate has to drop it
    // before either. The 3 buttons announced here match those added below; the 3 passed to
    // OnMenuCommand is something else, the request to toggle.
    g_menu.reset(new VideoControlWindow(m_environment.GetMainWindow(), *m_window, *m_media, 3,
                                        [this](int command) { OnMenuCommand(command, 3); }));
    // The buttons come with the menu, once.
    for (int kind = 0; kind < VideoControlWindow::kButtonKinds; ++kind) g_menu->AddButton(kind);
  }
  // A file chosen while the player was away loads from its start.
  const bool pending = m_loadPending;
  m_loadPending = false;
  // Without a waiting file nothing is restored here; ShowVideoWindow seeks to the saved position
  // and sets the play state before the window appears. An empty path counts as success, so the
  // window then shows its background.
  if (LoadVideo(pending, pending) && !IsInvisible()) ShowVideoWindow();
}

void VideoPlayer::Deactivate() {
  // A waiting activation is taken out together with the count it would have lowered: from 1 to 0
  // here and back to 1 at the end. Otherwise the count would reach 2 and the next activation would
  // return without doing anything.
  if (Requests* requests = m_environment.GetRequests()) {
    // An activation still waiting is one the deactivation cancels.
    if (requests->Remove(Requests::kActivateMedia, RequestArgument(), 0)) --m_deactivationCount;
    requests->Remove(Requests::kLoadVideo, RequestArgument(), 0);
    requests->Remove(Requests::kVideoResolutionError, RequestArgument(), 0);
  }
  // Needs the pipeline and the window still in place, as it reads the play state and position to
  // be saved.
  HideVideoWindow();
  // The menu refers to the pipeline and the window and goes before both. It stays when another
  // player is the current one.
  if (g_current == this || !g_current) g_menu.reset();
  // The pipeline goes before the window it draws into: a sink drawing into
  // a window gone is an X error that ends the process.
  if (m_media) {
    m_media->Close();
    m_media.reset();
  }
  if (m_window) {
    m_window->Destroy();
    m_window.reset();
  }
  m_opened = false;
  if (g_current == this) g_current = nullptr;
  ++m_deactivationCount;
}

void VideoPlayer::UpdateVideoRect() {
  m_videoRect = NativeChildWindow::InnerRect(GetAbsRect(), m_frame ? m_frame->GetBorderWidth() : 0);
}

// rewind starts the file at 0 and forgets the saved position; restore also applies m_playState. An
// empty path returns true with nothing opened. The failures after the window check clear
// m_filePath, so the next activation does not try the same file and report it again.
bool VideoPlayer::LoadVideo(bool rewind, bool restore) {
  m_opened = false;
  // The window draws its own background again until a video picture is known to cover it.
  if (m_window) m_window->SetForeignContent(false);
  if (m_filePath.empty()) return true;
  if (!m_media || !m_window) return false;
  if (!Utility::PathExists(m_filePath)) {
    SystemMessage::CannotReadFile(m_filePath, SystemMessage::ActionContinue);
    m_filePath.clear();
    return false;
  }
  if (!m_media->IsClosed()) {
    m_media->Stop();
    m_media->Close();
  }
  // The callback holds this player's address; Deactivate closes the pipeline before the player
  // goes.
  const int32_t result = m_media->Open(m_filePath, m_window->GetNativeId(), [this] { OnMediaNotify(); });
  if (result < 0) {
    if (result == MediaPlayer::kUnsupportedStream)
      SystemMessage::Error("Required codec's for video '" + m_filePath + "' not found. Please install codec's !",
                           SystemMessage::ActionContinue);
    else
      SystemMessage::CannotReadFile(m_filePath, SystemMessage::ActionContinue);
    m_filePath.clear();
    return false;
  }
  int32_t width = 0, height = 0;
  if (FitVideo(width, height) == 2) {
    m_media->Stop();
    m_media->Close();
    // The text is built while m_filePath still has the name and is kept in a member, because the
    // message appears only when the posted request comes back to HandleRequest.
    m_pendingError = "Resolution of video '" + m_filePath + "' is " + std::to_string(width) + "x" +
                     std::to_string(height) + " but maximum is " + std::to_string(kMaxWidth) + "x" +
                     std::to_string(kMaxHeight) + " !";
    Request(Requests::kVideoResolutionError);
    m_filePath.clear();
    return false;
  }
  m_media->SetLoop(m_loop);
  if (rewind) {
    m_savedPosition = 0;
    m_media->SetPosition(0);
  }
  m_opened = true;
  // The picture covers the window: its background is not drawn over it.
  if (m_media->GetMediaKind() == MediaPlayer::Video) m_window->SetForeignContent(true);
  if (restore) RestorePlayState();
  return true;
}

// Returns 0 when the picture was fitted, 1 when there is no video picture or its size is unknown,
// and 2 when it exceeds the maximum in either direction. The size is filled in for 2 as well, for
// the caller's message.
int VideoPlayer::FitVideo(int32_t& width, int32_t& height) {
  if (!m_media || m_media->GetMediaKind() != MediaPlayer::Video || !m_media->GetVideoSize(width, height)) return 1;
  if (width > kMaxWidth || height > kMaxHeight) return 2;
  // Fitted into an area starting at 0, 0, so the picture's place comes back as an offset, which is
  // added to the corner of m_videoRect below. The window shrinks to the picture, and the menu then
  // follows the window.
  m_media->FitToArea(0, 0, Pixels(m_videoRect.GetWidth()), Pixels(m_videoRect.GetHeight()));
  int32_t x, y, w, h;
  m_media->GetPictureArea(x, y, w, h);
  if (m_window) {
    const eC_Value left = m_videoRect.GetX1() + eC_FromInt(x), top = m_videoRect.GetY1() + eC_FromInt(y);
    m_window->SetRect(CGUIRect(left, top, left + eC_FromInt(w), top + eC_FromInt(h)), false);
  }
  if (g_menu && g_current == this) g_menu->Place();
  return 0;
}

void VideoPlayer::Play() {
  if (!m_media || !m_window || !m_opened) return;
  const uint32_t position = m_media->GetPosition(), duration = m_media->GetDuration();
  const MediaPlayer::State state = m_media->GetState();
  // A file running short of its end is left alone. At the end Play goes on even if the state is
  // still running.
  if (position != duration && state == MediaPlayer::Running) return;
  if (position == duration || state == MediaPlayer::Stopped) m_media->SetPosition(0);
  m_media->SetPosition(m_savedPosition);
  m_media->Run();
  m_window->Redraw();
}

void VideoPlayer::Stop() {
  if (!m_media || m_media->GetState() != MediaPlayer::Running) return;
  // Cleared so that the next Play starts at 0, whereas Pause saves the position it stopped at.
  m_savedPosition = 0;
  m_media->Stop();
  if (m_window) m_window->Redraw();
}

void VideoPlayer::Pause() {
  if (!m_media || m_media->GetState() != MediaPlayer::Running) return;
  m_savedPosition = m_media->GetPosition();
  m_media->Pause();
  if (m_window) m_window->Redraw();
}

void VideoPlayer::LoadFile(const std::string& path) {
  m_filePath = path;
  // While the player is inactive the path is only noted; Activate finds m_loadPending and then
  // loads the file from its start.
  if (m_deactivationCount > 0) {
    m_loadPending = true;
    return;
  }
  if (LoadVideo(true, true) && !IsInvisible()) {
    if (m_windowHidden)
      ShowVideoWindow();
    else if (m_window)
      m_window->Redraw();
  }
}

void VideoPlayer::SetDirectory(const std::string& directory) { m_directory = WithSlash(directory); }

Value* VideoPlayer::AttachFileDialog() {
  if (!m_fileName) return nullptr;
  // The player does not listen while the name is cleared, so the clearing is not handled as a
  // change. The tag remains the player's property; the name chosen later arrives in OnTagChanged.
  UnsubscribeTag(m_fileName.get());
  m_fileName->Set(std::string());
  SubscribeTag(m_fileName.get());
  return m_fileName.get();
}

void VideoPlayer::RestorePlayState() {
  if (!m_media) return;
  // The state may come from the stored screen state as a plain number; a value other than these
  // three leaves the pipeline as it is.
  switch (m_playState) {
    case MediaPlayer::Stopped: m_media->Stop(); break;
    case MediaPlayer::Running: m_media->Run(); break;
    case MediaPlayer::Paused: m_media->Pause(); break;
    default: break;
  }
}

void VideoPlayer::ShowVideoWindow() {
  if (!m_media || !m_window || !m_windowHidden) return;
  // At its place first: the window then shows that picture, not the first.
  if (m_opened) {
    m_media->SetPosition(m_savedPosition);
    RestorePlayState();
  }
  m_window->Show(true);
  m_window->Redraw();
  // The sink draws only new pictures by itself: a paused one again.
  m_media->Expose();
  m_windowHidden = false;
}

void VideoPlayer::HideVideoWindow() {
  if (!m_media || !m_window || m_windowHidden) return;
  if (g_menu && g_current == this) g_menu->Show(false, false);
  m_window->Show(false);
  if (m_opened) {
    // Read before Pause, which would turn a running state into a paused one. A video running at
    // second 12 leaves Running and 12 behind, and ShowVideoWindow seeks to 12 and runs on.
    m_playState = m_media->GetState();
    Pause();
  }
  InvalidateArea();
  m_windowHidden = true;
}

void VideoPlayer::ShowMenu(bool show) {
  if (!g_menu || !m_window) return;
  if (!show) {
    g_menu->Show(false, false);
    return;
  }
  const nativewin::Rect window = nativewin::WindowSystem::Instance().GetRect(m_window->GetHandle());
  // The window has to be larger than the menu in both directions: a menu 220 wide needs at least
  // 221 x 111.
  if (g_menu->GetWidth() < window.Width() && window.Height() > 110) {
    g_menu->Show(true, m_media && m_media->GetMediaKind() == MediaPlayer::NoPicture);
  } else {
    SystemMessage::Error("Video Coontrol is too small to display the menu!", SystemMessage::ActionContinue);
  }
}

void VideoPlayer::OnMenuCommand(int command, int argument) {
  if (!m_media || !m_window) return;
  switch (command) {
    case VideoMenuButton::Rewind: m_media->SetPosition(0); break;
    // Argument 0 runs, 1 pauses and 3 toggles. At the end of the file a toggle has an effect only
    // with looping on, and an ended file then goes back to 0 first.
    case VideoMenuButton::PlayPause:
      if (argument == 0)
        m_media->Run();
      else if (argument == 1)
        m_media->Pause();
      else if (argument == 3 && (m_media->GetPosition() != m_media->GetDuration() || m_loop)) {
        if (m_media->HasEnded()) m_media->SetPosition(0);
        m_media->TogglePlayPause();
      }
      break;
    case VideoMenuButton::Loop:
      // 3 toggles, 1 switches on and any other value switches off.
      m_loop = argument == 3 ? !m_loop : argument == 1;
      m_media->SetLoop(m_loop);
      break;
    default: break;
  }
  if (g_menu) g_menu->Paint();
}

void VideoPlayer::OnMediaNotify() {
  // News can arrive when the pipeline is already closed, hence the test.
  if (m_media && !m_media->IsClosed()) m_media->HandleEvents();
  if (g_menu && g_current == this) g_menu->Paint();
}

void VideoPlayer::OnTagChanged(DataModel::DataAbs* data) {
  if (m_fileName && Concerns(m_fileName.get(), data)) {
    const std::string name = m_fileName->ToString();
    if (!name.empty()) {
      // The path changes at once, but the loading is posted and done when the request is handled.
      // An empty name keeps the present file.
      m_filePath = WithSlash(m_directory) + name;
      Request(Requests::kLoadVideo);
    }
  }
  if (m_volumeTag && Concerns(m_volumeTag, data)) {
    const uint32_t volume = m_volumeTag->GetUInt32();
    if (m_media) m_media->SetVolume(static_cast<int32_t>(volume));
    m_environment.SetAudioVolume(volume);
  }
  // Taken before the tags are applied, so that a change of visibility made by the steps in between
  // is noticed below, even if the visibility conditions themselves report none.
  const bool wasInvisible = IsInvisible();
  if (ApplyGeometryTags(data, false) && m_media && m_window) {
    UpdateVideoRect();
    int32_t w, h;
    FitVideo(w, h);
    m_window->Redraw();
    InvalidateArea();
  }
  ApplyStateConditions(data, false);
  if (ApplyVisibilityConditions(data, false) || wasInvisible != IsInvisible()) {
    if (IsInvisible())
      HideVideoWindow();
    else
      ShowVideoWindow();
  }
}

void VideoPlayer::OnScreenOpen() {
  std::string directory, path;
  uint32_t position = 0;
  int32_t state = 0;
  // Without a stored path the project's own file is used, and position and play state stay as they
  // are. The values read here take effect once Activate has run.
  if (m_environment.GetVideoState(OwnerScreenId(), directory, path, position, state) && !path.empty()) {
    m_directory = directory;
    m_filePath = path;
    m_savedPosition = position;
    m_playState = state;
  } else {
    m_filePath = DefaultPath();
  }
}

void VideoPlayer::OnScreenClose() {
  // A hidden window has had its running video paused, so the values kept in the members are stored
  // instead of the pipeline's. All this is read before Deactivate closes the pipeline.
  const bool live = m_media && m_opened;
  m_environment.StoreVideoState(OwnerScreenId(), m_directory, m_filePath,
                                live && !m_windowHidden ? m_media->GetPosition() : m_savedPosition,
                                live && !m_windowHidden ? m_media->GetState() : m_playState);
  Deactivate();
}

void VideoPlayer::OnScreenActivated() {
  // Restores the path before the activation is posted, because Activate loads whatever m_filePath
  // then names.
  OnScreenOpen();
  Request(Requests::kActivateMedia);
  ScreenControl::OnScreenActivated();
}

void VideoPlayer::OnScreenLeft() {
  OnScreenClose();
  ScreenControl::OnScreenLeft();
}

// Paints only the background, the state and the frame; the picture itself is drawn by the pipeline
// into the native window above.
eC_Bool VideoPlayer::DoDraw() {
  if (IsInvisible()) return false;
  UpdateVideoRect();
  if (m_videoRect.IsComprehensive())
    DrawRenderer::FillRect(m_videoRect.GetX1(), m_videoRect.GetY1(), m_videoRect.GetX2(), m_videoRect.GetY2(),
                           m_backgroundArgb);
  DrawState();
  if (m_frame) m_frame->Draw();
  return true;
}

// Passes a touch on to the menu in the menu's own coordinates: with the menu's left edge at 210, x
// = 260 becomes 50. Phase 0 is down, 1 is a move and any other is up. False means that the touch
// lies outside a visible menu and belongs to the video.
bool VideoPlayer::MenuTouch(const eC_Value& x, const eC_Value& y, int phase) {
  if (!g_menu || g_current != this || !g_menu->IsVisible()) return false;
  const nativewin::Rect menu = g_menu->GetScreenRect();
  const int px = Pixels(x) - menu.left, py = Pixels(y) - menu.top;
  if (px < 0 || py < 0 || px >= menu.Width() || py >= menu.Height()) return false;
  if (phase == 0)
    g_menu->OnButtonDown(px, py);
  else if (phase == 1)
    g_menu->OnMove(px, py);
  else
    g_menu->OnButtonUp(px, py);
  return true;
}

eC_Bool VideoPlayer::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  // The menu comes first, so a touch on its buttons does not close the dialog.
  if (MenuTouch(x, y, 0)) return true;
  if (m_closeOnTouch && m_media && m_window) {
    m_environment.CloseDialog();
    return true;
  }
  return true;
}

eC_Bool VideoPlayer::DoDrag(const eC_Value&, const eC_Value&, const eC_Value& x, const eC_Value& y) {
  MenuTouch(x, y, 1);
  return true;
}

eC_Bool VideoPlayer::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  if (MenuTouch(x, y, 2)) return true;
  if (!m_media || !m_window) return true;
  m_window->Redraw();
  // A release beside the menu toggles it. The menu may have hidden itself meanwhile, so its
  // present state is asked for rather than remembered here.
  ShowMenu(!VideoControlWindow::IsShown());
  return true;
}

eC_Bool VideoPlayer::DoClick(const eC_Value&, const eC_Value&) { return true; }

}  // namespace Controls
}  // namespace KPN
